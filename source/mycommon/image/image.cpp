/*
 * Implements the 0x00RRGGBB image types: Image_t keeps its pixels in a vector and image_t in
 * calloc'd memory, and both send fills, blits and flips through the same clipping helpers in the
 * anonymous namespace. Channel arithmetic, softening and swizzling work on Image_t alone.
 * Light-map files go through encodeLMAP and readLMAP, which pack and unpack only the red byte with
 * RLECompress and RLEUncompress behind a header of five fields. LoadLMAP and Load build the new
 * image completely before moving it over this one, so a failed read leaves the image unchanged.
 */
#include "image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fileio.h"
#include "imagefiles.h"
#include "targa.h"

namespace {

// The product is taken in 64 bits, so two int sizes near INT_MAX are compared with the cap without
// overflowing.
bool sizeAllowed(int64_t w, int64_t h) { return w >= 0 && h >= 0 && w * h <= kMaxImagePixels; }

// Channel 0 is red (bits 16..23), 1 green, 2 blue; for 0x00123456, channel(p, 2) is 0x56.
uint32_t channel(uint32_t p, int i) { return (p >> (16 - 8 * i)) & 0xFF; }
uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

// The blit and fill bodies shared by Image_t and image_t. Rectangles are
// clipped in 64 bits so no int argument can overflow.
void fillWords(uint32_t* px, int w, int h, int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint32_t colour) {
    // x2 and y2 are exclusive: fill_rect(0, 0, 2, 1, c) sets (0,0) and (1,0). An inverted or
    // off-image rectangle leaves an empty range and writes nothing.
    x1 = std::max<int64_t>(x1, 0);
    y1 = std::max<int64_t>(y1, 0);
    x2 = std::min<int64_t>(x2, w);
    y2 = std::min<int64_t>(y2, h);
    for (int64_t y = y1; y < y2; y++)
        for (int64_t x = x1; x < x2; x++) px[y * w + x] = colour;
}

// Copies the half-open source rectangle sx1..sx2 by sy1..sy2 to (dx, dy), trimming it first to the
// source and then to the destination. Example: sx1 = -3 with dx = 10 becomes sx1 = 0, dx = 13, so
// the columns left of the source are dropped and the rest lands where it would have.
void blitWords(uint32_t* dst, int dw, int dh, const uint32_t* src, int sw, int sh, int64_t dx, int64_t dy,
               int64_t sx1, int64_t sy1, int64_t sx2, int64_t sy2) {
    // Source rectangle inside the source, moving the target along.
    if (sx1 < 0) { dx -= sx1; sx1 = 0; }
    if (sy1 < 0) { dy -= sy1; sy1 = 0; }
    sx2 = std::min<int64_t>(sx2, sw);
    sy2 = std::min<int64_t>(sy2, sh);
    // Target inside the destination, moving the source along.
    if (dx < 0) { sx1 -= dx; dx = 0; }
    if (dy < 0) { sy1 -= dy; dy = 0; }
    // The room left in the destination from dx limits the columns: dw = 100 with dx = 90 keeps at
    // most ten.
    sx2 = std::min<int64_t>(sx2, sx1 + (dw - dx));
    sy2 = std::min<int64_t>(sy2, sy1 + (dh - dy));
    // Nothing is copied once either side is empty, which also covers a source rectangle given
    // inverted.
    if (sx2 <= sx1 || sy2 <= sy1) return;
    const int64_t cols = sx2 - sx1;
    // Rows in the order that keeps an overlapping blit within one image right.
    if (dst == src && dy > sy1) {
        for (int64_t y = sy2 - 1; y >= sy1; y--)
            std::memmove(dst + (dy + y - sy1) * dw + dx, src + y * sw + sx1, cols * 4);
    } else {
        for (int64_t y = sy1; y < sy2; y++)
            std::memmove(dst + (dy + y - sy1) * dw + dx, src + y * sw + sx1, cols * 4);
    }
}

// Row y swaps with row h - 1 - y; for an odd h the middle row stays put.
void flipWords(uint32_t* px, int w, int h) {
    for (int y = 0; y < h / 2; y++)
        std::swap_ranges(px + int64_t(y) * w, px + int64_t(y + 1) * w, px + int64_t(h - 1 - y) * w);
}

// Light-map header fields are native longs of the build that wrote the file:
// 8 bytes in 64 bits, 4 in 32. Both forms read in either build.
const size_t kNativeField = sizeof(long);
const uint64_t kLmapMagic = 0x50414D4C;
const size_t kLmapFields = 5;
// The header's size with 8-byte fields (40 bytes), the larger of the two forms; LoadLMAP sizes its
// read limit with it.
const size_t kLmapLongestHeader = kLmapFields * 8;

// Little-endian, field bytes wide; a value wider than the field loses its high bytes.
void putField(std::vector<uint8_t>& out, uint64_t v, size_t field) {
    for (size_t i = 0; i < field; i++) out.push_back(uint8_t(v >> (8 * i)));
}
uint64_t getField(const uint8_t* p, size_t field) {
    uint64_t v = 0;
    // Built from the last byte down, so p[0] ends up as the lowest byte.
    for (size_t i = field; i-- > 0;) v = (v << 8) | p[i];
    return v;
}

// A light-map header read with fields of one width.
struct LmapHeader {
    uint64_t width = 0, height = 0, packedSize = 0;
    size_t size = 0;  // of the header
};

// True when the header in fields of this width is one the file can hold: the
// magic, a size within the readers' cap, and the packed bytes inside the file.
bool lmapHeaderFits(const uint8_t* data, size_t size, size_t field, LmapHeader& out) {
    // 20 bytes for 4-byte fields, 40 for 8-byte ones; size is checked first, so size - header
    // below cannot wrap.
    const size_t header = kLmapFields * field;
    if (size < header || getField(data, field) != kLmapMagic) return false;
    out.width = getField(data + field, field);
    out.height = getField(data + 2 * field, field);
    out.packedSize = getField(data + 4 * field, field);
    out.size = header;
    // Each side is held to the cap before the casts, so they stay positive, then sizeAllowed
    // checks the product; packedSize must fit in the bytes after the header.
    return out.width > 0 && out.height > 0 && out.width <= uint64_t(kMaxImagePixels) &&
           out.height <= uint64_t(kMaxImagePixels) && sizeAllowed(int64_t(out.width), int64_t(out.height)) &&
           out.packedSize <= size - header;
}

}  // namespace

// A size that fails these checks leaves xres and yres at 0 and pixels empty, which the other
// methods treat as an image with nothing to touch.
Image_t::Image_t(int w, int h) {
    if (w > 0 && h > 0 && sizeAllowed(w, h)) {
        xres = w;
        yres = h;
        pixels.assign(size_t(w) * size_t(h), 0);
    }
}

uint32_t Image_t::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= xres || y >= yres) return 0;
    return pixels[size_t(y) * xres + x];
}

void Image_t::fill_rect(int x1, int y1, int x2, int y2, uint32_t colour) {
    fillWords(getData(), xres, yres, x1, y1, x2, y2, colour);
}

void Image_t::copy(const Image_t* src, int x, int y) {
    if (src) blit(src, x, y, 0, 0, src->xres, src->yres);
}

void Image_t::blit(const Image_t* src, int dx, int dy, int sx1, int sy1, int sx2, int sy2) {
    if (!src || pixels.empty() || src->pixels.empty()) return;
    blitWords(pixels.data(), xres, yres, src->pixels.data(), src->xres, src->yres, dx, dy, sx1, sy1, sx2, sy2);
}

bool Image_t::scale(float r, float g, float b) {
    // Checked before any pixel changes, so a NaN factor leaves the image as it was.
    if (!std::isfinite(r) || !std::isfinite(g) || !std::isfinite(b)) return false;
    const float f[3] = {r, g, b};
    for (uint32_t& p : pixels) {
        uint32_t c[3];
        for (int i = 0; i < 3; i++) {
            float v = float(channel(p, i)) * f[i];
            // Truncated, then limited: 200 * 1.5 = 300 gives 255, 101 * 0.5 = 50.5 gives 50, a
            // negative factor gives 0.
            c[i] = v >= 255.f ? 255 : (v <= 0.f ? 0 : uint32_t(v));
        }
        p = rgb(c[0], c[1], c[2]);
    }
    return true;
}

bool Image_t::shift_rgb(int a, int b, int c) {
    if (a < 0 || a > 2 || b < 0 || b > 2 || c < 0 || c > 2) return false;
    // Each output channel copies the chosen input channel: shift_rgb(2, 1, 0) swaps red and blue,
    // (0, 0, 0) gives a grey from red.
    for (uint32_t& p : pixels) p = rgb(channel(p, a), channel(p, b), channel(p, c));
    return true;
}

void Image_t::soften() {
    // In row order each pixel reads only neighbours not yet changed.
    for (int y = 0; y + 1 < yres; y++)
        for (int x = 0; x + 1 < xres; x++) {
            uint32_t* p = &pixels[size_t(y) * xres + x];
            // The pixel, its right, lower and lower-right neighbours are averaged, rounding down:
            // reds 0, 0, 0, 255 give 63.
            const uint32_t q[4] = {p[0], p[1], p[xres], p[xres + 1]};
            uint32_t c[3];
            for (int i = 0; i < 3; i++)
                c[i] = (channel(q[0], i) + channel(q[1], i) + channel(q[2], i) + channel(q[3], i)) >> 2;
            *p = rgb(c[0], c[1], c[2]);
        }
}

bool Image_t::add(const Image_t* other) {
    if (!other || other->xres != xres || other->yres != yres) return false;
    for (size_t i = 0; i < pixels.size(); i++) {
        uint32_t c[3];
        // Summed per channel and capped: reds 200 + 100 give 255.
        for (int k = 0; k < 3; k++) c[k] = std::min<uint32_t>(255, channel(pixels[i], k) + channel(other->pixels[i], k));
        pixels[i] = rgb(c[0], c[1], c[2]);
    }
    return true;
}

bool Image_t::sub(const Image_t* other) {
    if (!other || other->xres != xres || other->yres != yres) return false;
    for (size_t i = 0; i < pixels.size(); i++) {
        uint32_t c[3];
        for (int k = 0; k < 3; k++) {
            int v = int(channel(pixels[i], k)) - int(channel(other->pixels[i], k));
            // A negative difference becomes 0: 50 - 80 gives 0.
            c[k] = uint32_t(std::max(v, 0));
        }
        pixels[i] = rgb(c[0], c[1], c[2]);
    }
    return true;
}

void Image_t::flip_y() { flipWords(getData(), xres, yres); }

std::vector<uint8_t> Image_t::encodeLMAP() const {
    // xres * yres is at most kMaxImagePixels (2^26), so it fits an int.
    const int n = xres * yres;
    std::vector<uint8_t> red(size_t(n) + 1);
    // Only the red byte of each word is kept; green and blue are lost on save.
    for (int i = 0; i < n; i++) red[i] = uint8_t(pixels[i] >> 16);
    // RLECompress needs RLECompressBound bytes: 1270 pixels reserve 1270 + 10 + 1 = 1281.
    std::vector<uint8_t> packed(size_t(RLECompressBound(n)));
    const int packedSize = RLECompress(packed.data(), red.data(), n);
    std::vector<uint8_t> out;
    out.reserve(kLmapFields * kNativeField + size_t(packedSize));
    putField(out, kLmapMagic, kNativeField);
    putField(out, uint64_t(xres), kNativeField);
    putField(out, uint64_t(yres), kNativeField);
    // The fourth field is written as zero; readLMAP does not read it.
    putField(out, 0, kNativeField);
    putField(out, uint64_t(packedSize), kNativeField);
    // Only the packedSize bytes RLECompress filled are appended.
    out.insert(out.end(), packed.begin(), packed.begin() + packedSize);
    return out;
}

bool Image_t::SaveLMAP(const char* path) const {
    // An empty image writes nothing and returns false.
    if (!path || pixels.empty()) return false;
    const std::vector<uint8_t> bytes = encodeLMAP();
    return saveWholeFile(path, bytes.data(), bytes.size());
}

bool Image_t::readLMAP(const uint8_t* data, size_t size) {
    if (!data) return false;
    // The two forms differ in where the fields lie; the one whose header the
    // file's size bears out is the file's (this build's own form first).
    LmapHeader h;
    // A 64-bit build falls back to 4-byte fields, a 32-bit build to 8-byte ones. Example: a 32-bit
    // build reading a 40-byte-header file finds the magic in the first 4 bytes but takes the next
    // 4, the upper half of the 8-byte magic field and so zero, as width; that form fails and the
    // 8-byte one is tried.
    const size_t otherField = kNativeField == 8 ? 4 : 8;
    if (!lmapHeaderFits(data, size, kNativeField, h) && !lmapHeaderFits(data, size, otherField, h)) return false;
    // Both sides passed the cap, so the product fits an int.
    const int n = int(h.width * h.height);
    std::vector<uint8_t> red(static_cast<size_t>(n));
    // A stream that ends before n bytes fails here, before this image is touched.
    if (!RLEUncompress(red.data(), n, data + h.size, size_t(h.packedSize))) return false;
    Image_t img(static_cast<int>(h.width), static_cast<int>(h.height));
    // Each byte returns to the red position; green and blue read as zero.
    for (int i = 0; i < n; i++) img.pixels[i] = uint32_t(red[i]) << 16;
    *this = std::move(img);
    return true;
}

bool Image_t::LoadLMAP(const char* path) {
    std::vector<uint8_t> bytes;
    // A light map never packs to more than its pixels plus the packet counts.
    if (!readImageFile(path, bytes, kLmapLongestHeader + size_t(RLECompressBound(int(kMaxImagePixels)))))
        return false;
    return readLMAP(bytes.data(), bytes.size());
}

bool Image_t::Save(const char* path) const { return writeTarga(path, this); }

bool Image_t::Load(const char* path) {
    std::unique_ptr<Image_t> loaded(loadTarga(path));
    // A null result from loadTarga returns false with this image untouched.
    if (!loaded) return false;
    *this = std::move(*loaded);
    return true;
}

image_t new_image(int w, int h) {
    image_t img{0, 0, nullptr};
    if (w > 0 && h > 0 && sizeAllowed(w, h)) {
        // calloc gives zeroed pixels; if it fails, xres and yres stay 0 with no pixels.
        img.pixels = static_cast<uint32_t*>(std::calloc(size_t(w) * size_t(h), 4));
        if (img.pixels) {
            img.xres = w;
            img.yres = h;
        }
    }
    return img;
}

void delete_image(image_t* image) {
    if (!image) return;
    std::free(image->pixels);
    // Clearing the fields lets a second delete_image or a later blit see an empty image; the
    // image_t record itself is not freed.
    image->pixels = nullptr;
    image->xres = image->yres = 0;
}

void flip_image_y(image_t* image) {
    if (image && image->pixels) flipWords(image->pixels, image->xres, image->yres);
}

void blit_image(image_t* dst, const image_t* src, int dx, int dy, int sx1, int sy1, int sx2, int sy2) {
    if (!dst || !src || !dst->pixels || !src->pixels) return;
    blitWords(dst->pixels, dst->xres, dst->yres, src->pixels, src->xres, src->yres, dx, dy, sx1, sy1, sx2, sy2);
}

void blit_fill(image_t* dst, int x1, int y1, int x2, int y2, uint32_t colour) {
    if (dst && dst->pixels) fillWords(dst->pixels, dst->xres, dst->yres, x1, y1, x2, y2, colour);
}

// Emits runs of 2..127 equal bytes as (count, byte) and the rest as literal packets. Example: {1,
// 2, 3, 3, 3} packs to FE 01 02 03 03, a literal of two then a run of three.
int RLECompress(uint8_t* dst, const uint8_t* src, int len) {
    int i = 0, j = 0;
    while (i < len) {
        int k = i + 1;
        while (k < len && k - i <= 126 && src[k] == src[i]) k++;
        if (k - i >= 2) {
            dst[j++] = uint8_t(k - i);
            dst[j++] = src[i];
            i = k;
            continue;
        }
        // A literal ends where three equal bytes begin, so they go to a run.
        while (k < len && k - i <= 126 && (src[k] != src[k - 1] || (k > 1 && src[k] != src[k - 2]))) k++;
        while (k < len && k - 1 > i && src[k] == src[k - 1]) k--;
        // The back-off above leaves equal bytes at the literal's end for the next run packet; the
        // count is stored negative, two literals as 0xFE.
        dst[j++] = uint8_t(int8_t(i - k));
        std::memcpy(dst + j, src + i, size_t(k - i));
        j += k - i;
        i = k;
    }
    return j;
}

bool RLEUncompress(uint8_t* dst, int len, const uint8_t* src, size_t srcLen) {
    if (len < 0 || (len > 0 && (!dst || !src))) return false;
    size_t p = 0;
    int out = 0;
    while (out < len) {
        if (p >= srcLen) return false;
        // Counts are signed bytes: 0x05 is a run of five, 0xFB five literal bytes.
        const int c = int8_t(src[p++]);
        if (c == 0) continue;
        // A packet reaching past len is cut there; the bytes it needs no more
        // may be missing from the source.
        const int n = std::min(c > 0 ? c : -c, len - out);
        if (c > 0) {
            if (p >= srcLen) return false;
            std::memset(dst + out, src[p++], size_t(n));
        } else {
            // All literal bytes the packet still needs must be in the source, else false.
            if (size_t(n) > srcLen - p) return false;
            std::memcpy(dst + out, src + p, size_t(n));
            p += size_t(n);
        }
        out += n;
    }
    return true;
}
