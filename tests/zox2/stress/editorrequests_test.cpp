// The main thread's Run/Stop against the audio thread: the press is a request
// the audio thread applies whole at its next block, and the stop's MIDI goes
// out from there, so the audio thread is the only one writing its queue
// (tsan.sh runs these under ThreadSanitizer).
#include "testsupport.h"
#include "zuz303probe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Everything a host gets through audioMasterProcessEvents, whatever its type
// and whichever thread sends it.
struct HostInbox {
    std::mutex lock;
    struct Received {
        VstInt32 type, byteSize, deltaFrames;
        unsigned char data[4];
    };
    std::vector<Received> events;

    static HostInbox* current;
    static VstIntPtr VSTCALLBACK callback(AEffect* effect, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float)
    {
        if (opcode == audioMasterVersion)
            return kVstVersion;
        HostInbox* inbox = effect && effect->resvd1 ? (HostInbox*)effect->resvd1 : current;
        if (opcode != audioMasterProcessEvents || !inbox)
            return 0;
        std::lock_guard<std::mutex> hold(inbox->lock);
        const auto* list = (const VstEvents*)ptr;
        for (int i = 0; list && i < list->numEvents; ++i) {
            const auto* e = (const VstMidiEvent*)list->events[i];
            Received r{e->type, e->byteSize, e->deltaFrames, {}};
            for (int k = 0; k < 4; ++k)
                r.data[k] = (unsigned char)e->midiData[k];
            inbox->events.push_back(r);
        }
        return 1;
    }
};
HostInbox* HostInbox::current = nullptr;

struct EditorRequests : ::testing::Test {
    TempDataFolder data;
    HostInbox inbox;
    std::unique_ptr<Zuz303> e;
    EditorRequests()
    {
        HostInbox::current = &inbox;
        e.reset(new Zuz303(HostInbox::callback));
        e->getAeffect()->resvd1 = (VstIntPtr)&inbox;
        e->setSampleRate(44100.f);
        e->setMidiOutputChannel(0);
        e->setMidiOutputFlag(1);
    }
    ~EditorRequests() override
    {
        e.reset();
        HostInbox::current = nullptr;
    }
    void block(int frames = 64)
    {
        float left[512], right[512];
        float* outs[2] = {left, right};
        e->processReplacing(nullptr, outs, frames);
    }
    int count(unsigned char status, int data1 = -1, int data2 = -1) const
    {
        int n = 0;
        for (const auto& r : inbox.events)
            n += r.data[0] == status && (data1 < 0 || r.data[1] == data1) && (data2 < 0 || r.data[2] == data2);
        return n;
    }
};

TEST_F(EditorRequests, StopsPressedWithoutPauseReachTheHostWholeAndOnce)
{
    // The audio thread renders small blocks at a fast tempo: notes and their
    // gate-offs all the time, and every pressed stop sends a note-off at once
    // and queues an all-notes-off.
    e->setTempo(900.0);
    constexpr int kPresses = 10000;
    std::atomic<bool> done{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        while (!done.load()) {
            block();
            blocks.fetch_add(1);
        }
    });
    int stops = 0, starts = 0;
    for (int i = 0; i < kPresses;) {
        const bool stopping = e->getRunStop() != 0;
        if (!e->requestRunStop()) {  // the audio thread has sixteen waiting
            std::this_thread::yield();
            continue;
        }
        (stopping ? stops : starts) += 1;
        ++i;
        // Now and then a start is left to play a note to its gate-off.
        if (!stopping && i % 64 == 1) {
            const int from = blocks.load();
            while (blocks.load() < from + 8)
                std::this_thread::yield();
        }
    }
    done.store(true);
    audio.join();
    block();  // whatever still waited
    ASSERT_EQ(stops + starts, kPresses);

    int noteOffs = 0, releases = 0;
    for (const auto& r : inbox.events) {
        ASSERT_EQ(r.type, kVstMidiType);
        ASSERT_EQ(r.byteSize, (VstInt32)sizeof(VstMidiEvent));
        ASSERT_GE(r.deltaFrames, 0);
        ASSERT_LT(r.deltaFrames, 64);
        ASSERT_EQ(r.data[3], 0);
        switch (r.data[0]) {
        case 0x90:  // the sequencer's note (the cleared pattern plays C) or its release
            ASSERT_EQ(r.data[1], 36);
            releases += r.data[2] == 0;
            break;
        case 0x80:
            ASSERT_EQ(r.data[2], 0);
            ++noteOffs;
            break;
        case 0xB0:
            ASSERT_EQ(r.data[1], 123);
            ASSERT_EQ(r.data[2], 0);
            break;
        default:
            FAIL() << "status " << (int)r.data[0];
        }
    }
    EXPECT_EQ(count(0xB0, 123, 0), stops);
    // Each gate-off sends 80 and a 90 of velocity 0; each stop one 80 more.
    EXPECT_EQ(noteOffs - releases, stops);
    EXPECT_GT(releases, 0);  // the sequencer really played meanwhile
}

TEST_F(EditorRequests, RunStopIsAppliedWholeAtTheNextBlock)
{
    // A reference started on the audio thread itself.
    HostInbox refInbox;
    HostInbox::current = &refInbox;
    std::unique_ptr<Zuz303> ref(new Zuz303(HostInbox::callback));
    ref->getAeffect()->resvd1 = (VstIntPtr)&refInbox;
    ref->setSampleRate(44100.f);
    ref->setMidiOutputChannel(0);
    ref->setMidiOutputFlag(1);
    HostInbox::current = &inbox;

    // Stale timing from an earlier run: a start must replace all of it.
    for (Zuz303* z : {e.get(), ref.get()}) {
        Zuz303Probe::sequencer(*z).sequencerStep = 7;
        Zuz303Probe::sequencer(*z).stepClock = 300;
        Zuz303Probe::sequencer(*z).stepPosition = 4000.0;
        Zuz303Probe::sequencer(*z).swingIndex = 1;
        Zuz303Probe::sequencer(*z).stepSlide = 1;
    }
    ASSERT_TRUE(e->requestRunStop());
    // Shown at once, played from the next block on.
    EXPECT_EQ(e->getRunStop(), 1);
    EXPECT_EQ(Zuz303Probe::sequencer(*e).running, 0);
    EXPECT_EQ(Zuz303Probe::sequencer(*e).stepClock, 300);

    ref->startSequencer();
    std::vector<float> played, expected;
    for (int b = 0; b < 40; ++b) {
        const auto a = render(*e, 256, 256), r = render(*ref, 256, 256);
        played.insert(played.end(), a.begin(), a.end());
        expected.insert(expected.end(), r.begin(), r.end());
    }
    EXPECT_EQ(played, expected);
    ASSERT_EQ(inbox.events.size(), refInbox.events.size());
    for (size_t i = 0; i < inbox.events.size(); ++i) {
        EXPECT_EQ(inbox.events[i].deltaFrames, refInbox.events[i].deltaFrames) << i;
        EXPECT_EQ(inbox.events[i].data[0], refInbox.events[i].data[0]) << i;
    }
    ASSERT_GT(count(0x90, 36, -1), 0);
    EXPECT_EQ(inbox.events[0].deltaFrames, 0);  // the first step at the block's first frame

    // A stop: the gate falls and both messages go out with the next block.
    const size_t before = inbox.events.size();
    const int last = e->getLastNote();
    ASSERT_TRUE(e->requestRunStop());
    EXPECT_EQ(e->getRunStop(), 0);
    EXPECT_EQ(inbox.events.size(), before);
    block();
    EXPECT_EQ(Zuz303Probe::sequencer(*e).running, 0);
    EXPECT_EQ(e->getVoiceGate(), 0);
    ASSERT_EQ(inbox.events.size(), before + 2);
    EXPECT_EQ(inbox.events[before].data[0], 0x80);
    EXPECT_EQ(inbox.events[before].data[1], last);
    EXPECT_EQ(inbox.events[before + 1].data[0], 0xB0);
    EXPECT_EQ(inbox.events[before + 1].data[1], 123);

    ref.reset();
}

TEST_F(EditorRequests, PressesWaitInOrderAndAFullQueueDropsThePress)
{
    // No block is rendered: sixteen presses wait, the panel shows where they
    // lead, and the seventeenth is refused without changing what it shows.
    for (int i = 0; i < Zuz303SequencerState::kRunRequestSlots; ++i) {
        ASSERT_TRUE(e->requestRunStop()) << i;
        EXPECT_EQ(e->getRunStop(), (i + 1) % 2) << i;
    }
    EXPECT_FALSE(e->requestRunStop());
    EXPECT_EQ(e->getRunStop(), 0);
    EXPECT_FALSE(e->requestRewind());
    EXPECT_FALSE(e->requestRunFlag(1));
    EXPECT_EQ(e->getRunStop(), 0);
    EXPECT_EQ(Zuz303Probe::sequencer(*e).running, 0);
    EXPECT_TRUE(inbox.events.empty());

    // One block applies them all, in order: eight starts and eight stops.
    block();
    EXPECT_EQ(Zuz303Probe::sequencer(*e).running, 0);
    EXPECT_EQ(count(0xB0, 123, 0), 8);
    EXPECT_TRUE(e->requestRunStop());
    EXPECT_EQ(e->getRunStop(), 1);

    // The analyzer's play: rewind, then the flag alone.
    block();
    Zuz303Probe::sequencer(*e).sequencerStep = 5;
    ASSERT_TRUE(e->requestRewind());
    ASSERT_TRUE(e->requestRunFlag(0));
    EXPECT_EQ(e->getRunStop(), 0);
    EXPECT_EQ(Zuz303Probe::sequencer(*e).sequencerStep, 5);
    block(1);
    EXPECT_EQ(Zuz303Probe::sequencer(*e).running, 0);
    EXPECT_EQ(Zuz303Probe::sequencer(*e).sequencerStep, 0);
}

TEST_F(EditorRequests, AnAuditionedKeyPlaysFromTheNextBlock)
{
    const int before = e->getLastNote();
    ASSERT_TRUE(e->requestAudition(50, 127));
    EXPECT_EQ(e->getLastNote(), before);  // the voice is the audio thread's
    EXPECT_FALSE(e->isNoteHeld());
    EXPECT_EQ(e->getRunStop(), 0);
    block();
    EXPECT_EQ(e->getLastNote(), 50);
    EXPECT_TRUE(e->isNoteHeld());
    EXPECT_EQ(e->getVoiceAccent(), 1);
    ASSERT_TRUE(e->requestAudition(50, 0));
    EXPECT_TRUE(e->isNoteHeld());
    block();
    EXPECT_FALSE(e->isNoteHeld());
    EXPECT_EQ(Zuz303Probe::sequencer(*e).running, 0);
}

TEST_F(EditorRequests, PanelRunStopInLearnModeOnlyMarksTheKey)
{
    e->setMidiLearn(1);
    e->pressPanelButton(Zuz303::kSwitchRunStop);
    EXPECT_EQ(e->getTouchedButton(), Zuz303::kSwitchRunStop + Zuz303::kLearnButtonOffset);
    EXPECT_EQ(e->getRunStop(), 0);
    block();
    EXPECT_EQ(Zuz303Probe::sequencer(*e).running, 0);
    e->setMidiLearn(0);
    e->pressPanelButton(Zuz303::kSwitchRunStop);
    EXPECT_EQ(e->getRunStop(), 1);
}

}  // namespace
