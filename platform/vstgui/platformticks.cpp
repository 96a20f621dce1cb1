/*
 * Gives the toolkit its millisecond clock, read from a replaceable source or from the steady
 * clock.
 */
#include "platformticks.h"

#include <atomic>
#include <chrono>

// Atomic, so a test can swap the source while other threads read the clock.
static std::atomic<uint64_t (*)()> gTickSource{nullptr};

uint64_t getPlatformTicks() {
    if (auto source = gTickSource.load()) return source();
    using namespace std::chrono;
    // Steady time in milliseconds, never set back by wall-clock changes.
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void setPlatformTickSource(uint64_t (*source)()) { gTickSource = source; }
