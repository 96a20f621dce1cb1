#include "auparameterlistener.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "runloop.h"

namespace {

void performPending(void* listener);

// An event waiting for its listener's loop, with the value it carries.
struct Pending {
    void* object;
    AudioUnitEvent event;
    float value;
};

// Events one listener holds between two runs of its loop; value changes of
// one parameter fold into one, so only gestures can fill it up.
constexpr size_t kPendingCapacity = 256;

}  // namespace

struct AUListenerRecord {
    AUParameterListenerProc parameterProc = nullptr;
    AUEventListenerProc eventProc = nullptr;
    void* refCon = nullptr;
    runloop::Loop* loop = nullptr;
    runloop::Source source{&performPending, this};
    Pending pending[kPendingCapacity];
    size_t head = 0, count = 0;
};

namespace {

struct Registration {
    AUListenerRecord* listener;
    void* object;
    AudioUnitEvent event;  // the kind and the parameter or property it is about
};

// Held only for bookkeeping, never while a listener is called.
struct Listeners {
    std::mutex lock;
    std::vector<AUListenerRecord*> live;
    std::vector<Registration> registrations;
};

Listeners& listeners()
{
    static Listeners l;
    return l;
}

bool sameTarget(const AudioUnitEvent& a, const AudioUnitEvent& b)
{
    if (a.mEventType != b.mEventType)
        return false;
    if (a.mEventType == kAudioUnitEvent_PropertyChange) {
        const AudioUnitProperty &x = a.mArgument.mProperty, &y = b.mArgument.mProperty;
        return x.mAudioUnit == y.mAudioUnit && x.mPropertyID == y.mPropertyID && x.mScope == y.mScope &&
               x.mElement == y.mElement;
    }
    const AudioUnitParameter &x = a.mArgument.mParameter, &y = b.mArgument.mParameter;
    return x.mAudioUnit == y.mAudioUnit && x.mParameterID == y.mParameterID && x.mScope == y.mScope &&
           x.mElement == y.mElement;
}

// Whether two events are about the same parameter or property, whatever their kind.
bool sameSubject(const AudioUnitEvent& a, const AudioUnitEvent& b)
{
    const bool aProperty = a.mEventType == kAudioUnitEvent_PropertyChange;
    const bool bProperty = b.mEventType == kAudioUnitEvent_PropertyChange;
    if (aProperty != bProperty)
        return false;
    AudioUnitEvent c = b;
    c.mEventType = a.mEventType;
    return sameTarget(a, c);
}

bool isLive(Listeners& l, const AUListenerRecord* r)
{
    return std::find(l.live.begin(), l.live.end(), r) != l.live.end();
}

bool isRegistered(Listeners& l, const AUListenerRecord* r, void* object, const AudioUnitEvent& event)
{
    return std::any_of(l.registrations.begin(), l.registrations.end(), [&](const Registration& g) {
        return g.listener == r && g.object == object && sameTarget(g.event, event);
    });
}

// Queues an event for a listener (registry held). A value change, or a
// property change, right behind one of its own kind for the same subject
// takes that one's place with the newer value; gestures always queue.
void enqueue(AUListenerRecord* r, void* object, const AudioUnitEvent& event, float value)
{
    for (size_t n = r->count; n-- > 0;) {
        Pending& p = r->pending[(r->head + n) % kPendingCapacity];
        if (p.object != object || !sameSubject(p.event, event))
            continue;
        if (p.event.mEventType == event.mEventType && event.mEventType != kAudioUnitEvent_BeginParameterChangeGesture &&
            event.mEventType != kAudioUnitEvent_EndParameterChangeGesture) {
            p.value = value;
            return;
        }
        break;
    }
    if (r->count == kPendingCapacity)
        return;  // a listener whose loop has not run for a long time loses the newest gestures
    r->pending[(r->head + r->count) % kPendingCapacity] = {object, event, value};
    ++r->count;
}

// Calls a listener with what it has waiting, oldest first, on its loop's
// thread. One event is taken at a time, so a listener may post, add, remove
// or dispose (itself too) from its call.
void flush(AUListenerRecord* r)
{
    Listeners& l = listeners();
    for (;;) {
        Pending p;
        AUParameterListenerProc parameterProc;
        AUEventListenerProc eventProc;
        void* refCon;
        {
            std::lock_guard<std::mutex> hold(l.lock);
            if (!isLive(l, r) || r->count == 0)
                return;
            p = r->pending[r->head];
            r->head = (r->head + 1) % kPendingCapacity;
            --r->count;
            // Removed since it was posted: no longer told.
            if (!isRegistered(l, r, p.object, p.event))
                continue;
            parameterProc = r->parameterProc;
            eventProc = r->eventProc;
            refCon = r->refCon;
        }
        if (parameterProc)
            parameterProc(refCon, p.object, &p.event.mArgument.mParameter, p.value);
        else if (eventProc)
            eventProc(refCon, p.object, &p.event, 0, p.value);
    }
}

void performPending(void* listener)
{
    flush(static_cast<AUListenerRecord*>(listener));
}

OSStatus create(AUListenerRecord* record, void* runLoop, AUListenerRecord** out)
{
    if (!out) {
        delete record;
        return paramErr;
    }
    record->loop = runLoop ? static_cast<runloop::Loop*>(runLoop) : runloop::currentLoop();
    record->source.addTo(record->loop);
    Listeners& l = listeners();
    std::lock_guard<std::mutex> hold(l.lock);
    l.live.push_back(record);
    *out = record;
    return noErr;
}

OSStatus addRegistration(AUListenerRecord* listener, void* object, const AudioUnitEvent& event)
{
    Listeners& l = listeners();
    std::lock_guard<std::mutex> hold(l.lock);
    if (!isLive(l, listener))
        return paramErr;
    l.registrations.push_back({listener, object, event});
    return noErr;
}

OSStatus removeRegistration(AUListenerRecord* listener, void* object, const AudioUnitEvent& event)
{
    Listeners& l = listeners();
    std::lock_guard<std::mutex> hold(l.lock);
    auto& r = l.registrations;
    r.erase(std::remove_if(r.begin(), r.end(),
                           [&](const Registration& g) {
                               return g.listener == listener && g.object == object && sameTarget(g.event, event);
                           }),
            r.end());
    return noErr;
}

AudioUnitEvent parameterEvent(AudioUnitEventType type, const AudioUnitParameter& p)
{
    AudioUnitEvent e{};
    e.mEventType = type;
    e.mArgument.mParameter = p;
    return e;
}

// Queues the event for every listener of it but the sender; a listener whose
// loop is the posting thread's is told before this returns, the others when
// their loops run. Nothing here allocates or waits for a listener's call
// unless the listener's loop is this thread's.
OSStatus post(AUListenerRecord* sendingListener, void* sendingObject, const AudioUnitEvent& event)
{
    float value = 0.f;
    if (event.mEventType != kAudioUnitEvent_PropertyChange) {
        const AudioUnitParameter& p = event.mArgument.mParameter;
        AudioUnitGetParameter(p.mAudioUnit, p.mParameterID, p.mScope, p.mElement, &value);
    }
    std::vector<AUListenerRecord*> here;  // listeners of this thread's loop
    {
        Listeners& l = listeners();
        std::lock_guard<std::mutex> hold(l.lock);
        for (const Registration& g : l.registrations) {
            if (g.listener == sendingListener && g.object == sendingObject)
                continue;
            if (!sameTarget(g.event, event))
                continue;
            AUListenerRecord* r = g.listener;
            enqueue(r, g.object, event, value);
            if (!runloop::isCurrentLoop(r->loop)) {
                r->source.signal();
            } else if (std::find(here.begin(), here.end(), r) == here.end()) {
                here.push_back(r);
            }
        }
    }
    for (AUListenerRecord* r : here)
        flush(r);
    return noErr;
}

}  // namespace

OSStatus AUListenerCreate(AUParameterListenerProc proc, void* refCon, void* runLoop, void*, float,
                          AUParameterListenerRef* outListener)
{
    if (!proc)
        return paramErr;
    AUListenerRecord* r = new AUListenerRecord;
    r->parameterProc = proc;
    r->refCon = refCon;
    return create(r, runLoop, outListener);
}

OSStatus AUEventListenerCreate(AUEventListenerProc proc, void* refCon, void* runLoop, void*, float, float,
                               AUEventListenerRef* outListener)
{
    if (!proc)
        return paramErr;
    AUListenerRecord* r = new AUListenerRecord;
    r->eventProc = proc;
    r->refCon = refCon;
    return create(r, runLoop, outListener);
}

OSStatus AUListenerDispose(AUParameterListenerRef listener)
{
    {
        Listeners& l = listeners();
        std::lock_guard<std::mutex> hold(l.lock);
        if (!isLive(l, listener))
            return paramErr;
        auto& r = l.registrations;
        r.erase(std::remove_if(r.begin(), r.end(), [&](const Registration& g) { return g.listener == listener; }),
                r.end());
        l.live.erase(std::find(l.live.begin(), l.live.end(), listener));
    }
    // No poster reaches it any more; its source leaves the loop with it.
    delete listener;
    return noErr;
}

OSStatus AUListenerAddParameter(AUParameterListenerRef listener, void* object, const AudioUnitParameter* parameter)
{
    if (!parameter)
        return paramErr;
    return addRegistration(listener, object, parameterEvent(kAudioUnitEvent_ParameterValueChange, *parameter));
}

OSStatus AUListenerRemoveParameter(AUParameterListenerRef listener, void* object, const AudioUnitParameter* parameter)
{
    if (!parameter)
        return paramErr;
    return removeRegistration(listener, object, parameterEvent(kAudioUnitEvent_ParameterValueChange, *parameter));
}

OSStatus AUEventListenerAddEventType(AUEventListenerRef listener, void* object, const AudioUnitEvent* event)
{
    if (!event || event->mEventType > kAudioUnitEvent_PropertyChange)
        return paramErr;
    return addRegistration(listener, object, *event);
}

OSStatus AUEventListenerRemoveEventType(AUEventListenerRef listener, void* object, const AudioUnitEvent* event)
{
    if (!event)
        return paramErr;
    return removeRegistration(listener, object, *event);
}

OSStatus AUParameterSet(AUParameterListenerRef sendingListener, void* sendingObject,
                        const AudioUnitParameter* parameter, AudioUnitParameterValue value, uint32_t bufferOffset)
{
    if (!parameter)
        return paramErr;
    const OSStatus result = AudioUnitSetParameter(parameter->mAudioUnit, parameter->mParameterID, parameter->mScope,
                                                  parameter->mElement, value, bufferOffset);
    if (result != noErr)
        return result;
    return post(sendingListener, sendingObject, parameterEvent(kAudioUnitEvent_ParameterValueChange, *parameter));
}

OSStatus AUParameterListenerNotify(AUParameterListenerRef sendingListener, void* sendingObject,
                                   const AudioUnitParameter* parameter)
{
    if (!parameter)
        return paramErr;
    return post(sendingListener, sendingObject, parameterEvent(kAudioUnitEvent_ParameterValueChange, *parameter));
}

OSStatus AUEventListenerNotify(AUEventListenerRef sendingListener, void* sendingObject, const AudioUnitEvent* event)
{
    if (!event || event->mEventType > kAudioUnitEvent_PropertyChange)
        return paramErr;
    return post(sendingListener, sendingObject, *event);
}
