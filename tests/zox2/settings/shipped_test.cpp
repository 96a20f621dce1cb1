// The files the data folder ships with describe exactly the start-up state.
#include "testsupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Reads the file in binary mode, so line endings are compared exactly. A file that cannot be
// opened gives an empty string, which the callers' checks reject.
std::string shipped(const char* name)
{
    std::ifstream in(std::string(ZOX2_SOURCE_DIR) + "/data/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// An X-macro listing every settings field. Passing it a one-field macro such as SAME expands to
// one check per field, labelled with the field's name.
#define SETTINGS_FIELDS(X)                                                                                       \
    X(filterMode) X(filterSlope) X(vcaLeveling) X(vcaNoise) X(vcoGain) X(vcoTuning) X(tm6) X(tm3) X(tuningMode) \
    X(syncMode) X(midiMode) X(highpass) X(distortionLinear) X(firstStep) X(programmingMode) X(clearNotes)         \
    X(accentVelocity) X(guiKnobMode) X(easterEggs) X(tm2) X(tm4) X(relativeTuning) X(emulationMode)               \
    X(parameterSmoothing) X(smoothSpeed) X(deltaFrames) X(waveformExclusive) X(bassBoostSaw) X(bassBoostSqu)      \
    X(bassBoostFreq) X(volumeSaw) X(volumeSqu) X(activeClocks) X(guiUpdate) X(midiOutput) X(midiOutputChannel)    \
    X(envmodKnob) X(filterTuning) X(resonanceKnob) X(clockSync) X(tripletScale) X(capNotes) X(vcaDecay)           \
    X(loadParameters) X(loadDefaultBank) X(outputClipping) X(antiLogVolume) X(cutoffKnob) X(resetOscillator)      \
    X(midiTransmitKnobs) X(midiKeyProgramming) X(patternSwitchMode)

TEST(ShippedFiles, ConfigIniHoldsTheStartValues)
{
    const std::string config = shipped("Config.ini");
    ASSERT_FALSE(config.empty());
    TestHost host;
    // The plain engine is made while only the empty folder exists. The second folder, which holds
    // the shipped Config.ini, is made before the second engine.
    TempDataFolder bare;
    auto plain = makeEngine(host);
    TempDataFolder data;
    data.write("Config.ini", config);
    auto withFile = makeEngine(host);
#define SAME(f) EXPECT_EQ(plain->getSettings().f, withFile->getSettings().f) << #f;
    SETTINGS_FIELDS(SAME)
#undef SAME
    for (int i = 0; i < kParameterStoreSize; ++i)
        EXPECT_EQ(plain->getParameter(i), withFile->getParameter(i)) << "parameter " << i;
}

TEST(ShippedFiles, MidiCCIniHoldsTheDefaultMaps)
{
    TestHost host;
    TempDataFolder data;
    // reset destroys the engine at once, and that shutdown writes the default maps for comparison
    // with the shipped file.
    makeEngine(host).reset();
    EXPECT_EQ(shipped("MidiCC.ini"), data.read("MidiCC.ini"));
}

}  // namespace
