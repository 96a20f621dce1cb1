// The engine object built directly: start-up defaults, instance counting,
// program selection and state access.
#include "distunit.h"
#include "testsupport.h"
#include "zuz303probe.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

TEST(Engine, FreshEngineDefaults)
{
    // The data folder comes first, so the engine built after it resolves its data folder there
    // (see DataFolderFollowsTheEnvironment).
    TempDataFolder data;
    TestHost host;
    auto e = makeEngine(host);
    EXPECT_DOUBLE_EQ(e->getTempo(), 120.0);
    // Parameters 0..12 have their own defaults; from 13 to 255 each is 1.0 except 18 (0.5) and 33
    // (0.25).
    const float expected[13] = {0.5f, 0.5f, 0.f, 0.1f, 0.1f, 0.f, 0.25f, 0.f, 1.0f, 0.42222223f, 0.f, 0.f, 0.f};
    for (int i = 0; i < 13; ++i)
        EXPECT_FLOAT_EQ(e->getParameter(i), expected[i]) << i;
    for (int i = 13; i < 256; ++i)
        EXPECT_FLOAT_EQ(e->getParameter(i), i == 18 ? 0.5f : (i == 33 ? 0.25f : 1.0f)) << i;
    // All 128 patterns start with 16 steps, each with pitch 0 and bit 0 of its flags set.
    for (int p = 0; p < 128; ++p) {
        const Zuz303Pattern& pat = e->getPatternsPtr()[p];
        ASSERT_EQ(pat.getLength(), 16);
        for (int s = 0; s < 16; ++s) {
            EXPECT_EQ(pat.FetchNote(s).pitch, 0);
            EXPECT_EQ(pat.FetchNote(s).flags & 1, 1);
        }
    }
    EXPECT_EQ(e->getCurrentPattern(), 0);
    EXPECT_EQ(e->getSyncMode(), kSyncInternal);
    EXPECT_EQ(e->getMidiMode(), kMidiModePattern);
    EXPECT_EQ(e->getGuiShouldUpdate(), 0);
    e.reset();
    EXPECT_TRUE(host.sent.empty()) << "start-up and shutdown send no MIDI by default";
}

// Deleting the engine with MIDI output on tells the host's synths to stop:
// one all-notes-off on the output channel, sent at once; the queued copy is
// never sent. MidiCC.ini is written either way.
TEST(Engine, ShutdownSendsOneAllNotesOffOnTheOutputChannel)
{
    const struct {
        const char* config;
        std::vector<std::array<unsigned char, 3>> want;
    } rows[] = {
        {"MidiOutput = 1\nMidiOutputChannel = 3\n", {{0xB3, 0x7B, 0x00}}},
        {"MidiOutput = 1\nMidiOutputChannel = 0\n", {{0xB0, 0x7B, 0x00}}},
        {"MidiOutput = 1\nMidiOutputChannel = 15\n", {{0xBF, 0x7B, 0x00}}},
        {"MidiOutput = 1\nMidiOutputChannel = -1\n", {}},
        {"MidiOutput = 0\nMidiOutputChannel = 3\n", {}},
    };
    // Each row gets a fresh folder, with Config.ini written before makeEngine so the engine starts
    // with that setting.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.config);
        TempDataFolder data;
        data.write("Config.ini", row.config);
        TestHost host;
        auto e = makeEngine(host);
        // After rendering, the sent list is cleared, so only what shutdown sends is compared.
        render(*e, 1024);
        host.sent.clear();
        e.reset();
        std::vector<std::array<unsigned char, 3>> got;
        // A message is status 0xB0 plus the channel (MIDI control change), controller 0x7B, value
        // 0; channel 3 gives 0xB3. Channel −1 and MidiOutput 0 both send nothing.
        for (const TestHost::Event& m : host.sent) {
            EXPECT_EQ(m.deltaFrames, 0);
            got.push_back({m.data[0], m.data[1], m.data[2]});
        }
        EXPECT_EQ(got, row.want);
        EXPECT_TRUE(data.exists("MidiCC.ini"));
    }
}

// The dormant units are all built; the delay line, read by nothing, waits.
TEST(Engine, DormantUnitsExistWithoutTheirUnreadMemory)
{
    TempDataFolder data;
    TestHost host;
    auto e = makeEngine(host);
    // The probe reaches the engine's internal effect units.
    const Zuz303EffectUnits& u = Zuz303Probe::effects(*e);
    EXPECT_TRUE(u.distortionUnit && u.decimationUnit && u.phaserUnit && u.waveShaper);
    EXPECT_TRUE(u.resamplers2X4[0] && u.resamplers2X4[1] && u.resamplers2X[0] && u.resamplers2X[1]);
    ASSERT_NE(u.delayUnit, nullptr);
    // The capacity is recorded but the line stays null, as in MakesItsLineOnlyWhenSetUp.
    EXPECT_EQ(u.delayUnit->capacity, 176400);
    EXPECT_EQ(u.delayUnit->line, nullptr);
}

TEST(Engine, DataFolderFollowsTheEnvironment)
{
    TempDataFolder data;
    TestHost host;
    auto e = makeEngine(host);
    // The patch filename is the data folder path followed by "Patterns/".
    EXPECT_EQ(std::string(Zuz303Probe::life(*e).dataFolder), data.path());
    EXPECT_EQ(std::string(e->getCurrentPatchFilename()), data.path() + "Patterns/");
}

TEST(Engine, InstanceCounterInAnyOrder)
{
    TempDataFolder data;
    TestHost host;
    // The count must start at 0, so an engine left alive by an earlier test stops this one.
    ASSERT_EQ(Zuz303Probe::instances(), 0);
    auto a = makeEngine(host);
    EXPECT_EQ(Zuz303Probe::instances(), 1);
    EXPECT_EQ(Zuz303Probe::life(*a).instanceNumber, 1);
    auto b = makeEngine(host);
    EXPECT_EQ(Zuz303Probe::instances(), 2);
    EXPECT_EQ(Zuz303Probe::life(*b).instanceNumber, 2);
    // Deleting the first engine before the second still brings the count down one by one.
    a.reset();
    EXPECT_EQ(Zuz303Probe::instances(), 1);
    b.reset();
    EXPECT_EQ(Zuz303Probe::instances(), 0);
}

TEST(Engine, SetProgramClampsAndKeepsValues)
{
    TempDataFolder data;
    TestHost host;
    auto e = makeEngine(host);
    e->setParameter(1, 0.77f);
    float before[256];
    for (int i = 0; i < 256; ++i)
        before[i] = e->getParameter(i);
    // 20 clamps to the top program, 15, and −3 to 0; all 256 parameters must be unchanged after
    // both switches.
    e->setProgram(20);
    EXPECT_EQ(e->getProgram(), 15);
    e->setProgram(-3);
    EXPECT_EQ(e->getProgram(), 0);
    for (int i = 0; i < 256; ++i)
        EXPECT_FLOAT_EQ(e->getParameter(i), before[i]) << i;
    // setParameter(1, …) above would mark 1 as the learn target, yet after the program changes the
    // target reads 255.
    EXPECT_EQ(Zuz303Probe::midiIn(*e).touchedParameter, 255);
}

TEST(Engine, CopyProgramAndOutOfRange)
{
    TempDataFolder data;
    TestHost host;
    auto e = makeEngine(host);
    char name[] = "Squelch";
    // The name goes to the current program, 0; copyProgram(7) copies it into slot 7, while 16 and
    // −1 are refused.
    e->setProgramName(name);
    EXPECT_TRUE(e->copyProgram(7));
    char text[64];
    ASSERT_TRUE(e->getProgramNameIndexed(0, 7, text));
    EXPECT_STREQ(text, "Squelch");
    EXPECT_FALSE(e->copyProgram(16));
    EXPECT_FALSE(e->copyProgram(-1));
}

TEST(Engine, StateByName)
{
    TempDataFolder data;
    TestHost host;
    auto e = makeEngine(host);
    EXPECT_FLOAT_EQ(e->getStateByName("PatternLength"), 16.f);
    // The lookup is case-sensitive: a wrongly cased or unknown name reads 0.
    EXPECT_FLOAT_EQ(e->getStateByName("patternlength"), 0.f);
    EXPECT_FLOAT_EQ(e->getStateByName("Other"), 0.f);
}

TEST(Engine, SetParameterMarksTheLearnTarget)
{
    TempDataFolder data;
    TestHost host;
    auto e = makeEngine(host);
    // Index 300 lies past the 256 parameters read elsewhere, yet it still becomes the learn
    // target, clears the button target to −1 and reads back 0.
    e->setParameter(300, 0.7f);
    EXPECT_EQ(Zuz303Probe::midiIn(*e).touchedParameter, 300);
    EXPECT_EQ(Zuz303Probe::midiIn(*e).touchedButton, -1);
    EXPECT_FLOAT_EQ(e->getParameter(300), 0.f);
}

}  // namespace
