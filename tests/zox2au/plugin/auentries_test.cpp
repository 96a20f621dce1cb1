// zox2au.so as an Audio Unit host loads it: the entries it exports, and a
// pattern played through ZOX2AUEntry sounding as its VST entry plays it.
#include "aubundle.h"
#include "autesthost.h"
#include "pluginrig.h"
#include "wavetablefiles.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>

namespace {

// A ComponentDescription with type, subtype and manufacturer codes and zero flags and mask;
// AUTestHost opens the unit by it.
const ComponentDescription kUnit = {fourCC("aumu"), fourCC("Zox2"), fourCC("KvRn"), 0, 0};

TEST(AudioUnitModule, ExportsItsEntriesAndNothingOfItsLibraries)
{
    TempDataFolder folder;
    installWavetableFiles(folder);
    // RTLD_LOCAL keeps the library's symbols out of the global scope, and dlsym on the handle
    // looks only at what the library itself exports.
    void* lib = dlopen(ZOX2AU_SO_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    for (const char* name : {"ZOX2AUEntry", "ZOX2AUViewEntry", "VSTPluginMain", "main"})
        EXPECT_NE(dlsym(lib, name), nullptr) << name;
    // The Itanium-mangled names of two of the module's C++ functions must not be visible.
    for (const char* name : {"_Z17ZOX2AUDescriptionv", "_Z10check_pathPc"})
        EXPECT_EQ(dlsym(lib, name), nullptr) << name;
    dlclose(lib);

    // The unit opens through its entry and names its view, which opens
    // through the other entry (without a window: offscreen).
    std::string error;
    auto bundle = AUBundle::load(ZOX2AU_SO_PATH, &error);
    ASSERT_TRUE(bundle) << error;
    AUTestHost host(bundle->entry("ZOX2AUEntry"), kUnit);
    ASSERT_EQ(host.openResult(), noErr);
    ASSERT_EQ(host.initialize(), noErr);
    // pane starts at 1, so the check below proves openView wrote 0 into it.
    ControlRef pane = 1;
    EXPECT_EQ(host.openView(bundle->entry("ZOX2AUViewEntry"), 0, 400, 300, &pane), noErr);
    EXPECT_NE(host.view(), nullptr);
    EXPECT_EQ(pane, 0u);
    EXPECT_EQ(host.runViewEventLoop(0.05), noErr);
    EXPECT_EQ(host.closeView(), noErr);
    EXPECT_EQ(host.close(), noErr);
}

// The same keys and settings given to both entries of the module, in its own
// tempo and in sync with the host's.
struct Setting {
    // The text written as Config.ini for both entries.
    const char* name;
    const char* config;
    // The VST host's tempo and the tempo the unit gets when it asks its host.
    double tempo;
    // Whether the unit is expected to ask the host for the tempo.
    bool sync;
    std::vector<std::pair<int, float>> parameters;
};

// Lets gtest print a Setting by its name in failure output.
void PrintTo(const Setting& s, std::ostream* os)
{
    *os << s.name;
}

class AudioUnitPlays : public testing::TestWithParam<Setting> {};

TEST_P(AudioUnitPlays, WhatTheVstEntryPlays)
{
    const Setting& s = GetParam();
    TempDataFolder folder;
    installWavetableFiles(folder);
    std::filesystem::copy_file(std::string(ZOX2_SOURCE_DIR) + "/data/DefaultPatternBank.pat",
                               folder.file("DefaultPatternBank.pat"));
    folder.write("Config.ini", s.config);
    // Key 0 runs the first pattern, key 3 takes over with the fourth at 1.5 s.
    struct Key {
        int frame;
        unsigned char status, key, velocity;
    };
    // 66150 = 1.5 s × 44100. Key 3 on and key 0 off fall in the same frame, which is in the block
    // at 66048, at offset 102.
    const std::vector<Key> keys = {{0, 0x90, 0, 100}, {66150, 0x90, 3, 100}, {66150, 0x80, 0, 0}};
    constexpr int kBlock = 512, kFrames = 44100 * 3;

    auto vst = loadPlugin(ZOX2AU_SO_PATH);
    ASSERT_TRUE(vst);
    vst->tempo = s.tempo;
    for (const auto& p : s.parameters)
        vst->setParameter(p.first, p.second);
    std::string error;
    auto bundle = AUBundle::load(ZOX2AU_SO_PATH, &error);
    ASSERT_TRUE(bundle) << error;
    AUTestHost au(bundle->entry("ZOX2AUEntry"), kUnit);
    ASSERT_EQ(au.openResult(), noErr);
    // A stereo 44100 Hz format and a 512-frame maximum, so render(kBlock) stays within what the
    // unit allows.
    ASSERT_EQ(au.setOutputFormat(44100, 2), noErr);
    ASSERT_EQ(au.setMaxFrames(kBlock), noErr);
    ASSERT_EQ(au.initialize(), noErr);
    ASSERT_EQ(au.answerTempo(s.tempo), noErr);
    for (const auto& p : s.parameters)
        ASSERT_EQ(au.setParameter((AudioUnitParameterID)p.first, p.second), noErr);

    std::vector<float> fromVst, fromAu, left(kBlock), right(kBlock), auLeft;
    float* outs[2] = {left.data(), right.data()};
    // kFrames / 512 = 258.4, so 259 blocks (132608 frames) are rendered. Each key goes to both
    // entries at its offset inside its block.
    for (int at = 0; at < kFrames; at += kBlock) {
        for (const Key& k : keys)
            if (k.frame >= at && k.frame < at + kBlock) {
                vst->addMidi(k.frame - at, k.status, k.key, k.velocity);
                au.midi(k.status, k.key, k.velocity, (uint32_t)(k.frame - at));
            }
        vst->process(outs, kBlock);
        fromVst.insert(fromVst.end(), left.begin(), left.end());
        // Only the left channels are compared: left from the VST side, auLeft from the unit.
        ASSERT_EQ(au.render(kBlock, &auLeft), noErr);
        fromAu.insert(fromAu.end(), auLeft.begin(), auLeft.end());
    }
    EXPECT_GT(peakOf(fromAu), 0.05f);
    ASSERT_EQ(fromAu.size(), fromVst.size());
    // first starts at the size, so it is reported only when some sample differs.
    size_t differ = 0, first = fromAu.size();
    for (size_t i = 0; i < fromAu.size(); ++i)
        if (fromAu[i] != fromVst[i]) {
            ++differ;
            first = std::min(first, i);
        }
    EXPECT_EQ(differ, 0u) << "first at frame " << first;
    // tempoQuestions counts the unit's tempo calls; it must be non-zero exactly in the synced
    // setting.
    EXPECT_EQ(au.tempoQuestions > 0, s.sync);
}

// The name field doubles as each instantiation's test name.
INSTANTIATE_TEST_SUITE_P(Settings, AudioUnitPlays,
                         testing::Values(Setting{"OwnTempo", "", 120, false, {}},
                                         Setting{"HostTempoAndKnobs", "SyncMode = 1\n", 93, true,
                                                 {{1, 0.3f}, {2, 0.8f}, {4, 0.6f}, {10, 1.f}}}),
                         [](const testing::TestParamInfo<Setting>& info) { return std::string(info.param.name); });

}  // namespace
