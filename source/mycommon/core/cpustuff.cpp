/*
 * Reports processor features; SSE3 is checked only in x86 builds.
 */
#include "cpustuff.h"

int hasSSE()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse3") ? 1 : 0;
#else
    return 0;
#endif
}

int hasAltivec()
{
    return 0;
}
