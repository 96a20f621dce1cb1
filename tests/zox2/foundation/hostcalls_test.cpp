// Host calls at the edges: block sizes no host sends, start-up on memory
// that held anything, events delivered while the plug-in was switched off.
#include "testsupport.h"
#include "vsthost.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

TEST(HostCalls, BlockSizesNoHostSendsAreRefused)
{
    TempDataFolder data;
    TestHost host;
    auto e = makeEngine(host);
    e->setBlockSize(512);
    EXPECT_EQ(e->getBlockSize(), 512);
    for (VstInt32 size : {0, -1, INT_MIN, (1 << 20) + 1, 0x7fffffff}) {
        e->setBlockSize(size);
        EXPECT_EQ(e->getBlockSize(), 512) << size;
    }
    e->setBlockSize(1 << 20);  // long offline blocks are fine
    EXPECT_EQ(e->getBlockSize(), 1 << 20);

    // Through the plug-in's own entry: the block after it plays, and the
    // close frees each buffer once.
    std::string error;
    auto plugin = VstPluginHost::load(ZOX2_SO_PATH, &error);
    ASSERT_TRUE(plugin) << error;
    plugin->open();
    plugin->setSampleRate(44100.f);
    plugin->setBlockSize(256);
    plugin->setBlockSize(0x7fffffff);
    plugin->resume();
    std::vector<float> l(256), r(256);
    float* outs[2] = {l.data(), r.data()};
    plugin->addMidi(0, 0x90, 0, 100);
    for (int b = 0; b < 20; ++b)
        plugin->process(outs, 256);
    for (float x : l)
        ASSERT_TRUE(std::isfinite(x));
    plugin.reset();
}

// What the engine sent the host while it was being made.
std::vector<std::vector<unsigned char>> sentDuringStartUp;

VstIntPtr VSTCALLBACK recordingHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float)
{
    if (opcode == audioMasterVersion)
        return kVstVersion;
    if (opcode == audioMasterProcessEvents && ptr) {
        auto* events = (VstEvents*)ptr;
        for (int i = 0; i < events->numEvents; ++i) {
            auto* m = (VstMidiEvent*)events->events[i];
            sentDuringStartUp.push_back({(unsigned char)m->midiData[0], (unsigned char)m->midiData[1],
                                         (unsigned char)m->midiData[2]});
        }
        return 1;
    }
    return 0;
}

// With MIDI output and knob transmission on in the settings, the values the
// settings give through setParameter must not be echoed as controllers:
// start-up sends no MIDI, whatever the engine's memory held before.
TEST(HostCalls, StartUpSendsNoMidiWhateverTheMemoryHeld)
{
    TempDataFolder data;
    data.write("Config.ini", "MidiOutput = 1\nMidiOutputChannel = 0\nMidiTransmitKnobs = 1\n"
                             "Tempo = 140\nDefaultVolume = 100\n");
    for (int32_t fill : {0, (int32_t)kParamVolume, (int32_t)kParamTempo, -1}) {
        SCOPED_TRACE(fill);
        void* memory = std::aligned_alloc(alignof(Zuz303), (sizeof(Zuz303) + alignof(Zuz303) - 1) /
                                                                alignof(Zuz303) * alignof(Zuz303));
        ASSERT_NE(memory, nullptr);
        for (size_t i = 0; i + sizeof(int32_t) <= sizeof(Zuz303); i += sizeof(int32_t))
            std::memcpy((char*)memory + i, &fill, sizeof(int32_t));
        sentDuringStartUp.clear();
        Zuz303* e = new (memory) Zuz303(recordingHost);
        EXPECT_TRUE(sentDuringStartUp.empty())
            << "sent " << std::hex << (int)sentDuringStartUp[0][0] << " " << (int)sentDuringStartUp[0][1] << " "
            << (int)sentDuringStartUp[0][2];
        EXPECT_EQ(e->getMidiOutput(), 1);
        e->~Zuz303();
        std::free(memory);
    }
}

// The host's state changes in a row, program changes and restores: a
// program change sends the host the echo of every knob with a controller, a
// restore sends nothing, and none sends what the changes before it sent.
TEST(HostCalls, EachStateChangeInARowSendsItsOwnEchoesOnly)
{
    TempDataFolder data;
    TestHost host;
    auto e = makeEngine(host);
    e->setMidiOutputChannel(0);
    e->setMidiOutput(1);
    e->setMidiTransmitKnobs(1);
    EXPECT_EQ(sentByStateChangesInARow(*e, host), (std::vector<size_t>{11, 11, 0, 11, 0, 11}));
}

// Events a host delivers while the plug-in is switched off do not play late
// once it is switched on again.
TEST(HostCalls, ResumeDropsEventsDeliveredWhileSuspended)
{
    TempDataFolder data;
    enum Delivery { kNone, kWhileOff, kWhenOn };
    auto loudest = [](Delivery delivery) {
        std::string error;
        auto plugin = VstPluginHost::load(ZOX2_SO_PATH, &error);
        EXPECT_TRUE(plugin) << error;
        if (!plugin)
            return 0.f;
        plugin->open();
        plugin->setSampleRate(44100.f);
        plugin->setBlockSize(256);
        plugin->resume();
        plugin->suspend();
        if (delivery == kWhenOn)
            plugin->resume();
        if (delivery != kNone) {
            VstMidiEvent on{};
            on.type = kVstMidiType;
            on.byteSize = sizeof(VstMidiEvent);
            on.midiData[0] = (char)0x90;
            on.midiData[1] = 0;
            on.midiData[2] = 100;
            VstEvents events{};
            events.numEvents = 1;
            events.events[0] = (VstEvent*)&on;
            plugin->dispatch(effProcessEvents, 0, 0, &events);
        }
        if (delivery != kWhenOn)
            plugin->resume();
        std::vector<float> l(256), r(256);
        float* outs[2] = {l.data(), r.data()};
        float peak = 0.f;
        for (int b = 0; b < 40; ++b) {
            plugin->process(outs, 256);
            for (float x : l)
                peak = std::max(peak, std::fabs(x));
        }
        return peak;
    };
    EXPECT_LT(loudest(kNone), 0.01f);
    EXPECT_GT(loudest(kWhenOn), 0.1f) << "key 0 runs the first pattern";
    EXPECT_LT(loudest(kWhileOff), 0.01f) << "the key delivered while off started the pattern";
}

}  // namespace
