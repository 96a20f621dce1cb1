// The integer line walk shared by the renderers: along the longer axis u
// from u0 to u1 inclusive, the other axis kept as a 16.16 fixed-point
// accumulator that moves by slope per step. 64-bit throughout, so callers
// with coordinates limited to 2^24 or so cannot overflow.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <utility>

struct LineSteps {
    bool alongX;  // u is x (else u is y)
    int64_t u0, u1, acc, slope;

    // Starts the walk at u = first when it would begin before it.
    void skipTo(int64_t first) {
        if (u0 < first) {
            acc += (first - u0) * slope;
            u0 = first;
        }
    }
};

// False for a line of no length.
inline bool lineSteps(int64_t x1, int64_t y1, int64_t x2, int64_t y2, LineSteps& s) {
    if (x1 == x2 && y1 == y2) return false;
    s.alongX = std::llabs(x2 - x1) > std::llabs(y2 - y1);
    if (!s.alongX) {
        std::swap(x1, y1);
        std::swap(x2, y2);
    }
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    s.u0 = x1;
    s.u1 = x2;
    s.slope = ((y2 - y1) * 65536) / (x2 - x1);
    s.acc = y1 * 65536;
    return true;
}
