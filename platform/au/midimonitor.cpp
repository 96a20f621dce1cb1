/*
 * Connects an input port to a named CoreMIDI source and stores each packet list it delivers as
 * copied packets, under a mutex shared by read, lists and clear.
 */
#include "midimonitor.h"

#include <cstring>

MIDIMonitor::MIDIMonitor(const std::string& sourceName)
{
    const MIDIEndpointRef found = findSource(sourceName);
    // Without a matching source no client is made, and connected stays false.
    if (!found || MIDIClientCreate("MIDI Monitor", nullptr, nullptr, &client) != noErr)
        return;
    if (MIDIInputPortCreate(client, "Monitor In", &MIDIMonitor::read, this, &port) == noErr &&
        MIDIPortConnectSource(port, found, nullptr) == noErr)
        source = found;
}

MIDIMonitor::~MIDIMonitor()
{
    if (client)
        MIDIClientDispose(client);  // the port with it
}

MIDIEndpointRef MIDIMonitor::findSource(const std::string& name)
{
    const uint32_t n = MIDIGetNumberOfSources();
    for (uint32_t i = 0; i < n; ++i) {
        const MIDIEndpointRef s = MIDIGetSource(i);
        char text[256];
        if (s && MIDIObjectGetName(s, text, sizeof(text)) == noErr && name == text)
            return s;
    }
    return 0;
}

void MIDIMonitor::read(const MIDIPacketList* list, void* self, void*)
{
    MIDIMonitor* m = static_cast<MIDIMonitor*>(self);
    uint32_t count;
    // The count is the list's leading 32-bit field, copied out.
    std::memcpy(&count, list, sizeof(count));
    std::vector<Packet> packets;
    const MIDIPacket* p = list->packet;
    // Packets vary in length, so each one is reached from the previous one with MIDIPacketNext.
    for (uint32_t i = 0; i < count; ++i, p = MIDIPacketNext(p)) {
        const uint8_t* data = reinterpret_cast<const uint8_t*>(p) + offsetof(MIDIPacket, data);
        packets.push_back({MIDIPacketTime(p), std::vector<uint8_t>(data, data + MIDIPacketLength(p))});
    }
    // The copies are built before the lock is taken, so it is held only for the push.
    std::lock_guard<std::mutex> hold(m->lock);
    m->received.push_back(std::move(packets));
}

std::vector<std::vector<MIDIMonitor::Packet>> MIDIMonitor::lists() const
{
    std::lock_guard<std::mutex> hold(lock);
    return received;
}

void MIDIMonitor::clear()
{
    std::lock_guard<std::mutex> hold(lock);
    received.clear();
}
