// zox2au.so and zox2.so loaded through the VST host layer, and what the
// tests measure of their output.
#pragma once

#include "testsupport.h"
#include "vsthost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A copy of zox2au.so in folder: loaded, it is a module of its own, as in a
// process that never loaded the plug-in (the module stays once loaded, and
// its wavetables are shared by its instances).
inline std::string freshModule(const TempDataFolder& folder)
{
    const std::string copy = folder.file("zox2au-fresh.so");
    std::filesystem::copy_file(ZOX2AU_SO_PATH, copy, std::filesystem::copy_options::overwrite_existing);
    return copy;
}

inline std::unique_ptr<VstPluginHost> loadPlugin(const char* path)
{
    std::string error;
    auto host = VstPluginHost::load(path, &error);
    EXPECT_TRUE(host) << error;
    if (host) {
        host->open();
        host->setSampleRate(44100.f);
        host->setBlockSize(512);
        host->resume();
    }
    return host;
}

// Left output of frames samples, in blocks of 512; MIDI queued before the
// call goes out with the first block.
inline std::vector<float> play(VstPluginHost& host, int frames)
{
    std::vector<float> out, left(512), right(512);
    float* outs[2] = {left.data(), right.data()};
    while ((int)out.size() < frames) {
        const int n = std::min(512, frames - (int)out.size());
        host.process(outs, n);
        out.insert(out.end(), left.begin(), left.begin() + n);
    }
    return out;
}

inline double rmsOf(const std::vector<float>& x, size_t from = 0)
{
    double sum = 0;
    for (size_t i = from; i < x.size(); ++i)
        sum += (double)x[i] * x[i];
    return x.size() > from ? std::sqrt(sum / (double)(x.size() - from)) : 0.0;
}

inline float peakOf(const std::vector<float>& x)
{
    float p = 0.f;
    for (float v : x)
        p = std::max(p, std::fabs(v));
    return p;
}
