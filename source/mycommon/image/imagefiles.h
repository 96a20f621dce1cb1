// Whole-file reading and writing for the image files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// False when the file is missing, a folder, unreadable or longer than limit.
bool readImageFile(const char* path, std::vector<uint8_t>& out, size_t limit);
// Through the plug-in's one file writer: the old file stays unless every
// byte was written.
bool writeImageFile(const char* path, const std::vector<uint8_t>& bytes);
