// Parameter and event listeners: a unit's editor and its host hear of
// parameter changes and edit gestures that any of them posts. A listener is
// called on its run loop's thread (runloop.h): at once when that thread posts,
// otherwise when that thread next runs its loop. What waits there is
// coalesced: value changes of one parameter come as one call with the latest
// value; gestures come one by one, in order.
#pragma once

#include "audiounit.h"

struct AudioUnitParameter {
    AudioUnit mAudioUnit;
    AudioUnitParameterID mParameterID;
    AudioUnitScope mScope;
    AudioUnitElement mElement;
};

struct AudioUnitProperty {
    AudioUnit mAudioUnit;
    AudioUnitPropertyID mPropertyID;
    AudioUnitScope mScope;
    AudioUnitElement mElement;
};

typedef uint32_t AudioUnitEventType;
enum : AudioUnitEventType {
    kAudioUnitEvent_ParameterValueChange = 0,
    kAudioUnitEvent_BeginParameterChangeGesture = 1,
    kAudioUnitEvent_EndParameterChangeGesture = 2,
    kAudioUnitEvent_PropertyChange = 3,
};

struct AudioUnitEvent {
    AudioUnitEventType mEventType;
    union {
        AudioUnitParameter mParameter;  // the parameter events
        AudioUnitProperty mProperty;    // kAudioUnitEvent_PropertyChange
    } mArgument;
};

struct AUListenerRecord;
typedef AUListenerRecord* AUParameterListenerRef;
typedef AUListenerRecord* AUEventListenerRef;

// A parameter listener hears value changes; value is the unit's value now.
typedef void (*AUParameterListenerProc)(void* refCon, void* object, const AudioUnitParameter* parameter,
                                        AudioUnitParameterValue value);
// An event listener hears the event kinds it asked for.
typedef void (*AUEventListenerProc)(void* refCon, void* object, const AudioUnitEvent* event, uint64_t hostTime,
                                    AudioUnitParameterValue value);

// runLoop is a runloop::Loop*, null for the calling thread's loop; the mode
// and the intervals are accepted and not used.
OSStatus AUListenerCreate(AUParameterListenerProc proc, void* refCon, void* runLoop, void* runLoopMode,
                          float notificationInterval, AUParameterListenerRef* outListener);
OSStatus AUEventListenerCreate(AUEventListenerProc proc, void* refCon, void* runLoop, void* runLoopMode,
                               float granularity, float notificationInterval, AUEventListenerRef* outListener);
OSStatus AUListenerDispose(AUParameterListenerRef listener);

OSStatus AUListenerAddParameter(AUParameterListenerRef listener, void* object, const AudioUnitParameter* parameter);
OSStatus AUListenerRemoveParameter(AUParameterListenerRef listener, void* object,
                                   const AudioUnitParameter* parameter);
OSStatus AUEventListenerAddEventType(AUEventListenerRef listener, void* object, const AudioUnitEvent* event);
OSStatus AUEventListenerRemoveEventType(AUEventListenerRef listener, void* object, const AudioUnitEvent* event);

// Sets the unit's parameter, then tells every listener of it but the sender's.
OSStatus AUParameterSet(AUParameterListenerRef sendingListener, void* sendingObject,
                        const AudioUnitParameter* parameter, AudioUnitParameterValue value, uint32_t bufferOffset);
// Tells the listeners of a parameter that its value changed.
OSStatus AUParameterListenerNotify(AUParameterListenerRef sendingListener, void* sendingObject,
                                   const AudioUnitParameter* parameter);
// Posts an event: value changes reach parameter listeners too.
OSStatus AUEventListenerNotify(AUEventListenerRef sendingListener, void* sendingObject, const AudioUnitEvent* event);
