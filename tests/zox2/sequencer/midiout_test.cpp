// What a host receives from the sequencer with MIDI output on, block by block.
#include "testsupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Sent {
    long at;
    int delta, status, d1, d2;
    bool operator==(const Sent& o) const
    {
        return at == o.at && delta == o.delta && status == o.status && d1 == o.d1 && d2 == o.d2;
    }
};

std::ostream& operator<<(std::ostream& os, const Sent& s)
{
    return os << "{" << s.at << ", " << s.delta << ", " << std::hex << s.status << std::dec << ", " << s.d1 << ", "
              << s.d2 << "}";
}

// Plays the current pattern from sample 0 in blocks of `block` and returns
// what the host received, with absolute positions.
std::vector<Sent> playPattern(Zuz303& e, TestHost& host, int block, long total)
{
    std::vector<float> l((size_t)block), r((size_t)block);
    float* outs[2] = {l.data(), r.data()};
    std::vector<Sent> got;
    e.startSequencer();
    for (long done = 0; done < total; done += block) {
        const size_t before = host.sent.size();
        e.processReplacing(nullptr, outs, block);
        for (size_t i = before; i < host.sent.size(); ++i) {
            const auto& s = host.sent[i];
            got.push_back({done + s.deltaFrames, s.deltaFrames, s.data[0], s.data[1], s.data[2]});
        }
    }
    return got;
}

struct MidiOutTest : ::testing::Test {
    TempDataFolder data;
    TestHost host;
    std::unique_ptr<Zuz303> e = makeEngine(host);
    void SetUp() override
    {
        Zuz303Probe::settings(*e).midiOutput = 1;
        Zuz303Probe::settings(*e).midiOutputChannel = 1;
        Zuz303Probe::settings(*e).accentVelocity = 100;
        // accented C, G sliding into the upper C, a rest.
        Zuz303Pattern* p = e->getCurrentPatternPtr();
        const step_t steps[4] = {{0, kStepGate | kStepAccent}, {7, kStepGate | kStepSlide}, {12, kStepGate}, {0, 0}};
        for (int i = 0; i < 4; ++i)
            p->StoreNote(i, steps[i]);
        p->setLength(4);
    }
};

TEST_F(MidiOutTest, PatternNotesAndOffsetsAsTheHostSeesThem)
{
    // 120 BPM at 44.1 kHz, 512-sample blocks. A note starting at sample j
    // carries delta j in its block; note-offs come one tick after the gate
    // test, with a note-on of velocity 0 after each note-off.
    const std::vector<Sent> expected = {
        {0, 0, 0x91, 36, 127},       // step 0, accented
        {2757, 197, 0x81, 36, 0},    // its gate falls half a step in
        {2757, 197, 0x91, 36, 0},
        {5513, 393, 0x91, 43, 99},   // step 1: AccentVelocity - 1
        {11026, 274, 0x91, 48, 99},  // step 2 slid into: no note-off before it
        {13782, 470, 0x81, 43, 0},   // one gate-off releases both, ascending
        {13782, 470, 0x91, 43, 0},
        {13782, 470, 0x81, 48, 0},
        {13782, 470, 0x91, 48, 0},
        {22051, 35, 0x91, 36, 127},  // step 3 is a rest; the pattern wraps
    };
    const auto got = playPattern(*e, host, 512, 22528);
    EXPECT_EQ(got, expected);
}

TEST_F(MidiOutTest, NoteOffAtTheBlockEndStaysInsideTheBlock)
{
    // The first gate falls at sample 2756; a block of 2757 samples ends there,
    // so the one-tick-late stamp would equal the block length.
    const auto got = playPattern(*e, host, 2757, 2757);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1], (Sent{2756, 2756, 0x81, 36, 0}));
    EXPECT_EQ(got[2], (Sent{2756, 2756, 0x91, 36, 0}));
}

TEST_F(MidiOutTest, NothingWithOutputOffOrNoChannel)
{
    Zuz303Probe::settings(*e).midiOutput = 0;
    EXPECT_TRUE(playPattern(*e, host, 512, 30000).empty());
    Zuz303Probe::settings(*e).midiOutput = 1;
    Zuz303Probe::settings(*e).midiOutputChannel = -1;
    EXPECT_TRUE(playPattern(*e, host, 512, 30000).empty());
}

}  // namespace

namespace {

TEST_F(MidiOutTest, KeyHeldPatternWithControllersAsTheHostSeesThem)
{
    // Pattern mode: key 0 at offset 100 starts pattern 0, a knob turn echoes
    // its controller at once, the release at offset 300 of the sixth block
    // stops the pattern with all-notes-off: once at once, once queued.
    Zuz303Probe::settings(*e).midiTransmitKnobs = 1;
    const int cc = e->LookupCC(kParamCutoff);
    ASSERT_GE(cc, 0) << "the default map gives Cutoff a controller";
    std::vector<float> l(512), r(512);
    float* outs[2] = {l.data(), r.data()};
    std::vector<Sent> got;
    for (int block = 0; block < 6; ++block) {
        const size_t before = host.sent.size();
        if (block == 0) {
            VstMidiEvent& ev = Zuz303Probe::midiIn(*e).midiInQueue[Zuz303Probe::midiIn(*e).midiInQueueCount++];
            ev = VstMidiEvent{};
            ev.type = kVstMidiType;
            ev.deltaFrames = 100;
            ev.midiData[0] = (char)0x90;
            ev.midiData[2] = 100;
        }
        if (block == 3)
            e->setParameter(kParamCutoff, 0.5f);
        if (block == 5) {
            VstMidiEvent& ev = Zuz303Probe::midiIn(*e).midiInQueue[Zuz303Probe::midiIn(*e).midiInQueueCount++];
            ev = VstMidiEvent{};
            ev.type = kVstMidiType;
            ev.deltaFrames = 300;
            ev.midiData[0] = (char)0x80;
        }
        e->processReplacing(nullptr, outs, 512);
        for (size_t i = before; i < host.sent.size(); ++i) {
            const auto& s = host.sent[i];
            got.push_back({block * 512L + s.deltaFrames, s.deltaFrames, s.data[0], s.data[1], s.data[2]});
        }
    }
    const std::vector<Sent> expected = {
        {100, 100, 0x91, 36, 127},    // step 0 at the key's own sample
        {1536, 0, 0xB1, cc, 63},      // knob echo, sent at once before block 3
        {2860, 0, 0xB1, 123, 0},      // release: all-notes-off at once ...
        {2857, 297, 0x81, 36, 0},     // ... then the slice before it: gate-off of step 0
        {2857, 297, 0x91, 36, 0},
        {2857, 297, 0xB1, 123, 0},    // ... and the queued copy, in order after it
    };
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        // Immediate messages carry delta 0 wherever the host is.
        EXPECT_EQ(got[i].status, expected[i].status) << i;
        EXPECT_EQ(got[i].d1, expected[i].d1) << i;
        EXPECT_EQ(got[i].d2, expected[i].d2) << i;
        EXPECT_EQ(got[i].delta, expected[i].delta) << i;
    }
}

}  // namespace
