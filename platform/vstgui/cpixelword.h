// The one place where cairo's pixels (0xAARRGGBB, colour premultiplied by
// alpha) meet the pixel words of software renderers (red in bits 24-31, green
// 16-23, blue 8-15, alpha 0-7, colour not premultiplied). A word read from a
// surface and written back unchanged gives the same cairo pixel.
#pragma once

#include <cstdint>

inline uint32_t pixelWordFromCairo(uint32_t p) {
    const uint32_t a = p >> 24;
    if (a == 0) return 0;
    auto un = [a](uint32_t c) {
        uint32_t v = (c * 255 + a / 2) / a;
        return v > 255 ? 255u : v;
    };
    return (un((p >> 16) & 0xFF) << 24) | (un((p >> 8) & 0xFF) << 16) | (un(p & 0xFF) << 8) | a;
}

inline uint32_t cairoFromPixelWord(uint32_t w) {
    const uint32_t a = w & 0xFF;
    auto pm = [a](uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (pm(w >> 24) << 16) | (pm((w >> 16) & 0xFF) << 8) | pm((w >> 8) & 0xFF);
}
