#include "targa.h"

#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "fileio.h"
#include "image.h"

namespace {

const size_t kHeader = 18;
const int kMaxSide = 65535;

enum TargaType { kTrueColour = 2, kTrueColourPacked = 10 };

uint32_t decodePixel(const uint8_t* p, int bytes) {
    if (bytes == 3) return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    const uint32_t w = uint32_t(p[0]) | (uint32_t(p[1]) << 8);
    return ((w & 0x7C00) << 9) | ((w & 0x03E0) << 6) | ((w & 0x1F) << 3);
}

enum class Verdict { kReadable, kNotTarga, kUnsupported, kCutShort };

// What a header says about the file, checked against the file's size before
// any pixel is read.
struct Layout {
    int width = 0, height = 0, bytes = 0;
    bool packed = false;
    int descriptor = 0;
    size_t pixelsAt = 0;  // where the pixel data starts
    size_t count = 0;     // pixels
    size_t readUpTo = 0;  // the file's bytes worth reading, header included
};

Verdict inspect(const uint8_t* h, uint64_t fileSize, Layout& out) {
    if (fileSize < kHeader) return Verdict::kNotTarga;
    const int idLength = h[0], mapType = h[1], type = h[2];
    const int mapLength = h[5] | (h[6] << 8), mapEntryBits = h[7];
    const int width = h[12] | (h[13] << 8), height = h[14] | (h[15] << 8);
    const int bits = h[16];
    // What no Targa header holds: an unknown kind of image or colour map, a
    // pixel size the format has not, or an image of no pixels.
    const bool knownType = type == 0 || (type & 7) == 1 || (type & 7) == 2 || (type & 7) == 3;
    const bool knownBits = bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32;
    if (type > 11 || !knownType || mapType > 1 || (mapType == 0 && (type & 7) == 1) || !knownBits || width == 0 ||
        height == 0)
        return Verdict::kNotTarga;
    // A true-colour file may still carry a colour map; it is skipped.
    const size_t mapBytes = mapType ? size_t(mapLength) * size_t((mapEntryBits + 7) / 8) : 0;
    const size_t pixelsAt = kHeader + size_t(idLength) + mapBytes;
    if (pixelsAt > fileSize) return Verdict::kNotTarga;
    if ((type != kTrueColour && type != kTrueColourPacked) || (bits != 16 && bits != 24) ||
        int64_t(width) * height > kMaxImagePixels)
        return Verdict::kUnsupported;

    out.width = width;
    out.height = height;
    out.bytes = bits / 8;
    out.packed = type == kTrueColourPacked;
    out.descriptor = h[17];
    out.pixelsAt = pixelsAt;
    out.count = size_t(width) * size_t(height);
    // Plain pixels fill exactly count x bytes; packed ones need at least one
    // packet of a count byte and a pixel per 128 and at most one per pixel.
    const uint64_t body = fileSize - pixelsAt;
    const size_t least = out.packed ? (out.count + 127) / 128 * size_t(1 + out.bytes) : out.count * size_t(out.bytes);
    const size_t most = out.packed ? out.count * size_t(1 + out.bytes) : least;
    if (body < least) return Verdict::kCutShort;
    out.readUpTo = pixelsAt + size_t(std::min<uint64_t>(body, most));
    return Verdict::kReadable;
}

// The pixels after the header, in file order; false when the data ends early.
bool decodePixels(const uint8_t* data, size_t size, const Layout& l, uint32_t* out) {
    size_t pos = l.pixelsAt;
    const size_t bytes = size_t(l.bytes);
    if (!l.packed) {
        if ((size - pos) / bytes < l.count) return false;
        for (size_t i = 0; i < l.count; i++, pos += bytes) out[i] = decodePixel(data + pos, l.bytes);
        return true;
    }
    size_t i = 0;
    while (i < l.count) {
        if (pos >= size) return false;
        const uint8_t packet = data[pos++];
        // The last packet may run past the image: its extra pixels are dropped.
        const size_t n = std::min(size_t(packet & 0x7F) + 1, l.count - i);
        if (packet & 0x80) {
            if (size - pos < bytes) return false;
            const uint32_t p = decodePixel(data + pos, l.bytes);
            pos += bytes;
            for (size_t k = 0; k < n; k++) out[i++] = p;
        } else {
            if ((size - pos) / bytes < n) return false;
            for (size_t k = 0; k < n; k++, pos += bytes) out[i++] = decodePixel(data + pos, l.bytes);
        }
    }
    return true;
}

Image_t* decodeWith(const uint8_t* data, size_t size, const Layout& l) {
    std::unique_ptr<Image_t> img(new Image_t(l.width, l.height));
    uint32_t* out = img->getData();
    if (!out || !decodePixels(data, size, l, out)) return nullptr;
    // Rows are stored bottom first unless the top-left origin bit is set; the
    // right-to-left bit mirrors each row.
    if (l.descriptor & 0x10) {
        for (int y = 0; y < l.height; y++) {
            uint32_t* row = out + size_t(y) * size_t(l.width);
            for (int a = 0, b = l.width - 1; a < b; a++, b--) std::swap(row[a], row[b]);
        }
    }
    if (!(l.descriptor & 0x20)) img->flip_y();
    return img.release();
}

}  // namespace

Image_t* decodeTarga(const uint8_t* data, size_t size) {
    Layout l;
    if (!data || inspect(data, size, l) != Verdict::kReadable) return nullptr;
    return decodeWith(data, size, l);
}

Image_t* loadTarga(const char* path) {
    if (!path) return nullptr;
    std::printf("Reading image  : %s\n", path);
    FILE* f = openFileForReading(path, SIZE_MAX);  // the header bounds what is read
    if (!f) {
        std::printf("Error opening file %s...\n", path);
        return nullptr;
    }
    // The header and the size it implies are checked before the pixels are
    // read, and no more is read than that size.
    uint8_t header[kHeader] = {};
    off_t fileSize = -1;
    if (fseeko(f, 0, SEEK_END) == 0) fileSize = ftello(f);
    const bool headerRead = fileSize >= 0 && fseeko(f, 0, SEEK_SET) == 0 &&
                            std::fread(header, 1, kHeader, f) == size_t(std::min<off_t>(off_t(kHeader), fileSize));
    Layout l;
    const Verdict verdict = headerRead ? inspect(header, uint64_t(fileSize), l) : Verdict::kCutShort;
    std::vector<uint8_t> bytes;
    if (verdict == Verdict::kReadable) {
        bytes.resize(l.readUpTo);
        std::memcpy(bytes.data(), header, kHeader);
        const size_t rest = l.readUpTo - kHeader;
        bytes.resize(kHeader + std::fread(bytes.data() + kHeader, 1, rest, f));
    }
    std::fclose(f);
    switch (verdict) {
    case Verdict::kNotTarga:
        std::printf("%s: not a Targa file\n", path);
        return nullptr;
    case Verdict::kUnsupported:
        std::printf("TGA not supported!\n");
        return nullptr;
    case Verdict::kCutShort:
        std::printf("%s: Targa file cut short\n", path);
        return nullptr;
    case Verdict::kReadable:
        break;
    }
    Image_t* img = decodeWith(bytes.data(), bytes.size(), l);
    if (!img) std::printf("%s: Targa file cut short\n", path);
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
