// Numbers in our text files are always written and read with the C locale's
// rules: a host that switched the process to a comma-decimal locale must not
// change a byte. The scope switches only the calling thread.
#pragma once

#include <locale.h>

class CLocaleScope {
public:
    CLocaleScope();
    ~CLocaleScope();
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t previous = (locale_t)0;
};
