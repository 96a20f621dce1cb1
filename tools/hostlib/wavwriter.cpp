#include "wavwriter.h"

#include "fileio.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {
void put32(std::FILE* f, uint32_t v)
{
    unsigned char b[4] = {(unsigned char)v, (unsigned char)(v >> 8), (unsigned char)(v >> 16), (unsigned char)(v >> 24)};
    std::fwrite(b, 1, 4, f);
}
void put16(std::FILE* f, uint16_t v)
{
    unsigned char b[2] = {(unsigned char)v, (unsigned char)(v >> 8)};
    std::fwrite(b, 1, 2, f);
}
}  // namespace

bool writeWav(const std::string& path, const std::vector<float>& interleaved, int channels, int sampleRate,
              bool asFloat, std::string* error)
{
    AtomicFileWriter out(path.c_str());
    std::FILE* f = out.file();
    if (!f) {
        if (error)
            *error = "cannot write " + path;
        return false;
    }
    const uint32_t bytesPerSample = asFloat ? 4 : 2;
    const uint32_t dataBytes = (uint32_t)(interleaved.size() * bytesPerSample);
    std::fwrite("RIFF", 1, 4, f);
    put32(f, 36 + dataBytes);
    std::fwrite("WAVE", 1, 4, f);
    std::fwrite("fmt ", 1, 4, f);
    put32(f, 16);
    put16(f, asFloat ? 3 : 1);
    put16(f, (uint16_t)channels);
    put32(f, (uint32_t)sampleRate);
    put32(f, (uint32_t)sampleRate * channels * bytesPerSample);
    put16(f, (uint16_t)(channels * bytesPerSample));
    put16(f, (uint16_t)(bytesPerSample * 8));
    std::fwrite("data", 1, 4, f);
    put32(f, dataBytes);
    for (float s : interleaved) {
        if (asFloat) {
            uint32_t bits;
            static_assert(sizeof(bits) == sizeof(s), "float size");
            std::memcpy(&bits, &s, 4);
            put32(f, bits);
        } else {
            float c = std::isfinite(s) ? s : 0.f;
            c = c > 1.f ? 1.f : (c < -1.f ? -1.f : c);
            put16(f, (uint16_t)(int16_t)std::lrint(c * 32767.f));
        }
    }
    const bool ok = out.commit();
    if (!ok && error)
        *error = "write failed: " + path;
    return ok;
}
