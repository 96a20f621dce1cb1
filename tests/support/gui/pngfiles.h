// PNG files as another program writes them, made here with zlib rather than
// the toolkit: a picture of any size costs its compressed bytes to make, not
// its pixels, so tests can hand the skin pictures far larger than any skin's.
#pragma once

#include <string>

// The bytes of a valid PNG file of width x height black pixels (8-bit gray).
std::string blackPng(unsigned width, unsigned height);
