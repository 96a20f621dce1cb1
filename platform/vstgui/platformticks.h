// The toolkit's millisecond clock: monotonic, 64-bit. Tests may replace it.
#pragma once

#include <cstdint>

uint64_t getPlatformTicks();
// nullptr restores the system clock.
void setPlatformTickSource(uint64_t (*source)());
