/*
 * Builds a PNG file by hand, with zlib only: a header of width, height and pixel format, all rows
 * of zero bytes deflated into one IDAT chunk, and an empty IEND. chunk() frames each part with its
 * length, type and CRC after the file signature.
 */
#include "pngfiles.h"

#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {
void put32(std::string& out, uint32_t v)
{
    // Big-endian, most significant byte first: 320 (0x140) gives the bytes 00 00 01 40.
    for (int shift = 24; shift >= 0; shift -= 8)
        out += (char)(v >> shift & 0xff);
}

void chunk(std::string& out, const char* type, const std::string& data)
{
    put32(out, (uint32_t)data.size());
    // The CRC covers the type and the data but not the length, as PNG lays chunks out.
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    put32(out, (uint32_t)crc32(0, reinterpret_cast<const Bytef*>(typed.data()), (uInt)typed.size()));
}
}  // namespace

std::string blackPng(unsigned width, unsigned height)
{
    std::string header;
    put32(header, width);
    put32(header, height);
    header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit gray, no interlace

    // Each row: filter byte 0, then its pixels; all zero, deflated as they go.
    const std::vector<unsigned char> row(width + 1, 0);
    // Zero-initialised, so zlib uses its default allocators.
    z_stream z{};
    if (deflateInit(&z, 9) != Z_OK)
        throw std::runtime_error("deflateInit");
    std::string data;
    std::vector<unsigned char> buffer(1 << 16);
    // One pass more than there are rows: the last feeds no input and only finishes the stream.
    for (unsigned y = 0; y <= height; ++y) {
        const bool last = y == height;
        z.next_in = const_cast<Bytef*>(row.data());
        z.avail_in = last ? 0 : (uInt)row.size();
        int result;
        do {
            z.next_out = buffer.data();
            z.avail_out = (uInt)buffer.size();
            result = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            data.append(reinterpret_cast<char*>(buffer.data()), buffer.size() - z.avail_out);
        } while (last ? result != Z_STREAM_END : z.avail_out == 0);
    }
    deflateEnd(&z);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", data);
    chunk(png, "IEND", "");
    return png;
}
