// Rebirth RB-338 songs: the IFF walk, its failure handling, and the units
// converted into patterns and knobs.
#include "testsupport.h"

#include "rbsfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {
using Bytes = std::vector<unsigned char>;

// Appends v most significant byte first, as IFF size fields are stored; for example 1097 (0x449)
// becomes 00 00 04 49.
void put32(Bytes& b, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        b.push_back((unsigned char)(v >> s));
}

// id, big-endian size, payload, pad byte when the size is odd.
Bytes chunk(const char* id, const Bytes& payload, int64_t claimedSize = -1)
{
    // The four id bytes come first; a non-negative claimedSize replaces the real payload size in
    // the header while the payload is still written in full, so tests can build chunks whose size
    // field lies.
    Bytes b(id, id + 4);
    put32(b, claimedSize < 0 ? (uint32_t)payload.size() : (uint32_t)claimedSize);
    b.insert(b.end(), payload.begin(), payload.end());
    // The pad byte is not counted in the size field; a 1097-byte unit therefore takes 8 + 1097 + 1
    // = 1106 bytes.
    if (payload.size() & 1)
        b.push_back(0);
    return b;
}

// Builds a container chunk whose payload is the four type bytes followed by each child's complete
// bytes, so its size is 4 plus the children; for example children of 12 and 1106 bytes give a size
// of 1122.
Bytes cat(const char* type, const std::vector<Bytes>& children)
{
    Bytes payload(type, type + 4);
    for (const Bytes& c : children)
        payload.insert(payload.end(), c.begin(), c.end());
    return chunk("CAT ", payload);
}

struct Step {
    int pitch, flags;
};

// One unit record laid out byte by byte: header, then 32 patterns of 34 bytes.
Bytes unit(int selected, const int (&knobs)[6], int waveform, int seed)
{
    // The record is 9 header bytes plus 32 patterns of 34 bytes (1097 in all): byte 1 is the
    // selected pattern, bytes 2..7 the six knobs and byte 8 the waveform. seed shifts the contents
    // so different units can be told apart.
    Bytes u(1097, 0);
    u[0] = 0xEE;  // not read
    u[1] = (unsigned char)selected;
    for (int k = 0; k < 6; ++k)
        u[2 + k] = (unsigned char)knobs[k];
    u[8] = (unsigned char)waveform;
    for (int p = 0; p < 32; ++p) {
        unsigned char* r = &u[9 + 34 * p];
        r[0] = 0xEE;
        // Lengths stay within 1..16; for example pattern 3 with seed 0 gets 4.
        r[1] = (unsigned char)(1 + (p + seed) % 16);
        for (int j = 0; j < 16; ++j) {
            // Pitches fall in 0..12, below the cap of 31, and flags are masked to the five low
            // bits that the step flags use.
            r[2 + 2 * j] = (unsigned char)((p + j + seed) % 13);
            r[3 + 2 * j] = (unsigned char)((p * 7 + j * 3 + seed) & 0x1F);
        }
    }
    return u;
}

// The step pair's offset is the pattern base plus 2 plus 2 per step; pattern 0, step 5 lands on
// bytes 21 and 22.
void setRecordStep(Bytes& u, int pattern, int step, int pitch, int flags)
{
    u[9 + 34 * pattern + 2 + 2 * step] = (unsigned char)pitch;
    u[9 + 34 * pattern + 3 + 2 * step] = (unsigned char)flags;
}

void spit(const std::string& path, const Bytes& b)
{
    // The stream is truncating and binary, and it closes when the function returns, so the file is
    // complete before the importer opens it.
    std::ofstream out(path, std::ios::binary);
    out.write((const char*)b.data(), (std::streamsize)b.size());
}

const int kKnobsA[6] = {0, 32, 64, 96, 127, 10};
const int kKnobsB[6] = {1, 2, 3, 4, 5, 6};

struct Song {
    Bytes bytes;
    Bytes unitA, unitB;
    size_t unitAEnd = 0, unitBEnd = 0;  // file offsets just past each unit's data
};

// A song with two units, one of them in a nested container, odd-sized
// chunks around them, a damaged "303 " chunk and a third unit that is ignored.
Song makeSong()
{
    Song s;
    s.unitA = unit(5, kKnobsA, 1, 0);
    setRecordStep(s.unitA, 0, 0, 0, 0);                                   // plain note
    setRecordStep(s.unitA, 0, 1, 7, kRbsStepSlide | kRbsStepAccent);
    setRecordStep(s.unitA, 0, 2, 12, kRbsStepUp);
    setRecordStep(s.unitA, 0, 3, 3, kRbsStepDown);
    setRecordStep(s.unitA, 0, 4, 9, kRbsStepRest);
    setRecordStep(s.unitA, 0, 5, 200, 0x1F);                              // every flag; pitch out of range
    // A length of 16 puts all six edited steps inside the converted range.
    s.unitA[9 + 1] = 16;                                                  // pattern 0: 16 steps
    // expectConverted clamps a length of 0 to 1 but converts no steps, because every step index is
    // at or past the record length.
    s.unitA[9 + 34 * 2 + 1] = 0;                                          // pattern 2: length 0
    // 20 is more than the 16 steps a record holds, so the length becomes 20 while steps 16..19
    // keep their earlier content.
    s.unitA[9 + 34 * 3 + 1] = 20;                                         // pattern 3: 20 steps
    s.unitB = unit(9, kKnobsB, 0, 5);

    const Bytes head = chunk("HEAD", {1, 2, 3});
    const Bytes a = chunk("303 ", s.unitA);
    const Bytes junk = chunk("xxxx", {9, 9, 9, 9, 9});
    const Bytes b = chunk("303 ", s.unitB);
    // Ten bytes are too few for a 1097-byte unit; the tests expect this chunk to contribute no
    // unit.
    const Bytes damaged = chunk("303 ", Bytes(10, 0x55));
    const Bytes c = chunk("303 ", unit(1, kKnobsB, 1, 9));
    // Unit B sits inside a nested container after an odd-sized chunk, so it is found only if the
    // walk descends and honours pad bytes.
    const Bytes inner = cat("SUB ", {junk, b});
    s.bytes = cat("RB40", {head, a, inner, damaged, c});
    // Offsets: outer header 12, HEAD 12, then unit A's header 8.
    s.unitAEnd = 12 + head.size() + 8 + 1097;
    // With a at 1106 bytes, the inner header at 12 and junk at 8 + 5 + 1 = 14, unit B ends at 12 +
    // 12 + 1106 + 12 + 14 + 8 + 1097 = 2261.
    s.unitBEnd = 12 + head.size() + a.size() + 12 + junk.size() + 8 + 1097;
    return s;
}

struct Rebirth : ::testing::Test {
    TempDataFolder data;
    TestHost host;
    // Members are initialized in declaration order, so host exists before makeEngine receives it,
    // and data exists before path asks it for a file name.
    std::unique_ptr<Zuz303> engine = makeEngine(host);
    std::string path = data.file("song.rbs");

    std::vector<Zuz303Pattern> snapshot() const
    {
        // Copies every pattern by value, so later comparisons see the state from before the
        // import.
        return std::vector<Zuz303Pattern>(engine->getPatternsPtr(), engine->getPatternsPtr() + kNumPatterns);
    }
};

// Checks one converted pattern: its length is clamped to 1..64, shuffle and triplet are unchanged,
// and only the steps below both 16 and the record length are rewritten, with pitch capped at 31
// and the flags mapped one by one.
void expectConverted(const Zuz303Pattern& p, const unsigned char* record, const Zuz303Pattern& before)
{
    const int length = record[1] < 1 ? 1 : (record[1] > 64 ? 64 : record[1]);
    ASSERT_EQ(p.getLength(), length);
    ASSERT_EQ(p.getShuffle(), before.getShuffle());
    ASSERT_EQ(p.getTriplet(), before.getTriplet());
    for (int j = 0; j < 64; ++j) {
        const step_t s = p.FetchNote(j);
        // A record holds only 16 steps, and steps at or past its length byte are not converted, so
        // both kinds must equal the snapshot.
        if (j >= 16 || j >= record[1]) {
            ASSERT_EQ(s.pitch, before.FetchNote(j).pitch) << j;
            ASSERT_EQ(s.flags, before.FetchNote(j).flags) << j;
            continue;
        }
        const int pitch = record[2 + 2 * j], f = record[3 + 2 * j];
        ASSERT_EQ(s.pitch, pitch > 31 ? 31 : pitch);
        int want = 0;
        want |= (f & kRbsStepAccent) ? kStepAccent : 0;
        want |= (f & kRbsStepSlide) ? kStepSlide : 0;
        // Gate is the inverse of rest: flags 0 give kStepGate alone, while 0x1F gives accent,
        // slide, up and down with no gate.
        want |= (f & kRbsStepRest) ? 0 : kStepGate;
        want |= (f & kRbsStepUp) ? kStepUp : 0;
        want |= (f & kRbsStepDown) ? kStepDown : 0;
        ASSERT_EQ(s.flags, want) << j;
    }
}
}  // namespace

TEST_F(Rebirth, TwoUnitsBecomePatternsAndKnobs)
{
    const Song song = makeSong();
    spit(path, song.bytes);
    rbs303_t units[2];
    // The importer returns the number of whole units and copies each record byte for byte; the
    // third unit c is not counted.
    ASSERT_EQ(import_rbs(path.c_str(), units), 2);
    EXPECT_EQ(std::memcmp(&units[0], song.unitA.data(), 1097), 0);
    EXPECT_EQ(std::memcmp(&units[1], song.unitB.data(), 1097), 0);

    Zuz303Pattern* p = engine->getPatternsPtr();
    // Non-default shuffle, triplet and tie steps let expectConverted show that the import leaves
    // them alone.
    p[0].setShuffle(50);
    p[0].setTriplet(1);
    for (int j = 0; j < 64; ++j)
        p[3].StoreNote(j, step_t{(uint8_t)(j % 13), kStepTie});
    const auto before = snapshot();

    // Only the first unit sets the knobs, each byte divided by 127 (64 gives about 0.504); its
    // waveform byte 1 gives 1.0, and its selected byte 5 becomes the current pattern.
    ASSERT_EQ(engine->importForeignPatterns(path.c_str()), 1);
    for (int k = 0; k < 6; ++k)
        EXPECT_FLOAT_EQ(engine->getParameter(k), kKnobsA[k] / 127.f) << k;
    EXPECT_FLOAT_EQ(engine->getParameter(kParamWaveform), 1.f);
    EXPECT_EQ(engine->getCurrentPattern(), 5);
    for (int n = 0; n < 32; ++n) {
        SCOPED_TRACE(n);
        // Unit A fills patterns 0..31 and unit B fills 32..63.
        expectConverted(p[n], &song.unitA[9 + 34 * n], before[n]);
        expectConverted(p[32 + n], &song.unitB[9 + 34 * n], before[32 + n]);
    }
    // Patterns from 64 on are compared byte for byte with the snapshot.
    for (int n = 64; n < kNumPatterns; ++n)
        EXPECT_EQ(std::memcmp(&p[n], &before[n], sizeof(Zuz303Pattern)), 0) << n;

    // Spot checks against the steps written above.
    EXPECT_EQ(p[0].FetchNote(4).flags, 0) << "rest: no gate";
    EXPECT_EQ(p[0].FetchNote(5).flags, kStepAccent | kStepSlide | kStepUp | kStepDown);
    EXPECT_EQ(p[0].FetchNote(5).pitch, 31);
    EXPECT_EQ(p[2].getLength(), 1);
    EXPECT_EQ(p[3].getLength(), 20);
    EXPECT_EQ(p[3].FetchNote(17).flags, kStepTie) << "steps from 16 on keep their content";
}

// A single unit still sets the current pattern from its selected byte, here 40, and patterns 32
// onward must stay untouched.
TEST_F(Rebirth, OneUnitConvertsTheFirstThirtyTwoPatternsOnly)
{
    const Bytes a = unit(40, kKnobsA, 0, 3);
    spit(path, cat("RB40", {chunk("303 ", a)}));
    const auto before = snapshot();
    ASSERT_EQ(engine->importForeignPatterns(path.c_str()), 1);
    EXPECT_EQ(engine->getCurrentPattern(), 40);
    for (int n = 0; n < 32; ++n)
        expectConverted(engine->getPatternsPtr()[n], &a[9 + 34 * n], before[n]);
    for (int n = 32; n < kNumPatterns; ++n)
        EXPECT_EQ(std::memcmp(&engine->getPatternsPtr()[n], &before[n], sizeof(Zuz303Pattern)), 0) << n;
}

TEST_F(Rebirth, TruncatedSongsKeepOnlyWholeUnits)
{
    const Song song = makeSong();
    // Each boundary is tried on both sides, together with every 29th byte; a unit counts only once
    // all 1097 of its bytes are present, so a cut at 1128 yields 0 units and a cut at 1129 yields
    // 1.
    std::vector<size_t> cuts = {song.unitAEnd - 1, song.unitAEnd, song.unitBEnd - 1, song.unitBEnd};
    for (size_t cut = 0; cut < song.bytes.size(); cut += 29)
        cuts.push_back(cut);
    for (size_t cut : cuts) {
        spit(path, Bytes(song.bytes.begin(), song.bytes.begin() + (long)cut));
        rbs303_t units[2];
        const int want = (cut >= song.unitBEnd) ? 2 : (cut >= song.unitAEnd ? 1 : 0);
        ASSERT_EQ(import_rbs(path.c_str(), units), want) << "cut at " << cut;
    }

    // No unit: nothing changes, not even the knobs or the current pattern.
    spit(path, Bytes(song.bytes.begin(), song.bytes.begin() + (long)song.unitAEnd - 1));
    const auto before = snapshot();
    float knobs[kNumParams];
    for (int i = 0; i < kNumParams; ++i)
        knobs[i] = engine->getParameter(i);
    EXPECT_EQ(engine->importForeignPatterns(path.c_str()), 0);
    // A missing file also returns 0, and neither call may change patterns, knobs or the current
    // pattern of the fresh engine.
    EXPECT_EQ(engine->importForeignPatterns(data.file("missing.rbs").c_str()), 0);
    EXPECT_EQ(std::memcmp(engine->getPatternsPtr(), before.data(), sizeof(Zuz303Pattern) * kNumPatterns), 0);
    for (int i = 0; i < kNumParams; ++i)
        EXPECT_EQ(engine->getParameter(i), knobs[i]);
    EXPECT_EQ(engine->getCurrentPattern(), 0);
}

TEST_F(Rebirth, LyingSizesAndDeepNestingEndTheWalk)
{
    // The unit chunk stands at the top level with no container around it, which the walk also
    // accepts.
    const Bytes a = chunk("303 ", unit(2, kKnobsA, 0, 1));
    struct Case {
        const char* name;
        Bytes bytes;
        int units;
    } cases[] = {
        // A size that wraps a 32-bit position back onto the chunk itself.
        {"wrapping size", [&] { Bytes b = a; Bytes w = chunk("JUNK", {}, 0xFFFFFFF8u); b.insert(b.end(), w.begin(), w.end()); b.insert(b.end(), a.begin(), a.end()); return b; }(), 1},
        {"size -1", [&] { Bytes b = chunk("JUNK", {}, 0xFFFFFFFFu); b.insert(b.end(), a.begin(), a.end()); return b; }(), 0},
        {"container larger than the file", chunk("CAT ", Bytes{'R', 'B', '4', '0'}, 0x7FFFFFF0), 0},
        {"container too small for its type", [&] { Bytes b = chunk("CAT ", {}, 0); b.insert(b.end(), a.begin(), a.end()); return b; }(), 1},
        {"unit claiming its size past the end", Bytes(a.begin(), a.end() - 2), 0},
        {"empty file", Bytes(), 0},
        {"header only", Bytes{'3', '0', '3', ' '}, 0},
    };
    // Each case must yield exactly the units before the bad chunk: the wrapping size lands back on
    // its own chunk and must end the walk, a size of 0 on a container does not hide the unit after
    // it, and a truncated unit counts as none.
    for (const Case& c : cases) {
        spit(path, c.bytes);
        rbs303_t units[2];
        EXPECT_EQ(import_rbs(path.c_str(), units), c.units) << c.name;
    }

    // Containers nested ten thousand deep: the walk does not follow them all.
    const int depth = 10000;
    Bytes nested;
    for (int level = 0; level < depth; ++level) {
        // Sizes are honest at every level (the innermost is 4 + 1106 = 1110), so depth alone is
        // what stops the walk.
        const uint32_t size = (uint32_t)(4 + a.size() + 12 * (depth - 1 - level));
        const Bytes header = {'C', 'A', 'T', ' '};
        nested.insert(nested.end(), header.begin(), header.end());
        put32(nested, size);
        nested.insert(nested.end(), {'D', 'E', 'E', 'P'});
    }
    nested.insert(nested.end(), a.begin(), a.end());
    spit(path, nested);
    rbs303_t units[2];
    EXPECT_EQ(import_rbs(path.c_str(), units), 0);
    // A few levels, as real songs have, are followed.
    Bytes shallow = a;
    for (int depth = 0; depth < 3; ++depth)
        shallow = cat("DEEP", {shallow});
    spit(path, shallow);
    EXPECT_EQ(import_rbs(path.c_str(), units), 1);
}

TEST_F(Rebirth, SeededFuzzOfTheSongReader)
{
    const Song song = makeSong();
    // The fixed seed makes all 300 rounds repeatable; the same engine carries its state from one
    // round to the next.
    std::mt19937 rng(338);
    for (int round = 0; round < 300; ++round) {
        Bytes b = song.bytes;
        const int edits = 1 + (int)(rng() % 6);
        for (int e = 0; e < edits && !b.empty(); ++e) {
            const size_t at = rng() % b.size();
            switch (rng() % 4) {
            case 0:
                b[at] = (unsigned char)rng();
                break;
            case 1:  // a size field gets a random value
                for (int k = 0; k < 4 && at + k < b.size(); ++k)
                    b[at + k] = (unsigned char)rng();
                break;
            case 2:
                b.resize(at);
                break;
            default:
                // Inserts a copy of up to 63 bytes from the start of the buffer; the min keeps the
                // count within the buffer's size.
                b.insert(b.begin() + (long)at, b.begin(), b.begin() + (long)std::min<size_t>(b.size(), rng() % 64));
                break;
            }
        }
        spit(path, b);
        // The result is ignored: whatever the import does, the lengths, pitches and current
        // pattern must stay in range.
        engine->importForeignPatterns(path.c_str());
        for (int n = 0; n < kNumPatterns; ++n) {
            const Zuz303Pattern& p = engine->getPatternsPtr()[n];
            ASSERT_GE(p.getLength(), 1);
            ASSERT_LE(p.getLength(), 64);
            for (int j = 0; j < 64; ++j)
                ASSERT_LE(p.FetchNote(j).pitch, 31);
        }
        ASSERT_GE(engine->getCurrentPattern(), 0);
        ASSERT_LT(engine->getCurrentPattern(), kNumPatterns);
    }
}
