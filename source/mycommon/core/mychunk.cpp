/*
 * Byte-order helpers and a base64 decoder. The flip functions reverse the bytes of each 2-, 4- or
 * 8-byte element of a caller's buffer in place; 32-bit words go through memcpy, so the buffer need
 * not be aligned, and floats are flipped as plain words. decode64 gathers 6-bit values into 24-bit
 * groups and writes three bytes per full group.
 */
#include "mychunk.h"

#include <cstdio>
#include <cstring>

int check_endian()
{
    const uint16_t one = 1;
    unsigned char first;
    // The lowest-addressed byte of the value 1 is 1 only on a little-endian machine.
    std::memcpy(&first, &one, 1);
    return first == 1;
}

uint16_t flip_short(uint16_t value)
{
    return (uint16_t)((value >> 8) | (value << 8));
}

void flipShorts(void* values, int n)
{
    unsigned char* p = static_cast<unsigned char*>(values);
    for (int i = 0; i < n; ++i, p += 2) {
        const unsigned char t = p[0];
        p[0] = p[1];
        p[1] = t;
    }
}

void flip_doubles(void* values, int n)
{
    unsigned char* p = static_cast<unsigned char*>(values);
    for (int i = 0; i < n; ++i, p += 8)
        for (int k = 0; k < 4; ++k) {
            const unsigned char t = p[k];
            p[k] = p[7 - k];
            p[7 - k] = t;
        }
}

uint32_t flip_words(uint32_t v)
{
    // For example, 0x11223344 becomes 0x44332211.
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

int flip_integers(void* words, int count)
{
    unsigned char* p = static_cast<unsigned char*>(words);
    for (int i = 0; i < count; ++i, p += 4) {
        uint32_t w;
        std::memcpy(&w, p, 4);
        w = flip_words(w);
        std::memcpy(p, &w, 4);
    }
    return count;
}

int flip_floats(void* words, int count)
{
    return flip_integers(words, count);
}

namespace {
int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
}  // namespace

int decode64(unsigned char* dst, const char* src, size_t dstSize)
{
    if (!dst || !src)
        return 0;
    size_t out = 0;
    uint32_t group = 0;
    int chars = 0;
    auto put = [&](unsigned char b) {
        // Bytes past dstSize are decoded but not stored, and the return value does not show it.
        if (out < dstSize)
            dst[out++] = b;
    };
    const char* p = src;
    // Stops at the first '=' or the terminator; newlines and other characters outside the alphabet
    // are passed over without resetting the group.
    for (; *p && *p != '='; ++p) {
        const int v = base64Value(*p);
        if (v < 0)
            continue;
        group = (group << 6) | (uint32_t)v;
        if (++chars == 4) {
            put((unsigned char)(group >> 16));
            put((unsigned char)(group >> 8));
            put((unsigned char)group);
            group = 0;
            chars = 0;
        }
    }
    if (chars == 0)
        return 0;
    if (*p == '=') {
        // One leftover character carries only 6 bits, too few for a byte.
        if (chars == 1) {
            std::fprintf(stderr, "base64 encoding incomplete: at least 2 bits missing\n");
            return 1;
        }
        // Moves the leftover bits to the top of the 24-bit group: two characters (12 bits) give
        // one byte, three (18 bits) give two, so "TWE=" yields "Ma".
        group <<= 6 * (4 - chars);
        put((unsigned char)(group >> 16));
        if (chars == 3)
            put((unsigned char)(group >> 8));
        return 0;
    }
    // No '=' after a partial group: its bits are not written, and with two leftover characters the
    // message reports 12 bits.
    std::fprintf(stderr, "base64 encoding incomplete: at least %d bits truncated\n", 24 - 6 * chars);
    return 1;
}

void prn_bytes(const unsigned char* bytes, int n)
{
    if (!bytes)
        return;
    for (int i = 0; i < n; ++i)
        std::printf("  %2d ", i);
    std::printf("\n");
    for (int i = 0; i < n; ++i)
        std::printf("0x%.2x ", bytes[i]);
    std::printf("\n");
}
