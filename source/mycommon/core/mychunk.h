// Byte order and encoding helpers.
#pragma once

#include <cstdint>
#include <cstddef>

int check_endian();  // 1: the machine is little-endian
uint16_t flip_short(uint16_t value);
void flipShorts(void* values, int n);
void flip_doubles(void* values, int n);

// The host chunk's word swaps: each of count 32-bit words reversed in place.
uint32_t flip_words(uint32_t value);
int flip_integers(void* words, int count);
int flip_floats(void* words, int count);

// Standard base64 from src (up to a NUL or '='; characters outside the
// alphabet are skipped) into dst. Returns 0, or 1 when the input ends inside
// a group (a message goes to stderr). dstSize bounds what is written.
int decode64(unsigned char* dst, const char* src, size_t dstSize = (size_t)-1);

void prn_bytes(const unsigned char* bytes, int n);
