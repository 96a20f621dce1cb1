// The current pattern as a Standard MIDI File: exact bytes for a known
// pattern, and note timing read back by independent readers.
#include "testsupport.h"

#include "midifile.h"
#include "smfreader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {
// Reads the whole file as raw bytes; a file that cannot be opened gives an empty vector, which
// then fails any byte comparison.
std::vector<unsigned char> slurpBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Both values are cut to a byte, so only the low eight bits of pitch and flags reach the step.
step_t makeStep(int pitch, int flags)
{
    step_t s;
    s.pitch = (uint8_t)pitch;
    s.flags = (uint8_t)flags;
    return s;
}

// The pattern length becomes the number of steps given; steps past it keep whatever they held
// before.
void setPattern(Zuz303& e, const std::vector<step_t>& steps, int triplet = 0)
{
    Zuz303Pattern& p = *e.getCurrentPatternPtr();
    p.setLength((int)steps.size());
    p.setTriplet(triplet);
    for (size_t i = 0; i < steps.size(); ++i)
        p.StoreNote((int)i, steps[i]);
}

// A python3 that has mido, or empty.
std::string pythonWithMido()
{
    // The absolute path is tried before the one found on PATH; system returns 0 only when the
    // import of mido succeeded.
    for (const char* candidate : {"/usr/bin/python3", "python3"}) {
        const std::string cmd = std::string(candidate) + " -c 'import mido' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) == 0)
            return candidate;
    }
    return "";
}

std::string runMidoDump(const std::string& python, const std::string& file)
{
    // Stderr goes into the output, so a Python failure shows up as a mismatch against the expected
    // dump rather than as an empty string.
    const std::string cmd =
        python + " '" + std::string(ZOX2_SOURCE_DIR) + "/tests/zox2/imports/midi_dump.py' '" + file + "' 2>&1";
    return runCommand(cmd).output;
}

// "on note velocity tick" lines from our own SMF reader (120 BPM, no tempo events).
std::string hostlibDump(const std::string& file, int ppq)
{
    std::vector<TimedMidi> events;
    std::string error;
    if (!readSmf(file, events, &error))
        return "error " + error;
    std::string out;
    for (const TimedMidi& m : events) {
        const long tick = std::lround(m.seconds * 2.0 * ppq);
        char line[64];
        std::snprintf(line, sizeof(line), "%s %d %d %ld\n", (m.status & 0xF0) == 0x90 ? "on" : "off", m.data1,
                      m.data2, tick);
        out += line;
    }
    return out;
}

// Each test gets its own data folder, host and engine, so settings made through the probe do not
// carry over.
struct MidiExport : ::testing::Test {
    TempDataFolder data;
    TestHost host;
    std::unique_ptr<Zuz303> engine = makeEngine(host);
};

// Plain: gated c, a rest, accented d# up, g down.
const std::vector<step_t> kPlain = {makeStep(0, kStepGate), makeStep(5, 0),
                                    makeStep(3, kStepGate | kStepUp | kStepAccent),
                                    makeStep(7, kStepGate | kStepDown)};
// Slides: an accent carried into the slid-to note, a note held across two
// steps, and a slide on the last step.
const std::vector<step_t> kSlid = {makeStep(0, kStepGate | kStepSlide | kStepAccent), makeStep(4, kStepGate),
                                   makeStep(4, kStepGate | kStepSlide), makeStep(4, kStepGate | kStepSlide)};
}  // namespace

TEST_F(MidiExport, SixteenPlainStepsGiveTheExactFile)
{
    // An accent velocity of 100 gives unaccented notes velocity 99, as the expected bytes show.
    Zuz303Probe::settings(*engine).accentVelocity = 100;
    setPattern(*engine, std::vector<step_t>(16, makeStep(0, kStepGate)));
    const std::string path = data.file("plain.mid");
    ASSERT_EQ(engine->exportMidiPattern(path.c_str()), 1);

    // The header gives format 1, one track and division 0x60 (96 ticks per quarter); the track
    // length 132 is 16 notes × 8 bytes plus the 4-byte end-of-track event.
    std::vector<unsigned char> want = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 0, 0x60,
                                       'M', 'T', 'r', 'k', 0, 0, 0, 132};
    for (int i = 0; i < 16; ++i) {
        // Step 0 maps to MIDI note 36; each note lasts 12 ticks and the next starts 12 ticks after
        // its note-off, so steps fall every 24 ticks.
        const unsigned char on[] = {(unsigned char)(i ? 12 : 0), 0x90, 36, 99};
        const unsigned char off[] = {12, 0x80, 36, 99};
        want.insert(want.end(), on, on + 4);
        want.insert(want.end(), off, off + 4);
    }
    const unsigned char end[] = {0x00, 0xFF, 0x2F, 0x00};
    want.insert(want.end(), end, end + 4);
    EXPECT_EQ(slurpBytes(path), want);
}

// Clock sync raises the division to 192 while a step stays 24 ticks, so only the header changes
// and a 63-step rest needs a two-byte delta.
TEST_F(MidiExport, LongRestsUseMultiByteDeltasAndClockSyncDoublesTheResolution)
{
    Zuz303Probe::settings(*engine).clockSync = 1;
    std::vector<step_t> steps(64, makeStep(0, 0));
    steps[0] = makeStep(0, kStepGate);
    steps[63] = makeStep(12, kStepGate | kStepUp);  // note 60
    setPattern(*engine, steps);
    const std::string path = data.file("long.mid");
    ASSERT_EQ(engine->exportMidiPattern(path.c_str()), 1);
    const std::vector<unsigned char> bytes = slurpBytes(path);
    // 22 bytes of headers, two 4-byte events, the 5-byte note-on with its two-byte delta, its
    // 4-byte note-off and the 4-byte end of track.
    ASSERT_EQ(bytes.size(), 22u + 4 + 4 + 5 + 4 + 4);
    EXPECT_EQ(bytes[12], 0x00);
    EXPECT_EQ(bytes[13], 0xC0);  // 192
    // Second note-on 63 steps in: 1512 - 12 = 1500 ticks = 0x8B 0x5C.
    const std::vector<unsigned char> on = {0x8B, 0x5C, 0x90, 60, 99};
    // Offset 30 is just past the headers and the first note's two events; pitch 12 with up is 36 +
    // 12 + 12 = 60.
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 30, bytes.begin() + 35), on);
}

// Plain velocity is expected one below AccentVelocity and kept within 1..127, so 0 and −5 give 1
// and 500 gives 127; the accented note reads back as 127 in every case.
TEST_F(MidiExport, VelocitiesStayValidWhateverAccentVelocitySays)
{
    struct Case {
        int accentVelocity, plain;
    } cases[] = {{100, 99}, {1, 1}, {0, 1}, {-5, 1}, {128, 127}, {500, 127}};
    for (const Case& c : cases) {
        Zuz303Probe::settings(*engine).accentVelocity = c.accentVelocity;
        setPattern(*engine, {makeStep(0, kStepGate), makeStep(0, kStepGate | kStepAccent)});
        const std::string path = data.file("v.mid");
        ASSERT_EQ(engine->exportMidiPattern(path.c_str()), 1);
        char want[128];
        std::snprintf(want, sizeof(want), "on 36 %d 0\noff 36 %d 12\non 36 127 24\noff 36 127 36\n", c.plain, c.plain);
        EXPECT_EQ(hostlibDump(path, 96), want) << "AccentVelocity " << c.accentVelocity;
    }
}

TEST_F(MidiExport, NoteNumbersAndReadBackTimingWithOurReader)
{
    Zuz303Probe::settings(*engine).accentVelocity = 100;
    setPattern(*engine, kPlain);
    ASSERT_EQ(engine->exportMidiPattern(data.file("a.mid").c_str()), 1);
    // Pitch 3 with up is 36 + 3 + 12 = 51 and pitch 7 down is 36 + 7 − 12 = 31; the rest at step 1
    // pushes the second note to tick 48.
    EXPECT_EQ(hostlibDump(data.file("a.mid"), 96), "on 36 99 0\noff 36 99 12\non 51 127 48\noff 51 127 60\n"
                                                    "on 31 99 72\noff 31 99 84\n");
    setPattern(*engine, {makeStep(12, kStepGate | kStepUp), makeStep(0, kStepGate | kStepDown),
                         makeStep(31, kStepGate | kStepUp)});
    ASSERT_EQ(engine->exportMidiPattern(data.file("b.mid").c_str()), 1);
    EXPECT_EQ(hostlibDump(data.file("b.mid"), 96), "on 60 99 0\noff 60 99 12\non 24 99 24\noff 24 99 36\n"
                                                    "on 79 99 48\noff 79 99 60\n");
    // A path inside a folder that does not exist makes the export report 0.
    EXPECT_EQ(engine->exportMidiPattern(data.file("no/such/folder/x.mid").c_str()), 0);
}

TEST_F(MidiExport, EveryNoteOnHasItsOwnNoteOff)
{
    Zuz303Probe::settings(*engine).accentVelocity = 100;
    // c slides to e, which slides back to the still sounding c.
    setPattern(*engine, {makeStep(0, kStepGate | kStepSlide), makeStep(4, kStepGate | kStepSlide),
                         makeStep(0, kStepGate), makeStep(7, kStepGate | kStepSlide)});
    ASSERT_EQ(engine->exportMidiPattern(data.file("c.mid").c_str()), 1);
    // The slide holds c under e without a note-off; when c comes back at tick 48 the old c is
    // ended first, and e ends together with the new c at 60.
    EXPECT_EQ(hostlibDump(data.file("c.mid"), 96), "on 36 99 0\non 40 99 24\noff 36 99 48\non 36 99 48\n"
                                                    "off 36 99 60\noff 40 99 60\non 43 99 72\noff 43 99 96\n");
}

TEST(MidiFileHelpers, VariableLengthQuantities)
{
    struct Case {
        uint32_t value;
        std::vector<unsigned char> bytes;
    } cases[] = {{0, {0x00}},
                 {0x7F, {0x7F}},
                 {0x80, {0x81, 0x00}},
                 {1500, {0x8B, 0x5C}},
                 {0x3FFF, {0xFF, 0x7F}},
                 {0x4000, {0x81, 0x80, 0x00}},
                 {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}}};
    for (const Case& c : cases) {
        char* buf = nullptr;
        size_t size = 0;
        // open_memstream and fmemopen are POSIX; fclose flushes the memory stream so buf and size
        // hold the written bytes.
        FILE* f = open_memstream(&buf, &size);
        EXPECT_EQ(fputvar_m(c.value, f), (int)c.bytes.size());
        std::fclose(f);
        EXPECT_EQ(std::vector<unsigned char>(buf, buf + size), c.bytes) << c.value;
        FILE* in = fmemopen(buf, size, "r");
        EXPECT_EQ(fgetvar_m(in), c.value);
        std::fclose(in);
        std::free(buf);
    }
    // fgetu_m reads four bytes big-endian, and a read past the end gives 0.
    unsigned char be[] = {0x12, 0x34, 0x56, 0x78};
    FILE* in = fmemopen(be, 4, "r");
    EXPECT_EQ(fgetu_m(in), 0x12345678u);
    EXPECT_EQ(fgetu_m(in), 0u) << "end of file";
    std::fclose(in);
}

TEST_F(MidiExport, IndependentReaderSeesTheExpectedNotes)
{
    const std::string python = pythonWithMido();
    if (python.empty())
        GTEST_SKIP() << "python3 with mido is not installed";
    Zuz303Probe::settings(*engine).accentVelocity = 100;
    struct Case {
        const char* name;
        const std::vector<step_t>* steps;
        int triplet;
        // Triplet steps are 32 ticks with a 16-tick note; in the slid case the accent reaches the
        // slid-to e at tick 24, and the last step's slide holds its note to tick 96, the pattern's
        // end.
        const char* notes;  // same at both resolutions: a step is 24 (32) ticks
    } cases[] = {
        {"plain", &kPlain, 0,
         "on 0 36 99 0\noff 0 36 99 12\non 0 51 127 48\noff 0 51 127 60\non 0 31 99 72\noff 0 31 99 84\nend 84\n"},
        {"triplet", &kPlain, 1,
         "on 0 36 99 0\noff 0 36 99 16\non 0 51 127 64\noff 0 51 127 80\non 0 31 99 96\noff 0 31 99 112\nend 112\n"},
        {"slid", &kSlid, 0,
         "on 0 36 127 0\non 0 40 127 24\noff 0 36 127 36\noff 0 40 127 36\non 0 40 99 48\noff 0 40 99 96\n"
         "end 96\n"},
    };
    // Each case runs at both divisions with the same expected ticks, so only the dump's header
    // line differs.
    for (int clockSync = 0; clockSync < 2; ++clockSync) {
        Zuz303Probe::settings(*engine).clockSync = clockSync;
        const int ppq = clockSync ? 192 : 96;
        for (const Case& c : cases) {
            setPattern(*engine, *c.steps, c.triplet);
            const std::string path = data.file(std::string(c.name) + ".mid");
            ASSERT_EQ(engine->exportMidiPattern(path.c_str()), 1);
            const std::string want = "format 1 tracks 1 ppq " + std::to_string(ppq) + "\n" + c.notes;
            EXPECT_EQ(runMidoDump(python, path), want) << c.name << " at ppq " << ppq;
        }
    }
}
