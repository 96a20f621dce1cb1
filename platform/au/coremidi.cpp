#include "coremidi.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

enum class Kind { Client, Source, Port };

// A port's read proc as deliveries see it; open until the port goes.
struct Reader {
    MIDIReadProc read = nullptr;
    void* refCon = nullptr;
    std::atomic<bool> open{true};
};

struct Object {
    Kind kind = Kind::Client;
    std::string name;
    MIDIClientRef owner = 0;  // sources and ports
    std::shared_ptr<Reader> reader;  // ports
    std::vector<std::pair<MIDIEndpointRef, void*>> sources;  // a port's connections
};

// What a send reads, never changed once published: the live sources, and
// every connection in delivery order (ports by creation, then connection).
struct Routes {
    struct Route {
        MIDIEndpointRef source;
        void* connRefCon;
        std::shared_ptr<Reader> port;
    };
    std::vector<MIDIEndpointRef> sources;  // sorted
    std::vector<Route> routes;
};

// Senders take no lock and allocate nothing: they read the routes published
// last, counted in one of two reader counts. Set-up calls, one at a time,
// publish new routes and free old ones only after every sender that might
// still read them has left (two flips of the count a sender joins).
struct Registry {
    std::mutex lock;  // set-up calls
    std::map<MIDIObjectRef, Object> objects;  // ordered by creation
    MIDIObjectRef next = 1;
    std::vector<std::unique_ptr<const Routes>> retired;  // unpublished, maybe still read; under lock

    std::atomic<const Routes*> routes{new Routes};
    std::atomic<unsigned> epoch{0};
    std::atomic<int> readers[2] = {};
    std::mutex grace;  // one wait for senders at a time

    ~Registry()
    {
        delete routes.load();
    }
};

Registry& registry()
{
    static Registry r;
    return r;
}

// The threads delivering now, one slot a delivery, so that a read proc's own
// set-up calls do not wait for the delivery that runs them. Not thread-local
// storage: a bundle may be loaded many times over, and a first use of its
// storage on a thread may allocate.
constexpr int kDeliverySlots = 64;
std::atomic<uintptr_t> delivering[kDeliverySlots];
static_assert(sizeof(pthread_t) <= sizeof(uintptr_t), "a thread fits a slot");

uintptr_t thisThread()
{
    return (uintptr_t)pthread_self();
}

// Whether the calling thread is inside a delivery. Beyond the slots (that
// many senders at once) a read proc's set-up calls would wait for themselves.
bool delivers()
{
    const uintptr_t me = thisThread();
    for (const auto& slot : delivering)
        if (slot.load(std::memory_order_relaxed) == me)
            return true;
    return false;
}

class Delivery {
public:
    explicit Delivery(Registry& r) : r(r)
    {
        slot = r.epoch.load() & 1;
        r.readers[slot].fetch_add(1);
        const uintptr_t me = thisThread();
        for (int i = 0; i < kDeliverySlots && mine < 0; ++i) {
            uintptr_t none = 0;
            if (delivering[i].compare_exchange_strong(none, me, std::memory_order_relaxed))
                mine = i;
        }
    }
    ~Delivery()
    {
        if (mine >= 0)
            delivering[mine].store(0, std::memory_order_relaxed);
        r.readers[slot].fetch_sub(1, std::memory_order_release);
    }
    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;
    // Read after joining a count, so that a set-up call that saw the count
    // empty has published before this.
    const Routes& routes() const { return *r.routes.load(); }

private:
    Registry& r;
    unsigned slot;
    int mine = -1;
};

// Every sender that joined before the call has left when it returns.
void waitForSenders(Registry& r)
{
    std::lock_guard<std::mutex> hold(r.grace);
    for (int flip = 0; flip < 2; ++flip) {
        const unsigned slot = r.epoch.fetch_add(1) & 1;
        // Sequentially consistent, like the sender's join and its read of the
        // routes: a sender this load misses must see the routes published.
        for (int spins = 0; r.readers[slot].load() != 0; ++spins) {
            if (spins < 100)
                std::this_thread::yield();
            else
                std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    }
}

// Publishes the routes of the objects as they are now; under r.lock.
void publish(Registry& r)
{
    auto fresh = std::make_unique<Routes>();
    for (const auto& entry : r.objects) {
        const Object& o = entry.second;
        if (o.kind == Kind::Source)
            fresh->sources.push_back(entry.first);
        else if (o.kind == Kind::Port && o.reader && o.reader->read)
            for (const auto& c : o.sources)
                fresh->routes.push_back({c.first, c.second, o.reader});
    }
    std::sort(fresh->sources.begin(), fresh->sources.end());
    r.retired.emplace_back(r.routes.exchange(fresh.release()));
}

// A set-up call that changes what senders read: holds the set-up lock while
// it runs, and when done frees what no sender can read any more. Within a
// read proc the old routes wait for a later call.
class Change {
public:
    Change() : r(registry()), hold(r.lock) {}
    ~Change()
    {
        if (changed)
            publish(r);
        std::vector<std::unique_ptr<const Routes>> done;
        if (!delivers())
            done.swap(r.retired);
        hold.unlock();
        if (!done.empty())
            waitForSenders(r);
    }
    Change(const Change&) = delete;
    Change& operator=(const Change&) = delete;

    Registry& r;
    bool changed = false;

private:
    std::unique_lock<std::mutex> hold;
};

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

void forgetPort(Registry& r, MIDIPortRef port)
{
    auto it = r.objects.find(port);
    if (it->second.reader)
        it->second.reader->open.store(false, std::memory_order_release);
    r.objects.erase(it);
}

// A source or port of the client.
OSStatus createOwned(MIDIClientRef client, Kind kind, const char* name, MIDIReadProc read, void* refCon,
                     MIDIObjectRef* out)
{
    if (!out)
        return paramErr;
    *out = 0;
    Change change;
    Registry& r = change.r;
    if (!find(r, client, Kind::Client))
        return kMIDIInvalidClient;
    Object o;
    o.kind = kind;
    o.name = name ? name : "";
    o.owner = client;
    if (kind == Kind::Port) {
        o.reader = std::make_shared<Reader>();
        o.reader->read = read;
        o.reader->refCon = refCon;
    }
    *out = add(r, std::move(o));
    change.changed = kind == Kind::Source;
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
    Change change;
    Object o;
    o.kind = Kind::Client;
    o.name = name ? name : "";
    *outClient = add(change.r, std::move(o));
    return noErr;
}

OSStatus MIDIClientDispose(MIDIClientRef client)
{
    Change change;
    Registry& r = change.r;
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
            forgetPort(r, ref);
    }
    r.objects.erase(client);
    change.changed = !owned.empty();
    return noErr;
}

OSStatus MIDISourceCreate(MIDIClientRef client, const char* name, MIDIEndpointRef* outSource)
{
    return createOwned(client, Kind::Source, name, nullptr, nullptr, outSource);
}

OSStatus MIDIEndpointDispose(MIDIEndpointRef endpoint)
{
    Change change;
    Registry& r = change.r;
    if (!find(r, endpoint, Kind::Source))
        return kMIDIUnknownEndpoint;
    forgetSource(r, endpoint);
    change.changed = true;
    return noErr;
}

OSStatus MIDIReceived(MIDIEndpointRef source, const MIDIPacketList* list)
{
    if (!list)
        return paramErr;
    const Delivery delivery(registry());
    const Routes& routes = delivery.routes();
    if (!std::binary_search(routes.sources.begin(), routes.sources.end(), source))
        return kMIDIUnknownEndpoint;
    for (const auto& route : routes.routes)
        if (route.source == source && route.port->open.load(std::memory_order_acquire))
            route.port->read(list, route.port->refCon, route.connRefCon);
    return noErr;
}

OSStatus MIDIInputPortCreate(MIDIClientRef client, const char* name, MIDIReadProc read, void* refCon,
                             MIDIPortRef* outPort)
{
    return createOwned(client, Kind::Port, name, read, refCon, outPort);
}

OSStatus MIDIPortConnectSource(MIDIPortRef port, MIDIEndpointRef source, void* connRefCon)
{
    Change change;
    Registry& r = change.r;
    Object* p = find(r, port, Kind::Port);
    if (!p)
        return kMIDIInvalidPort;
    if (!find(r, source, Kind::Source))
        return kMIDIUnknownEndpoint;
    p->sources.push_back({source, connRefCon});
    change.changed = true;
    return noErr;
}

OSStatus MIDIPortDisconnectSource(MIDIPortRef port, MIDIEndpointRef source)
{
    Change change;
    Registry& r = change.r;
    Object* p = find(r, port, Kind::Port);
    if (!p)
        return kMIDIInvalidPort;
    auto& s = p->sources;
    const size_t before = s.size();
    s.erase(std::remove_if(s.begin(), s.end(), [&](const auto& c) { return c.first == source; }), s.end());
    change.changed = s.size() < before;
    return change.changed ? (OSStatus)noErr : (OSStatus)kMIDINoConnection;
}

OSStatus MIDIPortDispose(MIDIPortRef port)
{
    Change change;
    Registry& r = change.r;
    if (!find(r, port, Kind::Port))
        return kMIDIInvalidPort;
    forgetPort(r, port);
    change.changed = true;
    return noErr;
}

uint32_t MIDIGetNumberOfSources()
{
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    uint32_t n = 0;
    for (const auto& entry : r.objects)
        n += entry.second.kind == Kind::Source;
    return n;
}

MIDIEndpointRef MIDIGetSource(uint32_t index)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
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
    std::lock_guard<std::mutex> hold(r.lock);
    auto it = r.objects.find(object);
    name[0] = '\0';
    if (it == r.objects.end())
        return kMIDIUnknownEndpoint;
    std::snprintf(name, size, "%s", it->second.name.c_str());
    return noErr;
}
