// Small WAV and AIFF files built byte by byte, so a test can tamper with any
// header field, and a reader over memory.
#pragma once

#include "wavebuffer.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

inline void putLE(Bytes& b, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        b.push_back((unsigned char)(v >> (8 * i)));
}
inline void putBE(Bytes& b, uint32_t v, int n)
{
    for (int i = n - 1; i >= 0; --i)
        b.push_back((unsigned char)(v >> (8 * i)));
}
inline void putId(Bytes& b, const char* id)
{
    b.insert(b.end(), id, id + 4);
}
inline void patchLE(Bytes& b, size_t at, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        b[at + i] = (unsigned char)(v >> (8 * i));
}
inline void patchBE(Bytes& b, size_t at, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        b[at + i] = (unsigned char)(v >> (8 * (n - 1 - i)));
}

// Canonical layout: RIFF 0, size 4, WAVE 8, "fmt " 12, its size 16, tag 20,
// channels 22, rate 24, byte rate 28, block align 32, bits 34, "data" 36,
// its size 40, samples 44. With junkFirst an odd-sized chunk (plus its pad
// byte) comes before "fmt ", shifting everything by 16.
struct WavOffsets {
    enum { riffSize = 4, fmtSize = 16, tag = 20, channels = 22, rate = 24, blockAlign = 32, bits = 34, dataId = 36,
           dataSize = 40, samples = 44 };
};

inline Bytes makeWav(const std::vector<int16_t>& interleaved, int channels, int rate, bool junkFirst = false)
{
    Bytes b;
    putId(b, "RIFF");
    putLE(b, 0, 4);
    putId(b, "WAVE");
    if (junkFirst) {
        putId(b, "junk");
        putLE(b, 7, 4);
        for (int i = 0; i < 8; ++i)
            b.push_back((unsigned char)('a' + i));  // 7 bytes and the pad
    }
    putId(b, "fmt ");
    putLE(b, 16, 4);
    putLE(b, 1, 2);
    putLE(b, (uint32_t)channels, 2);
    putLE(b, (uint32_t)rate, 4);
    putLE(b, (uint32_t)(rate * channels * 2), 4);
    putLE(b, (uint32_t)(channels * 2), 2);
    putLE(b, 16, 2);
    putId(b, "data");
    putLE(b, (uint32_t)(interleaved.size() * 2), 4);
    for (int16_t s : interleaved)
        putLE(b, (uint16_t)s, 2);
    patchLE(b, 4, (uint32_t)(b.size() - 8), 4);
    return b;
}

// Layout: FORM 0, size 4, AIFF 8, COMM 12, its size 16, channels 20,
// frames 22, bits 26, rate 28 (10 bytes), SSND 38, its size 42, offset 46,
// block size 50, samples 54 + offset.
struct AiffOffsets {
    enum { formSize = 4, formType = 8, commSize = 16, channels = 20, frames = 22, bits = 26, rate = 28, ssndSize = 42,
           offset = 46, samples = 54 };
};

inline Bytes makeAiff(const std::vector<int16_t>& interleaved, int channels, uint32_t rate, uint32_t offset = 0)
{
    Bytes b;
    putId(b, "FORM");
    putBE(b, 0, 4);
    putId(b, "AIFF");
    putId(b, "COMM");
    putBE(b, 18, 4);
    putBE(b, (uint32_t)channels, 2);
    putBE(b, (uint32_t)(interleaved.size() / channels), 4);
    putBE(b, 16, 2);
    unsigned char ext[10];
    StoreFloat(ext, rate);
    ext[0] = 0x40;  // the standard form's exponent high byte
    b.insert(b.end(), ext, ext + 10);
    putId(b, "SSND");
    putBE(b, (uint32_t)(8 + offset + interleaved.size() * 2), 4);
    putBE(b, offset, 4);
    putBE(b, 0, 4);
    for (uint32_t i = 0; i < offset; ++i)
        b.push_back(0xEE);
    for (int16_t s : interleaved)
        putBE(b, (uint16_t)s, 2);
    patchBE(b, 4, (uint32_t)(b.size() - 8), 4);
    return b;
}

// Reads bytes through a memory stream, as read_wave_iff would read the file.
inline int readBytes(WaveBuffer& buffer, const Bytes& bytes)
{
    if (bytes.empty()) {
        std::FILE* f = std::tmpfile();
        const int r = read_wave_iff(&buffer, f);
        std::fclose(f);
        return r;
    }
    std::FILE* f = fmemopen(const_cast<unsigned char*>(bytes.data()), bytes.size(), "rb");
    const int r = read_wave_iff(&buffer, f);
    std::fclose(f);
    return r;
}

inline bool writeBytes(const std::string& path, const Bytes& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// A recognisable signal: frame k of channel c.
inline int16_t testSample(int k, int c)
{
    return (int16_t)((k * 977 + c * 12345) % 65536 - 32768);
}

inline std::vector<int16_t> testSignal(int frames, int channels)
{
    std::vector<int16_t> v;
    for (int k = 0; k < frames; ++k)
        for (int c = 0; c < channels; ++c)
            v.push_back(testSample(k, c));
    return v;
}
