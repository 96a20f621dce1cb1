// The engine's regression guard: host chunks, the files the engine writes and
// hashes of audio rendered by the command-line host (zox2.so, and zox2au.so
// through both its faces), each compared byte for byte with what an earlier
// build produced (tests/fixtures/golden/); both widths produce the same bytes.
//
// To record a deliberate change of behaviour, run this test once with
// ZOX2_GOLDEN_UPDATE=1: it then rewrites the expected files instead of
// comparing. Nothing else ever writes them.
#include "testsupport.h"
#include "wavetablefiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The recorded expected files; each name passed to expectGolden is relative to this folder.
const std::string kExpected = std::string(ZOX2_SOURCE_DIR) + "/tests/fixtures/golden/";
// The data files the plug-in ships with, copied into a test's data folder by copyShipped.
const std::string kShipped = std::string(ZOX2_SOURCE_DIR) + "/data/";

// Recording is on only when the variable is exactly "1"; any other value, or none, compares.
bool updating()
{
    const char* v = std::getenv("ZOX2_GOLDEN_UPDATE");
    return v && !std::strcmp(v, "1");
}

// Reads a whole file as bytes; a file that cannot be opened gives an empty string.
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Creates the parent folders first, since names such as "fresh/chunk.bin" carry a subfolder.
void spill(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Compares bytes with the expected file of that name (or records them). A
// mismatch leaves the actual bytes in the test folder for a look.
void expectGolden(const std::string& name, const std::string& actual)
{
    const std::string expectedPath = kExpected + name;
    // In recording mode the bytes become the expected file and nothing is compared.
    if (updating()) {
        spill(expectedPath, actual);
        return;
    }
    // A missing expected file fails outright instead of being compared as empty.
    ASSERT_TRUE(std::filesystem::exists(expectedPath)) << "no expected file " << name;
    const std::string expected = slurp(expectedPath);
    if (expected == actual)
        return;
    // at is the first offset where the two differ: for "abc" against "abd" it is 2, and when one
    // is a prefix of the other it is the shorter length.
    size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    // The actual bytes are kept under a new temporary folder, with the expected file's subfolder
    // in their name.
    const std::string keep = makeTempDir("golden-actual") + name;
    spill(keep, actual);
    ADD_FAILURE() << name << " differs from the recorded bytes at offset " << at << " (sizes " << expected.size()
                  << " expected, " << actual.size() << " now); the new bytes are in " << keep;
}

std::string chunkBytes(Zuz303& engine)
{
    void* data = nullptr;
    // getChunk fills data with a pointer and returns the size; that many bytes are copied into the
    // string.
    const VstInt32 size = engine.getChunk(&data);
    return std::string((const char*)data, (size_t)size);
}

uint64_t fnv1a(const char* data, size_t size)
{
    // The 64-bit FNV-1a offset basis; each byte is XORed in and the result multiplied by the
    // 64-bit FNV prime.
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i) {
        h ^= (unsigned char)data[i];
        h *= 1099511628211ull;
    }
    return h;
}

std::string hex(uint64_t v)
{
    // 16 hex digits and the terminator fit in 20 bytes; leading zeros keep every hash the same
    // width.
    char text[20];
    std::snprintf(text, sizeof(text), "%016llx", (unsigned long long)v);
    return text;
}

void copyShipped(const TempDataFolder& data, const char* name)
{
    // std::filesystem::copy_file throws when the target already exists, so each name is copied at
    // most once per folder.
    std::filesystem::copy_file(kShipped + name, data.file(name));
}

// ---- engine state: chunks and written files ----

TEST(Golden, FreshInstance)
{
    TempDataFolder data;
    {
        TestHost host;
        auto engine = makeEngine(host);
        // The chunk of an instance made on an empty folder, before any call changes it.
        expectGolden("fresh/chunk.bin", chunkBytes(*engine));
        // WriteConfig answers 1 on success; with no name it writes Config.ini in the data folder.
        ASSERT_EQ(engine->WriteConfig(), 1);
        expectGolden("fresh/Config.ini", data.read("Config.ini"));
        ASSERT_EQ(engine->WriteMidiCC(data.file("fresh.map").c_str()), 1);
        expectGolden("fresh/fresh.map", data.read("fresh.map"));
        ASSERT_EQ(engine->exportPatterns(data.file("bank.pat").c_str()), 1);
        expectGolden("fresh/bank.pat", data.read("bank.pat"));
    }
    // The engine writes its controller map when it goes.
    expectGolden("fresh/MidiCC.ini", data.read("MidiCC.ini"));
}

TEST(Golden, ShippedDataFolder)
{
    TempDataFolder data;
    // Starts from the three data files as shipped, so the chunk and settings show what they load
    // to.
    for (const char* name : {"Config.ini", "MidiCC.ini", "DefaultPatternBank.pat"})
        copyShipped(data, name);
    TestHost host;
    auto engine = makeEngine(host);
    expectGolden("shipped/chunk.bin", chunkBytes(*engine));
    ASSERT_EQ(engine->WriteConfig("Saved.ini"), 1);
    expectGolden("shipped/Saved.ini", data.read("Saved.ini"));
    // ResetConfig returns the settings to their start values; the chunk after it is recorded as
    // well.
    engine->ResetConfig();
    ASSERT_EQ(engine->WriteConfig("Reset.ini"), 1);
    expectGolden("shipped/Reset.ini", data.read("Reset.ini"));
    expectGolden("shipped/chunk-after-reset.bin", chunkBytes(*engine));
}

// Every key the settings reader knows, away from its start value; "User.ini"
// overrides a few of them.
const char* const kEveryKey =
    "FilterMode = 2\nFilterslope = 18\nFilterLeveling = 1\nVCANoise = 0\nVcoGain = 3.5\nVCOTuning = 0.4\n"
    "TM6 = 0.75\nTM3 = 0.25\nTM2 = 0.6\nTM4 = 3.5\nTM5 = 4.25\nTuningMode = 1\nSyncMode = 1\nMidiMode = 1\n"
    "Tempo = 133\nHighpass = On\nDistortion = Linear\nFirststep = 0\nProgrammingMode = 1\nClearNotes = 0\n"
    "AccentVelocity = 90\nGuiKnobMode = 1\nEggs = 0\nRelativeTuning = 1.002\nEmulationMode = 2\n"
    "ParameterSmoothing = On\nSmoothSpeed = 0.004\nDeltaFrames = 0\nWaveformExclusive = 1\nBassBoostSaw = 90\n"
    "BassBoostSqu = 30\nBassBoostFreq = 0.3\nVolumeSaw = 110\nVolumeSqu = 100\nDefaultVolume = 100\n"
    "ActiveClocks = 44100\nGuiUpdate = 0\nMidiOutput = 1\nMidiOutputChannel = 3\nEnvmodKnob = 0\n"
    "ResonanceKnob = 0\nClockSync = 1\nTripletScale = 0.8\nCapNotes = 1\nVcaDecay = 2.5\nLoadKnobPositions = 0\n"
    "LoadDefaultBank = 0\nOutputClipping = 1\nAntiLogVolume = 0\nCutoffKnob = 0\nResetOscillator = 1\n"
    "MidiTransmitKnobs = 1\nMidiKeyProgramming = 1\nPatternDir = Elsewhere/\nUnknownKey = 5\n";

TEST(Golden, EverySettingReadWrittenAndReset)
{
    TempDataFolder data;
    // Every known key away from its start value, plus one key the reader does not know.
    data.write("Config.ini", kEveryKey);
    // User.ini overrides four of the keys set in Config.ini.
    data.write("User.ini", "AccentVelocity = 1\nMidiOutputChannel = 99\nVcoGain = 40\nTripletScale = 0\n");
    // A controller map assigning three controllers.
    data.write("MidiCC.ini", "MidiCC.Cutoff = 20\nMidiCC.Volume = 21\nMidiCC.Tempo = 22\n");
    TestHost host;
    auto engine = makeEngine(host);
    // The chunk after start-up shows which of the read settings the engine keeps.
    expectGolden("settings/chunk.bin", chunkBytes(*engine));
    ASSERT_EQ(engine->WriteConfig(), 1);
    expectGolden("settings/Config.ini", data.read("Config.ini"));
    ASSERT_EQ(engine->WriteMidiCC(data.file("cc.map").c_str()), 1);
    expectGolden("settings/cc.map", data.read("cc.map"));

    engine->ResetConfig();
    ASSERT_EQ(engine->WriteConfig("Reset.ini"), 1);
    expectGolden("settings/Reset.ini", data.read("Reset.ini"));
    expectGolden("settings/chunk-after-reset.bin", chunkBytes(*engine));
}

// Edits a musician makes, each through the engine's operations.
void scriptedEdits(Zuz303& e)
{
    // Parameters and programs.
    const float knobs[kNumParams] = {0.3f, 0.7f, 0.85f, 0.6f, 0.45f, 0.9f, 0.35f, 0.55f, 0.8f, 0.5f, 1.f, 0.4f, 1.f};
    // Every parameter in index order, from the knobs table.
    for (int i = 0; i < kNumParams; ++i)
        e.setParameter(i, knobs[i]);
    // The parameter edits and the name that follow are made with program 3 current.
    e.setProgram(3);
    e.setParameter(kParamCutoff, 0.2f);
    e.setParameter(kParamResonance, 0.95f);
    char name[] = "Golden Acid";
    e.setProgramName(name);
    // copyProgram is called with program 3 current; program 7 is then made current, renamed and
    // edited on its own.
    e.copyProgram(7);
    e.setProgram(7);
    char other[] = "Second Line";
    e.setProgramName(other);
    e.setParameter(kParamDecay, 0.15f);

    // Patterns: front-panel programming on pattern 5 ...
    e.setCurrentPattern(5);
    // Clear, then pitch mode: the note keys that follow enter pitches until the second pitch-mode
    // press.
    e.SwitchBoard(Zuz303::kSwitchClear);
    e.SwitchBoard(Zuz303::kSwitchPitchMode);
    for (int code : {0, 3, 7, 12, 10, 5, 3, 0})
        e.SwitchBoard(Zuz303::kSwitchNoteFirst + code);
    e.SwitchBoard(Zuz303::kSwitchPitchMode);
    // Accent, slide, up and down, each followed by a step forward, then gate, length and step-back
    // edits.
    for (int code : std::initializer_list<int>{Zuz303::kSwitchAccent, Zuz303::kSwitchStepForward, Zuz303::kSwitchSlide,
                     Zuz303::kSwitchStepForward, Zuz303::kSwitchUp, Zuz303::kSwitchStepForward, Zuz303::kSwitchDown,
                     Zuz303::kSwitchStepForward, Zuz303::kSwitchGate, Zuz303::kSwitchLengthDown,
                     Zuz303::kSwitchLengthDown, Zuz303::kSwitchLengthUp, Zuz303::kSwitchStepBack,
                     Zuz303::kSwitchGateOn, Zuz303::kSwitchGateOff, Zuz303::kSwitchSlideIn, Zuz303::kSwitchEditZero})
        e.SwitchBoard(code);
    e.setEditNote(2);
    e.setEditNotePitch(9);
    // ... the other layout on pattern 6 ...
    e.setProgrammingMode(1);
    e.setCurrentPattern(6);
    for (int code : std::initializer_list<int>{Zuz303::kSwitchClear, Zuz303::kSwitchPitchMode, 2, 4, 6, 7, 9, 11, Zuz303::kSwitchPitchMode,
                     Zuz303::kSwitchAccent, Zuz303::kSwitchSlide, Zuz303::kSwitchStepForward, Zuz303::kSwitchGate,
                     Zuz303::kSwitchStepForward, Zuz303::kSwitchUp, Zuz303::kSwitchLengthUp, Zuz303::kSwitchDetune})
        e.SwitchBoard(code);
    // Mode 0 is restored before the pattern operations.
    e.setProgrammingMode(0);
    // ... and the pattern operations.
    Zuz303Pattern* p = e.getPatternsPtr();
    // Pattern 9 starts as a copy of 5, so its bytes depend on the panel edits above as well as its
    // transpose, shift and shuffle.
    p[9].Copy(&p[5]);
    p[9].Transpose(5);
    p[9].Shift(3);
    p[9].setShuffle(2);
    p[10].Copy(&p[6]);
    p[10].setLength(12);
    p[10].setTriplet(1);
    p[10].AccentsOff();
    p[11].Copy(&p[5]);
    p[11].SlidesOff();
    p[11].ConvertTies();
    e.setPattern(9);
    e.setEditNote(4);

    // Settings.
    e.setFilterMode(2);
    e.setAccentVelocity(80);
    e.setVCALeveling(1);
    e.setVCANoise(0);
    e.setVcoGain(2.5f);
    e.setVcoTuning(0.45f);
    e.setTM6(0.5f);
    e.setTM3(0.6f);
    e.setTuningMode(1);
    e.setClockSync(1);
    e.setHighpass(1);
    e.setClearNotes(0);
    e.setLoadParameters(0);
    e.setLoadDefaultBank(0);
    e.setOutputClipping(1);
    e.setMidiOutputChannel(4);
    e.setMidiOutput(1);
    e.setMidiTransmitKnobs(1);
    e.setMidiKeyProgramming(1);
    // MIDI mode is set to synth and then to pattern; the second call decides the mode left.
    e.setSyncMode(kSyncHost);
    e.setMidiMode(kMidiModeSynth);
    e.setMidiMode(kMidiModePattern);
    e.setTempo(97.5);

    // Controller learn and the controller map.
    e.setMidiLearn(1);
    e.touchParameter(kParamEnvmod);
    e.HandleMidi(0, 0xB0, 30, 64);
    e.SwitchBoard(Zuz303::kSwitchAccent);
    e.HandleMidi(0, 0x90, 60, 100);
    e.setMidiLearn(0);
    // ReplaceCC assigns controller 31 to Drive directly, and controller 74 arrives once learning
    // is off.
    e.ReplaceCC(31, kParamDrive);
    e.HandleMidi(0, 0xB0, 74, 20);
}

TEST(Golden, ScriptedEdits)
{
    TempDataFolder data;
    std::string edited;
    {
        TestHost host;
        auto engine = makeEngine(host);
        scriptedEdits(*engine);
        // Kept for the restore into a second instance below.
        edited = chunkBytes(*engine);
        expectGolden("edited/chunk.bin", edited);
        ASSERT_EQ(engine->WriteConfig(), 1);
        expectGolden("edited/Config.ini", data.read("Config.ini"));
        ASSERT_EQ(engine->WriteMidiCC(data.file("learned.map").c_str()), 1);
        expectGolden("edited/learned.map", data.read("learned.map"));
        ASSERT_EQ(engine->exportPatterns(data.file("bank.pat").c_str()), 1);
        expectGolden("edited/bank.pat", data.read("bank.pat"));
        // savePatch writes both five.pat and five.param, and both are compared.
        ASSERT_EQ(engine->savePatch(5, data.file("five.pat").c_str()), 1);
        expectGolden("edited/five.pat", data.read("five.pat"));
        expectGolden("edited/five.param", data.read("five.param"));
        // exportMidiPattern writes the current pattern, here 10.
        engine->setCurrentPattern(10);
        ASSERT_EQ(engine->exportMidiPattern(data.file("ten.mid").c_str()), 1);
        expectGolden("edited/ten.mid", data.read("ten.mid"));
        // Each event the engine sent the host, one per line as delta frames and the three data
        // bytes in decimal.
        expectGolden("edited/host-sent.txt", [&] {
            std::string s;
            for (const auto& ev : host.sent)
                s += std::to_string(ev.deltaFrames) + " " + std::to_string(ev.data[0]) + " " +
                     std::to_string(ev.data[1]) + " " + std::to_string(ev.data[2]) + "\n";
            return s;
        }());
    }
    // Compared after the scope ends, since the engine writes its controller map as it goes.
    expectGolden("edited/MidiCC.ini", data.read("MidiCC.ini"));

    // The chunk restored into another instance, and that instance's own chunk.
    TempDataFolder other;
    TestHost host;
    auto engine = makeEngine(host);
    engine->setChunk(edited.data(), (VstInt32)edited.size());
    expectGolden("edited/chunk-restored.bin", chunkBytes(*engine));
    // Loads five.pat into slot 2 of the restored instance and records the chunk that results.
    ASSERT_EQ(engine->loadPatch(2, data.file("five.pat").c_str()), 1);
    expectGolden("edited/chunk-patch-loaded.bin", chunkBytes(*engine));
}

// ---- audio rendered by the command-line host ----

// The plug-in a case plays: zox2.so, or zox2au.so through its VST entry or
// as the Audio Unit (its wavetable files in the data folder).
enum class Face { kZox2, kAuVst, kAuUnit };

struct AudioCase {
    const char* name;
    const char* config;     // "Config.ini" of the data folder, or null for the shipped one
    bool shippedBank;       // the shipped DefaultPatternBank.pat in the data folder
    const char* arguments;  // for zox2-host
    Face face = Face::kZox2;
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const AudioCase& c, std::ostream* os)
{
    *os << c.name;
}

// Settings text that puts the engine in MIDI mode 1, shared by the synth cases.
const char* const kSynth = "MidiMode = 1\n";

// Each case's name is also its expected file under audio/ and, with '-' as '_', its test name.
const AudioCase kAudioCases[] = {
    {"pattern-default-bank", nullptr, true, "--note 0:0:2 --note 3:2:3.5 --note 7:3.5:5 --note 12:5:6"},
    {"pattern-host-sync", "SyncMode = 1\nClockSync = 1\n", true,
     "--tempo 140 --note 1:0:2 --note 4:2:4 --set 2=0.8 --set 3=0.7"},
    {"synth-phrase", kSynth, false, "--phrase --seconds 4"},
    {"synth-filter-0", "MidiMode = 1\nFilterMode = 0\n", false, "--phrase --seconds 3 --set 2=0.9 --set 3=0.8"},
    {"synth-filter-1", "MidiMode = 1\nFilterMode = 1\n", false, "--phrase --seconds 3 --set 2=0.9 --set 3=0.8"},
    {"synth-filter-2", "MidiMode = 1\nFilterMode = 2\n", false, "--phrase --seconds 3 --set 2=0.9 --set 3=0.8"},
    {"synth-filter-3", "MidiMode = 1\nFilterMode = 3\n", false, "--phrase --seconds 3 --set 2=0.9 --set 3=0.8"},
    {"synth-voice-options",
     "MidiMode = 1\nVCANoise = 0\nVCALeveling = 1\nOutputClipping = 1\nTuningMode = 1\nDistortion = Linear\n"
     "Filterslope = 18\nTM6 = 0.8\nTM3 = 0.3\nCapNotes = 1\nResetOscillator = 1\n",
     false, "--phrase --seconds 3 --set 10=1 --set 6=0.6 --set 7=0.7 --set 11=0.6 --set 12=1 --set 5=1"},
    {"synth-tempo-rate", kSynth, false, "--phrase --seconds 2 --rate 96000 --block 77"},
    // zox2au.so, each case through both its faces: its own tempo against
    // a host tempo it does not follow, the host's tempo changing, and MIDI mode 2 playing notes.
    {"au-vst-own-tempo", "SyncMode = 0\n", true, "--tempo 90 --note 2:0:2 --set 1=0.4 --seconds 2.5",
     Face::kAuVst},
    {"au-unit-own-tempo", "SyncMode = 0\n", true, "--tempo 90 --note 2:0:2 --set 1=0.4 --seconds 2.5",
     Face::kAuUnit},
    {"au-vst-host-sync", "SyncMode = 1\nClockSync = 1\n", true,
     "--tempo 140 --tempo-at 1.2:104 --note 1:0:2.5 --set 2=0.8 --seconds 2.5", Face::kAuVst},
    {"au-unit-host-sync", "SyncMode = 1\nClockSync = 1\n", true,
     "--tempo 140 --tempo-at 1.2:104 --note 1:0:2.5 --set 2=0.8 --seconds 2.5", Face::kAuUnit},
    {"au-vst-midi-mode-2", "MidiMode = 2\n", false, "--phrase --seconds 2.5 --set 3=0.7 --set 5=0.8", Face::kAuVst},
    {"au-unit-midi-mode-2", "MidiMode = 2\n", false, "--phrase --seconds 2.5 --set 3=0.7 --set 5=0.8", Face::kAuUnit},
};

// The float samples of the host's WAV file (everything after "data" and its size).
std::string floatSamples(const std::string& wav)
{
    // The search starts at 36, past the RIFF header and the start of the format chunk; the 8 bytes
    // of the tag and its size are then skipped.
    const size_t at = wav.find("data", 36);
    // A file without the tag, or too short to hold its size, gives no samples.
    return at == std::string::npos || wav.size() < at + 8 ? std::string() : wav.substr(at + 8);
}

std::string describe(const std::string& samples)
{
    // For example 4000 sample bytes describe as the 16-digit hash followed by "1000 floats".
    return hex(fnv1a(samples.data(), samples.size())) + " " + std::to_string(samples.size() / 4) + " floats";
}

class GoldenAudio : public testing::TestWithParam<AudioCase> {};

TEST_P(GoldenAudio, MatchesTheRecordedHash)
{
    const AudioCase& c = GetParam();
    TempDataFolder data;
    // The case's own settings text, or the shipped Config.ini when it has none.
    if (c.config)
        data.write("Config.ini", c.config);
    else
        copyShipped(data, "Config.ini");
    if (c.shippedBank)
        copyShipped(data, "DefaultPatternBank.pat");
    // zox2au.so needs the wavetable files in the data folder for both of its faces.
    if (c.face != Face::kZox2)
        installWavetableFiles(data);
    // zox2.so and the plug-in face of zox2au.so are passed as a path; the unit face puts "--au"
    // before the path.
    const std::string plugin = c.face == Face::kZox2    ? std::string(ZOX2_SO_PATH)
                               : c.face == Face::kAuVst ? std::string(ZOX2AU_SO_PATH)
                                                        : std::string("--au ") + ZOX2AU_SO_PATH;
    const std::string wav = data.file("out.wav");
    // The samples are read back 4 bytes at a time as floats, matching the --float output.
    const CommandRun r = runHost(plugin + " --quiet --float " + c.arguments + " --out " + wav);
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string samples = floatSamples(slurp(wav));
    ASSERT_FALSE(samples.empty());
    float peak = 0;
    for (size_t i = 0; i + 4 <= samples.size(); i += 4) {
        float s;
        std::memcpy(&s, samples.data() + i, 4);
        peak = std::max(peak, std::fabs(s));
    }
    // The peak check comes before the hash so that a silent render fails on its own.
    EXPECT_GT(peak, 0.01f) << "a case that renders silence guards nothing";
    expectGolden(std::string("audio/") + c.name + ".txt", describe(samples) + "\n");
}

// gtest test names allow only letters, digits and underscores, so each '-' in a case name becomes
// '_'.
INSTANTIATE_TEST_SUITE_P(Cases, GoldenAudio, testing::ValuesIn(kAudioCases),
                         [](const testing::TestParamInfo<AudioCase>& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (ch == '-')
                                     ch = '_';
                             return n;
                         });

// The edited chunk played back in pattern mode, with the MIDI it sends.
TEST(Golden, EditedChunkPlaysBack)
{
    TempDataFolder data;
    data.write("Config.ini", "MidiOutput = 1\nMidiOutputChannel = 2\n");
    // Plays the recorded chunk from the fixtures, not the one ScriptedEdits made in this run, so
    // the file must exist even when recording.
    const std::string chunk = kExpected + "edited/chunk.bin";
    ASSERT_TRUE(std::filesystem::exists(chunk));
    const std::string wav = data.file("out.wav");
    const CommandRun r = runHost(std::string(ZOX2_SO_PATH) + " --quiet --float --print-midi --load-chunk " + chunk +
                               " --tempo 110 --note 9:0:2 --note 10:2:4 --note 5:4:5 --out " + wav);
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string samples = floatSamples(slurp(wav));
    ASSERT_FALSE(samples.empty());
    // The expected text holds the audio hash line followed by everything the host printed,
    // including the MIDI it reported.
    expectGolden("audio/edited-chunk.txt", "audio " + describe(samples) + "\n" + r.output);
}

}  // namespace
