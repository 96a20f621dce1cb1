// The in-memory CoreMIDI: packet lists laid out and bounded, sources found
// by name, what a source sends reaching the monitor connected to it, and a
// send that never locks nor allocates while other threads set up.
#include "alloccount.h"
#include "lockcount.h"
#include "midimonitor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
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

// A port's owner that counts what it reads, and notices a read that comes
// after its port was disposed.
struct Listener {
    std::atomic<long> reads{0};
    std::atomic<bool> disposed{false};
    std::atomic<long> readsAfterDispose{0};
    MIDIPortRef disposeOnRead = 0;  // a port this listener's read proc disposes

    static void read(const MIDIPacketList*, void* self, void*)
    {
        Listener* l = static_cast<Listener*>(self);
        l->reads.fetch_add(1);
        if (l->disposed.load())
            l->readsAfterDispose.fetch_add(1);
        if (l->disposeOnRead) {
            MIDIPortDispose(l->disposeOnRead);
            char name[32];
            MIDIObjectGetName(l->disposeOnRead, name, sizeof(name));  // set-up calls work in here
            MIDIGetNumberOfSources();
        }
    }
};

struct OneNote {
    uint64_t storage[4] = {};
    MIDIPacketList* list = reinterpret_cast<MIDIPacketList*>(storage);
    OneNote()
    {
        const uint8_t on[3] = {0x90, 60, 100};
        MIDIPacketListAdd(list, sizeof(storage), MIDIPacketListInit(list), 0, 3, on);
    }
};

// A sender (a render thread) sends while another thread creates, connects,
// disconnects and disposes ports and clients: the sender takes no lock and
// allocates nothing, the port that stays connected reads every list, and no
// port reads after its dispose returned.
TEST(CoreMidi, SendsNeitherLockNorAllocateWhileAnotherThreadSetsUp)
{
    MIDIClientRef client = 0;
    MIDIEndpointRef source = 0;
    MIDIPortRef steadyPort = 0;
    ASSERT_EQ(MIDIClientCreate("Sender", nullptr, nullptr, &client), noErr);
    ASSERT_EQ(MIDISourceCreate(client, "Busy", &source), noErr);
    Listener steady;
    ASSERT_EQ(MIDIInputPortCreate(client, "Steady", &Listener::read, &steady, &steadyPort), noErr);
    ASSERT_EQ(MIDIPortConnectSource(steadyPort, source, nullptr), noErr);

    constexpr long kSends = 20000;
    std::atomic<bool> started{false}, done{false};
    long locks = -1, allocations = -1, probeLocks = -1, probeAllocations = -1;
    std::thread sender([&] {
        {
            // The probes themselves: a mutex taken and a block allocated on
            // purpose are seen.
            ThreadLockCounter lockProbe;
            ThreadAllocationCounter allocationProbe;
            std::mutex m;
            std::lock_guard<std::mutex> hold(m);
            std::vector<int> block(3);
            probeLocks = lockProbe.count();
            probeAllocations = allocationProbe.count();
        }
        OneNote note;
        ThreadLockCounter lockCount;
        ThreadAllocationCounter allocationCount;
        started = true;
        for (long i = 0; i < kSends; ++i)
            MIDIReceived(source, note.list);
        locks = lockCount.count();
        allocations = allocationCount.count();
        done = true;
    });

    // Listeners never freed, so that a late read is counted, not a crash.
    std::vector<std::unique_ptr<Listener>> churned;
    while (!started) {
    }
    while (!done || churned.size() < 50) {
        churned.push_back(std::make_unique<Listener>());
        Listener& l = *churned.back();
        MIDIClientRef other = 0;
        MIDIPortRef port = 0;
        EXPECT_EQ(MIDIClientCreate("Churn", nullptr, nullptr, &other), noErr);
        EXPECT_EQ(MIDIInputPortCreate(other, "In", &Listener::read, &l, &port), noErr);
        EXPECT_EQ(MIDIPortConnectSource(port, source, nullptr), noErr);
        std::this_thread::yield();
        // Reads end with a disconnect, a dispose of the port, or of its client.
        switch (churned.size() % 3) {
        case 0:
            EXPECT_EQ(MIDIPortDisconnectSource(port, source), noErr);
            break;
        case 1:
            EXPECT_EQ(MIDIPortDispose(port), noErr);
            break;
        default:
            EXPECT_EQ(MIDIClientDispose(other), noErr);
            other = 0;
        }
        l.disposed = true;
        if (other) {
            EXPECT_EQ(MIDIClientDispose(other), noErr);
        }
    }
    sender.join();

    if (ThreadLockCounter::available()) {  // not under ThreadSanitizer
        EXPECT_EQ(probeLocks, 1);
        EXPECT_EQ(locks, 0);
    }
    EXPECT_EQ(probeAllocations, 1);
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(steady.reads.load(), kSends);
    for (const auto& l : churned)
        EXPECT_EQ(l->readsAfterDispose.load(), 0);
    EXPECT_EQ(MIDIClientDispose(client), noErr);
}

// A read proc may set up: here the first port's disposes the second within
// a delivery, which then skips it and goes on to the third; nothing waits
// for itself.
TEST(CoreMidi, AReadProcThatDisposesAPortEndsItsReadsAtOnce)
{
    MIDIClientRef client = 0;
    MIDIEndpointRef source = 0;
    ASSERT_EQ(MIDIClientCreate("Reentrant", nullptr, nullptr, &client), noErr);
    ASSERT_EQ(MIDISourceCreate(client, "Out", &source), noErr);
    Listener first, second, third;
    MIDIPortRef ports[3] = {};
    Listener* listeners[3] = {&first, &second, &third};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(MIDIInputPortCreate(client, "In", &Listener::read, listeners[i], &ports[i]), noErr);
        ASSERT_EQ(MIDIPortConnectSource(ports[i], source, nullptr), noErr);
    }
    first.disposeOnRead = ports[1];
    OneNote note;
    EXPECT_EQ(MIDIReceived(source, note.list), noErr);
    EXPECT_EQ(MIDIReceived(source, note.list), noErr);
    EXPECT_EQ(first.reads.load(), 2);
    EXPECT_EQ(second.reads.load(), 0);
    EXPECT_EQ(third.reads.load(), 2);

    // The first disposes itself: read once more, then never.
    first.disposeOnRead = ports[0];
    EXPECT_EQ(MIDIReceived(source, note.list), noErr);
    EXPECT_EQ(MIDIReceived(source, note.list), noErr);
    EXPECT_EQ(first.reads.load(), 3);
    EXPECT_EQ(third.reads.load(), 4);
    EXPECT_EQ(MIDIPortDispose(ports[0]), kMIDIInvalidPort);
    EXPECT_EQ(MIDIClientDispose(client), noErr);
}

}  // namespace
