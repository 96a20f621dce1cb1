#include "coremidi.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

enum class Kind { Client, Source, Port };

struct Object {
    Kind kind = Kind::Client;
    std::string name;
    MIDIClientRef owner = 0;  // sources and ports
    MIDIReadProc read = nullptr;
    void* refCon = nullptr;
    std::vector<std::pair<MIDIEndpointRef, void*>> sources;  // a port's connections
};

struct Registry {
    std::recursive_mutex lock;
    std::map<MIDIObjectRef, Object> objects;  // ordered by creation
    MIDIObjectRef next = 1;
};

Registry& registry()
{
    static Registry r;
    return r;
}

Object* find(Registry& r, MIDIObjectRef ref, Kind kind)
{
    auto it = r.objects.find(ref);
    return it != r.objects.end() && it->second.kind == kind ? &it->second : nullptr;
}

MIDIObjectRef add(Registry& r, Object o)
{
    const MIDIObjectRef ref = r.next++;
    r.objects.emplace(ref, std::move(o));
    return ref;
}

void forgetSource(Registry& r, MIDIEndpointRef source)
{
    for (auto& entry : r.objects) {
        auto& s = entry.second.sources;
        s.erase(std::remove_if(s.begin(), s.end(), [&](const auto& c) { return c.first == source; }), s.end());
    }
    r.objects.erase(source);
}

// A source or port of the client.
OSStatus createOwned(MIDIClientRef client, Kind kind, const char* name, MIDIReadProc read, void* refCon,
                     MIDIObjectRef* out)
{
    if (!out)
        return paramErr;
    *out = 0;
    Registry& r = registry();
    std::lock_guard<std::recursive_mutex> hold(r.lock);
    if (!find(r, client, Kind::Client))
        return kMIDIInvalidClient;
    Object o;
    o.kind = kind;
    o.name = name ? name : "";
    o.owner = client;
    o.read = read;
    o.refCon = refCon;
    *out = add(r, std::move(o));
    return noErr;
}

uint8_t* bytesOf(MIDIPacket* p)
{
    return reinterpret_cast<uint8_t*>(p);
}

}  // namespace

// ---- packet lists ----

MIDIPacket* MIDIPacketListInit(MIDIPacketList* list)
{
    if (!list)
        return nullptr;
    const uint32_t none = 0;
    std::memcpy(list, &none, sizeof(none));
    return reinterpret_cast<MIDIPacket*>(reinterpret_cast<uint8_t*>(list) + offsetof(MIDIPacketList, packet));
}

MIDIPacket* MIDIPacketListAdd(MIDIPacketList* list, size_t listSize, MIDIPacket* current, MIDITimeStamp time,
                              size_t nData, const uint8_t* data)
{
    if (!list || !current || nData > sizeof(MIDIPacket::data) || (nData && !data))
        return nullptr;
    uint8_t* const base = reinterpret_cast<uint8_t*>(list);
    uint32_t count;
    std::memcpy(&count, base, sizeof(count));
    // current is the first free place after Init, or the last packet added.
    uint8_t* at = bytesOf(current);
    if (count > 0)
        at = bytesOf(const_cast<MIDIPacket*>(MIDIPacketNext(current)));
    if (at < base + offsetof(MIDIPacketList, packet) || at > base + listSize)
        return nullptr;
    if ((size_t)(base + listSize - at) < offsetof(MIDIPacket, data) + nData)
        return nullptr;
    const uint16_t length = (uint16_t)nData;
    std::memcpy(at + offsetof(MIDIPacket, timeStamp), &time, sizeof(time));
    std::memcpy(at + offsetof(MIDIPacket, length), &length, sizeof(length));
    if (nData)
        std::memcpy(at + offsetof(MIDIPacket, data), data, nData);
    ++count;
    std::memcpy(base, &count, sizeof(count));
    return reinterpret_cast<MIDIPacket*>(at);
}

const MIDIPacket* MIDIPacketNext(const MIDIPacket* packet)
{
    const uint8_t* at = reinterpret_cast<const uint8_t*>(packet);
    return reinterpret_cast<const MIDIPacket*>(at + MIDIPacketSpan(MIDIPacketLength(packet)));
}

MIDITimeStamp MIDIPacketTime(const MIDIPacket* packet)
{
    MIDITimeStamp t;
    std::memcpy(&t, reinterpret_cast<const uint8_t*>(packet) + offsetof(MIDIPacket, timeStamp), sizeof(t));
    return t;
}

uint16_t MIDIPacketLength(const MIDIPacket* packet)
{
    uint16_t n;
    std::memcpy(&n, reinterpret_cast<const uint8_t*>(packet) + offsetof(MIDIPacket, length), sizeof(n));
    return n;
}

// ---- objects ----

OSStatus MIDIClientCreate(const char* name, MIDINotifyProc, void*, MIDIClientRef* outClient)
{
    if (!outClient)
        return paramErr;
    Registry& r = registry();
    std::lock_guard<std::recursive_mutex> hold(r.lock);
    Object o;
    o.kind = Kind::Client;
    o.name = name ? name : "";
    *outClient = add(r, std::move(o));
    return noErr;
}

OSStatus MIDIClientDispose(MIDIClientRef client)
{
    Registry& r = registry();
    std::lock_guard<std::recursive_mutex> hold(r.lock);
    if (!find(r, client, Kind::Client))
        return kMIDIInvalidClient;
    std::vector<MIDIObjectRef> owned;
    for (const auto& entry : r.objects)
        if (entry.second.owner == client)
            owned.push_back(entry.first);
    for (MIDIObjectRef ref : owned) {
        if (find(r, ref, Kind::Source))
            forgetSource(r, ref);
        else
            r.objects.erase(ref);
    }
    r.objects.erase(client);
    return noErr;
}

OSStatus MIDISourceCreate(MIDIClientRef client, const char* name, MIDIEndpointRef* outSource)
{
    return createOwned(client, Kind::Source, name, nullptr, nullptr, outSource);
}

OSStatus MIDIEndpointDispose(MIDIEndpointRef endpoint)
{
    Registry& r = registry();
    std::lock_guard<std::recursive_mutex> hold(r.lock);
    if (!find(r, endpoint, Kind::Source))
        return kMIDIUnknownEndpoint;
    forgetSource(r, endpoint);
    return noErr;
}

OSStatus MIDIReceived(MIDIEndpointRef source, const MIDIPacketList* list)
{
    if (!list)
        return paramErr;
    Registry& r = registry();
    std::lock_guard<std::recursive_mutex> hold(r.lock);
    if (!find(r, source, Kind::Source))
        return kMIDIUnknownEndpoint;
    for (const auto& entry : r.objects) {
        const Object& port = entry.second;
        if (port.kind != Kind::Port || !port.read)
            continue;
        for (const auto& c : port.sources)
            if (c.first == source)
                port.read(list, port.refCon, c.second);
    }
    return noErr;
}

OSStatus MIDIInputPortCreate(MIDIClientRef client, const char* name, MIDIReadProc read, void* refCon,
                             MIDIPortRef* outPort)
{
    return createOwned(client, Kind::Port, name, read, refCon, outPort);
}

OSStatus MIDIPortConnectSource(MIDIPortRef port, MIDIEndpointRef source, void* connRefCon)
{
    Registry& r = registry();
    std::lock_guard<std::recursive_mutex> hold(r.lock);
    Object* p = find(r, port, Kind::Port);
    if (!p)
        return kMIDIInvalidPort;
    if (!find(r, source, Kind::Source))
        return kMIDIUnknownEndpoint;
    p->sources.push_back({source, connRefCon});
    return noErr;
}

OSStatus MIDIPortDisconnectSource(MIDIPortRef port, MIDIEndpointRef source)
{
    Registry& r = registry();
    std::lock_guard<std::recursive_mutex> hold(r.lock);
    Object* p = find(r, port, Kind::Port);
    if (!p)
        return kMIDIInvalidPort;
    auto& s = p->sources;
    const size_t before = s.size();
    s.erase(std::remove_if(s.begin(), s.end(), [&](const auto& c) { return c.first == source; }), s.end());
    return s.size() < before ? (OSStatus)noErr : (OSStatus)kMIDINoConnection;
}

OSStatus MIDIPortDispose(MIDIPortRef port)
{
    Registry& r = registry();
    std::lock_guard<std::recursive_mutex> hold(r.lock);
    if (!find(r, port, Kind::Port))
        return kMIDIInvalidPort;
    r.objects.erase(port);
    return noErr;
}

uint32_t MIDIGetNumberOfSources()
{
    Registry& r = registry();
    std::lock_guard<std::recursive_mutex> hold(r.lock);
    uint32_t n = 0;
    for (const auto& entry : r.objects)
        n += entry.second.kind == Kind::Source;
    return n;
}

MIDIEndpointRef MIDIGetSource(uint32_t index)
{
    Registry& r = registry();
    std::lock_guard<std::recursive_mutex> hold(r.lock);
    for (const auto& entry : r.objects)
        if (entry.second.kind == Kind::Source && index-- == 0)
            return entry.first;
    return 0;
}

OSStatus MIDIObjectGetName(MIDIObjectRef object, char* name, size_t size)
{
    if (!name || size == 0)
        return paramErr;
    Registry& r = registry();
    std::lock_guard<std::recursive_mutex> hold(r.lock);
    auto it = r.objects.find(object);
    name[0] = '\0';
    if (it == r.objects.end())
        return kMIDIUnknownEndpoint;
    std::snprintf(name, size, "%s", it->second.name.c_str());
    return noErr;
}
