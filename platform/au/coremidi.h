// CoreMIDI as an in-memory service: clients, virtual sources and input
// ports live in this process, and what a source sends reaches the ports
// connected to it at once, on the sender's thread.
//
// A send (MIDIReceived) takes no lock and allocates nothing, so that a render
// thread may send while any other thread sets up; the set-up calls are safe
// from any thread. Once a call that disposes or disconnects a port returns,
// its read proc is not called again for what it dropped: the call waits for
// deliveries in progress on other threads. Within a read proc a set-up call
// does not wait, and a port it disposes is skipped by the rest of that
// delivery.
#pragma once

#include "audiounit.h"

#include <cstddef>
#include <cstdint>

typedef uint32_t MIDIObjectRef;
typedef MIDIObjectRef MIDIClientRef;
typedef MIDIObjectRef MIDIEndpointRef;
typedef MIDIObjectRef MIDIPortRef;
typedef uint64_t MIDITimeStamp;

enum : OSStatus {
    kMIDIInvalidClient = -10830,
    kMIDIInvalidPort = -10831,
    kMIDINoConnection = -10833,
    kMIDIUnknownEndpoint = -10834,
};

// Packets follow each other in a list, each starting on a 4-byte boundary.
#pragma pack(push, 4)
struct MIDIPacket {
    MIDITimeStamp timeStamp;
    uint16_t length;
    uint8_t data[256];
};
struct MIDIPacketList {
    uint32_t numPackets;
    MIDIPacket packet[1];
};
#pragma pack(pop)

// Bytes a packet of n data bytes takes in a list, up to where the next starts.
constexpr size_t MIDIPacketSpan(size_t n)
{
    return (offsetof(MIDIPacket, data) + n + 3) & ~(size_t)3;
}
// Bytes of a list that holds count packets of n data bytes each.
constexpr size_t MIDIPacketListSize(size_t count, size_t n)
{
    return offsetof(MIDIPacketList, packet) + count * MIDIPacketSpan(n);
}

MIDIPacket* MIDIPacketListInit(MIDIPacketList* list);
// Appends a packet after current; null when it does not fit in listSize bytes
// (the list is left as it was).
MIDIPacket* MIDIPacketListAdd(MIDIPacketList* list, size_t listSize, MIDIPacket* current, MIDITimeStamp time,
                              size_t nData, const uint8_t* data);
const MIDIPacket* MIDIPacketNext(const MIDIPacket* packet);
// A packet's fields, read where the list may not align them for their type.
MIDITimeStamp MIDIPacketTime(const MIDIPacket* packet);
uint16_t MIDIPacketLength(const MIDIPacket* packet);

typedef void (*MIDINotifyProc)(const void* message, void* refCon);
typedef void (*MIDIReadProc)(const MIDIPacketList* list, void* readProcRefCon, void* srcConnRefCon);

OSStatus MIDIClientCreate(const char* name, MIDINotifyProc notify, void* refCon, MIDIClientRef* outClient);
// Disposes the client's sources and ports too.
OSStatus MIDIClientDispose(MIDIClientRef client);
OSStatus MIDISourceCreate(MIDIClientRef client, const char* name, MIDIEndpointRef* outSource);
OSStatus MIDIEndpointDispose(MIDIEndpointRef endpoint);
// A virtual source sends: the ports connected to it read the list.
OSStatus MIDIReceived(MIDIEndpointRef source, const MIDIPacketList* list);

OSStatus MIDIInputPortCreate(MIDIClientRef client, const char* name, MIDIReadProc read, void* refCon,
                             MIDIPortRef* outPort);
OSStatus MIDIPortConnectSource(MIDIPortRef port, MIDIEndpointRef source, void* connRefCon);
OSStatus MIDIPortDisconnectSource(MIDIPortRef port, MIDIEndpointRef source);
OSStatus MIDIPortDispose(MIDIPortRef port);

uint32_t MIDIGetNumberOfSources();
MIDIEndpointRef MIDIGetSource(uint32_t index);  // 0 when there is no such source
// The object's name into a buffer of size bytes (always terminated).
OSStatus MIDIObjectGetName(MIDIObjectRef object, char* name, size_t size);
