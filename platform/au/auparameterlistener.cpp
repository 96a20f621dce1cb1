#include "auparameterlistener.h"

#include <algorithm>
#include <mutex>
#include <vector>

struct AUListenerRecord {
    AUParameterListenerProc parameterProc = nullptr;
    AUEventListenerProc eventProc = nullptr;
    void* refCon = nullptr;
};

namespace {

struct Registration {
    AUListenerRecord* listener;
    void* object;
    AudioUnitEvent event;  // the kind and the parameter or property it is about
};

struct Listeners {
    std::recursive_mutex lock;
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

bool isLive(Listeners& l, AUListenerRecord* r)
{
    return std::find(l.live.begin(), l.live.end(), r) != l.live.end();
}

OSStatus create(AUListenerRecord* record, AUListenerRecord** out)
{
    if (!out) {
        delete record;
        return paramErr;
    }
    Listeners& l = listeners();
    std::lock_guard<std::recursive_mutex> hold(l.lock);
    l.live.push_back(record);
    *out = record;
    return noErr;
}

OSStatus addRegistration(AUListenerRecord* listener, void* object, const AudioUnitEvent& event)
{
    Listeners& l = listeners();
    std::lock_guard<std::recursive_mutex> hold(l.lock);
    if (!isLive(l, listener))
        return paramErr;
    l.registrations.push_back({listener, object, event});
    return noErr;
}

OSStatus removeRegistration(AUListenerRecord* listener, void* object, const AudioUnitEvent& event)
{
    Listeners& l = listeners();
    std::lock_guard<std::recursive_mutex> hold(l.lock);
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

OSStatus deliver(AUListenerRecord* sendingListener, void* sendingObject, const AudioUnitEvent& event)
{
    float value = 0.f;
    if (event.mEventType != kAudioUnitEvent_PropertyChange) {
        const AudioUnitParameter& p = event.mArgument.mParameter;
        AudioUnitGetParameter(p.mAudioUnit, p.mParameterID, p.mScope, p.mElement, &value);
    }
    Listeners& l = listeners();
    std::lock_guard<std::recursive_mutex> hold(l.lock);
    // A listener may add, remove or dispose while it is told: walk a copy and
    // skip what went away meanwhile.
    const std::vector<Registration> now = l.registrations;
    for (const Registration& g : now) {
        if (g.listener == sendingListener && g.object == sendingObject)
            continue;
        if (!isLive(l, g.listener))
            continue;
        const bool valueToParameterListener = g.listener->parameterProc &&
                                              event.mEventType == kAudioUnitEvent_ParameterValueChange &&
                                              sameTarget(g.event, event);
        if (valueToParameterListener)
            g.listener->parameterProc(g.listener->refCon, g.object, &event.mArgument.mParameter, value);
        else if (g.listener->eventProc && sameTarget(g.event, event))
            g.listener->eventProc(g.listener->refCon, g.object, &event, 0, value);
    }
    return noErr;
}

}  // namespace

OSStatus AUListenerCreate(AUParameterListenerProc proc, void* refCon, void*, void*, float,
                          AUParameterListenerRef* outListener)
{
    if (!proc)
        return paramErr;
    AUListenerRecord* r = new AUListenerRecord;
    r->parameterProc = proc;
    r->refCon = refCon;
    return create(r, outListener);
}

OSStatus AUEventListenerCreate(AUEventListenerProc proc, void* refCon, void*, void*, float, float,
                               AUEventListenerRef* outListener)
{
    if (!proc)
        return paramErr;
    AUListenerRecord* r = new AUListenerRecord;
    r->eventProc = proc;
    r->refCon = refCon;
    return create(r, outListener);
}

OSStatus AUListenerDispose(AUParameterListenerRef listener)
{
    Listeners& l = listeners();
    std::lock_guard<std::recursive_mutex> hold(l.lock);
    if (!isLive(l, listener))
        return paramErr;
    auto& r = l.registrations;
    r.erase(std::remove_if(r.begin(), r.end(), [&](const Registration& g) { return g.listener == listener; }),
            r.end());
    l.live.erase(std::find(l.live.begin(), l.live.end(), listener));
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
    return deliver(sendingListener, sendingObject, parameterEvent(kAudioUnitEvent_ParameterValueChange, *parameter));
}

OSStatus AUParameterListenerNotify(AUParameterListenerRef sendingListener, void* sendingObject,
                                   const AudioUnitParameter* parameter)
{
    if (!parameter)
        return paramErr;
    return deliver(sendingListener, sendingObject, parameterEvent(kAudioUnitEvent_ParameterValueChange, *parameter));
}

OSStatus AUEventListenerNotify(AUEventListenerRef sendingListener, void* sendingObject, const AudioUnitEvent* event)
{
    if (!event || event->mEventType > kAudioUnitEvent_PropertyChange)
        return paramErr;
    return deliver(sendingListener, sendingObject, *event);
}
