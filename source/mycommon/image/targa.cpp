#include "targa.h"

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "fileio.h"
#include "image.h"
#include "imagefiles.h"

namespace {

const size_t kHeader = 18;
const int kMaxSide = 65535;

enum TargaType { kTrueColour = 2, kTrueColourPacked = 10 };

// The largest file worth reading: every pixel of the biggest image we accept
// as a literal packet of its own (the worst a packer can do) plus the header,
// an ID field and a colour map.
const size_t kMaxFile = size_t(kMaxImagePixels) * 4 + kHeader + 255 + 65535 * 4;

uint32_t decodePixel(const uint8_t* p, int bytes) {
    if (bytes == 3) return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    const uint32_t w = uint32_t(p[0]) | (uint32_t(p[1]) << 8);
    return ((w & 0x7C00) << 9) | ((w & 0x03E0) << 6) | ((w & 0x1F) << 3);
}

}  // namespace

Image_t* decodeTarga(const uint8_t* data, size_t size) {
    if (!data || size < kHeader) return nullptr;
    const uint8_t* h = data;
    const int idLength = h[0], mapType = h[1], type = h[2];
    const int mapLength = h[5] | (h[6] << 8), mapEntryBits = h[7];
    const int width = h[12] | (h[13] << 8), height = h[14] | (h[15] << 8);
    const int bits = h[16], descriptor = h[17];
    if (type != kTrueColour && type != kTrueColourPacked) return nullptr;
    if (mapType > 1 || (bits != 16 && bits != 24)) return nullptr;
    if (width == 0 || height == 0 || int64_t(width) * height > kMaxImagePixels) return nullptr;
    // A true-colour file may still carry a colour map; it is skipped.
    const size_t mapBytes = mapType ? size_t(mapLength) * size_t((mapEntryBits + 7) / 8) : 0;
    size_t pos = kHeader + size_t(idLength) + mapBytes;
    if (pos > size) return nullptr;

    const int bytes = bits / 8;
    const size_t count = size_t(width) * size_t(height);
    const size_t body = size - pos;
    // Refuse a body too short to hold the image before allocating for it.
    if (type == kTrueColour ? body / size_t(bytes) < count : body / size_t(1 + bytes) < (count + 127) / 128)
        return nullptr;

    std::unique_ptr<Image_t> img(new Image_t(width, height));
    uint32_t* out = img->getData();
    if (type == kTrueColour) {
        for (size_t i = 0; i < count; i++, pos += size_t(bytes)) out[i] = decodePixel(data + pos, bytes);
    } else {
        size_t i = 0;
        while (i < count) {
            if (pos >= size) return nullptr;
            const uint8_t packet = data[pos++];
            const size_t n = size_t(packet & 0x7F) + 1;
            if (n > count - i) return nullptr;
            if (packet & 0x80) {
                if (size - pos < size_t(bytes)) return nullptr;
                const uint32_t p = decodePixel(data + pos, bytes);
                pos += size_t(bytes);
                for (size_t k = 0; k < n; k++) out[i++] = p;
            } else {
                if ((size - pos) / size_t(bytes) < n) return nullptr;
                for (size_t k = 0; k < n; k++, pos += size_t(bytes)) out[i++] = decodePixel(data + pos, bytes);
            }
        }
    }
    // Rows are stored bottom first unless the top-left origin bit is set; the
    // right-to-left bit mirrors each row.
    if (descriptor & 0x10) {
        for (int y = 0; y < height; y++) {
            uint32_t* row = out + size_t(y) * size_t(width);
            for (int a = 0, b = width - 1; a < b; a++, b--) std::swap(row[a], row[b]);
        }
    }
    if (!(descriptor & 0x20)) img->flip_y();
    return img.release();
}

Image_t* loadTarga(const char* path) {
    if (!path) return nullptr;
    std::printf("Reading image  : %s\n", path);
    std::vector<uint8_t> bytes;
    if (!readImageFile(path, bytes, kMaxFile)) {
        std::printf("Error opening file %s...\n", path);
        return nullptr;
    }
    if (bytes.size() >= kHeader && bytes[16] != 16 && bytes[16] != 24) {
        std::printf("TGA not supported!\n");
        return nullptr;
    }
    Image_t* img = decodeTarga(bytes.data(), bytes.size());
    if (!img) std::printf("TGA not supported or damaged: %s\n", path);
    return img;
}

bool writeTarga(const char* path, const Image_t* image) {
    if (!path || !image) return false;
    const int w = image->getWidth(), h = image->getHeight();
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return false;
    std::vector<uint8_t> out(kHeader, 0);
    out[2] = kTrueColour;
    out[12] = uint8_t(w);
    out[13] = uint8_t(w >> 8);
    out[14] = uint8_t(h);
    out[15] = uint8_t(h >> 8);
    out[16] = 24;
    out.reserve(kHeader + size_t(w) * size_t(h) * 3);
    const uint32_t* px = image->getData();
    for (int y = h - 1; y >= 0; y--)
        for (int x = 0; x < w; x++) {
            const uint32_t p = px[size_t(y) * size_t(w) + size_t(x)];
            out.push_back(uint8_t(p));
            out.push_back(uint8_t(p >> 8));
            out.push_back(uint8_t(p >> 16));
        }
    if (!saveWholeFile(path, out.data(), out.size())) {
        std::printf("Targa: Error opening output file\n");
        return false;
    }
    return true;
}
