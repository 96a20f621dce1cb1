// Targa (TGA) files: true-colour images of 16 (5-5-5) or 24 bits per pixel,
// plain or run-length packed, either origin, with or without an image-ID field.
#pragma once

#include <cstddef>
#include <cstdint>

class Image_t;

// A new image, or null when the file is missing, of another kind, damaged or
// cut short. The header and the size it implies are checked before any pixel
// is read. Pixels of a last packet that runs past the image are dropped.
// Prints what it reads, and why it refuses, to standard output.
Image_t* loadTarga(const char* path);
// The same for a file already in memory; prints nothing.
Image_t* decodeTarga(const uint8_t* data, size_t size);
// An uncompressed 24-bit file, bottom row first; false when the image is empty
// or larger than the format holds (65535 a side) or the file cannot be written.
bool writeTarga(const char* path, const Image_t* image);
