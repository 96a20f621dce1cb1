// The 32-bit engine's settings keys, the MIDI output channel, the knob
// snapshot of pattern files and the form of HandleMidi nothing calls.
#include "variantengine.h"
#include "zuz303probe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace {

using VariantSettings = VariantEngine;

TEST_F(VariantSettings, ConfigKeysAndTheirOrder)
{
    // This build ignores VCOTuning. LoadKnobPositions = 0 is read in, but the file written below
    // holds 1, following the meta-data flag set next.
    make("VCOTuning = 0.1\nLoadParameters = 0\nSaveKnobPositions = 0\nLoadKnobPositions = 0\n");
    EXPECT_FLOAT_EQ(engine->getSettings().vcoTuning, 0.5f);  // not a setting of this build
    EXPECT_EQ(engine->getSettings().saveKnobPositions, 0);
    EXPECT_EQ(engine->getGetMetaData(), 0);
    engine->setGetMetaData(1);
    // WriteConfig is expected to return 1 once the file is written.
    ASSERT_EQ(engine->WriteConfig(), 1);

    std::istringstream written(folder.read("Config.ini"));
    std::string line, keys;
    // Collects each line's key, the text before " =". The header line has no " =", so substr keeps
    // it whole.
    while (std::getline(written, line))
        keys += line.substr(0, line.find(" =")) + ",";
    // The exact order of the keys written. Settings such as VCOTuning are not among them.
    EXPECT_EQ(keys,
              "; ZOX2 Configuration,FilterMode,VCALeveling,VCANoise,VcoGain,TM6,TM3,SyncMode,MidiMode,TuningMode,"
              "ClearNotes,ProgrammingMode,AccentVelocity,ActiveClocks,GuiKnobMode,MidiOutput,MidiOutputChannel,"
              "LoadKnobPositions,SaveKnobPositions,LoadDefaultBank,OutputClipping,MidiTransmitKnobs,"
              "MidiKeyProgramming,");
    const std::string text = folder.read("Config.ini");
    EXPECT_NE(text.find("LoadKnobPositions = 1\n"), std::string::npos);
    EXPECT_NE(text.find("SaveKnobPositions = 0\n"), std::string::npos);
}

// The shipped "Config.ini" serves both plug-ins: read by this engine it
// leaves every setting and parameter at this engine's own start value.
TEST_F(VariantSettings, ShippedConfigIniKeepsThisEnginesStartValues)
{
    // Read from the source tree in binary mode, so no line endings are translated before the text
    // reaches make.
    std::ifstream in(std::string(ZOX2_SOURCE_DIR) + "/data/Config.ini", std::ios::binary);
    std::stringstream shipped;
    shipped << in.rdbuf();
    ASSERT_FALSE(shipped.str().empty());
    make();
    // make replaces engine, so the default engine is moved aside first to compare against the one
    // built from the shipped text.
    const std::unique_ptr<Zuz303> plain = std::move(engine);
    make(shipped.str());
// Each field name is passed to SAME, which expands to one comparison of the two engines that names
// the field on failure.
#define SETTINGS_FIELDS(X)                                                                                       \
    X(filterMode) X(filterSlope) X(vcaLeveling) X(vcaNoise) X(vcoGain) X(vcoTuning) X(tm6) X(tm3) X(tuningMode) \
    X(syncMode) X(midiMode) X(highpass) X(distortionLinear) X(firstStep) X(programmingMode) X(clearNotes)         \
    X(accentVelocity) X(guiKnobMode) X(easterEggs) X(tm2) X(tm4) X(relativeTuning) X(emulationMode)               \
    X(parameterSmoothing) X(smoothSpeed) X(deltaFrames) X(waveformExclusive) X(bassBoostSaw) X(bassBoostSqu)      \
    X(bassBoostFreq) X(volumeSaw) X(volumeSqu) X(activeClocks) X(guiUpdate) X(midiOutput) X(midiOutputChannel)    \
    X(envmodKnob) X(filterTuning) X(resonanceKnob) X(clockSync) X(tripletScale) X(capNotes) X(vcaDecay)           \
    X(loadParameters) X(saveKnobPositions) X(loadDefaultBank) X(outputClipping) X(antiLogVolume) X(cutoffKnob)    \
    X(resetOscillator) X(midiTransmitKnobs) X(midiKeyProgramming) X(patternSwitchMode)
#define SAME(f) EXPECT_EQ(plain->getSettings().f, engine->getSettings().f) << #f;
    SETTINGS_FIELDS(SAME)
#undef SAME
#undef SETTINGS_FIELDS
    EXPECT_FLOAT_EQ(engine->getSettings().vcaDecay, 5.0f);
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(plain->getParameter(i), engine->getParameter(i)) << "parameter " << i;
    EXPECT_DOUBLE_EQ(plain->getTempo(), engine->getTempo());
}

TEST_F(VariantSettings, OutputChannelOutsideTheSixteenSendsNothing)
{
    // Both settings are on, so a parameter write echoes as one controller message.
    make("MidiOutput = 1\nMidiTransmitKnobs = 1\n");
    const struct {
        int channel;
        bool sends;
    } cases[] = {{99, false}, {16, false}, {-1, false}, {-7, false}, {0, true}, {15, true}};
    for (const auto& c : cases) {
        host.sent.clear();
        engine->setMidiOutputChannel(c.channel);
        EXPECT_EQ(engine->getMidiOutputChannel(), c.channel);  // stored as given
        engine->setParameter(kParamCutoff, 0.5f);
        ASSERT_EQ(host.sent.size(), c.sends ? 1u : 0u) << c.channel;
        if (c.sends) {
            // For channel 15 the status is 0xB0 | 15 = 0xBF.
            EXPECT_EQ(host.sent[0].data[0], 0xB0 | c.channel);
        }
    }
}

TEST_F(VariantSettings, KnobSnapshotGoesStraightToTheFields)
{
    make("MidiOutput = 1\nMidiOutputChannel = 0\nMidiTransmitKnobs = 1\n");
    Zuz303PatternMetaData* meta = engine->getPatternMetaDataPtr();
    // The snapshot values are written into the pattern meta data before the program change.
    meta->setValue(meta_tag_table[kMetaCutoff], 0.8f);
    meta->setValue(meta_tag_table[kMetaWaveform], 0.7f);
    meta->setValue(meta_tag_table[kMetaDistType], 0.3f);
    meta->setValue(meta_tag_table[kMetaTempo], 133.f);
    engine->setProgram(2);
    const Zuz303Program before = Zuz303Probe::knobs(*engine).programs[2];
    // The learn marker and the sent list are cleared, so the checks below see only what
    // getPatternMetaData does.
    engine->touchParameter(-1);
    host.sent.clear();

    // With the flag off the snapshot is not applied, and cutoff stays at its start value of 0.5.
    engine->setGetMetaData(0);
    engine->getPatternMetaData();
    EXPECT_FLOAT_EQ(engine->getParameter(kParamCutoff), 0.5f);

    engine->setGetMetaData(1);
    // With the flag on, each value goes straight into its field, tempo 133 included.
    engine->getPatternMetaData();
    EXPECT_FLOAT_EQ(engine->getParameter(kParamCutoff), 0.8f);
    EXPECT_FLOAT_EQ(engine->getParameter(kParamWaveform), 0.7f);  // as given, not made on or off
    EXPECT_FLOAT_EQ(engine->getParameter(kParamDistortionType), 0.3f);
    EXPECT_DOUBLE_EQ(engine->getTempo(), 133.0);
    EXPECT_EQ(0, std::memcmp(&before, &Zuz303Probe::knobs(*engine).programs[2], sizeof(before)));  // no program update
    EXPECT_EQ(engine->getTouchedParameter(), -1);                            // no learn marker
    EXPECT_TRUE(host.sent.empty());                                          // no echo
}

// The host's program changes and restores in a row: each echoes the knobs
// of the program it applies (a restore too), none what the changes before
// it sent.
TEST_F(VariantSettings, EachStateChangeInARowSendsItsOwnEchoesOnly)
{
    make("MidiOutput = 1\nMidiOutputChannel = 0\nMidiTransmitKnobs = 1\n");
    // The helper returns how many messages each of six state changes sent, and each is expected to
    // send 11.
    EXPECT_EQ(sentByStateChangesInARow(*engine, host), (std::vector<size_t>(6, 11)));
}

TEST_F(VariantSettings, KeyProgrammingByChannel)
{
    make("MidiKeyProgramming = 1\n");
    // Step 0 of the current pattern is the one the accent key is expected to change.
    Zuz303Pattern* p = engine->getCurrentPatternPtr();
    const int accentKey = engine->getMidiKeyMapping()->getMapping(kKeySlotAccent);
    const int before = p->FetchNote(0).flags;
    engine->HandleMidiWithMidiKeyProgramming(1, 0x90, accentKey, 100);  // channel index 1: a programming key
    EXPECT_NE(p->FetchNote(0).flags, before);
    // A programming key does not start the sequencer.
    EXPECT_FALSE(engine->getRunStop());
    engine->HandleMidiWithMidiKeyProgramming(2, 0x90, 7, 100);  // other channels: nothing
    EXPECT_FALSE(engine->getRunStop());
    engine->HandleMidiWithMidiKeyProgramming(0, 0x90, accentKey, 100);  // channel 0 selects a pattern
    // The pattern number is the key number itself, and the sequencer starts running.
    EXPECT_EQ(engine->getCurrentPattern(), accentKey);
    EXPECT_TRUE(engine->getRunStop());
    EXPECT_EQ(engine->getMidiKeyProgramming(), 1);  // held off for that key only
    engine->HandleMidiWithMidiKeyProgramming(1, 0x90, accentKey, 100);
    EXPECT_EQ(engine->getCurrentPattern(), accentKey);  // a programming key again, no pattern change
}

}  // namespace
