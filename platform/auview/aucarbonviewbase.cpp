/*
 * Carries out the view selectors a host sends through the component entry. When given a host
 * window, it makes the pane as a child X11 window on a display connection of its own, and errors
 * caused by the host's window stay on that connection. Pane and connection live until destruction.
 * The one event-loop timer calls RespondToEventTimer, and the host's modal pass is registered with
 * the modal loops while it is set.
 */
#include "aucarbonviewbase.h"

#include <algorithm>

#include "carboneventloop.h"
#include "modalpass.h"
#include "ownconnection.h"

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>

AUCarbonViewBase::AUCarbonViewBase(ComponentInstance self, float interval)
    : instance(self), notificationInterval(interval)
{
}

AUCarbonViewBase::~AUCarbonViewBase()
{
    // Pass and timer are unregistered first, so neither calls into this object after destruction.
    modal::removeHostPass(modalPass, modalPassData);
    carbon::removeEventLoopTimer(timer);
    timer = nullptr;
    if (display) {
        auto* d = static_cast<Display*>(display);
        // The host may have taken its window, and the pane with it, away
        // already: the error stays on the pane's own connection.
        XDestroyWindow(d, (Window)pane);
        XCloseDisplay(d);
    }
}

ComponentResult AUCarbonViewBase::ComponentEntryDispatch(ComponentParameters& params)
{
    switch (params.what) {
    case kAudioUnitCarbonViewCreateSelect: {
        if (params.paramCount != 6)
            return paramErr;
        // Arguments by position: 0 the unit, 1 the host window, 3 the location, 4 the size, 5 the
        // out pane; position 2 is not read.
        const auto* location = componentArg<const Float32Point*>(params, 3);
        const auto* size = componentArg<const Float32Point*>(params, 4);
        auto* out = componentArg<ControlRef*>(params, 5);
        if (!location || !size)
            return paramErr;
        return createCarbonView(componentArg<AudioUnit>(params, 0), componentArg<WindowRef>(params, 1), *location,
                                *size, out);
    }
    case kAudioUnitCarbonViewSetEventListenerSelect:
        if (params.paramCount != 2)
            return paramErr;
        eventListener = componentArg<AudioUnitCarbonViewEventListener>(params, 0);
        // A null listener also clears its data.
        eventListenerData = eventListener ? componentArg<void*>(params, 1) : nullptr;
        return noErr;
    case kAudioUnitCarbonViewSetModalPassSelect:
        if (params.paramCount != 2)
            return paramErr;
        // The previous pass is unregistered before it is replaced, so only the latest one stays
        // registered.
        modal::removeHostPass(modalPass, modalPassData);
        modalPass = componentArg<AudioUnitCarbonViewModalPass>(params, 0);
        modalPassData = modalPass ? componentArg<void*>(params, 1) : nullptr;
        modal::addHostPass(modalPass, modalPassData);
        return noErr;
    case kAudioUnitCarbonViewRunEventLoopSelect: {
        if (params.paramCount != 1)
            return paramErr;
        const double seconds = componentArg<double>(params, 0);
        // Accepts 0 to 3600 seconds; NaN fails the >= test and is refused as well.
        if (!(seconds >= 0) || seconds > 3600)
            return paramErr;
        carbon::runCurrentEventLoop(seconds);
        return noErr;
    }
    case kComponentCanDoSelect: {
        if (params.paramCount != 1)
            return paramErr;
        const int16_t selector = componentArg<int16_t>(params, 0);
        // The result is the comparison itself: 1 for a listed selector, 0 otherwise.
        return selector == kAudioUnitCarbonViewCreateSelect || selector == kAudioUnitCarbonViewSetEventListenerSelect ||
               selector == kAudioUnitCarbonViewRunEventLoopSelect ||
               selector == kAudioUnitCarbonViewSetModalPassSelect || selector == kComponentOpenSelect ||
               selector == kComponentCloseSelect || selector == kComponentCanDoSelect;
    }
    default:
        return badComponentSelector;
    }
}

OSStatus AUCarbonViewBase::createCarbonView(AudioUnit unit, WindowRef hostWindow, const Float32Point& location,
                                            const Float32Point& size, ControlRef* outControl)
{
    // One interface per view.
    if (editUnit || pane)
        return paramErr;
    editUnit = unit;
    window = hostWindow;
    if (window) {
        // Its errors stay on it: a window id that names nothing, a window the
        // host hides or destroys whenever it likes.
        Display* d = x11::openOwnDisplay();
        if (d) {
            x11::ErrorMark mark(d);
            // X has no zero-sized windows, so each side is at least 1: a proposed 0 by 300 becomes
            // 1 by 300.
            const int w = std::max(1, (int)size.x), h = std::max(1, (int)size.y);
            const Window made = XCreateSimpleWindow(d, (Window)window, (int)location.x, (int)location.y, (unsigned)w,
                                                    (unsigned)h, 0, 0, 0);
            XWindowAttributes a;
            // The pane counts only if creation raised no error and the server describes the new
            // window; otherwise the connection is closed and pane stays 0.
            if (made && !mark.failed() && XGetWindowAttributes(d, made, &a)) {
                XMapWindow(d, made);
                XFlush(d);
                pane = made;
                display = d;
            } else {
                XCloseDisplay(d);
            }
        }
    }
    if (outControl)
        *outControl = pane;
    // CreateUI runs even when no pane was made.
    return CreateUI(0.f, 0.f);
}

OSStatus AUCarbonViewBase::CreateUI(float, float)
{
    return noErr;
}

void AUCarbonViewBase::RespondToEventTimer(carbon::EventLoopTimer*) {}

void AUCarbonViewBase::TellListener(const AudioUnitParameter& parameter, AudioUnitCarbonViewEventID event,
                                    const void* eventParam)
{
    if (eventListener)
        eventListener(eventListenerData, instance, &parameter, event, eventParam);
}

void AUCarbonViewBase::CreateEventLoopTimer(double delay, double interval)
{
    // A second call keeps the first timer, whatever delay and interval it asks for.
    if (timer)
        return;
    timer = carbon::installEventLoopTimer(delay, interval, [this](carbon::EventLoopTimer* t) { RespondToEventTimer(t); });
}

void AUCarbonViewBase::SizePane(int width, int height)
{
    // Without its own connection there is no pane to resize.
    if (!display)
        return;
    auto* d = static_cast<Display*>(display);
    // Each side is clamped to at least 1, as at creation.
    XResizeWindow(d, (Window)pane, (unsigned)std::max(1, width), (unsigned)std::max(1, height));
    // Done before the host's next look at the pane, on its own connection.
    XSync(d, False);
}
