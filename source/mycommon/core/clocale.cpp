/*
 * Switches the calling thread to a shared C locale for one scope, then restores the previous
 * locale.
 */
#include "clocale.h"

namespace {
locale_t cLocale()
{
    // Made once; if newlocale fails it stays null and every scope does nothing.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    return c;
}
}  // namespace

CLocaleScope::CLocaleScope()
{
    if (const locale_t c = cLocale())
        previous = uselocale(c);
}

CLocaleScope::~CLocaleScope()
{
    // Only a scope that actually switched restores anything.
    if (previous)
        uselocale(previous);
}
