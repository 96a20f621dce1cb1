// What a host calls on an Audio Unit's own view: the view component named by
// the unit's interface list, opened through its entry like any component. The
// view puts the unit's interface in one of the host's windows (an X11 window
// id here) and tells the host's event listener of presses on its controls.
//
// The event loop the view's timer and windows run on is the one its bundle
// carries: a bundle links its own copy of our platform layers and exports
// only its entries, so a host's loop never reaches the bundle's. The host
// runs the view's loop through the view instead, as a VST host idles an
// editor (AudioUnitCarbonViewRunEventLoop).
#pragma once

#include "audiounit.h"
#include "auparameterlistener.h"

typedef unsigned long WindowRef;   // the host's window: an X11 window id
typedef unsigned long ControlRef;  // the view's pane: an X11 window id
struct Float32Point {
    float x, y;
};

enum : int16_t {
    // (AudioUnit unit, WindowRef window, ControlRef parent, const Float32Point* location,
    //  const Float32Point* size, ControlRef* outControl)
    kAudioUnitCarbonViewCreateSelect = 0x0301,
    // (AudioUnitCarbonViewEventListener proc, void* userData)
    kAudioUnitCarbonViewSetEventListenerSelect = 0x0302,
    // (double seconds)
    kAudioUnitCarbonViewRunEventLoopSelect = 0x0303,
    // (AudioUnitCarbonViewModalPass proc, void* userData)
    kAudioUnitCarbonViewSetModalPassSelect = 0x0304,
};

// The host's time while a modal loop of the view (a menu, a dialog) holds the
// main thread: called on every pass of it; true asks the view to end its
// modal loops (they end as if cancelled, and any that starts later at once).
typedef bool (*AudioUnitCarbonViewModalPass)(void* userData);

// What a view tells its host of the user's hands on a parameter's control.
typedef uint32_t AudioUnitCarbonViewEventID;
enum : AudioUnitCarbonViewEventID {
    kAudioUnitCarbonViewEvent_MouseDownInControl = 0,
    kAudioUnitCarbonViewEvent_MouseUpInControl = 1,
};
typedef void (*AudioUnitCarbonViewEventListener)(void* userData, ComponentInstance view,
                                                 const AudioUnitParameter* parameter,
                                                 AudioUnitCarbonViewEventID event, const void* eventParam);

// The host's call: the view's interface for unit in window, at location
// within it; size is the host's proposal. *outControl is the pane.
OSStatus AudioUnitCarbonViewCreate(ComponentInstance view, AudioUnit unit, WindowRef window, ControlRef parent,
                                   const Float32Point* location, const Float32Point* size, ControlRef* outControl);
// The host's listener for the view's events; a null proc removes it.
OSStatus AudioUnitCarbonViewSetEventListener(ComponentInstance view, AudioUnitCarbonViewEventListener proc,
                                             void* userData);
// Main thread: runs the event loop the view lives in for seconds (its
// timers, its windows and dialogs, the listener calls other threads handed
// to this thread), returning when the time is up.
OSStatus AudioUnitCarbonViewRunEventLoop(ComponentInstance view, double seconds);
// The host's pass for the view's modal loops; a null proc removes it. The
// host's own loop waits behind those loops, as behind any call into the view.
OSStatus AudioUnitCarbonViewSetModalPass(ComponentInstance view, AudioUnitCarbonViewModalPass proc, void* userData);
