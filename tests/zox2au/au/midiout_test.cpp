// The sequencer's notes on the CoreMIDI source "ZOX2 MIDI Output", heard by
// a monitor connected to it as any MIDI program would be.
#include "aurig.h"

#include "alloccount.h"
#include "lockcount.h"
#include "midimonitor.h"

#include <atomic>
#include <thread>

namespace {

constexpr const char* kMidiOut = "MidiOutput = 1\nMidiOutputChannel = 0\n";

// Pattern 0: 16 gated steps of pitch 9, then the sequencer runs.
void runSequencer(Zuz303Edit* engine)
{
    Zuz303Pattern* p = engine->getPatternsPtr();
    p->Clear(1);
    p->setLength(16);
    for (int s = 0; s < 16; ++s) {
        step_t step = p->FetchNote(s);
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

// Counts the note-ons it reads, without a lock or an allocation of its own.
void countNoteOns(const MIDIPacketList* list, void* count, void*)
{
    uint32_t n;
    std::memcpy(&n, list, sizeof(n));
    const MIDIPacket* p = list->packet;
    for (uint32_t i = 0; i < n; ++i, p = MIDIPacketNext(p)) {
        const uint8_t* data = reinterpret_cast<const uint8_t*>(p) + offsetof(MIDIPacket, data);
        if (MIDIPacketLength(p) == 3 && (data[0] & 0xF0) == 0x90 && data[2] > 0)
            static_cast<std::atomic<int>*>(count)->fetch_add(1);
    }
}

// The render thread, sending the sequencer's notes, neither locks nor
// allocates while the main thread sets CoreMIDI up again and again: a port
// connected, asked about and disposed, a client made and gone.
TEST_F(AUMidiOut, RenderNeitherLocksNorAllocatesWhileTheMainThreadSetsUp)
{
    auto host = ready(kMidiOut);
    runSequencer(engineOf(*host));
    const MIDIEndpointRef source = MIDIMonitor::findSource(ZOX2AU::kSourceName);
    ASSERT_NE(source, 0u);
    MIDIClientRef listener = 0;
    MIDIPortRef port = 0;
    std::atomic<int> noteOns{0};
    ASSERT_EQ(MIDIClientCreate("Listener", nullptr, nullptr, &listener), noErr);
    ASSERT_EQ(MIDIInputPortCreate(listener, "In", &countNoteOns, &noteOns, &port), noErr);
    ASSERT_EQ(MIDIPortConnectSource(port, source, nullptr), noErr);

    // 120 BPM at 44100 Hz: a step every 5512.5 samples, 40 steps.
    constexpr uint32_t kFrames = 256, kCalls = 862;
    std::vector<float> left(kFrames), right(kFrames);
    AudioBufferList buffers{};
    buffers.mNumberBuffers = 2;
    buffers.mBuffers[0] = {1, kFrames * (uint32_t)sizeof(float), left.data()};
    buffers.mBuffers[1] = {1, kFrames * (uint32_t)sizeof(float), right.data()};
    const AudioUnit unit = host->unit();
    std::atomic<bool> started{false}, done{false};
    long locks = -1, allocations = -1;
    OSStatus result = noErr;
    std::thread render([&] {
        AudioTimeStamp stamp{};
        stamp.mFlags = 1;
        ThreadLockCounter lockCount;
        ThreadAllocationCounter allocationCount;
        started = true;
        for (uint32_t i = 0; i < kCalls && result == noErr; ++i) {
            AudioUnitRenderActionFlags flags = 0;
            result = AudioUnitRender(unit, &flags, &stamp, 0, kFrames, &buffers);
            stamp.mSampleTime += kFrames;
        }
        locks = lockCount.count();
        allocations = allocationCount.count();
        done = true;
    });
    while (!started) {
    }
    for (int rounds = 0; !done || rounds < 20; ++rounds) {
        MIDIClientRef client = 0;
        MIDIPortRef other = 0;
        EXPECT_EQ(MIDIClientCreate("Busy", nullptr, nullptr, &client), noErr);
        EXPECT_EQ(MIDIInputPortCreate(client, "In", &countNoteOns, &noteOns, &other), noErr);
        EXPECT_EQ(MIDIPortConnectSource(other, MIDIMonitor::findSource(ZOX2AU::kSourceName), nullptr), noErr);
        std::this_thread::yield();
        EXPECT_EQ(MIDIPortDispose(other), noErr);
        EXPECT_EQ(MIDIClientDispose(client), noErr);
    }
    render.join();
    EXPECT_EQ(result, noErr);
    if (ThreadLockCounter::available()) {  // not under ThreadSanitizer
        EXPECT_EQ(locks, 0);
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_GE(noteOns.load(), 40);
    EXPECT_EQ(MIDIClientDispose(listener), noErr);
}

}  // namespace
