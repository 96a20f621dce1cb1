// Listens to a CoreMIDI source by name, as a MIDI monitor would, and keeps
// every packet list it sent, for tests and the tools. Its read proc runs on
// the sender's thread and stores under a lock of its own: connected to a
// render thread's source, it makes that thread allocate and may make it wait.
#pragma once

#include "coremidi.h"

#include <mutex>
#include <string>
#include <vector>

class MIDIMonitor {
public:
    struct Packet {
        MIDITimeStamp time;
        std::vector<uint8_t> bytes;
    };

    // Connects to the first source of that name when one exists.
    explicit MIDIMonitor(const std::string& sourceName);
    ~MIDIMonitor();
    MIDIMonitor(const MIDIMonitor&) = delete;
    MIDIMonitor& operator=(const MIDIMonitor&) = delete;

    bool connected() const { return source != 0; }
    std::vector<std::vector<Packet>> lists() const;  // one entry per packet list received
    void clear();

    // The source of that name, or 0.
    static MIDIEndpointRef findSource(const std::string& name);

private:
    static void read(const MIDIPacketList* list, void* self, void*);

    MIDIClientRef client = 0;
    MIDIPortRef port = 0;
    MIDIEndpointRef source = 0;
    mutable std::mutex lock;
    std::vector<std::vector<Packet>> received;
};
