// The logo of the ripple animation: "ZOX2" in thick strokes with soft edges,
// drawn on its first use, not as the library loads: every host scan loads it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "spareoverlays.h"

namespace {

struct Segment {
    float x0, y0, x1, y1;
};

float distanceToSegment(float px, float py, const Segment& s) {
    const float dx = s.x1 - s.x0, dy = s.y1 - s.y0;
    const float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? ((px - s.x0) * dx + (py - s.y0) * dy) / len2 : 0.f;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const float ex = s.x0 + t * dx - px, ey = s.y0 + t * dy - py;
    return std::sqrt(ex * ex + ey * ey);
}

std::array<uint8_t, 512 * 69> drawLogo() {
    std::vector<Segment> strokes = {
        // Z
        {40, 10, 125, 10}, {125, 10, 40, 59}, {40, 59, 125, 59},
        // X
        {285, 10, 370, 59}, {370, 10, 285, 59},
    };
    // O as a ring of short segments.
    const float pi = 3.14159265f;
    for (int i = 0; i < 32; i++) {
        const float a0 = 2 * pi * i / 32, a1 = 2 * pi * (i + 1) / 32;
        strokes.push_back({205 + 44 * std::cos(a0), 34.5f + 24.5f * std::sin(a0), 205 + 44 * std::cos(a1),
                           34.5f + 24.5f * std::sin(a1)});
    }
    // 2: an upper arc, a diagonal and a foot.
    for (int i = 0; i < 12; i++) {
        const float a0 = pi + pi * 1.25f * i / 12, a1 = pi + pi * 1.25f * (i + 1) / 12;
        strokes.push_back({440 + 38 * std::cos(a0), 29 + 19 * std::sin(a0), 440 + 38 * std::cos(a1),
                           29 + 19 * std::sin(a1)});
    }
    strokes.push_back({440 + 38 * std::cos(pi * 2.25f), 29 + 19 * std::sin(pi * 2.25f), 400, 59});
    strokes.push_back({400, 59, 480, 59});

    std::array<uint8_t, 512 * 69> logo{};
    for (int y = 0; y < 69; y++)
        for (int x = 0; x < 512; x++) {
            float d = 1e9f;
            for (const Segment& s : strokes) d = std::min(d, distanceToSegment(x + 0.5f, y + 0.5f, s));
            const float cover = std::min(1.f, std::max(0.f, 6.5f - d));
            logo[size_t(y) * 512 + size_t(x)] = uint8_t(std::lround(240 * cover));
        }
    return logo;
}

}  // namespace

const std::array<uint8_t, 512 * 69>& logo512x69()
{
    static const std::array<uint8_t, 512 * 69> logo = drawLogo();
    return logo;
}
