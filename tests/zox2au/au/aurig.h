// ZOX2AU opened through its component entry by the test host, in a fresh
// data folder that holds the wavetable files and, when given, a "Config.ini".
#pragma once

#include "autesthost.h"
#include "testsupport.h"
#include "wavetablefiles.h"
#include "zox2au.h"
#include "zuz303edit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

struct AURig : ::testing::Test {
    TempDataFolder folder;

    std::unique_ptr<AUTestHost> open(const std::string& config = "")
    {
        installWavetableFiles(folder);
        if (!config.empty())
            folder.write("Config.ini", config);
        auto host = std::make_unique<AUTestHost>(&ZOX2AUEntry, ZOX2AUDescription());
        EXPECT_EQ(host->openResult(), noErr);
        return host;
    }

    // Opened and initialised, ready to render.
    std::unique_ptr<AUTestHost> ready(const std::string& config = "")
    {
        auto host = open(config);
        EXPECT_EQ(host->initialize(), noErr);
        return host;
    }

    static Zuz303Edit* engineOf(AUTestHost& host)
    {
        Zuz303Edit* engine = nullptr;
        EXPECT_EQ(host.getProperty(ZOX2AU::kPropertyEnginePointer, engine), noErr);
        return engine;
    }

    static std::vector<uint8_t> chunkOf(AUTestHost& host)
    {
        void* data = nullptr;
        const VstInt32 n = engineOf(host)->getChunk(&data, false);
        return std::vector<uint8_t>((uint8_t*)data, (uint8_t*)data + n);
    }
};

constexpr const char* kPlayNotes = "MidiMode = 2\n";  // notes play the voice
