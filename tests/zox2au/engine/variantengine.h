// A 32-bit engine made in a fresh data folder that holds the wavetable files
// and, when given, a "Config.ini".
#pragma once

#include "testsupport.h"
#include "wavetablefiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

struct VariantEngine : ::testing::Test {
    TempDataFolder folder;
    TestHost host;
    std::unique_ptr<Zuz303> engine;

    void make(const std::string& config = "")
    {
        installWavetableFiles(folder);
        if (!config.empty())
            folder.write("Config.ini", config);
        engine = makeEngine(host);
    }
};
