// The base of an Audio Unit's own view. A host opens the view component
// named by the unit's interface list through its entry, then asks it for the
// unit's interface in one of its windows (an X11 window id here). The base
// makes the pane the view draws in, an X11 window inside the host's window at
// the place the host asks for, calls CreateUI, runs the view's event-loop
// timer, runs that timer's event loop when the host asks (aucarbonview.h),
// and takes timer and pane away when the view closes.
#pragma once

#include <cstdint>

#include "aucarbonview.h"

namespace carbon {
class EventLoopTimer;
}

class AUCarbonViewBase {
public:
    // notificationInterval: how often the view wants parameter notifications
    // (seconds); kept for the view, our listeners do not throttle.
    explicit AUCarbonViewBase(ComponentInstance self, float notificationInterval = 0.1f);
    virtual ~AUCarbonViewBase();
    AUCarbonViewBase(const AUCarbonViewBase&) = delete;
    AUCarbonViewBase& operator=(const AUCarbonViewBase&) = delete;

    ComponentInstance GetComponentInstance() const { return instance; }
    ComponentResult ComponentEntryDispatch(ComponentParameters& params);

    // Builds the view's controls in the pane; the offsets are where the
    // pane's contents start.
    virtual OSStatus CreateUI(float xOffset, float yOffset);
    // The view's event-loop timer fired.
    virtual void RespondToEventTimer(carbon::EventLoopTimer* timer);

    AudioUnit GetEditAudioUnit() const { return editUnit; }
    WindowRef GetCarbonWindow() const { return window; }
    ControlRef GetCarbonPane() const { return pane; }
    float GetNotificationInterval() const { return notificationInterval; }

protected:
    // Tells the host's event listener, when there is one.
    void TellListener(const AudioUnitParameter& parameter, AudioUnitCarbonViewEventID event, const void* eventParam);
    // The view's one timer: first after delay seconds, then every interval;
    // it runs until the view is destroyed.
    void CreateEventLoopTimer(double delay, double interval);
    // Resizes the pane (nothing without a window).
    void SizePane(int width, int height);

private:
    OSStatus createCarbonView(AudioUnit unit, WindowRef window, const Float32Point& location,
                              const Float32Point& size, ControlRef* outControl);

    ComponentInstance instance;
    float notificationInterval;
    AudioUnit editUnit = nullptr;
    WindowRef window = 0;
    ControlRef pane = 0;
    void* display = nullptr;  // the connection the pane was made on
    carbon::EventLoopTimer* timer = nullptr;
    AudioUnitCarbonViewEventListener eventListener = nullptr;
    void* eventListenerData = nullptr;
    // The host's pass, registered with the modal loops of the view's layers.
    AudioUnitCarbonViewModalPass modalPass = nullptr;
    void* modalPassData = nullptr;
};
