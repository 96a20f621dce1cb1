// The pattern record and its edits.
#include "zuz303pattern.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Pitch and flags are held as int so cases can be written as brace lists; make narrows them to
// uint8_t.
struct S {
    int pitch;
    int flags;
};

// The length is set before the steps are stored, so the steps list may run past the length to
// plant data beyond it.
Zuz303Pattern make(int length, const std::vector<S>& steps)
{
    Zuz303Pattern p;
    p.setLength(length);
    for (size_t i = 0; i < steps.size(); ++i)
        p.StoreNote((int)i, step_t{(uint8_t)steps[i].pitch, (uint8_t)steps[i].flags});
    return p;
}

// Checks only the first want.size() steps and leaves the rest unchecked.
void expectSteps(const Zuz303Pattern& p, const std::vector<S>& want, const char* what)
{
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(p.FetchNote(i).pitch, want[i].pitch) << what << " step " << i;
        EXPECT_EQ(p.FetchNote(i).flags, want[i].flags) << what << " step " << i;
    }
}

}  // namespace

TEST(Pattern, NewPatternAndLayout)
{
    Zuz303Pattern p;
    // A new pattern is 16 steps long with all 64 steps zero.
    EXPECT_EQ(p.getLength(), 16);
    EXPECT_EQ(p.GetLength(), 16);
    EXPECT_EQ(p.getShuffle(), 0);
    EXPECT_EQ(p.getTriplet(), 0);
    for (int i = 0; i < 64; ++i)
        EXPECT_TRUE(p.FetchNote(i).pitch == 0 && p.FetchNote(i).flags == 0);
    // Step i lives at bytes 4 + 2i (pitch) and 5 + 2i (flags).
    p.StoreNote(10, step_t{7, 0x11});
    // Step 10 sits at bytes 4 + 2 * 10 = 24 (pitch) and 25 (flags).
    const unsigned char* raw = reinterpret_cast<const unsigned char*>(&p);
    EXPECT_EQ(raw[24], 7);
    EXPECT_EQ(raw[25], 0x11);
    EXPECT_EQ(p.FetchNote(10).pitch, 7);
    EXPECT_EQ(p.FetchNote(10).flags, 0x11);
}

TEST(Pattern, FlagsWordFields)
{
    Zuz303Pattern p;
    p.setShuffle(60);
    p.setTriplet(1);
    p.setLength(40);
    EXPECT_EQ(p.getLength(), 40);
    EXPECT_EQ(p.getShuffle(), 60);
    EXPECT_EQ(p.getTriplet(), 1);
    // The flags word packs triplet into bit 31, shuffle into bits 8..15 and the length into the
    // low bits.
    EXPECT_EQ(p.getPatternFlags(), 0x80000000u | (60u << 8) | 40u);

    const struct {
        int in, want;
    } lengths[] = {{0, 1}, {-5, 1}, {1, 1}, {64, 64}, {65, 64}, {1000, 64}};
    for (const auto& c : lengths) {
        // Length is clamped to 1..64 without disturbing shuffle or triplet.
        p.setLength(c.in);
        EXPECT_EQ(p.getLength(), c.want) << c.in;
        EXPECT_EQ(p.getShuffle(), 60);
        EXPECT_EQ(p.getTriplet(), 1);
    }
    p.setShuffle(300);
    // Shuffle keeps only 8 bits, so 300 becomes 300 - 256 = 44.
    EXPECT_EQ(p.getShuffle(), 44);
    p.setTriplet(0);
    EXPECT_EQ(p.getTriplet(), 0);
    EXPECT_EQ(p.getShuffle(), 44);

    // A word taken whole from outside never leaves a length of 0 or above 64.
    p.setPatternFlags(0x80001200u);
    EXPECT_EQ(p.getLength(), 1);
    EXPECT_EQ(p.getShuffle(), 0x12);
    EXPECT_EQ(p.getTriplet(), 1);
    p.setPatternFlags(0x7F);
    EXPECT_EQ(p.getLength(), 64);
}

TEST(Pattern, StepFlagSetters)
{
    step_t s;
    s.flags = 0xFF;
    s.setGate(0);
    s.setUp(0);
    s.setDown(0);
    s.setSlide(0);
    s.setAccent(0);
    // The five cleared flags are the low bits 0x1F: gate 0x01, up 0x02, down 0x04, slide 0x08 and
    // accent 0x10.
    EXPECT_EQ(s.flags, 0xE0);  // tie and marks untouched
    s.setGate(1);
    s.setAccent(1);
    EXPECT_EQ(s.flags, 0xF1);
    EXPECT_EQ(s.isGateOn(), 1);
    EXPECT_EQ(s.isAccent(), 1);
    EXPECT_EQ(s.isNote(), 1);
    EXPECT_EQ(s.isSlide(), 0);
}

TEST(Pattern, ClearTouchesOnlyStepsBelowLength)
{
    Zuz303Pattern p;
    for (int i = 0; i < 64; ++i)
        p.StoreNote(i, step_t{5, 0x19});
    p.setLength(8);
    p.setShuffle(9);
    p.setTriplet(1);
    // Clear(0) zeroes only the steps below the length, keeps length and shuffle, and resets
    // triplet. Clear() with no argument leaves flags 1 (gate) on those same steps.
    p.Clear(0);
    EXPECT_EQ(p.getLength(), 8);
    EXPECT_EQ(p.getShuffle(), 9);
    EXPECT_EQ(p.getTriplet(), 0);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(p.FetchNote(i).pitch, i < 8 ? 0 : 5) << i;
        EXPECT_EQ(p.FetchNote(i).flags, i < 8 ? 0 : 0x19) << i;
    }
    p.Clear();
    EXPECT_EQ(p.FetchNote(7).flags, 1);
    EXPECT_EQ(p.FetchNote(8).flags, 0x19);

    // Lengthening brings the old steps back.
    p.setLength(10);
    EXPECT_EQ(p.FetchNote(9).pitch, 5);
}

// The value of a note is its pitch plus 12 with up (0x02) or minus 12 with down (0x04). For
// example, 12 with up shifted by +12 gives 36, which is stored as 24 with up. The five-bit pitch
// with up reaches at most 31 + 12 = 43, so 44 wraps.
TEST(Pattern, TransposeTable)
{
    const struct {
        int pitch, flags, n, wantPitch, wantFlags;
    } cases[] = {
        {12, 0x00, +1, 1, 0x02},     // over the top of the octave: up
        {0, 0x04, -1, 0, 0x04},      // -13 stops at pitch 0 with down
        {12, 0x02, +12, 24, 0x02},   // 36 -> 24 with up, pitch byte 24
        {0, 0x04, -12, 0, 0x04},     // -24 stops at 0 with down
        {5, 0x06, +3, 8, 0x00},      // up and down cancel
        {3, 0x04, +12, 3, 0x00},     // down octave back to the middle
        {11, 0x02, +21, 0, 0x02},    // 44: the five-bit pitch wraps
        {7, 0xF9, -2, 5, 0xF9},      // other flags stay
        {12, 0x02, +19, 31, 0x02},   // 43, the top of the exact range
        {0, 0x00, 0, 0, 0x00},
    };
    for (const auto& c : cases) {
        Zuz303Pattern p = make(1, {{c.pitch, c.flags}});
        p.Transpose(c.n);
        EXPECT_EQ(p.FetchNote(0).pitch, c.wantPitch) << c.pitch << "/" << c.flags << " by " << c.n;
        EXPECT_EQ(p.FetchNote(0).flags, c.wantFlags) << c.pitch << "/" << c.flags << " by " << c.n;
    }
    // The note value moves by n wherever the result stays within -12..43.
    for (int n = -24; n <= 24; ++n)
        for (int v = -12; v <= 24; ++v) {
            if (v + n < -12 || v + n > 43)
                continue;
            Zuz303Pattern p;
            p.setLength(1);
            // Builds value v from a pitch and an octave flag: values below 0 use down with pitch v
            // + 12, and values above 12 use up with pitch v - 12.
            int pitch = v, fl = kStepGate;
            if (v < 0) {
                pitch += 12;
                fl |= kStepDown;
            } else if (v > 12) {
                pitch -= 12;
                fl |= kStepUp;
            }
            p.StoreNote(0, step_t{(uint8_t)pitch, (uint8_t)fl});
            p.Transpose(n);
            EXPECT_EQ(p.getNotePitch(0), v + n) << v << " by " << n;
        }
    // Steps beyond the length are left alone.
    Zuz303Pattern q = make(1, {{0, 1}, {0, 1}});
    // At length 1 only step 0 moves, and step 1 keeps pitch 0.
    q.Transpose(5);
    EXPECT_EQ(q.FetchNote(1).pitch, 0);
}

// Shift rotates only the first length steps, with n taken modulo the length: +6 acts like +2, and
// -9 acts like -1 at length 4. Step 4 keeps {9, 9}.
TEST(Pattern, ShiftRotatesWithinLength)
{
    const std::vector<S> abcd = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {9, 9}};
    const struct {
        int n;
        std::vector<S> want;
    } cases[] = {
        {+1, {{4, 1}, {1, 1}, {2, 1}, {3, 1}, {9, 9}}},
        {-1, {{2, 1}, {3, 1}, {4, 1}, {1, 1}, {9, 9}}},
        {+4, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {9, 9}}},
        {-4, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {9, 9}}},
        {+6, {{3, 1}, {4, 1}, {1, 1}, {2, 1}, {9, 9}}},  // beyond the length: still a rotation
        {-9, {{2, 1}, {3, 1}, {4, 1}, {1, 1}, {9, 9}}},
    };
    for (const auto& c : cases) {
        Zuz303Pattern p = make(4, abcd);
        p.Shift(c.n);
        expectSteps(p, c.want, "shift");
    }
    Zuz303Pattern one = make(1, {{7, 3}, {8, 1}});
    one.Shift(+1);
    one.Shift(-1);
    expectSteps(one, {{7, 3}, {8, 1}}, "one step");
}

// NotesOff clears gate and tie (0xFF to 0xDE), AccentsOff clears 0x10 and SlidesOff clears 0x08,
// each only below the length.
TEST(Pattern, FlagClearingEdits)
{
    const struct {
        void (Zuz303Pattern::*edit)();
        int want;
    } cases[] = {
        {&Zuz303Pattern::NotesOff, 0xDE}, {&Zuz303Pattern::AccentsOff, 0xEF}, {&Zuz303Pattern::SlidesOff, 0xF7}};
    for (const auto& c : cases) {
        Zuz303Pattern p = make(2, {{3, 0xFF}, {3, 0xFF}, {3, 0xFF}});
        (p.*c.edit)();
        expectSteps(p, {{3, c.want}, {3, c.want}, {3, 0xFF}}, "flags off");
    }
}

// A note lasts its own step plus the following tie steps (0x20) below the length. The count stops
// at the last step without wrapping: from 63 it is 1, and from 0 with every step tied it is 64.
TEST(Pattern, NoteLengthCountsTies)
{
    Zuz303Pattern p = make(4, {{0, 0x01}, {0, 0x20}, {0, 0x20}, {0, 0x01}, {0, 0x20}});
    EXPECT_EQ(p.getNoteLength(0), 3);
    EXPECT_EQ(p.getNoteLength(1), 2);
    EXPECT_EQ(p.getNoteLength(3), 1);  // step 4 has a tie but lies beyond the length
    p.setLength(5);
    EXPECT_EQ(p.getNoteLength(3), 2);
    p.setLength(64);
    for (int i = 0; i < 64; ++i)
        p.StoreNote(i, step_t{p.FetchNote(i).pitch, 0x20});
    EXPECT_EQ(p.getNoteLength(63), 1);
    EXPECT_EQ(p.getNoteLength(0), 64);
}

TEST(Pattern, QueryHelpers)
{
    // getNotePitch reads the low five bits and adds or subtracts 12 for up or down. getNoteFlags
    // returns the flags sign-extended as int8_t.
    Zuz303Pattern p = make(4, {{5, 0x80 | 0x02}, {3, 0x04}, {0x25, 0x81}, {1, 0x00}, {2, 0x80}});
    EXPECT_EQ(p.getNotePitch(0), 17);
    EXPECT_EQ(p.getNotePitch(1), -9);
    EXPECT_EQ(p.getNotePitch(2), 5);  // only the low five bits count
    EXPECT_EQ(p.getNoteFlags(2), (int)(int8_t)0x81);
    EXPECT_EQ(p.getNoteTime(0), 1);
    EXPECT_EQ(p.getNoteTime(1), 1);
    EXPECT_EQ(p.getNoteTime(2), 1);  // never reached: mark of step 4 (index length)
    // Clearing step 4, which lies at index length, changes getNoteTime(2) from 1 to 0.
    p.StoreNote(4, step_t{p.FetchNote(4).pitch, 0});
    EXPECT_EQ(p.getNoteTime(2), 0);
    p.setLength(64);
    for (int i = 0; i < 64; ++i)
        p.StoreNote(i, step_t{p.FetchNote(i).pitch, 0});
    EXPECT_EQ(p.getNoteTime(0), 0);
}

TEST(Pattern, ConvertTiesCarriesPitches)
{
    // The gated steps 0, 2 and 4 take the original pitches 1, 2 and 3 in turn, and each step with
    // flags 0 repeats the pitch before it.
    Zuz303Pattern p = make(5, {{1, 1}, {2, 0}, {3, 1}, {4, 0}, {5, 1}});
    p.ConvertTies();
    expectSteps(p, {{1, 1}, {1, 0}, {2, 1}, {2, 0}, {3, 1}}, "ties");
}

TEST(Pattern, SetFromAnalysis)
{
    int notes[] = {60, 35}, gates[] = {1, 0}, accents[] = {0, 1}, slides[] = {1, 0};
    Zuz303Pattern p;
    // Note 60 is 24 above 36 and is stored as 12 with up. Note 35 is -1 and is stored as 11 with
    // down. With the first switch at 0, as for q, the existing pitches and octave flags are kept.
    p.setFrom(2, notes, gates, accents, slides, 1, 1, 1, 1);
    EXPECT_EQ(p.getLength(), 2);
    expectSteps(p, {{12, 0x01 | 0x02 | 0x08}, {11, 0x04 | 0x10}}, "setFrom");

    Zuz303Pattern q = make(16, {{3, 0x02}, {4, 0x04}});
    q.setFrom(2, notes, gates, accents, slides, 0, 1, 1, 1);
    expectSteps(q, {{3, 0x02 | 0x01 | 0x08}, {4, 0x04 | 0x10}}, "no pitch");

    // Note numbers 24..71 come back through the sequencer's 36 + value unchanged.
    for (int note = 24; note <= 71; ++note) {
        Zuz303Pattern r;
        r.setFrom(1, &note, gates, accents, slides, 1, 0, 0, 0);
        EXPECT_EQ(36 + r.getNotePitch(0), note) << note;
    }
    const struct {
        int note, wantNote;
    } folded[] = {{72, 60}, {90, 66}, {23, 35}, {0, 24}, {-5, 31}, {-13, 35}};
    for (const auto& c : folded) {
        Zuz303Pattern r;
        r.setFrom(1, &c.note, gates, accents, slides, 1, 0, 0, 0);
        EXPECT_EQ(36 + r.getNotePitch(0), c.wantNote) << c.note;
    }
    // More than 64 notes: the length stops at 64 and nothing beyond step 63 is read.
    std::vector<int> many(64, 48);
    Zuz303Pattern m;
    // The arrays hold only 64 ints, so reading past step 63 would run outside them.
    m.setFrom(100, many.data(), many.data(), many.data(), many.data(), 1, 1, 1, 1);
    EXPECT_EQ(m.getLength(), 64);
}

TEST(Pattern, RandomizersDrawFixedCounts)
{
    // The draws are counted by comparing the generator's next value with a
    // fresh generator advanced by the expected number.
    auto nextAfter = [](unsigned seed, int draws) {
        std::srand(seed);
        for (int i = 0; i < draws; ++i)
            (void)std::rand();
        return std::rand();
    };
    Zuz303Pattern p;
    std::srand(7);
    p.Randomize();
    int next = std::rand();
    // At the default length of 16, Randomize takes 96 draws and RandomizePitches takes 48.
    EXPECT_EQ(next, nextAfter(7, 96));
    std::srand(7);
    p.RandomizePitches();
    next = std::rand();
    EXPECT_EQ(next, nextAfter(7, 48));

    std::srand(11);
    p.Randomize();
    // Randomize writes pitches up to 13 and never sets the top three flag bits, and steps 16..63
    // keep flags 0.
    for (int i = 0; i < 16; ++i) {
        EXPECT_LE(p.FetchNote(i).pitch, 13);
        EXPECT_EQ(p.FetchNote(i).flags & 0xE0, 0);
    }
    for (int i = 16; i < 64; ++i)
        EXPECT_EQ(p.FetchNote(i).flags, 0);

    // Same seed, same pattern.
    Zuz303Pattern a, b;
    std::srand(3);
    a.Randomize();
    std::srand(3);
    b.Randomize();
    EXPECT_EQ(0, std::memcmp(&a, &b, sizeof a));
}

TEST(Pattern, AlterIsAPermutationOfTheLength)
{
    Zuz303Pattern p;
    p.setLength(12);
    for (int i = 0; i < 64; ++i)
        p.StoreNote(i, step_t{(uint8_t)i, 1});
    std::srand(5);
    // The first 12 pitches must come out as a permutation of 0..11, while steps 12..63 and the
    // length are unchanged.
    p.AlterPattern();
    bool seen[12] = {};
    for (int i = 0; i < 12; ++i) {
        ASSERT_LT(p.FetchNote(i).pitch, 12);
        EXPECT_FALSE(seen[p.FetchNote(i).pitch]);
        seen[p.FetchNote(i).pitch] = true;
    }
    for (int i = 12; i < 64; ++i)
        EXPECT_EQ(p.FetchNote(i).pitch, i);
    EXPECT_EQ(p.getLength(), 12);
}

TEST(Pattern, CopyIsWholeRecord)
{
    Zuz303Pattern a = make(3, {{1, 1}});
    a.StoreNote(63, step_t{9, 0x20});
    a.setTriplet(1);
    Zuz303Pattern b;
    // Copy takes the whole record, including step 63 beyond the length and the triplet bit. A null
    // source or a copy onto itself leaves b as it was.
    b.Copy(&a);
    EXPECT_EQ(0, std::memcmp(&a, &b, sizeof a));
    b.Copy(nullptr);
    b.Copy(&b);
    EXPECT_EQ(0, std::memcmp(&a, &b, sizeof a));
}
