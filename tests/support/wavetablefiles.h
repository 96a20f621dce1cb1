// The wavetable files the build writes, copied into a test's data folder
// where the 32-bit engine looks for them.
#pragma once

#include "testsupport.h"

#include <filesystem>
#include <string>

inline const char* const kWavetableFiles[2] = {"1ca37741f.dat", "3c2a6627a.dat"};

inline void installWavetableFiles(const TempDataFolder& folder)
{
    std::filesystem::create_directories(folder.file("Data"));
    for (const char* name : kWavetableFiles)
        std::filesystem::copy_file(std::string(ZOX2_BINARY_DIR) + "/Data/" + name, folder.file(std::string("Data/") + name),
                                   std::filesystem::copy_options::overwrite_existing);
}
