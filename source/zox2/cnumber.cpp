/*
 * Writes doubles with std::to_chars, which ignores the locale, and reads them with strtod_l using
 * a C locale created once.
 */
#include "cnumber.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace {
locale_t cLocale()
{
    // If newlocale fails, this stays null and every parse returns false.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    return c;
}
}  // namespace

int formatCFloat(char* out, size_t size, double value)
{
    if (!out || size == 0)
        return -1;
    // One byte is kept back for the terminator: 1.5 becomes "1.500000", 8 characters, so size must
    // be at least 9.
    auto r = std::to_chars(out, out + size - 1, value, std::chars_format::fixed, 6);
    if (r.ec != std::errc()) {
        out[0] = 0;
        return -1;
    }
    *r.ptr = 0;
    return (int)(r.ptr - out);
}

bool parseCFloat(const char* text, double& value, const char** end)
{
    if (!text)
        return false;
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    const locale_t c = cLocale();
    if (!c)
        return false;
    char* stop = nullptr;
    const double v = strtod_l(p, &stop, c);
    // No characters were consumed, so there is no number.
    if (stop == p)
        return false;
    value = v;
    if (end)
        *end = stop;
    return true;
}
