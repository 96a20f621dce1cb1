// The 32-bit engine's parameters and programs: fields of their own, programs
// at fixed places that hold and apply their knob values, the start values,
// the names, and the 20,128-byte chunk.
#include "programlayout.h"
#include "variantengine.h"
#include "zuz303probe.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Each test starts from an engine made with no config text.
struct Variant : VariantEngine {
    void SetUp() override { make(); }
};

TEST_F(Variant, StartValuesComeFromProgramZero)
{
    const struct {
        int parameter;
        float value;
    } start[] = {{kParamTune, 0.5f},        {kParamCutoff, 0.5f},     {kParamResonance, 0.f},
                 {kParamEnvmod, 0.2f},      {kParamDecay, 0.1f},      {kParamAccent, 0.f},
                 {kParamDrive, 0.25f},      {kParamDistortion, 0.f},  {kParamVolume, 0.75f},
                 {kParamTempo, 0.f},        {kParamWaveform, 0.f},    {kParamDistortionType, 0.f},
                 {kParamHighpassFilter, 0.f}, {13, 0.f},              {200, 0.f}};
    // Indices 13 and 200 lie past the 13 parameters and read as 0.
    for (const auto& s : start)
        EXPECT_FLOAT_EQ(engine->getParameter(s.parameter), s.value) << s.parameter;

    // A new program, byte by byte: the name, then floats at fixed places.
    const Zuz303Program fresh;
    EXPECT_STREQ(fresh.name, "Default");
    // The 13 floats start at byte 24, after the name, and end at byte 76. They are in slot order
    // (see kFixedSlotParameter), not parameter order.
    const float places[13] = {0.5f, 0.f, 0.2f, 0.1f, 0.f, 0.75f, 0.5f, 0.f, 0.f, 0.25f, 0.42222223f, 0.f, 0.f};
    unsigned char bytes[sizeof(Zuz303Program)];
    // Copied into bytes so each float and the padding can be read at its offset.
    std::memcpy(bytes, &fresh, sizeof(bytes));
    for (int k = 0; k < 13; ++k) {
        float v;
        std::memcpy(&v, bytes + 24 + 4 * k, 4);
        EXPECT_EQ(v, places[k]) << "byte " << 24 + 4 * k;
    }
    for (size_t b = 76; b < sizeof(bytes); ++b)
        ASSERT_EQ(bytes[b], 0) << b;
}

TEST_F(Variant, NamesAreBlankPadded)
{
    // Most names are padded to nine characters. The longer ones and "Reserved" are expected
    // exactly as listed.
    const char* names[kNumParams] = {"Tune     ", "Cutoff   ", "Resonance", "Env.mod  ", "Decay    ",
                                     "Accent   ", "Drive    ", "Distortion", "Volume   ", "Reserved  ",
                                     "Waveform ", "DistortionType", "HighpassFilter"};
    for (int i = 0; i < kNumParams; ++i) {
        char text[64] = {};
        engine->getParameterName(i, text);
        EXPECT_STREQ(text, names[i]) << i;
    }
}

TEST_F(Variant, WritesGoToTheFieldAndTheCurrentProgram)
{
    // field is what getParameter reads back, and stored is what program 4 keeps. Waveform and
    // highpass snap to 0 or 1 in both places, distortion type snaps only in the program, and a
    // tune of 2 is held at 1.
    const struct {
        int parameter;
        float written, field, stored;
    } cases[] = {
        {kParamCutoff, 0.3f, 0.3f, 0.3f},        {kParamVolume, 0.6f, 0.6f, 0.6f},
        {kParamWaveform, 0.7f, 1.f, 1.f},        {kParamWaveform, 0.5f, 0.f, 0.f},
        {kParamHighpassFilter, 0.9f, 1.f, 1.f},  {kParamDistortionType, 0.7f, 0.7f, 1.f},
        {kParamDistortionType, 0.4f, 0.4f, 0.f}, {kParamTune, 2.f, 1.f, 1.f},
    };
    engine->setProgram(4);
    for (const auto& c : cases) {
        engine->setParameter(c.parameter, c.written);
        EXPECT_FLOAT_EQ(engine->getParameter(c.parameter), c.field) << c.parameter;
        // Finds the program slot that holds this parameter, so every case's parameter must be
        // listed in kFixedSlotParameter.
        int slot = 0;
        while (kFixedSlotParameter[slot] != c.parameter)
            ++slot;
        EXPECT_FLOAT_EQ(Zuz303Probe::knobs(*engine).programs[4].values[slot], c.stored) << c.parameter;
        // Every write marks its parameter as the touched one.
        EXPECT_EQ(engine->getTouchedParameter(), c.parameter);
    }
    // The tempo parameter and indices past the 13 store nothing.
    const Zuz303Program before = Zuz303Probe::knobs(*engine).programs[4];
    engine->setParameter(kParamTempo, 0.9f);
    engine->setParameter(40, 0.9f);
    EXPECT_EQ(engine->getParameter(kParamTempo), 0.f);
    EXPECT_EQ(engine->getParameter(40), 0.f);
    // The whole program is compared byte by byte, so no slot may change.
    EXPECT_EQ(0, std::memcmp(&before, &Zuz303Probe::knobs(*engine).programs[4], sizeof(before)));
}

TEST_F(Variant, ProgramsHoldTheirKnobs)
{
    engine->setProgram(1);
    engine->setParameter(kParamCutoff, 0.9f);
    engine->setParameter(kParamResonance, 0.8f);
    engine->setParameter(kParamWaveform, 1.f);
    // Program 2 still shows its start values, because setProgram applies each program's own stored
    // knobs.
    engine->setProgram(2);
    EXPECT_FLOAT_EQ(engine->getParameter(kParamCutoff), 0.5f);
    EXPECT_FLOAT_EQ(engine->getParameter(kParamResonance), 0.f);
    engine->setParameter(kParamCutoff, 0.1f);
    engine->setProgram(1);
    EXPECT_FLOAT_EQ(engine->getParameter(kParamCutoff), 0.9f);
    EXPECT_FLOAT_EQ(engine->getParameter(kParamResonance), 0.8f);
    EXPECT_FLOAT_EQ(engine->getParameter(kParamWaveform), 1.f);
    engine->setProgram(2);
    EXPECT_FLOAT_EQ(engine->getParameter(kParamCutoff), 0.1f);
    // An out-of-range number is expected to land on program 15.
    engine->setProgram(99);
    EXPECT_EQ(engine->getProgram(), 15);
}

TEST_F(Variant, ChunkLeavesOutTheParameterBlock)
{
    engine->setProgram(3);
    engine->setParameter(kParamDecay, 0.65f);
    void* data = nullptr;
    const VstInt32 size = engine->getChunk(&data);
    ASSERT_EQ(size, 20128);
    // The bytes are copied before the next engine call, so later comparisons use them as saved.
    std::vector<unsigned char> block((unsigned char*)data, (unsigned char*)data + size);

    // A second data folder and host, so the restored engine shares nothing with the first.
    TempDataFolder other;
    installWavetableFiles(other);
    TestHost otherHost;
    auto restored = makeEngine(otherHost);
    // setChunk reports the whole size as taken.
    EXPECT_EQ(restored->setChunk(block.data(), size), size);
    EXPECT_EQ(restored->getProgram(), 3);
    EXPECT_FLOAT_EQ(restored->getParameter(kParamDecay), 0.65f);  // the stored program is applied
    void* again = nullptr;
    ASSERT_EQ(restored->getChunk(&again), 20128);
    // Restoring and then saving again gives back the same 20,128 bytes.
    EXPECT_EQ(0, std::memcmp(again, block.data(), block.size()));

    // A shorter block leaves the rest of the image as it was.
    restored->setProgram(5);
    restored->setParameter(kParamAccent, 0.4f);
    std::vector<unsigned char> head(block.begin(), block.begin() + 1000);
    // Only the first 1000 bytes are given, and program 5's slot 4, set to 0.4 just before, must
    // survive.
    restored->setChunk(head.data(), (VstInt32)head.size());
    EXPECT_FLOAT_EQ(Zuz303Probe::knobs(*restored).programs[5].values[4], 0.4f);
}

}  // namespace
