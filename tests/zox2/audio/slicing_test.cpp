// Sample accuracy of the block path with the voice playing: events split the
// block exactly where they are, and the block size never changes the sound.
#include "testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct TimedEvent {
    long at;  // absolute sample
    int status, d1, d2;
};

// Renders `total` samples in blocks of `block`, handing each event to the
// block that holds it at its offset there. A first one-sample block lets the
// per-slice ramps (volume, distortion) reach their targets.
std::vector<float> play(int block, long total, const std::vector<TimedEvent>& events, int midiMode,
                        float distortion = 0.4f)
{
    TempDataFolder data;
    TestHost host;
    auto e = makeEngine(host);
    e->setMidiMode(midiMode);
    e->setParameter(kParamDistortion, distortion);
    e->setParameter(kParamResonance, 0.7f);
    Zuz303Pattern* p = e->getCurrentPatternPtr();
    for (int i = 0; i < 16; ++i) {
        p->StoreNote(i, step_t{(uint8_t)((i * 7) % 13),
                               (uint8_t)(kStepGate | (i % 3 == 0 ? kStepAccent : 0) | (i % 4 == 1 ? kStepSlide : 0))});
    }
    p->setShuffle(40);
    std::vector<float> warm(1), warmR(1);
    float* w[2] = {warm.data(), warmR.data()};
    e->processReplacing(nullptr, w, 1);

    std::vector<float> out((size_t)total), right((size_t)std::max(block, 1));
    size_t next = 0;
    for (long done = 0; done < total; done += block) {
        const int n = (int)std::min<long>(block, total - done);
        while (next < events.size() && events[next].at < done + n) {
            const TimedEvent& t = events[next++];
            VstMidiEvent& ev = Zuz303Probe::midiIn(*e).midiInQueue[Zuz303Probe::midiIn(*e).midiInQueueCount++];
            ev = VstMidiEvent{};
            ev.type = kVstMidiType;
            ev.deltaFrames = (VstInt32)(t.at - done);
            ev.midiData[0] = (char)t.status;
            ev.midiData[1] = (char)t.d1;
            ev.midiData[2] = (char)t.d2;
        }
        float* outs[2] = {out.data() + done, right.data()};
        e->processReplacing(nullptr, outs, n);
    }
    return out;
}

long firstDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i])
            return (long)i;
    return -1;
}

TEST(Slicing, EventsTakeEffectAtTheirOwnSample)
{
    // Synth mode, one 512-sample block: a note at 0, its release at 200 and a
    // new note at the last frame, against the same events as separate blocks
    // (distortion on, so its per-slice ramps are sliced too).
    const std::vector<TimedEvent> events = {{0, 0x90, 45, 100}, {200, 0x80, 45, 0}, {511, 0x90, 52, 120}};
    const auto whole = play(512, 512, events, kMidiModeSynth);
    std::vector<float> split;
    {
        TempDataFolder data;
        TestHost host;
        auto e = makeEngine(host);
        e->setMidiMode(kMidiModeSynth);
        e->setParameter(kParamDistortion, 0.4f);
        e->setParameter(kParamResonance, 0.7f);
        std::vector<float> l(512), r(512);
        float* w[2] = {l.data(), r.data()};
        e->processReplacing(nullptr, w, 1);
        const int bounds[] = {0, 200, 511, 512};
        for (int k = 0; k < 3; ++k) {
            VstMidiEvent& ev = Zuz303Probe::midiIn(*e).midiInQueue[Zuz303Probe::midiIn(*e).midiInQueueCount++];
            ev = VstMidiEvent{};
            ev.type = kVstMidiType;
            ev.midiData[0] = (char)events[k].status;
            ev.midiData[1] = (char)events[k].d1;
            ev.midiData[2] = (char)events[k].d2;
            const int n = bounds[k + 1] - bounds[k];
            e->processReplacing(nullptr, w, n);
            split.insert(split.end(), l.begin(), l.begin() + n);
        }
    }
    EXPECT_EQ(whole, split);

    // Each event changes the sound from its own sample on, not before. The
    // distortion's decimator would delay every change by a sample: off here.
    const auto dry = play(512, 512, events, kMidiModeSynth, 0.f);
    const auto silent = play(512, 512, {}, kMidiModeSynth, 0.f);
    EXPECT_EQ(firstDifference(dry, silent), 0);
    const auto withoutRelease = play(512, 512, {events[0], events[2]}, kMidiModeSynth, 0.f);
    EXPECT_EQ(firstDifference(dry, withoutRelease), 200);
    const auto withoutLast = play(512, 512, {events[0], events[1]}, kMidiModeSynth, 0.f);
    EXPECT_EQ(firstDifference(dry, withoutLast), 511);
}

TEST(Slicing, BlockSizeDoesNotChangeTheSound)
{
    // The sequencer runs on the internal tempo from a key held at sample 0;
    // constant parameters.
    const long total = 150000;
    const std::vector<TimedEvent> events = {{0, 0x90, 0, 100}, {120000, 0x80, 0, 0}};
    const auto reference = play(64, total, events, kMidiModePattern);
    float peak = 0;
    for (float s : reference)
        peak = std::max(peak, std::fabs(s));
    ASSERT_GT(peak, 0.01f) << "the pattern is audible";
    for (int block : {1, 7, 4096, 44100, 100000}) {
        const auto out = play(block, total, events, kMidiModePattern);
        EXPECT_EQ(firstDifference(out, reference), -1) << "block " << block;
    }
}

}  // namespace
