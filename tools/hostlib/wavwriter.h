// Writes interleaved audio as a RIFF/WAVE file, 16-bit PCM or 32-bit float.
#pragma once

#include <string>
#include <vector>

bool writeWav(const std::string& path, const std::vector<float>& interleaved, int channels, int sampleRate,
              bool asFloat, std::string* error = nullptr);
