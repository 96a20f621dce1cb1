// Host chunks exchanged between zox2.so and zox2au.so: every program keeps
// its values by meaning, and the restored unit plays.
#include "pluginrig.h"
#include "programlayout.h"
#include "wavetablefiles.h"
#include "zuz303chunklayout.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A distinct value per program and parameter; on/off parameters alternate and
// the volume stays audible.
float valueFor(int program, int parameter)
{
    switch (parameter) {
    case kParamWaveform:
    case kParamHighpassFilter:
    case kParamDistortionType:
        return (float)((program + parameter) % 2);
    case kParamVolume:
        return 0.6f + 0.02f * (float)program;
    case kParamDistortion:
        return 0.01f * (float)program;
    default:
        return (float)((program * 13 + parameter * 7) % 19 + 1) / 20.f;
    }
}

Zuz303Chunk imageOf(const std::vector<unsigned char>& block)
{
    Zuz303Chunk image{};
    std::memcpy(static_cast<void*>(&image), block.data(), std::min(block.size(), sizeof(image)));
    return image;
}

float byParameter(const Zuz303Program& p, int parameter)
{
    return p.values[parameter];
}

float byFixedSlot(const Zuz303Program& p, int parameter)
{
    for (int s = 0; s < kFixedSlotCount; ++s)
        if (kFixedSlotParameter[s] == parameter)
            return p.values[s];
    return -1.f;
}

double levelOfFirstPattern(VstPluginHost& host)
{
    host.addMidi(0, 0x90, 0, 100);  // pattern mode in both builds: the first pattern runs
    const double level = rmsOf(play(host, 22050));
    host.addMidi(0, 0x80, 0, 0);
    play(host, 512);
    return level;
}

struct CrossBuild : ::testing::Test {
    TempDataFolder folder;
    std::unique_ptr<VstPluginHost> wide, narrow;  // zox2.so and zox2au.so
    void SetUp() override
    {
        installWavetableFiles(folder);
        wide = loadPlugin(ZOX2_SO_PATH);
        narrow = loadPlugin(ZOX2AU_SO_PATH);
        ASSERT_TRUE(wide && narrow);
    }
};

TEST_F(CrossBuild, FromTheVariantToTheWideBuild)
{
    for (int k = 0; k < 16; ++k) {
        narrow->dispatch(effSetProgram, 0, k);
        for (int p = 0; p < kNumParams; ++p)
            narrow->setParameter(p, valueFor(k, p));
    }
    narrow->dispatch(effSetProgram, 0, 6);
    const std::vector<unsigned char> block = narrow->getChunk();
    ASSERT_EQ(block.size(), 20128u);

    wide->setChunk(block);
    const std::vector<unsigned char> back = wide->getChunk();
    ASSERT_EQ(back.size(), 21152u);
    const Zuz303Chunk image = imageOf(back);
    for (int k = 0; k < 16; ++k) {
        for (int p = 0; p < kNumParams; ++p) {
            if (p != kParamTempo) {
                EXPECT_FLOAT_EQ(byParameter(image.programs[k], p), valueFor(k, p)) << k << "/" << p;
            }
        }
    }
    // It plays the stored program, as the variant did.
    EXPECT_EQ(wide->dispatch(effGetProgram), 6);
    for (int p = 0; p < kNumParams; ++p) {
        if (p != kParamTempo) {
            EXPECT_FLOAT_EQ(wide->getParameter(p), valueFor(6, p)) << p;
        }
    }
    EXPECT_GT(levelOfFirstPattern(*wide), 0.01);

    // And back: the variant gets its own programs again.
    narrow->setChunk(back);
    const Zuz303Chunk again = imageOf(narrow->getChunk());
    const Zuz303Chunk original = imageOf(block);
    EXPECT_EQ(0, std::memcmp(again.programs, original.programs, sizeof(again.programs)));
    EXPECT_EQ(0, std::memcmp(again.patterns, original.patterns, sizeof(again.patterns)));
}

TEST_F(CrossBuild, FromTheWideBuildToTheVariant)
{
    // A wide-build project whose programs hold values by parameter number.
    std::vector<unsigned char> block = wide->getChunk();
    ASSERT_EQ(block.size(), 21152u);
    Zuz303Chunk image = imageOf(block);
    for (int k = 0; k < 16; ++k)
        for (int p = 0; p < kNumParams; ++p)
            image.programs[k].values[p] = valueFor(k, p);
    image.state.currentProgram = 9;
    std::memcpy(block.data(), &image, block.size());
    wide->setChunk(block);
    block = wide->getChunk();

    narrow->setChunk(block);
    EXPECT_EQ(narrow->dispatch(effGetProgram), 9);
    // Left as it stood, the wide layout would give Volume the Accent value (0
    // in a fresh project) and Distortion the Volume value: silence.
    EXPECT_FLOAT_EQ(narrow->getParameter(kParamVolume), valueFor(9, kParamVolume));
    EXPECT_FLOAT_EQ(narrow->getParameter(kParamDistortion), valueFor(9, kParamDistortion));
    EXPECT_GT(levelOfFirstPattern(*narrow), 0.01);

    const Zuz303Chunk variant = imageOf(narrow->getChunk());
    for (int k = 0; k < 16; ++k) {
        narrow->dispatch(effSetProgram, 0, k);
        for (int p = 0; p < kNumParams; ++p) {
            if (p == kParamTempo)
                continue;
            EXPECT_FLOAT_EQ(byFixedSlot(variant.programs[k], p), valueFor(k, p)) << k << "/" << p;
            EXPECT_FLOAT_EQ(narrow->getParameter(p), valueFor(k, p)) << k << "/" << p;
        }
    }

    // A fresh wide project (default programs) comes over audible too.
    auto fresh = loadPlugin(ZOX2_SO_PATH);
    ASSERT_TRUE(fresh);
    narrow->setChunk(fresh->getChunk());
    EXPECT_FLOAT_EQ(narrow->getParameter(kParamVolume), 1.f);
    EXPECT_FLOAT_EQ(narrow->getParameter(kParamDistortion), 0.f);
    EXPECT_GT(levelOfFirstPattern(*narrow), 0.01);
}

}  // namespace
