// Whole-file reading for the image files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// False when the file is missing, a folder, unreadable or longer than limit.
bool readImageFile(const char* path, std::vector<uint8_t>& out, size_t limit);
