// The sequencer's notes on the CoreMIDI source "ZOX2 MIDI Output", heard by
// a monitor connected to it as any MIDI program would be.
#include "aurig.h"

#include "midimonitor.h"

namespace {

constexpr const char* kMidiOut = "MidiOutput = 1\nMidiOutputChannel = 0\n";

// Pattern 0: 16 gated steps of pitch 9, then the sequencer runs.
void runSequencer(Zuz303Edit* engine)
{
    Zuz303Pattern* p = engine->getPatternsPtr();
    p->Clear(1);
    p->setLength(16);
    for (int s = 0; s < 16; ++s) {
        step_t step = *p->FetchNote(s);
        step.pitch = 9;
        step.flags = kStepGate;
        p->StoreNote(s, step);
    }
    engine->setCurrentPattern(0);
    engine->startSequencer();
}

using AUMidiOut = AURig;

TEST_F(AUMidiOut, SequencerNotesArriveOnTheStepGrid)
{
    auto host = ready(kMidiOut);
    MIDIMonitor monitor(ZOX2AU::kSourceName);
    ASSERT_TRUE(monitor.connected());
    Zuz303Edit* engine = engineOf(*host);
    runSequencer(engine);

    // At most one packet list per render call, 3-byte messages stamped with
    // their frame in the call, also when an input event splits the call;
    // note-ons fall on the grid of 120 BPM at 44100 Hz, a step every 5512.5
    // samples.
    const uint32_t frames = 1000;
    std::vector<double> onsets;
    int lists = 0;
    for (int i = 0; i < 45; ++i) {
        monitor.clear();
        host->midi(0xA0, 0, 0, 337);  // aftertouch: does nothing but split
        ASSERT_EQ(host->render(frames), noErr);
        EXPECT_EQ(engine->getMidiOutputEventCount(), 0);
        const auto got = monitor.lists();
        ASSERT_LE(got.size(), 1u);
        for (const auto& list : got) {
            ++lists;
            ASSERT_FALSE(list.empty());
            for (const auto& packet : list) {
                ASSERT_EQ(packet.bytes.size(), 3u);
                ASSERT_LT(packet.time, frames);
                EXPECT_EQ(packet.bytes[0] & 0x0F, 0);  // channel 0
                if (packet.bytes[0] == 0x90 && packet.bytes[2] > 0) {
                    EXPECT_EQ(packet.bytes[1], 36 + 9);
                    onsets.push_back((double)i * frames + (double)packet.time);
                }
            }
        }
    }
    EXPECT_GE(lists, 8);  // note-ons and the gates closing
    ASSERT_GE(onsets.size(), 7u);
    for (size_t k = 1; k < onsets.size(); ++k)
        EXPECT_NEAR(onsets[k] - onsets[0], k * 5512.5, 1.0) << k;
}

TEST_F(AUMidiOut, SixtyFourQueuedEventsGoOutInOneList)
{
    auto host = ready(kMidiOut);
    MIDIMonitor monitor(ZOX2AU::kSourceName);
    Zuz303Edit* engine = engineOf(*host);
    for (int i = 0; i < 64; ++i)
        engine->addMidiOutEvent(i, (char)0x90, (char)(30 + i), 100);
    ASSERT_EQ(host->render(128), noErr);
    const auto lists = monitor.lists();
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0].size(), 64u);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(lists[0][i].time, (MIDITimeStamp)i);
        EXPECT_EQ(lists[0][i].bytes, (std::vector<uint8_t>{0x90, (uint8_t)(30 + i), 100}));
    }
}

TEST_F(AUMidiOut, NoSourceWithoutAnOutputChannel)
{
    auto host = ready("MidiOutput = 1\nMidiOutputChannel = -1\n");
    EXPECT_EQ(MIDIMonitor::findSource(ZOX2AU::kSourceName), 0u);

    // A channel set later creates nothing; the engine's queue is never sent.
    Zuz303Edit* engine = engineOf(*host);
    engine->setMidiOutputChannel(0);
    runSequencer(engine);
    ASSERT_EQ(host->render(1000), noErr);
    EXPECT_GT(engine->getMidiOutputEventCount(), 0);
    EXPECT_EQ(MIDIMonitor::findSource(ZOX2AU::kSourceName), 0u);
}

TEST_F(AUMidiOut, CloseOrders)
{
    {
        // The unit first: its source goes, the monitor's connection with it.
        auto host = ready(kMidiOut);
        MIDIMonitor monitor(ZOX2AU::kSourceName);
        ASSERT_TRUE(monitor.connected());
        runSequencer(engineOf(*host));
        ASSERT_EQ(host->render(512), noErr);
        EXPECT_EQ(host->close(), noErr);
        EXPECT_EQ(MIDIMonitor::findSource(ZOX2AU::kSourceName), 0u);
    }
    {
        // The monitor first: the unit sends on to nobody.
        auto host = ready(kMidiOut);
        runSequencer(engineOf(*host));
        {
            MIDIMonitor monitor(ZOX2AU::kSourceName);
            ASSERT_TRUE(monitor.connected());
            ASSERT_EQ(host->render(512), noErr);
            EXPECT_EQ(monitor.lists().size(), 1u);
        }
        ASSERT_EQ(host->render(512), noErr);
        ASSERT_EQ(host->render(1156), noErr);
        EXPECT_EQ(host->close(), noErr);
    }
}

}  // namespace
