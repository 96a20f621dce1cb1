// The main thread's event loop: timers on the toolkit's millisecond clock
// (getPlatformTicks), the windows of this layer pumped on every pass, and the
// application-modal loop of a dialog window.
//
// Tests run it on a virtual clock: while a VirtualClock lives, waiting for the
// next timer moves the clock to that timer's time at once, so a dialog's whole
// life (its 50 ms timer, a scripted click at 120 ms, OK at 300 ms) runs
// without sleeping and always the same way.
//
// Main thread only. Timer procs may install and remove timers (their own
// among them), open windows and run a nested modal loop; a timer never fires
// again inside its own proc, but once from a control held inside it.
//
// While a control of the toolkit follows a held button (CFrame::doIdleStuff)
// the loop's due timers fire and the work other threads handed over runs;
// window events wait for the release.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "carbontypes.h"

namespace carbon {

class Window;
class EventLoopTimer;

using EventLoopTimerProc = std::function<void(EventLoopTimer* timer)>;

// Fires first after firstDelay seconds, then every interval seconds (0: once,
// and the timer is removed after it fired). A timer with an owner window is
// removed when that window is disposed. Times are rounded to milliseconds;
// a timer that fell behind skips the calls it missed.
EventLoopTimer* installEventLoopTimer(double firstDelay, double interval, EventLoopTimerProc proc,
                                      Window* owner = nullptr);
// Null is ignored; a timer may remove itself from its proc.
void removeEventLoopTimer(EventLoopTimer* timer);
bool isEventLoopTimerInstalled(const EventLoopTimer* timer);
size_t installedEventLoopTimerCount();
// The next time (getPlatformTicks) the timer fires.
uint64_t eventLoopTimerFireTime(const EventLoopTimer* timer);

// The event loop's clock in milliseconds: the toolkit's.
uint64_t eventLoopTime();

// Runs the loop for that many seconds: timers, window events, redraws.
void runCurrentEventLoop(double seconds);

// Runs the loop until quitAppModalLoopForWindow(window) or until the window
// is disposed; while it runs the window is the application-modal one: the
// toolkit's other windows draw what gets exposed and take no input, and the
// host's modal pass runs on every pass (userCanceledErr when the host asked
// the modal loops to end). eventLoopTimedOutErr when a virtual clock reached
// its limit first (or no timer was left to move it), paramErr for no window.
OSStatus runAppModalLoopForWindow(Window* window);
OSStatus quitAppModalLoopForWindow(Window* window);
// The window of the innermost modal loop running, or null. Other windows
// take no input while there is one.
Window* getAppModalWindow();

// A clock for tests: it stands in for the toolkit's clock while it lives, and
// the event loop jumps it forward instead of waiting. One at a time.
class VirtualClock {
public:
    explicit VirtualClock(uint64_t startMs = 1000);
    ~VirtualClock();
    VirtualClock(const VirtualClock&) = delete;
    VirtualClock& operator=(const VirtualClock&) = delete;

    uint64_t now() const;
    void advance(uint64_t ms);
    // A modal loop that would run past this time ends with
    // eventLoopTimedOutErr (a test that forgot to close its dialog).
    void setLimit(uint64_t timeMs);
    uint64_t getLimit() const;

    static VirtualClock* current();
};

namespace detail {
// Windows of this layer, pumped on every pass of the loop.
void registerWindow(Window* window);
void unregisterWindow(Window* window);
}  // namespace detail

}  // namespace carbon
