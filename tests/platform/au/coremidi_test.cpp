// The in-memory CoreMIDI: packet lists laid out and bounded, sources found
// by name, and what a source sends reaching the monitor connected to it.
#include "midimonitor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CoreMidi, PacketListHoldsExactlyWhatItsSizeSays)
{
    // A list sized for 64 three-byte packets takes 64 and refuses the 65th;
    // one byte less takes 63.
    const struct {
        size_t bytes;
        int fits;
    } cases[] = {
        {MIDIPacketListSize(64, 3), 64},
        {MIDIPacketListSize(64, 3) - MIDIPacketSpan(3) + offsetof(MIDIPacket, data) + 3, 64},
        {MIDIPacketListSize(64, 3) - MIDIPacketSpan(3) + offsetof(MIDIPacket, data) + 2, 63},
        {offsetof(MIDIPacketList, packet), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        std::vector<uint64_t> storage(MIDIPacketListSize(65, 3) / 8 + 1, 0);
        MIDIPacketList* list = reinterpret_cast<MIDIPacketList*>(storage.data());
        MIDIPacket* p = MIDIPacketListInit(list);
        int added = 0;
        for (int i = 0; i < 65; ++i) {
            const uint8_t msg[3] = {0x90, (uint8_t)i, 100};
            MIDIPacket* next = MIDIPacketListAdd(list, c.bytes, p, (MIDITimeStamp)i, 3, msg);
            if (!next)
                break;
            p = next;
            ++added;
        }
        EXPECT_EQ(added, c.fits);
        EXPECT_EQ(list->numPackets, (uint32_t)c.fits);
        // Nothing written past the size given.
        const uint8_t* raw = reinterpret_cast<const uint8_t*>(storage.data());
        for (size_t i = c.bytes; i < storage.size() * 8; ++i)
            ASSERT_EQ(raw[i], 0) << i;
        const MIDIPacket* q = list->packet;
        for (int i = 0; i < c.fits; ++i, q = MIDIPacketNext(q)) {
            EXPECT_EQ(MIDIPacketTime(q), (MIDITimeStamp)i);
            EXPECT_EQ(MIDIPacketLength(q), 3);
        }
    }

    // A message longer than a packet holds is refused.
    std::vector<uint8_t> big(257, 0xF0);
    std::vector<uint64_t> storage(64, 0);
    MIDIPacketList* list = reinterpret_cast<MIDIPacketList*>(storage.data());
    EXPECT_EQ(MIDIPacketListAdd(list, 512, MIDIPacketListInit(list), 0, big.size(), big.data()), nullptr);
    EXPECT_NE(MIDIPacketListAdd(list, 512, MIDIPacketListInit(list), 0, 256, big.data()), nullptr);
}

TEST(CoreMidi, MonitorHearsTheNamedSource)
{
    MIDIClientRef client = 0;
    ASSERT_EQ(MIDIClientCreate("Test", nullptr, nullptr, &client), noErr);
    MIDIEndpointRef quiet = 0, loud = 0;
    ASSERT_EQ(MIDISourceCreate(client, "Quiet", &quiet), noErr);
    ASSERT_EQ(MIDISourceCreate(client, "Loud", &loud), noErr);
    EXPECT_EQ(MIDIMonitor::findSource("Loud"), loud);
    EXPECT_EQ(MIDIMonitor::findSource("Nobody"), 0u);

    MIDIMonitor monitor("Loud");
    ASSERT_TRUE(monitor.connected());
    uint64_t storage[8] = {};
    MIDIPacketList* list = reinterpret_cast<MIDIPacketList*>(storage);
    const uint8_t a[3] = {0x90, 60, 100}, b[3] = {0x80, 60, 0};
    MIDIPacket* p = MIDIPacketListAdd(list, sizeof(storage), MIDIPacketListInit(list), 5, 3, a);
    MIDIPacketListAdd(list, sizeof(storage), p, 9, 3, b);
    EXPECT_EQ(MIDIReceived(quiet, list), noErr);
    EXPECT_EQ(MIDIReceived(loud, list), noErr);
    const auto lists = monitor.lists();
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0].size(), 2u);
    EXPECT_EQ(lists[0][0].time, 5u);
    EXPECT_EQ(lists[0][1].bytes, (std::vector<uint8_t>{0x80, 60, 0}));

    // Disposing the client takes its sources with it.
    const uint32_t before = MIDIGetNumberOfSources();
    EXPECT_EQ(MIDIClientDispose(client), noErr);
    EXPECT_EQ(MIDIGetNumberOfSources(), before - 2);
    EXPECT_EQ(MIDIReceived(loud, list), kMIDIUnknownEndpoint);
    EXPECT_EQ(MIDIEndpointDispose(loud), kMIDIUnknownEndpoint);
    EXPECT_EQ(MIDISourceCreate(client, "Late", &loud), kMIDIInvalidClient);
    EXPECT_EQ(monitor.lists().size(), 1u);
}

}  // namespace
