// The block path around the voice: slicing at events, long blocks, the MIDI
// output queue, the volume ramp, the wave-playback hook and allocation.
#include "alloccount.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

namespace {

// Both channels start at -9, a value the tests treat as never written, so a sample the engine
// skipped shows up; outs points into the vectors' storage, so they must not be resized after
// construction.
struct Block {
    std::vector<float> left, right;
    float* outs[2];
    explicit Block(int n) : left((size_t)n, -9.f), right((size_t)n, -9.f) { outs[0] = left.data(), outs[1] = right.data(); }
};

// Writes straight into the engine's input queue at the next free slot and raises its count, as the
// host's event delivery would; the whole event is zeroed first so fields left from an earlier use
// of the slot don't leak in.
void queueEvent(Zuz303& e, int delta, int status, int d1, int d2, int type = kVstMidiType)
{
    VstMidiEvent& ev = Zuz303Probe::midiIn(e).midiInQueue[Zuz303Probe::midiIn(e).midiInQueueCount++];
    ev = VstMidiEvent{};
    ev.type = type;
    ev.byteSize = sizeof(VstMidiEvent);
    ev.deltaFrames = delta;
    ev.midiData[0] = (char)status;
    ev.midiData[1] = (char)d1;
    ev.midiData[2] = (char)d2;
}

// Each test gets a fresh folder, a recording test host and an engine built against that host.
struct BlockPathTest : ::testing::Test {
    TempDataFolder data;
    TestHost host;
    std::unique_ptr<Zuz303> e = makeEngine(host);
    // Parameters that leave the block path linear: no distortion, no highpass.
    void plain()
    {
        e->setParameter(kParamDistortion, 0.f);
        e->setParameter(kParamHighpassFilter, 0.f);
        e->setParameter(kParamVolume, 1.f);
        Zuz303Probe::settings(*e).activeClocks = 0;  // the voice stays frozen, so only what the block path adds is heard
    }
    // Fills wave buffer 0 with the given samples at the given rate; allocate sizes the buffer to
    // exactly the vector, so a 1000-sample vector loops every 1000 frames.
    void loadWave(const std::vector<float>& samples, int rate = 44100)
    {
        WaveBuffer* w = e->getWaveBuffer(0);
        float* d = w->allocate((int32_t)samples.size());
        for (size_t i = 0; i < samples.size(); ++i)
            d[i] = samples[i];
        w->sampleRate = rate;
    }
};

// With the voice frozen and the volume at 1, the output is exactly the wave: 1500 frames over a
// 1000-sample buffer play it once, wrap to sample 0 at frame 1000, and leave the position at 1500
// - 1000 = 500.
TEST_F(BlockPathTest, WavePlaybackMixesBufferZeroAndRestartsThePatternAtItsEnd)
{
    plain();
    Block warm(1);
    e->processReplacing(nullptr, warm.outs, 1);  // the volume ramp reaches 1
    std::vector<float> wave(1000);
    for (size_t i = 0; i < wave.size(); ++i)
        wave[i] = 0.001f * (float)i;
    loadWave(wave);
    e->setPlayWave(true);
    e->startSequencer();
    Block b(1500);
    e->processReplacing(nullptr, b.outs, 1500);
    for (int i = 0; i < 1000; ++i)
        ASSERT_FLOAT_EQ(b.left[i], wave[i]) << i;
    EXPECT_FLOAT_EQ(b.left[1000], wave[0]) << "the loop starts over";
    EXPECT_EQ(b.left, b.right);
    EXPECT_EQ(e->getWaveBuffer(0)->getPosition(), 500);

    // Off keeps the position; an empty buffer plays nothing.
    e->setPlayWave(false);
    e->processReplacing(nullptr, b.outs, 100);
    EXPECT_EQ(e->getWaveBuffer(0)->getPosition(), 500);
    // Allocating zero samples empties the buffer, so playback has nothing to mix.
    e->getWaveBuffer(0)->allocate(0);
    e->setPlayWave(true);
    e->processReplacing(nullptr, b.outs, 100);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(b.left[i], 0.f);
}

// The warm block takes the gain to 1; setting volume 0 then ramps it across the 64-frame slice in
// steps of 1/64, so sample 0 keeps gain 1 and sample 63 gets 1/64, giving 0.5/64; the target 0 is
// reached only from the next block on.
TEST_F(BlockPathTest, VolumeRampsLinearlyAcrossTheSlice)
{
    plain();
    Block warm(1);
    e->processReplacing(nullptr, warm.outs, 1);
    loadWave(std::vector<float>(4096, 0.5f));
    e->setPlayWave(true);
    e->setParameter(kParamVolume, 0.f);
    Block b(64);
    e->processReplacing(nullptr, b.outs, 64);
    EXPECT_FLOAT_EQ(b.left[0], 0.5f) << "the first sample keeps the old gain";
    EXPECT_NEAR(b.left[63], 0.5f / 64, 1e-6);
    for (int i = 1; i < 64; ++i)
        EXPECT_LT(b.left[i], b.left[i - 1]);
    e->processReplacing(nullptr, b.outs, 64);
    for (float s : b.left)
        ASSERT_EQ(s, 0.f);
}

// A key press starts the sequencer and its release stops it, so every case ends stopped; the key
// number becomes the current pattern. For example -40 is handled at frame 0 and 100000 at frame
// 255.
TEST_F(BlockPathTest, EventOffsetsAreClampedIntoTheBlock)
{
    // Pattern mode: a key starts the sequencer, its release stops it. Offsets
    // outside the block land on its edges; the block renders whole.
    struct Case {
        int frames, on, off;
        int running;
    } cases[] = {
        {256, -40, 100000, 0},  // both handled, in order
        {256, 300, 400, 0},     // both at the last frame
        {256, 10, -5, 0},       // out of order: the release follows the press
        {256, -1, 1000, 0},
        {0, 0, 0, 0},           // an empty block still hands its events over
    };
    for (const Case& c : cases) {
        // Each case starts stopped with an empty queue so the cases don't carry state into one
        // another.
        Zuz303Probe::sequencer(*e).running = 0;
        Zuz303Probe::midiIn(*e).midiInQueueCount = 0;
        queueEvent(*e, c.on, 0x90, 60, 100);
        queueEvent(*e, c.off, 0x80, 60, 0);
        // The system-exclusive event only splits the slice at frame 5; it must not change the
        // outcome.
        queueEvent(*e, 5, 0xF0, 1, 2, kVstSysExType);  // splits only
        // A zero-frame case still needs a valid buffer for outs, so one frame is allocated but
        // none is asked for.
        Block b(c.frames > 0 ? c.frames : 1);
        e->processReplacing(nullptr, b.outs, c.frames);
        EXPECT_EQ(e->getCurrentPattern(), 60) << c.on;
        EXPECT_EQ(Zuz303Probe::sequencer(*e).running, c.running) << c.on;
        EXPECT_EQ(Zuz303Probe::midiIn(*e).midiInQueueCount, 0);
        if (c.frames > 0) {
            EXPECT_NE(b.left.back(), -9.f) << "the whole block was written";
        }
    }
}

// 100000 frames are asked for in one call, and the wave is as long, so it never wraps; the values
// repeat only every 977 samples, so a chunk rendered twice or at a wrong offset would differ. The
// notes change the pattern but not the frozen voice's output.
TEST_F(BlockPathTest, BlocksLongerThanTheRenderBufferGoOutWhole)
{
    plain();
    Block warm(1);
    e->processReplacing(nullptr, warm.outs, 1);
    std::vector<float> wave(100000);
    for (size_t i = 0; i < wave.size(); ++i)
        wave[i] = (float)((i % 977) * 1e-3);
    loadWave(wave);
    e->setPlayWave(true);
    const int frames = 100000;
    Block b(frames);
    queueEvent(*e, 50000, 0x90, 3, 100);
    queueEvent(*e, 99999, 0x80, 3, 0);
    e->processReplacing(nullptr, b.outs, frames);
    for (int i = 0; i < frames; ++i)
        ASSERT_FLOAT_EQ(b.left[i], wave[i]) << i;
    EXPECT_EQ(b.left, b.right);
    EXPECT_EQ(e->getCurrentPattern(), 3);
}

// Of 100 events only 64 are kept; slot 63 holding delta 63 shows the first 64 stay and later ones
// are dropped.
TEST_F(BlockPathTest, OutputQueueHoldsSixtyFour)
{
    // Only the audio thread adds; the editor's stop comes as a run request
    // (the stress program's editorrequests_test.cpp loads that path).
    for (int i = 0; i < 100; ++i)
        e->addMidiOutEvent(i, (char)0x90, 60, 100);
    EXPECT_EQ(e->getMidiOutQueueCount(), 64);
    EXPECT_EQ(Zuz303Probe::output(*e).midiOutQueue[63].deltaFrames, 63);
    const VstMidiEvent& ev = Zuz303Probe::output(*e).midiOutQueue[10];
    EXPECT_EQ(ev.type, kVstMidiType);
    EXPECT_EQ(ev.byteSize, (VstInt32)sizeof(VstMidiEvent));
    EXPECT_EQ((unsigned char)ev.midiData[0], 0x90);
}

// Turning MIDI output on sends nothing; turning it off sends the all-notes-off controller (0x7B)
// at once on the output channel, for example 0xB9 on channel 9, and nothing when the channel is
// -1.
TEST_F(BlockPathTest, MidiOutputSwitchAndImmediateMessages)
{
    struct Case {
        int channel;
        size_t sent;
        int status;
    } cases[] = {{0, 1, 0xB0}, {9, 1, 0xB9}, {-1, 0, 0}};
    for (const Case& c : cases) {
        host.sent.clear();
        Zuz303Probe::settings(*e).midiOutputChannel = c.channel;
        e->setMidiOutput(1);
        EXPECT_TRUE(host.sent.empty());
        e->setMidiOutput(0);
        ASSERT_EQ(host.sent.size(), c.sent) << c.channel;
        if (c.sent) {
            EXPECT_EQ(host.sent[0].data[0], c.status);
            EXPECT_EQ(host.sent[0].data[1], 0x7B);
            EXPECT_EQ(host.sent[0].data[2], 0);
            EXPECT_EQ(host.sent[0].deltaFrames, 0);
        }
        EXPECT_EQ(e->getMidiOutput(), 0);
    }
    Zuz303Probe::settings(*e).midiOutputChannel = -1;
    // With no channel, sendMidiMessage reports 0 and sends nothing; with one it reports 1 and
    // keeps the given delta.
    EXPECT_EQ(e->sendMidiMessage(0, (char)0x90, 1, 1), 0);
    Zuz303Probe::settings(*e).midiOutputChannel = 2;
    EXPECT_EQ(e->sendMidiMessage(7, (char)0x92, 1, 1), 1);
    EXPECT_EQ(host.sent.back().deltaFrames, 7);
}

// Outside host sync the engine still asks the host for time once per block but keeps its own 120;
// in host sync it takes 90, and a NaN tempo or no answer leaves the last good value.
TEST_F(BlockPathTest, HostTempoOnlyInHostSyncMode)
{
    host.answerTime = true;
    host.time.tempo = 90.0;
    host.time.flags = kVstTempoValid;
    Block b(64);
    e->processReplacing(nullptr, b.outs, 64);
    EXPECT_DOUBLE_EQ(e->getTempo(), 120.0);
    EXPECT_EQ(host.timeRequests, 1);
    e->setSyncMode(kSyncHost);
    e->processReplacing(nullptr, b.outs, 64);
    EXPECT_DOUBLE_EQ(e->getTempo(), 90.0);
    host.time.tempo = NAN;  // a broken answer keeps the last good tempo
    e->processReplacing(nullptr, b.outs, 64);
    EXPECT_DOUBLE_EQ(e->getTempo(), 90.0);
    host.answerTime = false;
    e->processReplacing(nullptr, b.outs, 64);
    EXPECT_DOUBLE_EQ(e->getTempo(), 90.0);
}

// The judge of the test below: it must see each allocation function,
// on another thread too.
TEST(AllocationCounter, SeesEveryFunctionOnEveryThread)
{
    struct Case {
        const char* name;
        void* (*make)();
        void (*drop)(void*);
    };
    // Calls through volatile function pointers must really be made, so the malloc and free pair
    // cannot be dropped from the program.
    static void* (*volatile cMalloc)(std::size_t) = std::malloc;
    static void (*volatile cFree)(void*) = std::free;
    const Case cases[] = {
        {"malloc", [] { return cMalloc(24); }, [](void* p) { cFree(p); }},
        {"calloc", [] { return std::calloc(3, 8); }, [](void* p) { cFree(p); }},
        {"realloc", [] { return std::realloc(nullptr, 40); }, [](void* p) { cFree(p); }},
        {"aligned_alloc", [] { return std::aligned_alloc(64, 128); }, [](void* p) { cFree(p); }},
        {"posix_memalign",
         [] {
             void* p = nullptr;
             return posix_memalign(&p, 32, 100) == 0 ? p : nullptr;
         },
         [](void* p) { cFree(p); }},
        {"new", [] { return (void*)new std::vector<int>(3); }, [](void* p) { delete (std::vector<int>*)p; }},
        {"new[]", [] { return (void*)new char[17]; }, [](void* p) { delete[] (char*)p; }},
        {"aligned new",
         [] {
             struct alignas(64) Wide {
                 float v[16];
             };
             return (void*)new Wide;
         },
         [](void* p) { ::operator delete(p, std::align_val_t(64)); }},
        {"nothrow new", [] { return (void*)new (std::nothrow) int(5); }, [](void* p) { delete (int*)p; }},
    };
    for (const Case& c : cases) {
        for (bool elsewhere : {false, true}) {
            void* p = nullptr;
            // 0 means the other thread waits, 1 that the counter is live, 2 that the allocation is
            // done; this makes the other thread allocate only while the counter is in scope.
            std::atomic<int> stage{0};
            std::thread other;
            if (elsewhere)
                other = std::thread([&] {
                    while (stage.load() == 0)
                        std::this_thread::yield();
                    p = c.make();
                    stage = 2;
                });
            long seen = 0;
            {
                AllocationCounter counter;
                if (elsewhere) {
                    stage = 1;
                    while (stage.load() != 2)
                        std::this_thread::yield();
                } else {
                    p = c.make();
                }
                // Read inside the scope, before the counter ends; the free happens later, outside
                // it.
                seen = counter.count();
            }
            if (other.joinable())
                other.join();
            c.drop(p);
            EXPECT_NE(p, nullptr) << c.name;
            EXPECT_GE(seen, 1) << c.name << (elsewhere ? " on another thread" : "");
        }
    }
}

// The first 512-frame block runs before counting, so allocations made on first use are not
// counted; host.sent is reserved so the test host's own record of MIDI output does not allocate
// during the loop.
TEST_F(BlockPathTest, NoAllocationAfterTheFirstBlock)
{
    Zuz303Probe::settings(*e).midiOutput = 1;
    Zuz303Probe::settings(*e).midiOutputChannel = 0;
    e->setParameter(kParamDistortion, 0.6f);
    loadWave(std::vector<float>(3000, 0.1f));
    e->setPlayWave(true);
    host.sent.reserve(100000);
    Block b(4096);
    e->processReplacing(nullptr, b.outs, 512);
    long allocations = 0;
    {
        AllocationCounter counter;
        // Blocks alternate between 4096 and 333 frames, with a note released at frame 300 and
        // patterns 1 to 3 in turn, so event slicing, MIDI output, distortion and wave playback all
        // run inside the counted span.
        for (int block = 0; block < 200; ++block) {
            queueEvent(*e, 0, 0x90, 1 + block % 3, 100);
            queueEvent(*e, 300, 0x80, 1 + block % 3, 0);
            e->processReplacing(nullptr, b.outs, block % 2 ? 4096 : 333);
        }
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
}

}  // namespace
