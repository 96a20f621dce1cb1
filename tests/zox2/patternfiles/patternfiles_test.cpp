// Pattern text blocks, banks, single patterns with their knob snapshot, and
// ".param" knob files.
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <csignal>
#include <filesystem>
#include <algorithm>
#include <clocale>
#include <cstdlib>

namespace {

// Whole file as bytes for exact comparisons; empty when the file cannot be opened.
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Overwrites the file with text in binary mode, so line endings are written as given.
void spit(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Values are cut to eight bits, so a pitch of 63 stays 63 but 256 would become 0.
step_t makeStep(int pitch, int flags)
{
    step_t s;
    s.pitch = (uint8_t)pitch;
    s.flags = (uint8_t)flags;
    return s;
}

// Reads one block from text into pattern through a stream.
Zuz303Pattern loadText(const std::string& text, Zuz303Pattern start = Zuz303Pattern(),
                       Zuz303PatternMetaData* meta = nullptr)
{
    // The stream reads straight from the string's bytes, and Load gets a null path with the
    // stream. start is taken by value, so the caller's pattern is untouched, and every step the
    // text does not reach keeps start's value in the copy returned.
    FILE* f = fmemopen((void*)text.data(), text.size(), "r");
    EXPECT_NE(f, nullptr);
    EXPECT_EQ(start.Load(nullptr, f, meta), 1);
    std::fclose(f);
    return start;
}

// Members are built in order, so the temporary data folder exists before the host and the engine.
struct PatternFiles : ::testing::Test {
    TempDataFolder data;
    TestHost host;
    std::unique_ptr<Zuz303> engine = makeEngine(host);
};

}  // namespace

// A saved single pattern with its meta line, laid out by hand from the format.
TEST(PatternText, SavedBlockMatchesHandWrittenLayout)
{
    // Each step line holds name and octave, then the gate, slide and accent digits: step 2, with
    // gate, up and slide, gives d#4 1 1 0. Octave 3 is plain, up adds one, down takes one away,
    // and pitch 12 adds one more, so step 1 is c-4 and step 4 is b-2.
    Zuz303Pattern p;
    p.setLength(6);
    p.setShuffle(40);
    p.setTriplet(1);
    p.StoreNote(0, makeStep(0, kStepGate | kStepAccent));
    p.StoreNote(1, makeStep(12, kStepGate));                      // c- an octave up, written c-4
    p.StoreNote(2, makeStep(3, kStepGate | kStepUp | kStepSlide));  // d#4
    p.StoreNote(3, makeStep(7, kStepUp | kStepDown));              // both cancel: octave 3
    p.StoreNote(4, makeStep(11, kStepGate | kStepDown | kStepTie | kStepNoteMark));  // tie and marks not written
    p.StoreNote(5, makeStep(1, kStepGate | kStepSlide | kStepAccent | kStepUp));
    p.StoreNote(6, makeStep(5, kStepGate));  // beyond the length: not written

    // The values are written in a fixed tag order (Tune, Cutoff, Tempo), not in the order they
    // were set.
    Zuz303PatternMetaData meta;
    meta.setValue("Cutoff:", 0.25f);
    meta.setValue("Tune:", 0.5f);
    meta.setValue("Tempo:", 133.5f);

    TempDataFolder dir;
    const std::string path = dir.file("one.pat");
    ASSERT_EQ(p.Save(path.c_str(), nullptr, &meta), 1);
    // 2^31 + 40 * 256 + 6
    EXPECT_EQ(slurp(path), "; ZOX2 Meta tag: 2147493894\n"
                           "; Tune: 0.500000 Cutoff: 0.250000 Tempo: 133.500000 \n"
                           "c-3 1 0 1\n"
                           "c-4 1 0 0\n"
                           "d#4 1 1 0\n"
                           "g-3 0 0 0\n"
                           "b-2 1 0 0\n"
                           "c#4 1 1 1\n");
}

// How pitch and octave flags come back from text: the note value survives,
// its spelling is normalized.
TEST(PatternText, PitchAndOctaveRoundTripTable)
{
    // Reading maps octave 2 to down, 4 to up, and 5 and 6 to up with 12 or 24 added to the pitch.
    // So the note value pitch + 12 * (up - down) survives while its spelling changes: pitch 24
    // with no flags is written c-5 and read back as 12 with up.
    struct Case {
        int pitch, flags;        // as saved
        int wantPitch, wantFlags;  // as read back (octave bits only)
    } cases[] = {
        {0, 0, 0, 0},
        {12, 0, 0, kStepUp},            // c-4 reads as pitch 0 with up
        {3, kStepUp, 3, kStepUp},         // d#4 unchanged
        {7, kStepUp | kStepDown, 7, 0},   // both cancel, read as neither
        {0, kStepDown, 0, kStepDown},
        {12, kStepUp, 12, kStepUp},       // c-5: pitch 12 with up
        {12, kStepDown, 0, 0},            // note value 0 either way
        {24, 0, 12, kStepUp},             // c-5
        {23, kStepUp, 23, kStepUp},       // b-5
        {31, kStepUp, 31, kStepUp},       // g-6
        {31 + 32, kStepUp, 31, kStepUp},  // only the five bits the sequencer plays are written
    };
    for (const Case& c : cases) {
        Zuz303Pattern p;
        p.setLength(1);
        p.StoreNote(0, makeStep(c.pitch, c.flags | kStepGate));
        char* buf = nullptr;
        size_t size = 0;
        // open_memstream fills buf and size at fclose, which is why the text is read only after
        // it; buf is then the caller's to free.
        FILE* f = open_memstream(&buf, &size);
        ASSERT_EQ(p.Save(nullptr, f, nullptr), 1);
        std::fclose(f);
        const Zuz303Pattern q = loadText(std::string(buf, size));
        std::free(buf);
        SCOPED_TRACE("pitch " + std::to_string(c.pitch) + " flags " + std::to_string(c.flags));
        EXPECT_EQ(q.FetchNote(0).pitch, c.wantPitch);
        EXPECT_EQ(q.FetchNote(0).flags, c.wantFlags | kStepGate);
    }
}

TEST(PatternText, BlockWithMarkerStopsAfterItsLengthAndStreamContinues)
{
    // The marker's length of 8 makes Load stop after eight step lines, leaving the stream at the
    // ninth line for the next call.
    std::string text = "; ZOX2 Meta tag: 8\n";
    const char* names[] = {"c-", "c#", "d-", "d#", "e-", "f-", "f#", "g-", "g#", "a-"};
    for (const char* n : names)
        text += std::string(n) + "3 1 0 0\n";
    FILE* f = fmemopen((void*)text.data(), text.size(), "r");
    Zuz303Pattern a, b;
    ASSERT_EQ(a.Load(nullptr, f, nullptr), 1);
    EXPECT_EQ(a.getLength(), 8);
    EXPECT_EQ(a.FetchNote(7).pitch, 7);
    // The next block begins at the ninth line and runs to the end.
    b.setShuffle(12);
    // Without a marker, b's length becomes the two lines read before end of file.
    ASSERT_EQ(b.Load(nullptr, f, nullptr), 1);
    std::fclose(f);
    EXPECT_EQ(b.getLength(), 2);
    EXPECT_EQ(b.FetchNote(0).pitch, 8);
    EXPECT_EQ(b.FetchNote(1).pitch, 9);
    EXPECT_EQ(b.getShuffle(), 12) << "a block without a marker keeps shuffle";
}

TEST(PatternText, TolerantReadingOfHandEditedBlocks)
{
    // Upper-case names take the previous line's note; the first line's
    // unknown name gives c.
    Zuz303Pattern p = loadText("; ZOX2 Meta tag: 3\nC-3 1 0 0\nd-3 1 0 0\nD#3 0 1 1\n");
    EXPECT_EQ(p.FetchNote(0).pitch, 0);
    EXPECT_EQ(p.FetchNote(2).pitch, 2);
    // The third line's digits are gate 0, slide 1, accent 1, so that step has no gate.
    EXPECT_EQ(p.FetchNote(2).flags, kStepSlide | kStepAccent);

    // A damaged line ends the block: the good lines are kept, the rest of
    // the pattern keeps its steps.
    Zuz303Pattern start;
    start.StoreNote(2, makeStep(9, kStepAccent));
    // "g-3 1" lacks two digits and ends the block after two good lines, so the length is 2 and
    // step 2 keeps start's pitch 9. The f-2 line gives down with gate and slide.
    p = loadText("; ZOX2 Meta tag: 16\ne-3 1 0 0\nf-2 1 1 0\ng-3 1\na-3 1 0 0\n", start);
    EXPECT_EQ(p.getLength(), 2);
    EXPECT_EQ(p.FetchNote(1).flags, kStepGate | kStepDown | kStepSlide);
    EXPECT_EQ(p.FetchNote(2).pitch, 9);

    // A marker without good lines still gives a pattern of one step.
    p = loadText("; ZOX2 Meta tag: 16\nnot a step\n");
    EXPECT_EQ(p.getLength(), 1);

    // Marker length above 64: the block reads to the end, keeping 64 steps.
    std::string text = "; ZOX2 Meta tag: 100\n";
    for (int i = 0; i < 70; ++i)
        text += (i == 65 ? "a-3 1 0 0\n" : "c-3 1 0 0\n");
    p = loadText(text);
    EXPECT_EQ(p.getLength(), 64);
    EXPECT_EQ(p.FetchNote(63).pitch, 0);

    // Octave digits 5 and 6 add octaves; flag characters must be digits.
    p = loadText("; ZOX2 Meta tag: 2\nd-5 1 0 0\nd-6 3 0 0\n");
    EXPECT_EQ(p.FetchNote(0).pitch, 14);
    EXPECT_EQ(p.FetchNote(1).pitch, 26);
    EXPECT_EQ(p.FetchNote(1).flags, kStepGate | kStepUp) << "gate takes the low bit of its digit";
    // A bad second line gives a length of 1, even though the marker asked for 16.
    p = loadText("; ZOX2 Meta tag: 16\nc-3 1 0 0\ngarbage\n");
    EXPECT_EQ(p.getLength(), 1);
}

TEST(PatternText, MarkerWordIsCheckedBeforeItReachesThePattern)
{
    struct Case {
        const char* marker;
        int shuffle, triplet;
    } cases[] = {
        {"; ZOX2 Meta tag: 2147493904\n", 40, 1},               // 2^31 + 40*256 + 16
        {"; ZOX2 Meta tag: 65296\n", 127, 0},                   // shuffle 255 would swing past a whole step
        {"; ZOX2 Meta tag: 2147483408\n", 127, 0},              // bits 16..30 dropped, shuffle 255 clamped
        {"; ZOX2 Meta tag: 99999999999999\n", 7, 0},            // does not fit: marker ignored
        {"; comment without a number\n", 7, 0},
    };
    // In every case the single step line sets the length to 1, and bits 16 to 30 and bit 7 must
    // never reach the stored flags.
    for (const Case& c : cases) {
        Zuz303Pattern start;
        start.setShuffle(7);
        // start's shuffle of 7 is what a rejected or missing marker leaves in place.
        const Zuz303Pattern p = loadText(std::string(c.marker) + "c-3 1 0 0\n", start);
        SCOPED_TRACE(c.marker);
        EXPECT_EQ(p.getShuffle(), c.shuffle);
        EXPECT_EQ(p.getTriplet(), c.triplet);
        EXPECT_EQ(p.getPatternFlags() & 0x7FFF0080u, 0u);
        EXPECT_EQ(p.getLength(), 1);
    }
}

TEST(PatternText, PitchTextHelpers)
{
    struct Get {
        int pitch, flags;
        const char* text;
    } gets[] = {{0, 0, "C-3"}, {1, kStepUp, "C#4"}, {11, kStepDown, "B-2"}, {12, 0, "C-4"},
                {12, kStepUp, "C-5"}, {5, kStepUp | kStepDown, "F-3"}};
    // getPitchText writes three characters and a terminator, hence char[4]; up and down together
    // print octave 3.
    for (const Get& g : gets) {
        char text[4];
        makeStep(g.pitch, g.flags).getPitchText(text);
        EXPECT_STREQ(text, g.text);
    }

    struct Set {
        const char* text;
        int result, pitch, flags;  // start step: pitch 9, gate + up
    } sets[] = {
        {"C-3", 1, 0, kStepGate},
        {"c#4", 1, 1, kStepGate | kStepUp},
        {"D-2", 1, 2, kStepGate | kStepDown},
        {"e-5", 1, 16, kStepGate | kStepUp},
        {"F#6", 1, 30, kStepGate | kStepUp},
        {"G-x", 1, 7, kStepGate | kStepUp},  // no octave digit: flags untouched
        {"Cb3", 0, 9, kStepGate | kStepUp},  // second character must match exactly
        {"H-3", 0, 9, kStepGate | kStepUp},
        {"", 0, 9, kStepGate | kStepUp},
    };
    // Each case starts from pitch 9 with gate and up. A failed parse returns 0 and leaves the step
    // as it was, while e-5 gives 4 + 12 = 16 and F#6 gives 6 + 24 = 30, both with up.
    for (const Set& s : sets) {
        step_t st = makeStep(9, kStepGate | kStepUp);
        SCOPED_TRACE(s.text);
        EXPECT_EQ(st.setPitchText(s.text), s.result);
        EXPECT_EQ(st.pitch, s.pitch);
        EXPECT_EQ(st.flags, s.flags);
    }
}

TEST(PatternText, MetaLineParsing)
{
    Zuz303PatternMetaData meta;
    // Names are tokens ending in a colon, each taking the token after it as its value. Bogus: is
    // no tag, so it is dropped, and setValue on it returns 0.
    meta.Parse("\tTune: 0.25  Cutoff: 0.75 Bogus: 1 Drive: x Envmod:");
    float v = 0;
    EXPECT_TRUE(meta.getValue("Tune:", v));
    EXPECT_FLOAT_EQ(v, 0.25f);
    EXPECT_TRUE(meta.getValue("Cutoff:", v));
    EXPECT_FLOAT_EQ(v, 0.75f);
    EXPECT_TRUE(meta.getValue("Drive:", v)) << "a value that is not a number reads as 0";
    EXPECT_FLOAT_EQ(v, 0.f);
    EXPECT_FALSE(meta.getValue("Envmod:", v)) << "a last name without a value is not applied";
    EXPECT_FALSE(meta.getValue("tune:", v)) << "names compare case-sensitively";
    EXPECT_EQ(meta.setValue("Bogus:", 1.f), 0);

    // The marker comment pairs up as names that are not tags: nothing set.
    Zuz303PatternMetaData marker;
    marker.Parse(" ZOX2 Meta tag: 16");
    for (int i = 0; i < meta_tag_count; ++i)
        EXPECT_FALSE(marker.isTagSet(i));

    // Numbers that are no knob position or tempo are not kept.
    Zuz303PatternMetaData odd;
    odd.Parse("Tune: nan Cutoff: inf Resonance: 1e30 Decay: 0.5");
    EXPECT_FALSE(odd.getValue("Tune:", v));
    EXPECT_FALSE(odd.getValue("Cutoff:", v));
    EXPECT_FALSE(odd.getValue("Resonance:", v));
    EXPECT_TRUE(odd.getValue("Decay:", v));

    // Load clears the snapshot, then every comment line goes to Parse.
    Zuz303PatternMetaData loaded;
    loaded.setValue("Volume:", 0.1f);
    loadText("; ZOX2 Meta tag: 1\n; Accent: 0.5 Tempo: 140\nc-3 1 0 0\n", Zuz303Pattern(), &loaded);
    EXPECT_FALSE(loaded.getValue("Volume:", v));
    EXPECT_TRUE(loaded.getValue("Tempo:", v));
    EXPECT_FLOAT_EQ(v, 140.f);
}

// Random patterns go into a bank and then into a fresh engine. Random flags up to 255 include tie
// and mark bits, which are not written, and steps past each length must keep what the fresh engine
// held.
TEST_F(PatternFiles, BankRoundTripIntoAFreshEngine)
{
    std::mt19937 rng(1234);
    Zuz303Pattern* src = engine->getPatternsPtr();
    for (int n = 0; n < kNumPatterns; ++n) {
        Zuz303Pattern& p = src[n];
        p.setLength(1 + (int)(rng() % 64));
        p.setShuffle((int)(rng() % 128));
        p.setTriplet((int)(rng() % 2));
        for (int i = 0; i < 64; ++i)
            p.StoreNote(i, makeStep((int)(rng() % 13), (int)(rng() % 256)));
    }
    const std::string path = data.file("bank.pat");
    ASSERT_EQ(engine->exportPatterns(path.c_str()), 1);

    TestHost host2;
    auto fresh = makeEngine(host2);
    // The fresh engine's patterns are copied before the import, because the steps the bank does
    // not reach must still hold these values afterwards.
    std::vector<Zuz303Pattern> before(fresh->getPatternsPtr(), fresh->getPatternsPtr() + kNumPatterns);
    ASSERT_EQ(fresh->importPatterns(path.c_str()), 1);
    for (int n = 0; n < kNumPatterns; ++n) {
        const Zuz303Pattern& a = src[n];
        const Zuz303Pattern& b = fresh->getPatternsPtr()[n];
        SCOPED_TRACE("pattern " + std::to_string(n));
        ASSERT_EQ(b.getPatternFlags(), a.getPatternFlags());
        for (int i = 0; i < 64; ++i) {
            const step_t x = a.FetchNote(i);
            const step_t y = b.FetchNote(i);
            if (i >= a.getLength()) {
                ASSERT_EQ(y.pitch, before[n].FetchNote(i).pitch);
                ASSERT_EQ(y.flags, before[n].FetchNote(i).flags);
                continue;
            }
            // Pitch 12 reads back as 0 with up; up and down together as neither.
            const int note = x.pitch + 12 * (x.isUp() - x.isDown());
            ASSERT_EQ(y.pitch + 12 * (y.isUp() - y.isDown()), note);
            ASSERT_FALSE(y.isUp() && y.isDown());
            ASSERT_EQ(y.flags & (kStepGate | kStepSlide | kStepAccent), x.flags & (kStepGate | kStepSlide | kStepAccent));
            ASSERT_EQ(y.flags & (kStepTie | kStepRestMark | kStepNoteMark), 0);
        }
    }
    // Exporting what was read gives the same file.
    const std::string again = data.file("again.pat");
    ASSERT_EQ(fresh->exportPatterns(again.c_str()), 1);
    EXPECT_EQ(slurp(again), slurp(path));
}

TEST_F(PatternFiles, BankReadingLimitsAndFailures)
{
    Zuz303Pattern* p = engine->getPatternsPtr();
    std::vector<Zuz303Pattern> before(p, p + kNumPatterns);

    // A file that cannot be opened changes nothing.
    // Nor can a folder.
    EXPECT_EQ(engine->importPatterns(data.file("missing.pat").c_str()), 0);
    // Each reader returns 0 for a missing file or a folder path, and memcmp then checks that no
    // pattern byte changed.
    EXPECT_EQ(engine->importPatterns(data.path().c_str()), 0);
    EXPECT_EQ(engine->loadPatch(0, data.path().c_str()), 0);
    EXPECT_EQ(engine->loadParameters(data.path().c_str()), 0);
    EXPECT_EQ(engine->importPhoscyonPatterns(data.path().c_str()), 0);
    EXPECT_EQ(std::memcmp(p, before.data(), sizeof(Zuz303Pattern) * kNumPatterns), 0);

    // Something that is no pattern text at all changes nothing either.
    spit(data.file("junk.pat"), "\x01\x02 this is not a bank\n");
    // A file that opens but holds no block returns 1, yet leaves every pattern as it was.
    EXPECT_EQ(engine->importPatterns(data.file("junk.pat").c_str()), 1);
    EXPECT_EQ(std::memcmp(p, before.data(), sizeof(Zuz303Pattern) * kNumPatterns), 0);

    // 130 blocks: only the first 128 are read.
    std::string text;
    for (int n = 0; n < 130; ++n) {
        // Block n has length n % 64 + 1, both in its marker and as that many lines, so each
        // pattern's length shows which block reached it.
        text += "; ZOX2 Meta tag: " + std::to_string(n % 64 + 1) + "\n";
        for (int i = 0; i <= n % 64; ++i)
            text += "e-3 1 0 0\n";
    }
    spit(data.file("many.pat"), text);
    ASSERT_EQ(engine->importPatterns(data.file("many.pat").c_str()), 1);
    for (int n = 0; n < kNumPatterns; ++n)
        ASSERT_EQ(p[n].getLength(), n % 64 + 1);

    // A damaged line ends its block with the good line kept; the next block
    // still loads and the patterns after the file's end stay.
    const Zuz303Pattern third = p[2];
    // The damaged line ends block one at one step, a d, pitch 2. The next marker starts pattern 1
    // with e and f, f being pitch 5. The file ends there, so p[2] keeps every byte.
    spit(data.file("damaged.pat"), "; ZOX2 Meta tag: 3\nd-3 1 0 0\nbroken\n; ZOX2 Meta tag: 2\ne-3 1 0 0\nf-3 1 0 0\n");
    ASSERT_EQ(engine->importPatterns(data.file("damaged.pat").c_str()), 1);
    EXPECT_EQ(p[0].getLength(), 1);
    EXPECT_EQ(p[0].FetchNote(0).pitch, 2);
    EXPECT_EQ(p[1].getLength(), 2);
    EXPECT_EQ(p[1].FetchNote(1).pitch, 5);
    EXPECT_EQ(std::memcmp(&p[2], &third, sizeof(third)), 0);
}

// Saves pattern 5 with its knob file, checks the knob file's text and loads both into slot 9 of a
// fresh engine. It then saves with a meta line and checks that the snapshot alone restores the
// knobs and the tempo.
TEST_F(PatternFiles, SinglePatternWithKnobFileAndSnapshot)
{
    Zuz303& e = *engine;
    Zuz303Pattern& p = e.getPatternsPtr()[5];
    p.setLength(3);
    p.setShuffle(33);
    p.StoreNote(0, makeStep(4, kStepGate | kStepAccent));
    p.StoreNote(1, makeStep(9, kStepGate | kStepSlide | kStepDown));
    p.StoreNote(2, makeStep(0, 0));
    const float knobs[kNumParams] = {0.5f, 0.3f, 0.8f, 0.6f, 0.45f, 0.7f, 0.2f, 0.15f, 0.9f, 0.42f, 1.f, 0.5f, 0.25f};
    for (int i = 0; i < kNumParams; ++i)
        e.setParameter(i, knobs[i]);

    // The folder name holds a dot and the file name a space, so the knob path must come from the
    // file name's extension only.
    std::filesystem::create_directories(data.file("my.folder"));
    const std::string path = data.file("my.folder/bass line.pat");
    ASSERT_EQ(e.savePatch(5, path.c_str()), 1);
    EXPECT_TRUE(data.exists("my.folder/bass line.param"));
    // One line per parameter in index order, each value with six decimals; parameter 9 is written
    // with an empty name.
    EXPECT_EQ(slurp(data.file("my.folder/bass line.param")), "\"Tune\" = 0.500000\n"
                                                             "\"Cutoff\" = 0.300000\n"
                                                             "\"Resonance\" = 0.800000\n"
                                                             "\"Envmod\" = 0.600000\n"
                                                             "\"Decay\" = 0.450000\n"
                                                             "\"Accent\" = 0.700000\n"
                                                             "\"Drive\" = 0.200000\n"
                                                             "\"Distortion\" = 0.150000\n"
                                                             "\"Volume\" = 0.900000\n"
                                                             "\"\" = 0.420000\n"
                                                             "\"Waveform\" = 1.000000\n"
                                                             "\"Distortion Type\" = 0.500000\n"
                                                             "\"Highpass Filter\" = 0.250000\n");

    TestHost host2;
    auto fresh = makeEngine(host2);
    ASSERT_EQ(fresh->loadPatch(9, path.c_str()), 1);
    const Zuz303Pattern& q = fresh->getPatternsPtr()[9];
    EXPECT_EQ(q.getPatternFlags(), p.getPatternFlags());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(q.FetchNote(i).pitch, p.FetchNote(i).pitch);
        EXPECT_EQ(q.FetchNote(i).flags, p.FetchNote(i).flags);
    }
    for (int i = 0; i < kNumParams; ++i)
        EXPECT_FLOAT_EQ(fresh->getParameter(i), knobs[i]) << "parameter " << i;

    // Meta line: captured, saved with the block, loaded and applied.
    e.setTempo(137.0);
    e.setPatternMetaData();
    const std::string withMeta = data.file("meta.pat");
    ASSERT_EQ(p.Save(withMeta.c_str(), nullptr, e.getPatternMetaDataPtr()), 1);
    for (int i = 0; i < kNumParams; ++i)
        fresh->setParameter(i, 0.f);
    ASSERT_EQ(fresh->loadPatch(0, withMeta.c_str()), 1);  // no meta.param beside it
    // With no knob file beside meta.pat, the knobs stay at 0 until getPatternMetaData applies the
    // snapshot.
    EXPECT_FLOAT_EQ(fresh->getParameter(kParamCutoff), 0.f);
    fresh->getPatternMetaData();
    for (int i = 0; i < kNumParams; ++i) {
        if (i != kParamTempo) {  // parameter 9 has no tag
            EXPECT_FLOAT_EQ(fresh->getParameter(i), knobs[i]) << "parameter " << i;
        }
    }
    EXPECT_DOUBLE_EQ(fresh->getTempo(), 137.0);
    float v = 0;
    EXPECT_FALSE(fresh->getPatternMetaDataPtr()->getValue("Version:", v));
}

// With loadParameters off, getPatternMetaData changes neither knobs nor tempo. With it on, the
// knobs are applied, the tempo is kept under host sync, and an unreachable tempo such as 5000 is
// skipped.
TEST_F(PatternFiles, SnapshotIsAppliedOnlyAsTheSettingsSay)
{
    Zuz303& e = *engine;
    Zuz303PatternMetaData& meta = *e.getPatternMetaDataPtr();
    meta.Clear();
    meta.setValue("Waveform:", 1.f);
    meta.setValue("Drive:", 0.6f);
    meta.setValue("Tempo:", 150.f);
    const float drive = e.getParameter(kParamDrive);
    const double tempo = e.getTempo();

    Zuz303Probe::settings(e).loadParameters = 0;
    e.getPatternMetaData();
    EXPECT_FLOAT_EQ(e.getParameter(kParamDrive), drive);
    EXPECT_DOUBLE_EQ(e.getTempo(), tempo);

    Zuz303Probe::settings(e).loadParameters = 1;
    e.setSyncMode(kSyncHost);
    e.getPatternMetaData();
    EXPECT_FLOAT_EQ(e.getParameter(kParamDrive), 0.6f);
    EXPECT_FLOAT_EQ(e.getParameter(kParamWaveform), 1.f);
    EXPECT_DOUBLE_EQ(e.getTempo(), tempo) << "host sync keeps the host's tempo";

    e.setSyncMode(kSyncInternal);
    meta.setValue("Tempo:", 5000.f);
    e.getPatternMetaData();
    EXPECT_DOUBLE_EQ(e.getTempo(), tempo) << "a tempo no sequencer can run is not applied";
    meta.setValue("Tempo:", 150.f);
    e.getPatternMetaData();
    EXPECT_DOUBLE_EQ(e.getTempo(), 150.0);

    // loadPatch with LoadParameters off leaves the knobs, even with a .param beside it.
    ASSERT_EQ(e.savePatch(0, data.file("p.pat").c_str()), 1);
    e.setParameter(kParamCutoff, 0.9f);
    Zuz303Probe::settings(e).loadParameters = 0;
    ASSERT_EQ(e.loadPatch(0, data.file("p.pat").c_str()), 1);
    EXPECT_FLOAT_EQ(e.getParameter(kParamCutoff), 0.9f);
}

// Only the last path component's extension is replaced. Dots in folder names and earlier dots in
// the file name stay, a name without one gets .param added, and an empty path gives .param.
TEST(KnobFiles, ParameterPathReplacesOnlyTheFileNamesExtension)
{
    struct Case {
        const char* path;
        const char* param;
    } cases[] = {
        {"/x/bass.pat", "/x/bass.param"},
        {"/x/bass", "/x/bass.param"},
        {"/home/a.b/bass", "/home/a.b/bass.param"},
        {"/home/a.b/bass.pat", "/home/a.b/bass.param"},
        {"bass.v2.pat", "bass.v2.param"},
        {"", ".param"},
    };
    for (const Case& c : cases) {
        char out[256];
        Zuz303::makeParameterPath(out, sizeof(out), c.path);
        EXPECT_STREQ(out, c.param);
    }
    char tiny[8];
    // "/x/bass.param" needs 14 bytes with its terminator, more than 8, so the output is the empty
    // string.
    Zuz303::makeParameterPath(tiny, sizeof(tiny), "/x/bass.pat");
    EXPECT_STREQ(tiny, "") << "a path that does not fit gives none";
}

TEST_F(PatternFiles, CurrentPatchFileNameIsCut)
{
    // The default name is the data folder's Patterns/ subfolder; a 300-character name is kept as
    // its first 255 characters.
    EXPECT_EQ(std::string(engine->getCurrentPatchFilename()), data.path() + "Patterns/");
    const std::string longPath(300, 'x');
    engine->setCurrentPatchFilename(longPath.c_str());
    EXPECT_EQ(std::string(engine->getCurrentPatchFilename()), longPath.substr(0, 255));
}

TEST_F(PatternFiles, KnobFileReadingIsTolerant)
{
    Zuz303& e = *engine;
    const float cutoff = e.getParameter(kParamCutoff);
    // Resonance and the empty name apply, Unknown and the unquoted Decay are ignored, nan and a
    // missing value leave Cutoff as it was, a line with no spaces and \r\n is accepted, and 7 is
    // clamped to 1.
    spit(data.file("k.param"), "\"Resonance\" = 0.75\n"
                               "\"\" = 0.3\n"
                               "\"Unknown\" = 0.5\n"
                               "Decay = 0.9\n"
                               "\"Cutoff\" = nan\n"
                               "\"Cutoff\"\n"
                               "\"Envmod\"=0.125\r\n"
                               "\"Volume\" = 7\n"
                               "\"Accent = 0.5\n");
    ASSERT_EQ(e.loadParameters(data.file("k.param").c_str()), 1);
    EXPECT_FLOAT_EQ(e.getParameter(kParamResonance), 0.75f);
    EXPECT_FLOAT_EQ(e.getParameter(kParamTempo), 0.3f) << "the empty name is parameter 9";
    EXPECT_FLOAT_EQ(e.getParameter(kParamCutoff), cutoff);
    EXPECT_FLOAT_EQ(e.getParameter(kParamEnvmod), 0.125f);
    EXPECT_FLOAT_EQ(e.getParameter(kParamVolume), 1.f);
    EXPECT_NE(e.getParameter(kParamDecay), 0.9f);
    EXPECT_EQ(e.loadParameters(data.file("none.param").c_str()), 0);
}

namespace {
// A comma-decimal locale for this process, built into a temporary folder
// when the system has none installed. Empty when that is not possible.
std::string commaLocale(const std::string& dir)
{
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_ALL, name))
            return name;
    const std::string cmd = "localedef -i de_DE -f UTF-8 '" + dir + "de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0)
        return "";
    setenv("LOCPATH", dir.c_str(), 1);
    return std::setlocale(LC_ALL, "de_DE.UTF-8") ? "de_DE.UTF-8" : "";
}
}  // namespace

TEST_F(PatternFiles, NumbersIgnoreTheProcessLocale)
{
    TempDataFolder loc;
    const std::string name = commaLocale(loc.path());
    if (name.empty())
        GTEST_SKIP() << "no comma-decimal locale available";
    // snprintf checks that the locale really prints 0,5 before anything is saved; otherwise the
    // test would prove nothing.
    char probe[32];
    std::snprintf(probe, sizeof(probe), "%.1f", 0.5);
    const bool comma = std::string(probe) == "0,5";
    engine->setParameter(kParamCutoff, 0.25f);
    const bool saved = engine->saveParameters(data.file("l.param").c_str()) == 1;
    engine->setParameter(kParamCutoff, 0.f);
    const bool loaded = engine->loadParameters(data.file("l.param").c_str()) == 1;
    Zuz303PatternMetaData meta;
    meta.Parse("Decay: 0.75");
    // The C locale and LOCPATH are restored before the first ASSERT, so a failing check cannot
    // leave later tests in the comma locale.
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
    ASSERT_TRUE(comma) << name;
    ASSERT_TRUE(saved && loaded);
    // The file must hold a point decimal and read back as 0.25, and Parse must read 0.75 despite
    // the comma locale.
    EXPECT_NE(slurp(data.file("l.param")).find("\"Cutoff\" = 0.250000\n"), std::string::npos);
    EXPECT_FLOAT_EQ(engine->getParameter(kParamCutoff), 0.25f);
    float v = 0;
    EXPECT_TRUE(meta.getValue("Decay:", v));
    EXPECT_FLOAT_EQ(v, 0.75f);
}

// A save that fails part-way leaves the previous file as it was.
TEST_F(PatternFiles, FailedSaveKeepsThePreviousFile)
{
    const std::string path = data.file("bank.pat");
    spit(path, "previous contents\n");
    EXPECT_EQ(engine->exportPatterns(data.file("no/such/folder/bank.pat").c_str()), 0);

    // A file size limit far below a bank makes the writes fail half-way.
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    // 512 bytes holds the 18-byte old file, a single pattern and its knob file, but not a whole
    // bank.
    small.rlim_cur = 512;
    // A write past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default; ignoring it
    // makes the write fail with an error instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int bank = engine->exportPatterns(path.c_str());
    const int patch = engine->savePatch(0, data.file("small.pat").c_str());
    // The old limit and handler go back before any check, so a failing expectation leaves the rest
    // of the run unrestricted.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(bank, 0);
    EXPECT_EQ(patch, 1) << "a single pattern and its knob file fit";
    EXPECT_EQ(slurp(path), "previous contents\n");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(data.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // Exactly three names: the failed export left bank.pat as it was and nothing else behind.
    EXPECT_EQ(names, (std::vector<std::string>{"bank.pat", "small.param", "small.pat"})) << "no temporary file is left";
}

// A pattern and its knob file are saved as a pair: when either cannot be
// written, savePatch fails and the old pattern stays as it was (or none comes).
TEST_F(PatternFiles, SavePatchFailsWholeWhenEitherFileFails)
{
    // Each case makes a folder where one file of the pair would go. The folder listing must be the
    // same before and after, and in the first case the old pattern text must survive.
    const struct {
        const char* name;
        const char* stem;
        const char* blocked;  // made a folder, so that it cannot be written
        bool oldPattern;
    } cases[] = {
        {"knob file blocked, old pattern", "a", "a.param", true},
        {"knob file blocked, no old pattern", "b", "b.param", false},
        {"pattern file blocked", "c", "c.pat", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pat = std::string(c.stem) + ".pat";
        if (c.oldPattern)
            data.write(pat, "old pattern\n");
        std::filesystem::create_directory(data.file(c.blocked));
        // The listing is taken after the blocking folder and the earlier cases' files exist, so
        // only what this savePatch call adds would show.
        const std::vector<std::string> before = folderEntries(data.path());
        EXPECT_EQ(engine->savePatch(0, data.file(pat).c_str()), 0);
        EXPECT_EQ(folderEntries(data.path()), before) << "no file of the pair written, no temporary file left";
        if (c.oldPattern) {
            EXPECT_EQ(data.read(pat), "old pattern\n");
        }
    }
}
