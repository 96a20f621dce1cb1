/*
 * Software drawing into a private pixel buffer covering one rectangle of a toolkit draw context:
 * copyFrom reads the context's pixels in, the drawing methods change the buffer, and copyTo writes
 * it back. Buffer words are RRGGBBAA; the blending methods write alpha 0xFF, and every method
 * clips to the buffer. The shared multable, filled by the first construction, holds the (i * j) >>
 * 8 products the blends use. CMyDrawContext is a thin subclass of the toolkit's context adding
 * round-capped polylines.
 */
#include "mycontext.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "cdrawcontext.h"
#include "image.h"
#include "linesteps.h"

// multable[j * 256 + i] = (i * j) >> 8: 255 by 255 gives 254, 128 by 255 gives 127.
uint8_t myContext::multable[256 * 256];
bool myContext::multable_initialized = false;

namespace {

// Red is the top byte here, unlike Image_t's 0x00RRGGBB words.
int red(uint32_t p) { return int(p >> 24); }
int green(uint32_t p) { return int((p >> 16) & 0xFF); }
int blue(uint32_t p) { return int((p >> 8) & 0xFF); }
// Sets alpha to 0xFF; each channel must already lie in 0..255.
uint32_t word(int r, int g, int b) { return (uint32_t(r) << 24) | (uint32_t(g) << 16) | (uint32_t(b) << 8) | 0xFF; }
int clamp255(int64_t v) { return int(std::min<int64_t>(255, std::max<int64_t>(0, v))); }

// A coordinate of the toolkit truncated to an int; values an int cannot hold
// (or not numbers) give 0 so no conversion overflows.
int truncated(double v) { return (v > -2147483648.0 && v < 2147483647.0) ? int(v) : 0; }

}  // namespace

myContext::myContext(CDrawContext*, CRect r) : rect(r) {
    if (!multable_initialized) {
        for (int j = 0; j < 256; j++)
            for (int i = 0; i < 256; i++) multable[j * 256 + i] = uint8_t((i * j) >> 8);
        multable_initialized = true;
    }
    width = std::max(0, truncated(r.getWidth()));
    height = std::max(0, truncated(r.getHeight()));
    // A rectangle past the pixel cap gets an empty buffer, so the drawing methods find no pixel
    // inside and copyFrom and copyTo do nothing.
    if (int64_t(width) * height > kMaxImagePixels) width = height = 0;
    left = truncated(r.left);
    top = truncated(r.top);
    buffer.assign(size_t(width) * size_t(height), 0);
    pixels = buffer.data();
    // The buffer has no padding, so stride equals width; at() and getPixel index y * stride + x.
    stride = width;
    rowBytes = stride * 4;
}

void myContext::copyFrom(CDrawContext* context, const CRect& r) {
    // Reads width x height pixels from r's corner; r's own size is not used.
    if (context && width > 0 && height > 0)
        context->readPixels(truncated(r.left), truncated(r.top), width, height, pixels, stride);
}

void myContext::copyTo(CDrawContext* context, const CRect& r) {
    if (context && width > 0 && height > 0)
        context->writePixels(truncated(r.left), truncated(r.top), width, height, pixels, stride);
}

int myContext::getPixel(int x, int y) const {
    return inside(x, y) ? int(pixels[size_t(y) * size_t(stride) + size_t(x)]) : 0;
}

void myContext::setPixel(int x, int y, int colour) {
    if (inside(x, y)) at(x, y) = uint32_t(colour);
}

// rgb holds three bytes a pixel, w wide; mask, when given, is read at the red byte's offset, so it
// is laid out like rgb. Blending is (dst * (255 - a) + src * a) >> 8: a = 255 over source 200
// gives 199, a = 0 keeps dst * 255 / 256.
void myContext::drawBits(const CRect& r, const uint8_t* rgb, int w, int h, const uint8_t* mask) {
    if (!rgb) return;
    // The offset is r's corner relative to the buffer's left and top.
    const int64_t dx = truncated(r.left - left), dy = truncated(r.top - top);
    for (int y = 0; y < h; y++) {
        const int64_t ty = y + dy;
        if (ty < 0 || ty >= height) continue;
        for (int x = 0; x < w; x++) {
            const int64_t tx = x + dx;
            if (tx < 0 || tx >= width) continue;
            const size_t i = 3 * (size_t(y) * size_t(w) + size_t(x));
            const int a = mask ? mask[i] : 255;
            uint32_t& p = at(int(tx), int(ty));
            p = word((red(p) * (255 - a) + rgb[i] * a) >> 8, (green(p) * (255 - a) + rgb[i + 1] * a) >> 8,
                     (blue(p) * (255 - a) + rgb[i + 2] * a) >> 8);
        }
    }
}

void myContext::drawBits32(const CRect& r, const uint8_t* data, int w, int h) {
    if (!data) return;
    const int64_t dx = truncated(r.left + 1), dy = truncated(r.top + 1);
    for (int y = 0; y < h; y++) {
        const int64_t ty = y + dy;
        if (ty < 0 || ty >= height) continue;
        for (int x = 0; x < w; x++) {
            const int64_t tx = x + dx;
            if (tx < 0 || tx >= width) continue;
            // Four bytes a source pixel; the first three are red, green, blue, each scaled by
            // 255/256 (255 gives 254); the fourth is unused.
            const uint8_t* s = data + 4 * (size_t(y) * size_t(w) + size_t(x));
            at(int(tx), int(ty)) = word((s[0] * 255) >> 8, (s[1] * 255) >> 8, (s[2] * 255) >> 8);
        }
    }
}

void myContext::addBits(const CRect& r, const uint8_t* map, int w, int h, int cr, int cg, int cb) {
    if (!map) return;
    const int64_t dx = truncated(r.left), dy = truncated(r.top);
    // map holds one byte a pixel, w wide; the loops stop at h - 1 and w - 1, so its last row and
    // column are not drawn.
    for (int y = 0; y + 1 < h; y++) {
        const int64_t ty = y + dy;
        if (ty < 0 || ty >= height) continue;
        for (int x = 0; x + 1 < w; x++) {
            const int64_t tx = x + dx;
            if (tx < 0 || tx >= width) continue;
            // The channel grows by v * c >> 8, clamped: v = 128, cr = 255 on red 200 gives 200 +
            // 127, limited to 255.
            const int64_t v = map[size_t(y) * size_t(w) + size_t(x)];
            if (v == 0) continue;
            uint32_t& p = at(int(tx), int(ty));
            p = word(clamp255(red(p) + ((v * cr) >> 8)), clamp255(green(p) + ((v * cg) >> 8)),
                     clamp255(blue(p) + ((v * cb) >> 8)));
        }
    }
}

void myContext::addScaledImage(const CRect& r, const Image_t* image, unsigned cr, unsigned cg, unsigned cb,
                               unsigned) {
    if (!image || !image->getData()) return;
    // Factors above 255 are capped at 255.
    const int fr = int(std::min(cr, 255u)), fg = int(std::min(cg, 255u)), fb = int(std::min(cb, 255u));
    // Drawn from the buffer's (0,0), limited to r's size, the buffer and the image; r's position
    // is not used.
    const int w = std::min({std::max(0, truncated(r.getWidth())), width, image->getWidth()});
    const int h = std::min({std::max(0, truncated(r.getHeight())), height, image->getHeight()});
    const uint32_t* src = image->getData();
    for (int y = 0; y < h; y++) {
        const uint32_t* row = src + size_t(y) * size_t(image->getWidth());
        for (int x = 0; x < w; x++) {
            const uint32_t s = row[x];
            // Black source pixels (word 0) leave the buffer as it is.
            if (s == 0) continue;
            uint32_t& p = at(x, y);
            p = word(std::min(255, red(p) + ((int((s >> 16) & 0xFF) * fr) >> 8)),
                     std::min(255, green(p) + ((int((s >> 8) & 0xFF) * fg) >> 8)),
                     std::min(255, blue(p) + ((int(s & 0xFF) * fb) >> 8)));
        }
    }
}

// Darkens a w x h box at each (xs[n], ys[n]) by multiplying every channel by 255 minus the
// colour's channel over 256: a colour with red 255 zeros red, black scales by 255/256. A count
// below 1 draws nothing.
template <bool Smooth>
void myContext::blob(int colour, const int* xs, const int* ys, int count, int w, int h) {
    if (!xs || !ys || w <= 0 || h <= 0) return;
    const uint32_t c = uint32_t(colour);
    const int k[3] = {255 - red(c), 255 - green(c), 255 - blue(c)};
    for (int n = 0; n < count; n++) {
        // The box cut to the rectangle, then moved to buffer coordinates.
        const int64_t x1 = std::max<int64_t>(xs[n], left) - left, y1 = std::max<int64_t>(ys[n], top) - top;
        const int64_t x2 = std::min<int64_t>(int64_t(xs[n]) + w, int64_t(left) + width) - left;
        const int64_t y2 = std::min<int64_t>(int64_t(ys[n]) + h, int64_t(top) + height) - top;
        if (!Smooth) {
            for (int64_t y = y1; y < y2; y++)
                for (int64_t x = x1; x < x2; x++) {
                    uint32_t& p = at(int(x), int(y));
                    p = word(multable[red(p) * 256 + k[0]], multable[green(p) * 256 + k[1]],
                             multable[blue(p) * 256 + k[2]]);
                }
        } else {
            // Each pixel reads itself and neighbours right and below, none of
            // them changed yet.
            for (int64_t y = y1; y + 1 < y2; y++)
                for (int64_t x = x1; x + 1 < x2; x++) {
                    const uint32_t q[4] = {at(int(x), int(y)), at(int(x + 1), int(y)), at(int(x), int(y + 1)),
                                           at(int(x + 1), int(y + 1))};
                    int ch[3] = {0, 0, 0};
                    for (const uint32_t s : q) {
                        // Each of the four contributes channel * k >> 10, so the sum is about
                        // their average times k / 256: four 255s under k = 255 give 4 * 63 = 252.
                        // The box's last row and column stay unchanged.
                        ch[0] += (red(s) * k[0]) >> 10;
                        ch[1] += (green(s) * k[1]) >> 10;
                        ch[2] += (blue(s) * k[2]) >> 10;
                    }
                    at(int(x), int(y)) = word(ch[0], ch[1], ch[2]);
                }
        }
    }
}

void myContext::alphaBlob(int colour, const int* xs, const int* ys, int count, int w, int h) {
    blob<false>(colour, xs, ys, count, w, h);
}

void myContext::alphaBlob2(int colour, const int* xs, const int* ys, int count, int w, int h) {
    blob<true>(colour, xs, ys, count, w, h);
}

// Every endpoint must lie in the rectangle, right and bottom edges included; a line with an
// endpoint outside is not drawn at all rather than clipped.
bool myContext::accepts(double x1, double y1, double x2, double y2) const {
    const double r = double(left) + width, b = double(top) + height;
    return x1 >= left && x1 <= r && x2 >= left && x2 <= r && y1 >= top && y1 <= b && y2 >= top && y2 <= b;
}

void myContext::line(int x1, int y1, int x2, int y2, int colour) {
    LineSteps s;
    // lineSteps gets buffer coordinates; a line of no length draws nothing.
    if (!accepts(x1, y1, x2, y2) || !lineSteps(int64_t(x1) - left, int64_t(y1) - top, int64_t(x2) - left,
                                               int64_t(y2) - top, s))
        return;
    // Each step sets pixels v and v + 1 across the line, two pixels thick. Example: (0,0) to (4,2)
    // gives slope 32768 and v = 0, 0, 1, 1, 2.
    for (int64_t u = s.u0; u <= s.u1; u++, s.acc += s.slope) {
        const int64_t v = s.acc >> 16;
        for (int64_t t = v; t <= v + 1; t++) {
            const int64_t x = s.alongX ? u : t, y = s.alongX ? t : u;
            // Needed because accepts lets an endpoint lie on the right or bottom edge, one past
            // the buffer, and v + 1 can go past it too.
            if (inside(int(x), int(y))) at(int(x), int(y)) = uint32_t(colour);
        }
    }
}

void myContext::antialiasedLine(int x1, int y1, int x2, int y2, int colour) {
    LineSteps s;
    if (!accepts(x1, y1, x2, y2) || !lineSteps(int64_t(x1) - left, int64_t(y1) - top, int64_t(x2) - left,
                                               int64_t(y2) - top, s))
        return;
    const int64_t lengthLimit = s.alongX ? width : height, crossLimit = s.alongX ? height : width;
    // Keeps u within 0..lengthLimit - 1, since accepts passes an endpoint one past the buffer's
    // last index.
    s.skipTo(0);
    s.u1 = std::min(s.u1, lengthLimit - 1);
    const uint32_t c = uint32_t(colour);
    const int cc[3] = {red(c), green(c), blue(c)};
    for (int64_t u = s.u0; u <= s.u1; u++) {
        const int64_t v = s.acc >> 16;
        // Bits 8..15 of the accumulator: the fractional position across the line, 0..255.
        const int f = int((s.acc >> 8) & 0xFF);
        s.acc += s.slope;
        // A step whose neighbour v - 1 or v + 1 would leave the buffer is skipped whole.
        if (v < 1 || v > crossLimit - 2) continue;
        auto px = [&](int64_t t) -> uint32_t& { return s.alongX ? at(int(u), int(t)) : at(int(t), int(u)); };
        px(v) = c;
        // The next pixel across the line takes the colour by f, the previous
        // one by 255 - f.
        uint32_t& next = px(v + 1);
        uint32_t& prev = px(v - 1);
        const uint32_t n = next, p = prev;
        const int nc[3] = {red(n), green(n), blue(n)}, pc[3] = {red(p), green(p), blue(p)};
        int nr[3], pr[3];
        for (int i = 0; i < 3; i++) {
            // f = 0 leaves next almost unchanged (its own colour times 255/256) and gives prev
            // nearly the full colour; f = 255 the reverse.
            nr[i] = multable[cc[i] * 256 + f] + multable[nc[i] * 256 + (255 - f)];
            pr[i] = multable[cc[i] * 256 + (255 - f)] + multable[pc[i] * 256 + f];
        }
        next = word(nr[0], nr[1], nr[2]);
        prev = word(pr[0], pr[1], pr[2]);
    }
}

void myContext::antialiasedLineF(float x1, float y1, float x2, float y2, int colour) {
    if (!accepts(x1, y1, x2, y2)) return;
    float ax = x1 - float(left), ay = y1 - float(top), bx = x2 - float(left), by = y2 - float(top);
    if (bx - ax == 0.f && by - ay == 0.f) return;
    const bool alongX = std::fabs(bx - ax) > std::fabs(by - ay);
    const int lengthLimit = alongX ? width : height, crossLimit = alongX ? height : width;
    if (!alongX) {
        std::swap(ax, ay);
        std::swap(bx, by);
    }
    if (ax > bx) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    const float gradient = (by - ay) / (bx - ax);
    // Starts at the whole u nearest ax and moves v along the gradient by the same distance, so the
    // first pixel lies on the line.
    const float us = float(int(ax + 0.5f));
    float v = (us - ax) * gradient + ay;
    const uint32_t c = uint32_t(colour);
    const int cc[3] = {red(c), green(c), blue(c)};
    for (int u = int(us); u <= int(bx + 0.5f); u++, v += gradient) {
        const int vi = int(v);
        // The fractional part of v scaled to 0..254 (the cast truncates) weights the two
        // neighbours as in antialiasedLine, here with a shift instead of multable.
        const int f = int((double(v) - vi) * 255.0);
        // Unlike antialiasedLine the walk is not trimmed beforehand, so each step is checked
        // against both limits.
        if (u < 0 || u >= lengthLimit || vi < 1 || vi > crossLimit - 2) continue;
        auto px = [&](int t) -> uint32_t& { return alongX ? at(u, t) : at(t, u); };
        px(vi) = c;
        uint32_t& next = px(vi + 1);
        uint32_t& prev = px(vi - 1);
        const uint32_t n = next, p = prev;
        next = word((cc[0] * f + red(n) * (255 - f)) >> 8, (cc[1] * f + green(n) * (255 - f)) >> 8,
                    (cc[2] * f + blue(n) * (255 - f)) >> 8);
        prev = word((cc[0] * (255 - f) + red(p) * f) >> 8, (cc[1] * (255 - f) + green(p) * f) >> 8,
                    (cc[2] * (255 - f) + blue(p) * f) >> 8);
    }
}

CMyDrawContext::CMyDrawContext(cairo_surface_t* surface) : CDrawContext(surface) {}

CMyDrawContext::~CMyDrawContext() {}

void CMyDrawContext::drawLines(const CPoint* points, int count) { CDrawContext::drawLines(points, count); }

// Round joins and caps for this call; afterwards the context is set to miter joins and butt caps,
// whatever it had before.
void CMyDrawContext::drawCappedLines(CDrawContext& context, const CPoint* points, int count) {
    context.setLineJoin(kLineJoinRound);
    context.setLineCap(kLineCapRound);
    context.drawLines(points, count);
    context.setLineJoin(kLineJoinMiter);
    context.setLineCap(kLineCapButt);
}
