// Pixel buffers of 0x00RRGGBB words with blits, fills and channel arithmetic,
// a byte run-length packer, and light-map (LMAP) files: one 8-bit channel,
// run-length packed, behind a header of five little-endian fields, each a
// native long of the build that wrote it (40 bytes in 64 bits, 20 in 32).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Readers refuse images with more pixels than this (256 MiB of pixel words).
constexpr int64_t kMaxImagePixels = int64_t(1) << 26;

class Image_t {
public:
    Image_t() = default;
    // A zeroed w x h image; a negative size or one above kMaxImagePixels gives
    // an empty image.
    Image_t(int w, int h);

    uint32_t* getData() { return pixels.empty() ? nullptr : pixels.data(); }
    const uint32_t* getData() const { return pixels.empty() ? nullptr : pixels.data(); }
    int getWidth() const { return xres; }
    int getHeight() const { return yres; }
    // The word at (x, y); 0 outside the image.
    uint32_t pixel(int x, int y) const;

    // Every operation below clips to the images it touches.
    void fill_rect(int x1, int y1, int x2, int y2, uint32_t colour);
    void copy(const Image_t* src, int x, int y);
    void blit(const Image_t* src, int dx, int dy, int sx1, int sy1, int sx2, int sy2);
    // Each channel times its factor, truncated and limited to 0..255; false
    // (and nothing changed) for a factor that is not finite.
    bool scale(float r, float g, float b);
    // New red, green, blue := channels a, b, c (0 red, 1 green, 2 blue);
    // false for an index outside 0..2.
    bool shift_rgb(int a, int b, int c);
    // 2 x 2 box filter toward the right and down; the last row and column stay.
    void soften();
    // Saturating per-channel sum or difference; false and nothing changed when
    // the sizes differ.
    bool add(const Image_t* other);
    bool sub(const Image_t* other);
    void flip_y();

    // Light-map files keep the red channel. Save writes this build's header
    // form; load takes either. Load replaces the image only when the whole
    // map reads; otherwise it returns false and keeps the image.
    bool SaveLMAP(const char* path) const;
    bool LoadLMAP(const char* path);
    // The same for a file already in memory.
    bool readLMAP(const uint8_t* data, size_t size);
    std::vector<uint8_t> encodeLMAP() const;

    // Targa files: 24-bit uncompressed on save; 16- and 24-bit true colour,
    // plain or run-length packed, on load. Load keeps the image on failure.
    bool Save(const char* path) const;
    bool Load(const char* path);

private:
    int xres = 0;
    int yres = 0;
    std::vector<uint32_t> pixels;
};

// The plain record form with its free functions.
struct image_t {
    int xres;
    int yres;
    uint32_t* pixels;
};
// Zeroed pixels; xres = yres = 0 and no pixels when the size is refused.
image_t new_image(int w, int h);
// Frees the pixels only.
void delete_image(image_t* image);
void flip_image_y(image_t* image);
void blit_image(image_t* dst, const image_t* src, int dx, int dy, int sx1, int sy1, int sx2, int sy2);
void blit_fill(image_t* dst, int x1, int y1, int x2, int y2, uint32_t colour);

// Packets: a count 1..127 then one byte repeated; a count -1..-127 (signed)
// then that many literal bytes; a zero byte is skipped. Returns the packed
// length; dst must hold RLECompressBound(len) bytes.
int RLECompress(uint8_t* dst, const uint8_t* src, int len);
constexpr int RLECompressBound(int len) { return len + len / 127 + 1; }
// Unpacks exactly len bytes from the srcLen bytes at src; a packet that runs
// past len is cut there. False when the source ends before len bytes (dst may
// then hold a part).
bool RLEUncompress(uint8_t* dst, int len, const uint8_t* src, size_t srcLen);
