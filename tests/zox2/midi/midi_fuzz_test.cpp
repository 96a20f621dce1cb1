// Seeded random MIDI byte streams and random maps never crash the engine.
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// Runs 2000 rounds driven by a fixed seed, so every run replays the same stream. Each round
// scrambles the key and controller maps, the mode switches and a host event block, then pushes
// them through processEvents, the render path and HandleMidi. After each round it asserts five
// things: the queue holds 0..64 events, their offsets never decrease, key names end inside their
// buffer, the current pattern stays in 0..127, and parameters 0..12 stay in 0..1.
TEST(MidiFuzz, RandomBytesThroughQueueAndHandler)
{
    TempDataFolder data;
    TestHost host;
    auto e = makeEngine(host);
    std::mt19937 rng(0x303);
    auto byte = [&] { return (int)(rng() & 0xFF); };
    auto wild = [&] {
        // Half of wild's results come from these 11 edges, which include both ends of int. The
        // lowest is written as -2147483647 - 1 because 2147483648 does not fit an int literal.
        static const int edges[] = {-1, 0, 127, 128, 255, -2147483647 - 1, 2147483647, 12, 13, 37, 38};
        return (rng() & 1) ? edges[rng() % 11] : (int)rng();
    };

    std::vector<VstMidiEvent> records(80);
    std::vector<VstEvent*> pointers(80);
    // Holds one VstEvents header plus room for 80 pointers and is reused every round. Since n is
    // at most 79, a count clamped to n never reaches past the filled pointers.
    std::vector<char> storage(sizeof(VstEvents) + sizeof(VstEvent*) * 80);
    auto* events = (VstEvents*)storage.data();

    for (int round = 0; round < 2000; ++round) {
        // Maps as a hand-edited file could leave them, and the switches the editor flips.
        if (round % 20 == 0) {
            for (int i = 0; i < 13; ++i)
                e->getMidiKeyMapping()->key[i] = (rng() & 3) ? (int)(rng() % 140) - 6 : wild();
            for (int i = 0; i < 128; ++i)
                Zuz303Probe::midiIn(*e).midiCCMap[i] = (rng() & 7) ? (int)(rng() % 16) - 2 : wild();
        }
        // The mode is mostly -1..2, so one value below the valid modes is tried. One round in
        // fifty adds 1000 to reach a far-out mode.
        e->setMidiMode((int)(rng() % 4) - 1 + (rng() % 50 == 0 ? 1000 : 0));
        e->setMidiKeyProgramming(rng() & 1);
        e->setProgrammingMode(rng() % 3);
        if (rng() % 8 == 0)
            e->setMidiLearn(rng() & 1);
        if (rng() % 8 == 0)
            e->touchParameter(wild());
        if (rng() % 8 == 0)
            e->SwitchBoard(wild());
        if (rng() % 16 == 0)
            Zuz303Probe::midiIn(*e).keyProgrammingLatch = 0;
        Zuz303Probe::settings(*e).midiOutput = rng() & 1;
        // The channel ranges over -1..16, one past each end of 0..15.
        Zuz303Probe::settings(*e).midiOutputChannel = (int)(rng() % 18) - 1;

        const int n = (int)(rng() % 80);
        for (int i = 0; i < n; ++i) {
            VstMidiEvent& r = records[i];
            // Zeroing first leaves every field this loop does not set in a known state.
            std::memset(&r, 0, sizeof(r));
            r.type = (rng() % 10) ? kVstMidiType : byte();
            r.byteSize = byte();
            r.deltaFrames = (rng() % 10) ? (int)(rng() % 600) - 50 : wild();
            for (char& c : r.midiData)
                c = (char)byte();
            pointers[i] = (rng() % 50) ? (VstEvent*)&r : nullptr;
        }
        // One block in thirty carries a wild count. The clamp below only lowers counts above n, so
        // negative counts still reach processEvents.
        events->numEvents = (rng() % 30) ? n : wild();
        std::memcpy(events->events, pointers.data(), sizeof(VstEvent*) * 80);
        if (events->numEvents > n)
            events->numEvents = n;
        e->processEvents(events);
        ASSERT_GE(Zuz303Probe::midiIn(*e).midiInQueueCount, 0);
        ASSERT_LE(Zuz303Probe::midiIn(*e).midiInQueueCount, 64);
        for (int i = 1; i < Zuz303Probe::midiIn(*e).midiInQueueCount; ++i)
            ASSERT_LE(Zuz303Probe::midiIn(*e).midiInQueue[i - 1].deltaFrames, Zuz303Probe::midiIn(*e).midiInQueue[i].deltaFrames);

        // Every other round the audio path drains the queue; otherwise it is handed on here.
        if (round & 1) {
            render(*e, 1 + (int)(rng() % 256), 1 + (int)(rng() % 300));
            // Rendering must consume every queued event, whatever its offset relative to the block
            // size.
            ASSERT_EQ(Zuz303Probe::midiIn(*e).midiInQueueCount, 0);
        } else {
            for (int i = 0; i < Zuz303Probe::midiIn(*e).midiInQueueCount; ++i) {
                const VstMidiEvent& q = Zuz303Probe::midiIn(*e).midiInQueue[i];
                if (q.type != kVstMidiType)
                    continue;
                const int status = (unsigned char)q.midiData[0];
                // The status byte is split into channel (low nibble) and command (high nibble),
                // and the data bytes are masked to 7 bits.
                e->HandleMidi(status & 0x0F, status & 0xF0, q.midiData[1] & 0x7F, q.midiData[2] & 0x7F);
            }
            // Nothing else empties the queue on these rounds. Without this reset it would fill to
            // 64 and then refuse new events.
            Zuz303Probe::midiIn(*e).midiInQueueCount = 0;
        }
        for (int i = 0; i < 20; ++i)
            e->HandleMidi(wild(), (rng() & 1) ? wild() : (int)(0x80 + (rng() % 8) * 16), wild(), wild());

        MidiKeyName name{};
        name.thisKeyNumber = (rng() & 1) ? (int)(rng() % 128) : wild();
        e->getMidiKeyName(wild(), &name);
        ASSERT_NE(std::memchr(name.keyName, 0, sizeof(name.keyName)), nullptr);
        char text[8];
        // wild() % 40 keeps the sign of wild(), so ids from -39 to 39 are looked up.
        MidiKeyMapping::getMappingNoteText(e->LookupMidiKey(wild() % 40), text);

        ASSERT_GE(Zuz303Probe::sequencer(*e).currentPattern, 0);
        ASSERT_LT(Zuz303Probe::sequencer(*e).currentPattern, 128);
        for (int p = 0; p < 13; ++p) {
            const float v = e->getParameter(p);
            ASSERT_TRUE(v >= 0.f && v <= 1.f) << p;
        }
    }
    // Whatever the stream did, the engine still renders.
    render(*e, 2048);
}

}  // namespace
