// The host chunk: its byte layout, restore in both byte orders, and what
// damaged, short and oversized blocks do.
#include "testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// ---- a known state, set on an engine and written out by hand from the layout ----

int patternLength(int p) { return 1 + (p * 7) % 64; }
// These generators derive every pattern, step, program and parameter value from its index, so
// setKnownState and knownStateLayout build the same state independently of each other. For
// example, patternLength(9) = 1 + 63 % 64 = 64 and patternLength(10) = 1 + 70 % 64 = 7.
int patternShuffle(int p) { return p; }
int patternTriplet(int p) { return p % 3 == 0; }
uint8_t stepPitch(int p, int i) { return (uint8_t)((p + i) % 13); }
uint8_t stepFlags(int p, int i) { return (uint8_t)((p * 3 + i * 5) & 0xFF); }
// programValue(2, 5) = (86 + 5) / 1000 = 0.091. parameterValue repeats every 100 indices and stays
// within 0 to 0.99.
float programValue(int q, int k) { return (float)(q * 43 + k) / 1000.f; }
float parameterValue(int i) { return (float)(i % 100) / 100.f; }
std::string programName(int q) { return "Prog " + std::to_string(q); }

// Gives a nonzero value to every stored setting. filterSlope and tuningMode are set as well,
// though the tests expect a restore to leave them at 0.
struct KnownSettings {
    int midiMode = 1, syncMode = 1, editStep = 5, currentPattern = 7, pitchMode = 1, currentProgram = 3;
    int filterSlope = 1, tuningMode = 1, highpass = 1, filterMode = 2, midiOutput = 1, patternSwitchMode = 1,
        clockSync = 1, midiTransmitKnobs = 1;
    // The value sums as 0x1 + 0x2 + 0x4 + 0x10 + 0x20 + 0x40 + 0x80 + 0x100. By the OptionBits
    // cases these are slope, tuning, highpass, filterMode 2 shifted left by 3, midi output,
    // pattern switch, clock sync and knob transmit.
    uint32_t options() const { return 0x1F7; }  // bits 0, 1, 2, FilterMode 2 in 3..4, 5, 6, 7, 8
};

// Writes the state straight into the engine through the probe and the pattern setters: 128
// patterns of 64 steps, 16 programs of 43 values, 256 parameters and the stored settings.
void setKnownState(Zuz303& e)
{
    for (int p = 0; p < 128; ++p) {
        Zuz303Pattern& pat = e.getPatternsPtr()[p];
        pat.setLength(patternLength(p));
        pat.setShuffle(patternShuffle(p));
        pat.setTriplet(patternTriplet(p));
        for (int i = 0; i < 64; ++i)
            pat.StoreNote(i, step_t{stepPitch(p, i), stepFlags(p, i)});
    }
    for (int q = 0; q < 16; ++q) {
        Zuz303Program& prog = Zuz303Probe::knobs(e).programs[q];
        // Zeroes the whole name first, so the bytes after the terminator are 0, as in the
        // zero-filled layout image.
        std::memset(prog.name, 0, sizeof prog.name);
        std::strcpy(prog.name, programName(q).c_str());
        for (int k = 0; k < 43; ++k)
            prog.values[k] = programValue(q, k);
    }
    for (int i = 0; i < 256; ++i)
        Zuz303Probe::knobs(e).parameters[i] = parameterValue(i);
    const KnownSettings s;
    Zuz303Probe::settings(e).midiMode = s.midiMode;
    Zuz303Probe::settings(e).syncMode = s.syncMode;
    Zuz303Probe::sequencer(e).editStep = s.editStep;
    Zuz303Probe::sequencer(e).currentPattern = s.currentPattern;
    Zuz303Probe::sequencer(e).pitchMode = s.pitchMode;
    Zuz303Probe::knobs(e).currentProgram = s.currentProgram;
    Zuz303Probe::settings(e).filterSlope = s.filterSlope;
    Zuz303Probe::settings(e).tuningMode = s.tuningMode;
    Zuz303Probe::settings(e).highpass = s.highpass;
    Zuz303Probe::settings(e).filterMode = s.filterMode;
    Zuz303Probe::settings(e).midiOutput = s.midiOutput;
    Zuz303Probe::settings(e).patternSwitchMode = s.patternSwitchMode;
    Zuz303Probe::settings(e).clockSync = s.clockSync;
    Zuz303Probe::settings(e).midiTransmitKnobs = s.midiTransmitKnobs;
}

// Writes numbers at fixed offsets in either byte order.
struct Image {
    // A zero-filled buffer of the full chunk size; any offset that is not written stays 0.
    std::vector<uint8_t> bytes = std::vector<uint8_t>(21152, 0);
    bool bigEndian;
    explicit Image(bool big) : bigEndian(big) {}
    void u32(size_t at, uint32_t v)
    {
        // Byte k takes bits 24-8k in big-endian order and bits 8k in little-endian order; for
        // example, 200 becomes C8 00 00 00 little-endian and 00 00 00 C8 big-endian.
        for (int k = 0; k < 4; ++k)
            bytes[at + (size_t)k] = (uint8_t)(v >> (bigEndian ? 24 - 8 * k : 8 * k));
    }
    void f32(size_t at, float f)
    {
        // Copies the float's bit pattern into a word, so floats follow the same byte order as
        // integers.
        uint32_t v;
        std::memcpy(&v, &f, 4);
        u32(at, v);
    }
};

// Builds the chunk by hand. Words 200 and 20120 sit at offsets 0 and 4, then 128 pattern records
// of 132 bytes start at 8, 16 program records of 196 bytes start at 16904, and seven settings
// words start at 20040. 256 parameter floats run from 20128 to 21152.
std::vector<uint8_t> knownStateLayout(bool bigEndian)
{
    Image im(bigEndian);
    im.u32(0, 200);
    im.u32(4, 20120);
    for (int p = 0; p < 128; ++p) {
        const size_t at = 8 + 132 * (size_t)p;
        // The pattern word holds the length in the low byte, the shuffle from bit 8 and the
        // triplet flag in bit 31. For pattern 3 that is 22 | 3<<8 | 1<<31 = 0x80000316; each step
        // then takes a pitch byte followed by a flag byte.
        im.u32(at, (uint32_t)patternLength(p) | (uint32_t)patternShuffle(p) << 8 | (uint32_t)patternTriplet(p) << 31);
        for (int i = 0; i < 64; ++i) {
            im.bytes[at + 4 + 2 * (size_t)i] = stepPitch(p, i);
            im.bytes[at + 5 + 2 * (size_t)i] = stepFlags(p, i);
        }
    }
    for (int q = 0; q < 16; ++q) {
        const size_t at = 16904 + 196 * (size_t)q;
        const std::string name = programName(q);
        // Copies the name without its terminator; the zero-filled buffer supplies it, and the
        // names are well under the 24-byte field.
        std::memcpy(&im.bytes[at], name.c_str(), name.size());
        for (int k = 0; k < 43; ++k)
            im.f32(at + 24 + 4 * (size_t)k, programValue(q, k));
    }
    const KnownSettings s;
    // The options word comes seventh, at 20040 + 24 = 20064, the offset OptionBits overwrites.
    const int words[7] = {s.midiMode, s.syncMode, s.editStep, s.currentPattern, s.pitchMode, s.currentProgram,
                          (int)s.options()};
    for (int w = 0; w < 7; ++w)
        im.u32(20040 + 4 * (size_t)w, (uint32_t)words[w]);
    for (int i = 0; i < 256; ++i)
        im.f32(20128 + 4 * (size_t)i, parameterValue(i));
    return im.bytes;
}

// Copies the bytes that getChunk points at into a vector the test owns.
std::vector<uint8_t> takeChunk(Zuz303& e)
{
    void* data = nullptr;
    const int size = e.getChunk(&data, false);
    const uint8_t* p = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(p, p + size);
}

// Everything the chunk carries, compared field by field.
void expectSameState(Zuz303& a, Zuz303& b, bool withParameters = true)
{
    // Compares the patterns as raw bytes of the whole Zuz303Pattern, so a difference in any field
    // fails.
    for (int p = 0; p < 128; ++p)
        EXPECT_EQ(0, std::memcmp(&a.getPatternsPtr()[p], &b.getPatternsPtr()[p], sizeof(Zuz303Pattern)))
            << "pattern " << p;
    for (int q = 0; q < 16; ++q) {
        EXPECT_STREQ(Zuz303Probe::knobs(a).programs[q].name, Zuz303Probe::knobs(b).programs[q].name) << "program " << q;
        for (int k = 0; k < 43; ++k)
            EXPECT_EQ(Zuz303Probe::knobs(a).programs[q].values[k], Zuz303Probe::knobs(b).programs[q].values[k]) << "program " << q << " value " << k;
    }
    // Callers pass false where the block does not bring the parameter section, or where the
    // parameters are expected to come from elsewhere.
    if (withParameters) {
        for (int i = 0; i < 256; ++i)
            EXPECT_EQ(Zuz303Probe::knobs(a).parameters[i], Zuz303Probe::knobs(b).parameters[i]) << "parameter " << i;
    }
    // filterSlope and tuningMode are left out, since the chunk does not restore them.
    EXPECT_EQ(a.getSettings().midiMode, b.getSettings().midiMode);
    EXPECT_EQ(a.getSettings().syncMode, b.getSettings().syncMode);
    EXPECT_EQ(Zuz303Probe::sequencer(a).editStep, Zuz303Probe::sequencer(b).editStep);
    EXPECT_EQ(Zuz303Probe::sequencer(a).currentPattern, Zuz303Probe::sequencer(b).currentPattern);
    EXPECT_EQ(Zuz303Probe::sequencer(a).pitchMode, Zuz303Probe::sequencer(b).pitchMode);
    EXPECT_EQ(Zuz303Probe::knobs(a).currentProgram, Zuz303Probe::knobs(b).currentProgram);
    EXPECT_EQ(a.getSettings().highpass, b.getSettings().highpass);
    EXPECT_EQ(a.getSettings().filterMode, b.getSettings().filterMode);
    EXPECT_EQ(a.getSettings().midiOutput, b.getSettings().midiOutput);
    EXPECT_EQ(a.getSettings().patternSwitchMode, b.getSettings().patternSwitchMode);
    EXPECT_EQ(a.getSettings().clockSync, b.getSettings().clockSync);
    EXPECT_EQ(a.getSettings().midiTransmitKnobs, b.getSettings().midiTransmitKnobs);
}

// Takes the bytes by value and passes their size to setChunk, returning setChunk's result, which
// the tests compare with the block size.
int restore(Zuz303& e, std::vector<uint8_t> bytes)
{
    return e.setChunk(bytes.data(), (VstInt32)bytes.size(), false);
}

// ---- tests ----

TEST(Chunk, FreshEngine)
{
    TempDataFolder data;
    TestHost host;
    auto e = makeEngine(host);
    const std::vector<uint8_t> c = takeChunk(*e);
    // Even a fresh engine writes the full 21152-byte image.
    ASSERT_EQ(c.size(), 21152u);
    Image expect(false);
    expect.u32(0, 200);
    expect.u32(4, 20120);
    EXPECT_EQ(0, std::memcmp(c.data(), expect.bytes.data(), 8));
    // Pattern 0: flags word 16, then 16 gated steps of pitch 0 and 48 empty ones.
    std::vector<uint8_t> pattern0(132, 0);
    // Byte 0 is the pattern word's low byte, a length of 16; byte 5 + 2i is the flag byte of step
    // i.
    pattern0[0] = 16;
    for (int i = 0; i < 16; ++i)
        pattern0[5 + 2 * i] = 1;
    EXPECT_EQ(std::vector<uint8_t>(c.begin() + 8, c.begin() + 140), pattern0);
    for (int q = 0; q < 16; ++q)
        EXPECT_EQ(0, std::memcmp(&c[16904 + 196 * (size_t)q], "Default", 8)) << q;
    // Byte 20064 is the options word's low byte, and 0x08 is filterMode 1 in bits 3 to 4.
    EXPECT_EQ(c[20040 + 24], 0x08);  // FilterMode 1, every other stored setting 0
    for (size_t i = 20040 + 28; i < 20128; ++i)
        EXPECT_EQ(c[i], 0) << i;
}

TEST(Chunk, GoldenBytesAndRestore)
{
    TempDataFolder data;
    TestHost host;
    auto a = makeEngine(host);
    setKnownState(*a);
    const std::vector<uint8_t> golden = knownStateLayout(false);
    const std::vector<uint8_t> c = takeChunk(*a);
    ASSERT_EQ(c.size(), golden.size());
    // The byte-by-byte ASSERT stops at the first difference and reports its offset.
    for (size_t i = 0; i < c.size(); ++i)
        ASSERT_EQ(c[i], golden[i]) << "first difference at byte " << i;

    auto b = makeEngine(host);
    EXPECT_EQ(restore(*b, golden), 21152);
    expectSameState(*a, *b);
    EXPECT_EQ(b->getSettings().filterSlope, 0) << "the slope flag is not restored";
    EXPECT_EQ(b->getSettings().tuningMode, 0) << "the tuning mode is not restored";
    EXPECT_EQ(takeChunk(*b).size(), 21152u);
    Zuz303Probe::settings(*a).midiOutput = Zuz303Probe::settings(*b).midiOutput = 0;
}

TEST(Chunk, OtherByteOrderRestoresTheSameState)
{
    TempDataFolder data;
    TestHost host;
    auto a = makeEngine(host);
    setKnownState(*a);
    auto b = makeEngine(host);
    // setChunk is called exactly as for the little-endian image, so the byte order is worked out
    // from the block itself.
    EXPECT_EQ(restore(*b, knownStateLayout(true)), 21152);
    expectSameState(*a, *b);
    EXPECT_STREQ(Zuz303Probe::knobs(*b).programs[5].name, "Prog 5");

    // Short blocks of either order agree too.
    auto c = makeEngine(host);
    auto d = makeEngine(host);
    std::vector<uint8_t> big = knownStateLayout(true), little = knownStateLayout(false);
    // Cutting the block at 20128 drops the parameter section; both orders must still agree.
    big.resize(20128);
    little.resize(20128);
    restore(*c, big);
    restore(*d, little);
    expectSameState(*c, *d);
    Zuz303Probe::settings(*a).midiOutput = Zuz303Probe::settings(*b).midiOutput = Zuz303Probe::settings(*c).midiOutput = Zuz303Probe::settings(*d).midiOutput = 0;
}

TEST(Chunk, RoundTripThroughTheHost)
{
    TempDataFolder data;
    TestHost host;
    auto a = makeEngine(host);
    setKnownState(*a);
    const std::vector<uint8_t> first = takeChunk(*a);
    restore(*a, first);
    // Restoring a chunk and writing it out again yields the same bytes.
    EXPECT_EQ(takeChunk(*a), first);
    auto b = makeEngine(host);
    // Without these two, option bits 0 and 1 in b's chunk would differ from a's.
    Zuz303Probe::settings(*b).filterSlope = a->getSettings().filterSlope;  // these two come from the settings files, not the chunk
    Zuz303Probe::settings(*b).tuningMode = a->getSettings().tuningMode;
    restore(*b, first);
    EXPECT_EQ(takeChunk(*b), first);
    Zuz303Probe::settings(*a).midiOutput = Zuz303Probe::settings(*b).midiOutput = 0;
}

TEST(Chunk, OptionBits)
{
    TempDataFolder data;
    TestHost host;
    const struct {
        uint32_t options;
        int filterMode, highpass, midiOutput, patternSwitch, clockSync, transmit;
    } cases[] = {
        {0x02, 0, 0, 0, 0, 0, 0},  // TuningMode bit: not applied
        {0x01, 0, 0, 0, 0, 0, 0},  // slope flag: not applied
        {0x10, 2, 0, 0, 0, 0, 0},  {0x18, 3, 0, 0, 0, 0, 0}, {0x04, 0, 1, 0, 0, 0, 0},
        {0x20, 0, 0, 1, 0, 0, 0},  {0x40, 0, 0, 0, 1, 0, 0}, {0x80, 0, 0, 0, 0, 1, 0},
        {0x100, 0, 0, 0, 0, 0, 1}, {0xFFFFFE00, 0, 0, 0, 0, 0, 0},
    };
    // Each case takes a fresh engine's chunk, replaces only the options word at 20064 and restores
    // it. 0x10 gives filterMode 2 and 0x18 gives 3, while bits 0, 1 and everything from bit 9 up
    // leave every setting at its default.
    for (const auto& c : cases) {
        auto e = makeEngine(host);
        std::vector<uint8_t> bytes = takeChunk(*e);
        std::memcpy(&bytes[20064], &c.options, 4);
        restore(*e, bytes);
        EXPECT_EQ(e->getSettings().filterMode, c.filterMode) << std::hex << c.options;
        EXPECT_EQ(e->getSettings().highpass, c.highpass) << std::hex << c.options;
        EXPECT_EQ(e->getSettings().midiOutput, c.midiOutput) << std::hex << c.options;
        EXPECT_EQ(e->getSettings().patternSwitchMode, c.patternSwitch) << std::hex << c.options;
        EXPECT_EQ(e->getSettings().clockSync, c.clockSync) << std::hex << c.options;
        EXPECT_EQ(e->getSettings().midiTransmitKnobs, c.transmit) << std::hex << c.options;
        EXPECT_EQ(e->getSettings().tuningMode, 0);
        EXPECT_EQ(e->getSettings().filterSlope, 0);
        Zuz303Probe::settings(*e).midiOutput = 0;
    }
}

TEST(Chunk, UnknownVersionChangesNothing)
{
    TempDataFolder data;
    TestHost host;
    auto a = makeEngine(host);
    auto reference = makeEngine(host);
    // 200 is the only version word shown to be accepted, including 200 shifted into another byte
    // (0xC8 << 16). For the others setChunk still returns the full size, yet the engine keeps its
    // fresh state.
    for (uint32_t version : {100u, 0u, 201u, 0xC8u << 16, 0xFFFFFFFFu}) {
        std::vector<uint8_t> bytes = knownStateLayout(false);
        std::memcpy(bytes.data(), &version, 4);
        EXPECT_EQ(restore(*a, bytes), 21152) << version;
        expectSameState(*a, *reference);
    }
}

TEST(Chunk, DamagedValuesAreBroughtIntoRange)
{
    TempDataFolder data;
    TestHost host;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    auto e = makeEngine(host);
    std::vector<uint8_t> bytes = takeChunk(*e);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); };
    auto putF = [&](size_t at, float v) { std::memcpy(&bytes[at], &v, 4); };
    // Within the settings block, +8 is the edit step, +12 the pattern, +16 the pitch mode and +20
    // the program.
    put32(20040 + 12, 500);               // current pattern
    put32(20040 + 20, (uint32_t)-4);      // current program
    put32(20040 + 8, 9999);               // edit step
    put32(20040 + 16, 6);                 // pitch mode: only bit 0
    put32(8, 0);                          // pattern 0: length 0
    put32(8 + 132, 0x80000000u | 0x7F);   // pattern 1: length 127, triplet
    put32(8 + 264, 0x00003C00u | 65);     // pattern 2: length 65, shuffle 60
    put32(8 + 396, 0x0000C800u | 16);     // pattern 3: shuffle 200
    put32(8 + 528, 0x0000FF00u | 16);     // pattern 4: shuffle 255
    put32(8 + 660, 0x00007F00u | 16);     // pattern 5: shuffle 127, full swing
    putF(20128 + 4 * 1, nan);             // cutoff
    putF(20128 + 4 * 8, inf);             // volume
    putF(20128 + 4 * 2, -inf);            // resonance
    putF(20128 + 4 * 3, 7.5f);            // envmod
    putF(20128 + 4 * 200, -0.25f);
    putF(16904 + 24, nan);                // program 0, value 0
    putF(16904 + 196 + 24 + 4, 3.f);      // program 1, value 1
    std::memset(&bytes[16904 + 196 * 2], 'A', 24);  // program 2: name without its terminator
    const float cutoffBefore = Zuz303Probe::knobs(*e).parameters[1];
    const float program0Before = Zuz303Probe::knobs(*e).programs[0].values[0];

    restore(*e, bytes);
    // Pattern 500 becomes 127, program -4 becomes 0, edit step 9999 becomes 63, and pitch mode 6
    // becomes 0 because only bit 0 is kept.
    EXPECT_EQ(Zuz303Probe::sequencer(*e).currentPattern, 127);
    EXPECT_EQ(Zuz303Probe::knobs(*e).currentProgram, 0);
    EXPECT_EQ(Zuz303Probe::sequencer(*e).editStep, 63);
    EXPECT_EQ(Zuz303Probe::sequencer(*e).pitchMode, 0);
    // Lengths are clamped to 1 through 64 and shuffles to at most 127; the in-range shuffle 60
    // (0x3C) is kept, and pattern 3's length of 16 is untouched.
    EXPECT_EQ(e->getPatternsPtr()[0].getLength(), 1);
    EXPECT_EQ(e->getPatternsPtr()[1].getLength(), 64);
    EXPECT_EQ(e->getPatternsPtr()[1].getTriplet(), 1);
    EXPECT_EQ(e->getPatternsPtr()[2].getLength(), 64);
    EXPECT_EQ(e->getPatternsPtr()[2].getShuffle(), 60);
    EXPECT_EQ(e->getPatternsPtr()[3].getShuffle(), 127);  // as the pattern files clamp it
    EXPECT_EQ(e->getPatternsPtr()[4].getShuffle(), 127);
    EXPECT_EQ(e->getPatternsPtr()[5].getShuffle(), 127);
    EXPECT_EQ(e->getPatternsPtr()[3].getLength(), 16);
    // A NaN leaves the previous value in place. Infinities and out-of-range values are clamped
    // into 0 to 1, so 7.5 becomes 1 and -0.25 becomes 0.
    EXPECT_EQ(Zuz303Probe::knobs(*e).parameters[1], cutoffBefore);
    EXPECT_EQ(Zuz303Probe::knobs(*e).parameters[8], 1.f);
    EXPECT_EQ(Zuz303Probe::knobs(*e).parameters[2], 0.f);
    EXPECT_EQ(Zuz303Probe::knobs(*e).parameters[3], 1.f);
    EXPECT_EQ(Zuz303Probe::knobs(*e).parameters[200], 0.f);
    EXPECT_EQ(Zuz303Probe::knobs(*e).programs[0].values[0], program0Before);
    EXPECT_EQ(Zuz303Probe::knobs(*e).programs[1].values[1], 1.f);
    // From 24 'A' bytes with no terminator, 23 are kept and the last byte becomes the terminator.
    EXPECT_EQ(std::strlen(Zuz303Probe::knobs(*e).programs[2].name), 23u);
    for (int i = 0; i < 256; ++i)
        EXPECT_TRUE(Zuz303Probe::knobs(*e).parameters[i] >= 0.f && Zuz303Probe::knobs(*e).parameters[i] <= 1.f) << i;

    // The host's copy of the image shows what was applied.
    const std::vector<uint8_t> after = takeChunk(*e);
    uint32_t word;
    std::memcpy(&word, &after[20040 + 12], 4);
    // The chunk written after the restore holds the clamped pattern 127, not 500.
    EXPECT_EQ(word, 127u);
}

TEST(Chunk, OddSizes)
{
    TempDataFolder data;
    TestHost host;
    auto known = makeEngine(host);
    setKnownState(*known);
    const std::vector<uint8_t> full = knownStateLayout(false);
    // 20,128 bytes is the 32-bit build's whole block (ProjectFromTheThirtyTwoBitBuild).
    const int sizes[] = {-5, 0, 3, 7, 8, 12, 140, 16904, 16905, 20040, 20127, 20129, 20200, 21151};
    for (int size : sizes) {
        SCOPED_TRACE(size);
        auto e = makeEngine(host);
        auto fresh = makeEngine(host);
        // For negative sizes bytes is empty; setChunk still gets the unchanged size, with a null
        // pointer, and returns that size.
        std::vector<uint8_t> bytes(full.begin(), full.begin() + std::max(0, size));
        // The block ends where the host says; a sanitizer sees any read beyond it.
        EXPECT_EQ(e->setChunk(bytes.empty() ? nullptr : bytes.data(), size, false), size);
        // A block shorter than the 8-byte header applies nothing.
        if (size < 8)
            expectSameState(*e, *fresh);
        // From 140 bytes on, pattern 0's whole 132-byte record is present and is applied.
        if (size >= 140) {
            EXPECT_EQ(0, std::memcmp(&e->getPatternsPtr()[0], &known->getPatternsPtr()[0], 132));
        }
        // Past 20128 bytes, the patterns, programs and settings match the known state.
        if (size > 20128) {
            expectSameState(*e, *known, false);
            Zuz303Probe::settings(*e).midiOutput = 0;
        }
        // What the block did not bring keeps the engine's own values.
        for (int i = (size <= 20128 ? 0 : (size - 20128 + 3) / 4); i < 256; ++i)
            ASSERT_EQ(Zuz303Probe::knobs(*e).parameters[i], Zuz303Probe::knobs(*fresh).parameters[i]) << "parameter " << i;
        Zuz303Probe::settings(*e).midiOutput = 0;
    }
    // An oversized block: its first 21,152 bytes count, the rest is never read as state.
    std::vector<uint8_t> big = full;
    // The padding past 21152 is filled with 0xEE; the state must still match the known one
    // exactly.
    big.resize(40000, 0xEE);
    auto e = makeEngine(host);
    EXPECT_EQ(restore(*e, big), 40000);
    expectSameState(*e, *known);
    Zuz303Probe::settings(*e).midiOutput = Zuz303Probe::settings(*known).midiOutput = 0;
}

float rms(const std::vector<float>& v)
{
    double s = 0;
    for (float x : v)
        s += (double)x * x;
    return v.empty() ? 0.f : (float)std::sqrt(s / (double)v.size());
}

// Switches to synth mode and hands a single note-on (note 48, velocity 100) to processEvents
// through a VstEvents buffer. It then renders 8192 samples and returns their RMS.
float playNote(Zuz303& e)
{
    Zuz303Probe::settings(e).midiMode = kMidiModeSynth;
    VstMidiEvent note{};
    note.type = kVstMidiType;
    note.byteSize = sizeof(VstMidiEvent);
    note.midiData[0] = (char)0x90;
    note.midiData[1] = 48;
    note.midiData[2] = 100;
    std::vector<char> storage(sizeof(VstEvents) + sizeof(VstEvent*) * 2, 0);
    auto* events = reinterpret_cast<VstEvents*>(storage.data());
    events->numEvents = 1;
    events->events[0] = reinterpret_cast<VstEvent*>(&note);
    e.processEvents(events);
    return rms(render(e, 8192));
}

TEST(Chunk, ProjectFromTheThirtyTwoBitBuild)
{
    // The 32-bit build writes 20,128 bytes, its programs' values at fixed
    // places: Cutoff, Resonance, Envmod, Decay, Accent, Volume, Tune, Waveform,
    // Distortion, Drive, Tempo, Distortion Type, Highpass Filter.
    TempDataFolder data;
    TestHost host;
    auto known = makeEngine(host);
    setKnownState(*known);
    const int stored = known->getProgram();
    Zuz303Program* programs = Zuz303Probe::knobs(*known).programs;
    // Full volume and no distortion on the stored program, so that restoring it plays loud and
    // clean.
    programs[stored].values[kParamVolume] = 1.f;
    programs[stored].values[kParamDistortion] = 0.f;
    std::vector<uint8_t> block = takeChunk(*known);
    block.resize(20128);
    // place[p] is the slot in the older program record that holds parameter p: parameter 1
    // (cutoff) goes to slot 0 and parameter 0 to slot 6. Slot s sits at 16904 + 196q + 24 + 4s.
    const int place[kNumParams] = {6, 0, 1, 2, 3, 4, 9, 8, 5, 10, 7, 11, 12};  // of each parameter
    for (int q = 0; q < 16; ++q)
        for (int p = 0; p < kNumParams; ++p)
            std::memcpy(&block[16904 + 196 * (size_t)q + 24 + 4 * (size_t)place[p]], &programs[q].values[p], 4);

    auto reference = makeEngine(host);
    const float before = playNote(*reference);

    auto e = makeEngine(host);
    float parameters[256];
    std::memcpy(parameters, Zuz303Probe::knobs(*e).parameters, sizeof parameters);
    EXPECT_EQ(restore(*e, block), 20128);
    // The programs must match by meaning, so the reader maps the older slots back to parameter
    // indices.
    expectSameState(*e, *known, false);  // every program by meaning
    // The stored program's values are what the 32-bit build played; the rest stays.
    for (int i = 0; i < 256; ++i) {
        // Parameters below kNumParams, except tempo, take the stored program's values; all others
        // keep what the engine held before the restore.
        const bool fromProgram = i < kNumParams && i != kParamTempo;
        EXPECT_EQ(Zuz303Probe::knobs(*e).parameters[i], fromProgram ? programs[stored].values[i] : parameters[i]) << i;
    }
    Zuz303Probe::settings(*e).midiOutput = 0;
    Zuz303Probe::settings(*e).midiTransmitKnobs = 0;
    // The restored sound must be at least half as loud as a fresh engine's note.
    EXPECT_GE(playNote(*e), 0.5f * before);
}

}  // namespace
