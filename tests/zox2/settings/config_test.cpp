// "Config.ini" and "User.ini": reading every key, the clamps, comments and
// odd spacing, writing, reset, and independence from the process locale.
#include "testsupport.h"

#include "localehelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Check = std::function<void(Zuz303&)>;

// Pairs one Config.ini line with the check that proves the engine read it; the check closes over
// nothing, so one table serves both writing and checking.
struct KeyCase {
    const char* line;
    Check check;
};

// Every key the reader knows, each at a value other than its start value.
const std::vector<KeyCase>& everyKey()
{
    // Built once and shared by both loops of EveryKeyIsRead, so the written lines and their checks
    // stay in the same order. Tempo is stored as a parameter: 70 gives (70 - 25) / 225 = 0.2. Hex
    // values are accepted: 0x0A gives channel 10, and 0x1FF for EnvmodKnob ends at 0xFF. Word
    // values ignore case, as "oN" shows. PatternDir has an empty check: it is only read here,
    // never verified.
    static const std::vector<KeyCase> cases = {
        {"FilterMode = 2", [](Zuz303& e) { EXPECT_EQ(e.getSettings().filterMode, 2); }},
        {"FilterLeveling = 3", [](Zuz303& e) { EXPECT_EQ(e.getSettings().vcaLeveling, 3); }},
        {"VCANoise = 0", [](Zuz303& e) { EXPECT_EQ(e.getSettings().vcaNoise, 0); }},
        {"VcoGain = 1.5", [](Zuz303& e) { EXPECT_FLOAT_EQ(e.getSettings().vcoGain, 1.5f); }},
        {"VCOTuning = 0.625", [](Zuz303& e) { EXPECT_FLOAT_EQ(e.getSettings().vcoTuning, 0.625f); }},
        {"TM6 = 0.75", [](Zuz303& e) { EXPECT_FLOAT_EQ(e.getSettings().tm6, 0.75f); }},
        {"TM3 = 0.125", [](Zuz303& e) { EXPECT_FLOAT_EQ(e.getSettings().tm3, 0.125f); }},
        {"TuningMode = 1", [](Zuz303& e) { EXPECT_EQ(e.getSettings().tuningMode, 1); }},
        {"SyncMode = 1", [](Zuz303& e) { EXPECT_EQ(e.getSettings().syncMode, 1); }},
        {"MidiMode = 1", [](Zuz303& e) { EXPECT_EQ(e.getSettings().midiMode, 1); }},
        {"Tempo = 70", [](Zuz303& e) { EXPECT_FLOAT_EQ(e.getParameter(kParamTempo), 0.2f); }},
        {"Highpass = oN", [](Zuz303& e) { EXPECT_EQ(e.getHighpass(), 1); }},
        {"Distortion = LINEAR", [](Zuz303& e) { EXPECT_EQ(e.getSettings().distortionLinear, 1); }},
        {"Firststep = 0", [](Zuz303& e) { EXPECT_EQ(e.getFirstStep(), 0); }},
        {"ProgrammingMode = 1", [](Zuz303& e) { EXPECT_EQ(e.getSettings().programmingMode, 1); }},
        {"ClearNotes = 0", [](Zuz303& e) { EXPECT_EQ(e.getSettings().clearNotes, 0); }},
        {"AccentVelocity = 90", [](Zuz303& e) { EXPECT_EQ(e.getSettings().accentVelocity, 90); }},
        {"GuiKnobMode = 1", [](Zuz303& e) { EXPECT_EQ(e.getSettings().guiKnobMode, 1); }},
        {"Eggs = 0", [](Zuz303& e) { EXPECT_EQ(e.getEasterEggs(), 0); }},
        {"TM2 = 0.25", [](Zuz303& e) { EXPECT_FLOAT_EQ(e.getSettings().tm2, 0.25f); }},
        {"TM4 = 3.5", [](Zuz303& e) { EXPECT_FLOAT_EQ(e.getSettings().tm4, 3.5f); }},
        {"RelativeTuning = 1.25", [](Zuz303& e) { EXPECT_FLOAT_EQ(e.getSettings().relativeTuning, 1.25f); }},
        {"EmulationMode = 1", [](Zuz303& e) { EXPECT_EQ(e.getSettings().emulationMode, 1); }},
        {"PatternDir = /somewhere/else", [](Zuz303&) {}},
        {"ParameterSmoothing = Off", [](Zuz303& e) { EXPECT_EQ(e.getSettings().parameterSmoothing, 0); }},
        {"SmoothSpeed = 0.01", [](Zuz303& e) { EXPECT_FLOAT_EQ(e.getSettings().smoothSpeed, 0.01f); }},
        {"DeltaFrames = 0", [](Zuz303& e) { EXPECT_EQ(e.getSettings().deltaFrames, 0); }},
        {"WaveformExclusive = 1", [](Zuz303& e) { EXPECT_EQ(e.getSettings().waveformExclusive, 1); }},
        {"BassBoostSaw = 50", [](Zuz303& e) { EXPECT_EQ(e.getSettings().bassBoostSaw, 50); }},
        {"BassBoostSqu = 30", [](Zuz303& e) { EXPECT_EQ(e.getSettings().bassBoostSqu, 30); }},
        {"BassBoostFreq = 0.5", [](Zuz303& e) { EXPECT_FLOAT_EQ(e.getSettings().bassBoostFreq, 0.5f); }},
        {"VolumeSaw = 90", [](Zuz303& e) { EXPECT_EQ(e.getSettings().volumeSaw, 90); }},
        {"VolumeSqu = 80", [](Zuz303& e) { EXPECT_EQ(e.getSettings().volumeSqu, 80); }},
        {"DefaultVolume = 127", [](Zuz303& e) { EXPECT_FLOAT_EQ(e.getParameter(kParamVolume), 1.0f); }},
        {"ActiveClocks = 1000", [](Zuz303& e) { EXPECT_EQ(e.getSettings().activeClocks, 1000); }},
        {"GuiUpdate = 0", [](Zuz303& e) { EXPECT_EQ(e.getSettings().guiUpdate, 0); }},
        {"MidiOutput = 1", [](Zuz303& e) { EXPECT_EQ(e.getSettings().midiOutput, 1); }},
        {"MidiOutputChannel = 0x0A", [](Zuz303& e) { EXPECT_EQ(e.getSettings().midiOutputChannel, 10); }},
        {"EnvmodKnob = 0x1FF", [](Zuz303& e) { EXPECT_EQ(e.getSettings().envmodKnob, 0xFF); }},
        {"FilterTuning = 7", [](Zuz303& e) { EXPECT_EQ(e.getSettings().filterTuning, 7); }},
        {"ResonanceKnob = 0", [](Zuz303& e) { EXPECT_EQ(e.getSettings().resonanceKnob, 0); }},
        {"ClockSync = 1", [](Zuz303& e) { EXPECT_EQ(e.getSettings().clockSync, 1); }},
        {"TripletScale = 0.5", [](Zuz303& e) { EXPECT_DOUBLE_EQ(e.getSettings().tripletScale, 0.5); }},
        {"CapNotes = 1", [](Zuz303& e) { EXPECT_EQ(e.getSettings().capNotes, 1); }},
        {"VcaDecay = 2.5", [](Zuz303& e) { EXPECT_FLOAT_EQ(e.getSettings().vcaDecay, 2.5f); }},
        {"LoadKnobPositions = 0", [](Zuz303& e) { EXPECT_EQ(e.getSettings().loadParameters, 0); }},
        {"LoadDefaultBank = 0", [](Zuz303& e) { EXPECT_EQ(e.getSettings().loadDefaultBank, 0); }},
        {"OutputClipping = 1", [](Zuz303& e) { EXPECT_EQ(e.getSettings().outputClipping, 1); }},
        {"AntiLogVolume = 0", [](Zuz303& e) { EXPECT_EQ(e.getSettings().antiLogVolume, 0); }},
        {"CutoffKnob = 0", [](Zuz303& e) { EXPECT_EQ(e.getSettings().cutoffKnob, 0); }},
        {"ResetOscillator = 1", [](Zuz303& e) { EXPECT_EQ(e.getSettings().resetOscillator, 1); }},
        {"MidiTransmitKnobs = 1", [](Zuz303& e) { EXPECT_EQ(e.getSettings().midiTransmitKnobs, 1); }},
        {"MidiKeyProgramming = 1", [](Zuz303& e) { EXPECT_EQ(e.getSettings().midiKeyProgramming, 1); }},
    };
    return cases;
}

// Ends every line with "\n", the last one too, so the file always ends with a line feed; an empty
// list gives an empty file.
std::string join(const std::vector<std::string>& lines)
{
    std::string s;
    for (const auto& l : lines)
        s += l + "\n";
    return s;
}

// Puts every known key into one Config.ini, which tests that no key disturbs the reading of the
// ones after it.
TEST(Settings, EveryKeyIsRead)
{
    TempDataFolder data;
    std::vector<std::string> lines;
    for (const auto& c : everyKey())
        lines.push_back(c.line);
    // Written before makeEngine, because the engine reads Config.ini when it is made; writing
    // later would leave every check on start values.
    data.write("Config.ini", join(lines));
    TestHost host;
    auto e = makeEngine(host);
    for (const auto& c : everyKey()) {
        // Tags any failed expectation with the config line under test, since all checks share one
        // engine.
        SCOPED_TRACE(c.line);
        c.check(*e);
    }
}

// vcaleveling is the same field that FilterLeveling sets, and LOADPARAMETERS the one
// LoadKnobPositions sets; key names match whatever their case.
TEST(Settings, KeysIgnoreCaseAndSynonymsAgree)
{
    TempDataFolder data;
    data.write("Config.ini", "filtermode = 0\nvcaleveling = 4\nLOADPARAMETERS = 0\nvcotuning = 0.25\n");
    TestHost host;
    auto e = makeEngine(host);
    EXPECT_EQ(e->getSettings().filterMode, 0);
    EXPECT_EQ(e->getSettings().vcaLeveling, 4);
    EXPECT_EQ(e->getSettings().loadParameters, 0);
    EXPECT_FLOAT_EQ(e->getSettings().vcoTuning, 0.25f);
}

TEST(Settings, SpacingCommentsAndUnknownKeys)
{
    // Start values are FilterMode 1 and TM6 0.25, so an expected 1 or 0.25 means that key was not
    // taken. "FilterMode = 2 ; TM6 = 0.5" keeps TM6 at 0.25, because ';' ends the line's content.
    // Yet "FilterMode = 0 TM6 = 0.5" sets both, so a second pair on one line is read. A value that
    // is not a number, an empty value or a bare '=' changes nothing.
    const struct {
        const char* file;
        int filterMode;
        float tm6;
    } cases[] = {
        {"FilterMode = 2\nTM6 = 0.5\n", 2, 0.5f},
        {"FilterMode=2\nTM6 = 0.5\n", 2, 0.5f},  // no blanks around '=' loses nothing
        {"FilterMode =2\nTM6=0.5\n", 2, 0.5f},
        {"FilterMode= 2\r\nTM6\t=\t0.5\r\n", 2, 0.5f},
        {"FilterMode =\nTM6 = 0.5\n", 1, 0.5f},  // a missing value never takes the next line
        {"FilterMode\nTM6 = 0.5\n", 1, 0.5f},
        {"; FilterMode = 2\nTM6 = 0.5\n", 1, 0.5f},
        {"  ;FilterMode = 2\n", 1, 0.25f},
        {"FilterMode = 2 ; TM6 = 0.5\n", 2, 0.25f},
        {"Bogus = 7\nFilterMode = 2\nAlsoBogus\n", 2, 0.25f},
        {"FilterMode = two\nTM6 = 0.5", 1, 0.5f},  // not a number: kept; no final line feed
        {"FilterMode = 0 TM6 = 0.5", 0, 0.5f},
        {"", 1, 0.25f},
        {";", 1, 0.25f},
        {"=", 1, 0.25f},
    };
    // Each case gets a fresh folder, host and engine, so no value carries over from the case
    // before it.
    for (const auto& c : cases) {
        TempDataFolder data;
        data.write("Config.ini", c.file);
        TestHost host;
        auto e = makeEngine(host);
        EXPECT_EQ(e->getSettings().filterMode, c.filterMode) << c.file;
        EXPECT_FLOAT_EQ(e->getSettings().tm6, c.tm6) << c.file;
    }
}

// A 300-character key and value, then every byte value 0 to 255, must not stop the reader from
// taking the valid line that follows.
TEST(Settings, LongTokensAndBinaryJunkAreHarmless)
{
    TempDataFolder data;
    std::string junk(300, 'K');
    junk += " = ";
    junk += std::string(300, '9');
    junk += "\n";
    // The bytes include '\n', '\r', ';' and '=', so the junk spans several lines and holds partial
    // pairs, not one bad line.
    for (int i = 0; i < 256; ++i)
        junk += (char)i;
    junk += "\nFilterMode = 2\n";
    data.write("Config.ini", junk);
    TestHost host;
    auto e = makeEngine(host);
    EXPECT_EQ(e->getSettings().filterMode, 2);
}

// The same clamps apply to User.ini. The cases give AccentVelocity 2..127 (300 gives 127, 0 gives
// 2) and channel -1..15 (16 gives 15, -5 gives -1). "010" gives 8, so a leading zero reads as
// octal. NaN or infinite VcoGain keeps its start value 2.0. TM5 sets vcoGain, so a huge TM5 must
// still leave a finite gain.
TEST(Settings, ValuesAreBroughtIntoRange)
{
    const struct {
        const char* line;
        Check check;
    } cases[] = {
        {"AccentVelocity = 300", [](Zuz303& e) { EXPECT_EQ(e.getSettings().accentVelocity, 127); }},
        {"AccentVelocity = 0", [](Zuz303& e) { EXPECT_EQ(e.getSettings().accentVelocity, 2); }},
        {"AccentVelocity = 99999999999", [](Zuz303& e) { EXPECT_EQ(e.getSettings().accentVelocity, 127); }},
        {"TM6 = -2", [](Zuz303& e) { EXPECT_FLOAT_EQ(e.getSettings().tm6, 0.f); }},
        {"TM3 = 7", [](Zuz303& e) { EXPECT_FLOAT_EQ(e.getSettings().tm3, 1.f); }},
        {"MidiOutputChannel = 010", [](Zuz303& e) { EXPECT_EQ(e.getSettings().midiOutputChannel, 8); }},
        {"MidiOutputChannel = 16", [](Zuz303& e) { EXPECT_EQ(e.getSettings().midiOutputChannel, 15); }},
        {"MidiOutputChannel = -5", [](Zuz303& e) { EXPECT_EQ(e.getSettings().midiOutputChannel, -1); }},
        {"VcoGain = nan", [](Zuz303& e) { EXPECT_FLOAT_EQ(e.getSettings().vcoGain, 2.0f); }},
        {"VcoGain = inf", [](Zuz303& e) { EXPECT_FLOAT_EQ(e.getSettings().vcoGain, 2.0f); }},
        {"TM4 = 1e300", [](Zuz303& e) { EXPECT_FLOAT_EQ(e.getSettings().tm4, 3.985f); }},
        {"TM4 = 7", [](Zuz303& e) { EXPECT_FLOAT_EQ(e.getSettings().tm4, kMaxStableTM4); }},  // past the stable bound
        {"VcaDecay = 0", [](Zuz303& e) { EXPECT_GT(e.getSettings().vcaDecay, 0.f); }},
        {"TripletScale = 0", [](Zuz303& e) { EXPECT_GT(e.getSettings().tripletScale, 0.0); }},
        {"TripletScale = -inf", [](Zuz303& e) { EXPECT_DOUBLE_EQ(e.getSettings().tripletScale, 0.75); }},
        {"SmoothSpeed = 5", [](Zuz303& e) { EXPECT_LE(e.getSettings().smoothSpeed, 1.f); }},
        {"RelativeTuning = -1", [](Zuz303& e) { EXPECT_GT(e.getSettings().relativeTuning, 0.f); }},
        {"VCOTuning = -3", [](Zuz303& e) { EXPECT_GE(e.getSettings().vcoTuning, 0.f); }},
        {"TM5 = 1e30", [](Zuz303& e) { EXPECT_TRUE(std::isfinite(e.getSettings().vcoGain)); }},
        {"Tempo = 100000", [](Zuz303& e) { EXPECT_FLOAT_EQ(e.getParameter(kParamTempo), 1.f); }},
        {"DefaultVolume = -40", [](Zuz303& e) { EXPECT_FLOAT_EQ(e.getParameter(kParamVolume), 0.f); }},
    };
    for (const auto& c : cases) {
        TempDataFolder data;
        // Only User.ini is written, so these cases also show that User.ini alone is enough to
        // change settings.
        data.write("User.ini", std::string(c.line) + "\n");
        TestHost host;
        auto e = makeEngine(host);
        SCOPED_TRACE(c.line);
        c.check(*e);
    }
}

TEST(Settings, SpecialKeys)
{
    TempDataFolder data;
    // Filterslope 18 sets the slope flag and FilterMode 1; the later FilterMode wins.
    data.write("Config.ini", "Filterslope = 18\nFilterMode = 2\nTM5 = 3.75\n");
    TestHost host;
    auto e = makeEngine(host);
    EXPECT_EQ(e->getSettings().filterSlope, 1);
    EXPECT_EQ(e->getSettings().filterMode, 2);
    // TM5 is another name for VcoGain.
    EXPECT_FLOAT_EQ(e->getSettings().vcoGain, 3.75f);
    EXPECT_EQ(e->getSettings().filterTuning, 3);

    const struct {
        const char* value;
        int mode, flag;
    } slopes[] = {{"18", 1, 1}, {"24", 0, 0}, {"2", 2, 0}};
    // ReadConfig on a running engine reads over its current settings. Filterslope 18 gives mode 1
    // with the slope flag set, 24 gives mode 0 with the flag clear, and any other value such as 2
    // becomes the mode with the flag clear.
    for (const auto& s : slopes) {
        data.write("Extra.ini", std::string("Filterslope = ") + s.value + "\n");
        e->ReadConfig("Extra.ini");
        EXPECT_EQ(e->getSettings().filterMode, s.mode) << s.value;
        EXPECT_EQ(e->getSettings().filterSlope, s.flag) << s.value;
    }
    data.write("Extra.ini", "ParameterSmoothing = on\n");
    e->ReadConfig("Extra.ini");
    // "on" turns ParameterSmoothing into 65535; a number is stored as written, as the next read
    // shows.
    EXPECT_EQ(e->getSettings().parameterSmoothing, 65535);
    data.write("Extra.ini", "ParameterSmoothing = 12\nHighpass = yes\n");
    // Highpass is set to 1 first, so the 0 read back proves that "yes" is read as off and not just
    // skipped.
    e->setHighpass(1);
    e->ReadConfig("Extra.ini");
    EXPECT_EQ(e->getSettings().parameterSmoothing, 12);
    EXPECT_EQ(e->getHighpass(), 0);
    // A missing file still returns 1, not a failure.
    EXPECT_EQ(e->ReadConfig("Missing.ini"), 1);
}

// User.ini is read after Config.ini: its AccentVelocity 90 beats 80, while TM3, set only in
// Config.ini, survives. MidiTransmitKnobs -4 becomes 0.
TEST(Settings, UserIniWinsAndNegativeTransmitKnobsBecomesZero)
{
    TempDataFolder data;
    data.write("Config.ini", "AccentVelocity = 80\nMidiTransmitKnobs = 1\nTM3 = 0.25\n");
    data.write("User.ini", "AccentVelocity = 90\nMidiTransmitKnobs = -4\n");
    TestHost host;
    auto e = makeEngine(host);
    EXPECT_EQ(e->getSettings().accentVelocity, 90);
    EXPECT_FLOAT_EQ(e->getSettings().tm3, 0.25f);
    EXPECT_EQ(e->getSettings().midiTransmitKnobs, 0);
}

// The exact bytes WriteConfig produces for the start settings: a comment line first, fixed key
// order, six decimals for floats, LF line ends. It also holds the start values other tests count
// on, such as FilterMode 1, TM6 0.25, VcoGain 2 and channel -1.
const char* const kDefaultConfigText =
    "; ZOX2 Configuration\n"
    "FilterMode = 1\n"
    "VCALeveling = 0\n"
    "VCANoise = 1\n"
    "VcoGain = 2.000000\n"
    "VcoTuning = 0.500000\n"
    "TM6 = 0.250000\n"
    "TM3 = 0.500000\n"
    "SyncMode = 0\n"
    "MidiMode = 0\n"
    "TuningMode = 0\n"
    "ClearNotes = 1\n"
    "ProgrammingMode = 0\n"
    "AccentVelocity = 100\n"
    "ActiveClocks = 88200\n"
    "GuiKnobMode = 2\n"
    "MidiOutput = 0\n"
    "MidiOutputChannel = -1\n"
    "LoadParameters = 1\n"
    "LoadDefaultBank = 1\n"
    "OutputClipping = 0\n"
    "MidiTransmitKnobs = 0\n"
    "MidiKeyProgramming = 0\n";

// WriteConfig returns 1 on success; nullptr writes Config.ini, and a name writes that file in the
// data folder.
TEST(Settings, WriteConfigFormat)
{
    TempDataFolder data;
    TestHost host;
    auto e = makeEngine(host);
    ASSERT_EQ(e->WriteConfig(nullptr), 1);
    EXPECT_EQ(data.read("Config.ini"), kDefaultConfigText);
    ASSERT_EQ(e->WriteConfig("Backup.ini"), 1);
    EXPECT_EQ(data.read("Backup.ini"), kDefaultConfigText);
    // Only the two written files may exist afterwards, so no temporary or partial file may stay
    // behind.
    for (const auto& entry : std::filesystem::directory_iterator(data.path()))
        EXPECT_TRUE(entry.path().filename() == "Config.ini" || entry.path().filename() == "Backup.ini")
            << "left behind: " << entry.path();
}

// Every key WriteConfig writes is moved off its start value, through a setter or straight into the
// settings, then read back by a new engine.
TEST(Settings, WrittenKeysRoundTrip)
{
    TempDataFolder data;
    TestHost host;
    {
        auto e = makeEngine(host);
        Zuz303Probe::settings(*e).filterMode = 2;
        Zuz303Probe::settings(*e).vcaLeveling = 1;
        Zuz303Probe::settings(*e).vcaNoise = 0;
        e->setVcoGain(2.75f);
        e->setVcoTuning(0.375f);
        e->setTM6(0.875f);
        e->setTM3(0.0625f);
        e->setSyncMode(kSyncHost);
        Zuz303Probe::settings(*e).midiMode = 1;
        e->setTuningMode(1);
        e->setClearNotes(0);
        e->setProgrammingMode(1);
        e->setAccentVelocity(64);
        Zuz303Probe::settings(*e).activeClocks = 4410;
        Zuz303Probe::settings(*e).guiKnobMode = 0;
        Zuz303Probe::settings(*e).midiOutput = 1;
        e->setMidiOutputChannel(9);
        e->setLoadParameters(0);
        e->setLoadDefaultBank(0);
        e->setOutputClipping(1);
        e->setMidiTransmitKnobs(1);
        e->setMidiKeyProgramming(1);
        ASSERT_EQ(e->WriteConfig("Config.ini"), 1);
        Zuz303Probe::settings(*e).midiOutput = 0;  // no all-notes-off at shutdown
    }
    auto e = makeEngine(host);
    EXPECT_EQ(e->getSettings().filterMode, 2);
    EXPECT_EQ(e->getSettings().vcaLeveling, 1);
    EXPECT_EQ(e->getSettings().vcaNoise, 0);
    EXPECT_FLOAT_EQ(e->getSettings().vcoGain, 2.75f);
    EXPECT_FLOAT_EQ(e->getSettings().vcoTuning, 0.375f);
    EXPECT_FLOAT_EQ(e->getSettings().tm6, 0.875f);
    EXPECT_FLOAT_EQ(e->getSettings().tm3, 0.0625f);
    EXPECT_EQ(e->getSettings().syncMode, kSyncHost);
    EXPECT_EQ(e->getSettings().midiMode, 1);
    EXPECT_EQ(e->getSettings().tuningMode, 1);
    EXPECT_EQ(e->getSettings().clearNotes, 0);
    EXPECT_EQ(e->getSettings().programmingMode, 1);
    EXPECT_EQ(e->getSettings().accentVelocity, 64);
    EXPECT_EQ(e->getSettings().activeClocks, 4410);
    EXPECT_EQ(e->getSettings().guiKnobMode, 0);
    EXPECT_EQ(e->getSettings().midiOutput, 1);
    EXPECT_EQ(e->getSettings().midiOutputChannel, 9);
    EXPECT_EQ(e->getSettings().loadParameters, 0);
    EXPECT_EQ(e->getSettings().loadDefaultBank, 0);
    EXPECT_EQ(e->getSettings().outputClipping, 1);
    EXPECT_EQ(e->getSettings().midiTransmitKnobs, 1);
    EXPECT_EQ(e->getSettings().midiKeyProgramming, 1);
    Zuz303Probe::settings(*e).midiOutput = 0;
}

TEST(Settings, UserIniStillWinsAfterSaveDefaults)
{
    TempDataFolder data;
    data.write("User.ini", "AccentVelocity = 70\n");
    TestHost host;
    {
        auto e = makeEngine(host);
        e->setAccentVelocity(110);
        // Config.ini now holds 110, but User.ini is still read after it on the next start, so 70
        // wins.
        ASSERT_EQ(e->WriteConfig("Config.ini"), 1);
    }
    auto e = makeEngine(host);
    EXPECT_EQ(e->getSettings().accentVelocity, 70);
}

// ResetConfig is not a return to start values: it covers only some fields and leaves others, such
// as tm4, as they were.
TEST(Settings, ResetConfig)
{
    TempDataFolder data;
    data.write("Config.ini", "TM6 = 0.9\nTM4 = 3.5\nMidiMode = 1\nSyncMode = 1\nMidiOutputChannel = 3\n");
    TestHost host;
    auto e = makeEngine(host);
    Zuz303Probe::settings(*e).patternSwitchMode = 1;
    e->ResetConfig();
    EXPECT_FLOAT_EQ(e->getSettings().tm6, 0.0f);  // not the start value 0.25
    EXPECT_FLOAT_EQ(e->getSettings().tm4, 3.5f);  // not reset
    EXPECT_EQ(e->getMidiMode(), 0);
    EXPECT_EQ(e->getSyncMode(), 0);
    EXPECT_EQ(e->getSettings().midiOutputChannel, -1);
    EXPECT_EQ(e->getSettings().patternSwitchMode, 0);
}

// The setters use the same ranges as the reader: channel -1..15 and velocity 2..127. A NaN TM6
// yields 0.25, the start value.
TEST(Settings, SetterClamps)
{
    TempDataFolder data;
    TestHost host;
    auto e = makeEngine(host);
    const struct {
        int in, want;
    } channels[] = {{-9, -1}, {-1, -1}, {0, 0}, {15, 15}, {16, 15}};
    for (const auto& c : channels) {
        e->setMidiOutputChannel(c.in);
        EXPECT_EQ(e->getMidiOutputChannel(), c.want) << c.in;
    }
    e->setAccentVelocity(500);
    EXPECT_EQ(e->getAccentVelocity(), 127);
    e->setAccentVelocity(-3);
    EXPECT_EQ(e->getAccentVelocity(), 2);
    e->setTM6(NAN);
    EXPECT_FLOAT_EQ(e->getTM6(), 0.25f);
}

TEST(Settings, WriteFailsWithoutTheFolderAndKeepsTheOldFile)
{
    TempDataFolder data;
    TestHost host;
    auto e = makeEngine(host);
    // The engine makes no folder: a missing data folder, or a file in the
    // way of one, is a failed write that leaves nothing behind.
    data.write("blocked", "x");
    for (const char* folder : {"new/inner/", "blocked/"}) {
        SCOPED_TRACE(folder);
        // ZOX2_DATA_FOLDER decides where WriteConfig writes; both paths make the write fail.
        setenv("ZOX2_DATA_FOLDER", (data.path() + folder).c_str(), 1);
        EXPECT_EQ(e->WriteConfig(nullptr), 0);
        // Only the blocking file may remain: no folder, partial file or temporary file is created.
        EXPECT_EQ(folderEntries(data.path()), std::vector<std::string>{"blocked"});
    }
    // Points the variable back at the test folder so the writes that follow land there.
    setenv("ZOX2_DATA_FOLDER", data.path().c_str(), 1);
    // A write that fails halfway leaves the old file whole.
    data.write("Config.ini", "TM6 = 0.5\n");
    {
        // Caps file growth while in scope; 64 bytes is smaller than the full config text, so the
        // write must fail partway through.
        FileSizeLimit limit(64);
        EXPECT_EQ(e->WriteConfig(nullptr), 0);
    }
    EXPECT_EQ(data.read("Config.ini"), "TM6 = 0.5\n");
    // Neither a truncated Config.ini nor a temporary file is left next to the old one.
    EXPECT_EQ(folderEntries(data.path()), (std::vector<std::string>{"Config.ini", "blocked"}));
    EXPECT_EQ(e->WriteConfig(nullptr), 1);
    EXPECT_NE(data.read("Config.ini"), "TM6 = 0.5\n");
}

// CommaLocale switches the process to a locale that uses a decimal comma; if it cannot, the test
// fails with the reason. Reading "0.75" and writing "0.250000" must both ignore that locale.
TEST(Settings, CommaLocaleChangesNothing)
{
    CommaLocale comma;
    ASSERT_TRUE(comma.active()) << comma.why();
    TempDataFolder data;
    data.write("Config.ini", "TM6 = 0.75\nVcoGain = 1.5\nTripletScale = 0.5\n");
    TestHost host;
    auto e = makeEngine(host);
    EXPECT_FLOAT_EQ(e->getSettings().tm6, 0.75f);
    EXPECT_FLOAT_EQ(e->getSettings().vcoGain, 1.5f);
    EXPECT_DOUBLE_EQ(e->getSettings().tripletScale, 0.5);
    // TM6 and VcoGain go back to their start values, so the written file must equal
    // kDefaultConfigText byte for byte.
    e->setTM6(0.25f);
    e->setVcoGain(2.f);
    ASSERT_EQ(e->WriteConfig(nullptr), 1);
    EXPECT_EQ(data.read("Config.ini"), kDefaultConfigText);
}

}  // namespace

namespace {

// Save Defaults sets the keys it owns where they stand and keeps every other
// line: keys it does not write, comments, spacing, order and line ends.
TEST(Settings, SaveDefaultsKeepsTheLinesItDoesNotOwn)
{
    TempDataFolder data;
    // CRLF and LF lines are mixed. The owned line "  filtermode=0   ; the quiet one" is rewritten
    // in place with its own CRLF, but without its indentation or trailing comment. The first
    // VCALeveling synonym takes the new value, and the commented TM5 line stays untouched.
    const std::string before =
        "; my own notes\r\n"
        "Tempo = 140\r\n"
        "  filtermode=0   ; the quiet one\r\n"
        "TM4 = 3.5\n"
        "\n"
        "FilterLeveling = 3\n"  // another name of VCALeveling
        "VCALeveling = 2\n"     // read after the first: it would win, so it goes
        "; TM5 = 2.0\n"
        "UnknownKey = 5";       // no line end at the end of the file
    data.write("Config.ini", before);
    TestHost host;
    auto e = makeEngine(host);
    // The lower-case key with no spaces is still read, which shows the line counts as owned.
    EXPECT_EQ(e->getSettings().filterMode, 0);
    e->setFilterMode(2);
    e->setVCALeveling(1);
    // UpdateConfig writes Config.ini in place and returns 1 on success.
    ASSERT_EQ(e->UpdateConfig(), 1);
    const std::string after = data.read("Config.ini");
    const std::string kept =
        "; my own notes\r\n"
        "Tempo = 140\r\n"
        "FilterMode = 2\r\n"
        "TM4 = 3.5\n"
        "\n"
        "VCALeveling = 1\n"
        "; TM5 = 2.0\n"
        "UnknownKey = 5\n";
    // Everything up to the appended keys must match exactly; "UnknownKey = 5" has gained a line
    // end.
    ASSERT_EQ(after.substr(0, kept.size()), kept);
    // The owned keys the file lacked follow, as WriteConfig spells them.
    EXPECT_NE(after.find("\nVCANoise = 1\n", kept.size() - 1), std::string::npos);
    EXPECT_NE(after.find("\nMidiKeyProgramming = 0\n", kept.size() - 1), std::string::npos);
    // FilterMode, already set in place, must not be appended a second time.
    EXPECT_EQ(after.find("FilterMode", kept.size()), std::string::npos);

    // Read back, the file gives the saved settings and keeps the others.
    auto again = makeEngine(host);
    EXPECT_EQ(again->getSettings().filterMode, 2);
    EXPECT_EQ(again->getSettings().vcaLeveling, 1);
    EXPECT_FLOAT_EQ(again->getSettings().tm4, 3.5f);
    // Tempo 140 maps to (140 - 25) / 225 = 115 / 225, about 0.511.
    EXPECT_FLOAT_EQ(again->getParameter(kParamTempo), (140 - 25.f) / 225.f);

    // A second save changes nothing more.
    ASSERT_EQ(again->UpdateConfig(), 1);
    EXPECT_EQ(data.read("Config.ini"), after);
}

TEST(Settings, SaveDefaultsWithoutAFileWritesTheWholeSetAndRefusesWhatItCannotRead)
{
    TempDataFolder data;
    TestHost host;
    auto e = makeEngine(host);
    ASSERT_EQ(e->UpdateConfig(), 1);
    ASSERT_EQ(e->WriteConfig("Whole.ini"), 1);
    // With no Config.ini, UpdateConfig writes the same text that WriteConfig writes.
    EXPECT_EQ(data.read("Config.ini"), data.read("Whole.ini"));

    // A file there that cannot be read is neither replaced nor followed.
    std::remove(data.file("Config.ini").c_str());
    // A FIFO named Config.ini is a file that cannot be read normally; UpdateConfig must return 0
    // without opening it in a way that blocks.
    ASSERT_EQ(mkfifo(data.file("Config.ini").c_str(), 0644), 0);
    EXPECT_EQ(e->UpdateConfig(), 0);
    struct stat st;
    // lstat inspects the entry itself, so this shows the FIFO is still there and no file was put
    // in its place.
    ASSERT_EQ(lstat(data.file("Config.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    std::remove(data.file("Config.ini").c_str());
    // 2 << 20 is 2,097,152 bytes; UpdateConfig returns 0 and the file keeps its size.
    data.write("Config.ini", std::string(2 << 20, ';'));  // larger than any settings file
    EXPECT_EQ(e->UpdateConfig(), 0);
    EXPECT_EQ(data.read("Config.ini").size(), size_t(2 << 20));
}

}  // namespace
