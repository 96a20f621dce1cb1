#include "carboneventloop.h"

#include <poll.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "carbonwindow.h"
#include "cframe.h"
#include "cx11platformframe.h"
#include "modalpass.h"
#include "platformticks.h"
#include "runloop.h"

namespace carbon {

class EventLoopTimer {
public:
    uint64_t due = 0;
    uint64_t interval = 0;
    EventLoopTimerProc proc;
    Window* owner = nullptr;
    bool installed = true;
    int firing = 0;  // its proc's calls running
};

namespace {

constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();
// The longest a real wait sleeps before looking at the windows again.
constexpr int kLongestWaitMs = 10;

// Timers stay alive while a pass that copied the list still walks it.
std::vector<std::shared_ptr<EventLoopTimer>>& timerList()
{
    static std::vector<std::shared_ptr<EventLoopTimer>> list;
    return list;
}

std::vector<Window*>& windowList()
{
    static std::vector<Window*> list;
    return list;
}

struct ModalRun {
    Window* window;
    bool quit = false;
    bool windowGone = false;
};

std::vector<ModalRun*>& modalRuns()
{
    static std::vector<ModalRun*> runs;
    return runs;
}

VirtualClock* gVirtualClock = nullptr;
uint64_t gVirtualNow = 0;
uint64_t gVirtualLimit = kNever;

uint64_t readVirtualClock() { return gVirtualNow; }

uint64_t toMilliseconds(double seconds)
{
    if (!(seconds > 0)) return 0;  // negative and NaN too
    if (seconds >= 1e12) return uint64_t(1e15);
    return uint64_t(std::llround(seconds * 1000.0));
}

bool isRegistered(Window* w)
{
    const auto& list = windowList();
    return std::find(list.begin(), list.end(), w) != list.end();
}

// Fires the due timers whose procs run at most that often on the stack now.
void fireDueTimers(int alreadyFiring = 0)
{
    const uint64_t now = eventLoopTime();
    std::vector<std::shared_ptr<EventLoopTimer>> snapshot = timerList();
    for (const auto& t : snapshot) {
        if (!t->installed || t->firing > alreadyFiring || t->due > now) continue;
        if (t->interval) {
            t->due += t->interval;
            if (t->due <= now) t->due = now + t->interval;
        } else {
            removeEventLoopTimer(t.get());
        }
        ++t->firing;
        t->proc(t.get());
        --t->firing;
    }
}

// A control of the toolkit follows a held button: the loop goes on as far
// as it can without window events (the held control's window may be among
// them). A timer whose proc holds the control (the Audio Unit view's timer
// idles its editor, whose window took the press) fires too, once more.
void heldControlPass()
{
    runloop::runSignalledSources();
    fireDueTimers(1);
}

void pumpWindows()
{
    std::vector<Window*> snapshot = windowList();
    for (Window* w : snapshot)
        if (isRegistered(w)) w->processEvents();
}

void onePass()
{
    // Work other threads handed to this thread's loop (listener calls).
    runloop::runSignalledSources();
    fireDueTimers();
    pumpWindows();
}

// The earliest time a timer that may fire now is due, or kNever.
uint64_t nextTimerTime()
{
    uint64_t next = kNever;
    for (const auto& t : timerList())
        if (t->installed && t->firing == 0) next = std::min(next, t->due);
    return next;
}

// Sleeps until the time or a window event, whichever comes first (the real
// clock), or moves the virtual clock to the time.
void waitUntil(uint64_t time)
{
    const uint64_t now = eventLoopTime();
    if (time <= now) return;
    if (gVirtualClock) {
        gVirtualNow = time;
        return;
    }
    std::vector<pollfd> fds;
    for (Window* w : windowList()) {
        const int fd = w->connectionNumber();
        if (fd >= 0) fds.push_back({fd, POLLIN, 0});
    }
    const int timeout = int(std::min<uint64_t>(time - now, kLongestWaitMs));
    ::poll(fds.empty() ? nullptr : fds.data(), fds.size(), timeout);
}

}  // namespace

EventLoopTimer* installEventLoopTimer(double firstDelay, double interval, EventLoopTimerProc proc, Window* owner)
{
    if (!proc) return nullptr;
    CFrame::setEventLoopPass(&heldControlPass);
    auto t = std::make_shared<EventLoopTimer>();
    t->due = eventLoopTime() + toMilliseconds(firstDelay);
    t->interval = toMilliseconds(interval);
    t->proc = std::move(proc);
    t->owner = owner;
    timerList().push_back(t);
    return t.get();
}

void removeEventLoopTimer(EventLoopTimer* timer)
{
    if (!timer) return;
    auto& list = timerList();
    auto it = std::find_if(list.begin(), list.end(), [timer](const auto& t) { return t.get() == timer; });
    if (it == list.end()) return;
    (*it)->installed = false;
    list.erase(it);
}

bool isEventLoopTimerInstalled(const EventLoopTimer* timer)
{
    const auto& list = timerList();
    return timer && std::any_of(list.begin(), list.end(), [timer](const auto& t) { return t.get() == timer; });
}

size_t installedEventLoopTimerCount() { return timerList().size(); }

uint64_t eventLoopTimerFireTime(const EventLoopTimer* timer)
{
    return isEventLoopTimerInstalled(timer) ? timer->due : kNever;
}

uint64_t eventLoopTime() { return getPlatformTicks(); }

void runCurrentEventLoop(double seconds)
{
    const uint64_t end = eventLoopTime() + toMilliseconds(seconds);
    for (;;) {
        onePass();
        if (eventLoopTime() >= end) return;
        waitUntil(std::min(nextTimerTime(), end));
    }
}

OSStatus runAppModalLoopForWindow(Window* window)
{
    if (!window || !isRegistered(window)) return paramErr;
    ModalRun run{window};
    modal::Loop modalLoop(modal::Shows::kOwnWindow);
    modalRuns().push_back(&run);
    // Compared only: the window may be disposed inside the loop.
    const CFrame* modalFrame = window->getFrame();
    const CFrame* outerModal = CX11PlatformFrame::setModalFrame(modalFrame);
    OSStatus result = noErr;
    for (;;) {
        onePass();
        if (run.quit || run.windowGone) break;
        // Our other windows (the editor under the dialog among them) draw
        // what gets exposed and drop their input; the host goes on.
        CX11PlatformFrame::serviceOthersWhileBlocked(modalFrame);
        if (modal::runPass()) {
            result = userCanceledErr;
            break;
        }
        const uint64_t next = nextTimerTime();
        if (gVirtualClock) {
            // Nothing would ever happen again, or the test's time is up.
            if (next == kNever || (next > eventLoopTime() && next > gVirtualLimit)) {
                result = eventLoopTimedOutErr;
                break;
            }
        }
        waitUntil(next == kNever ? eventLoopTime() + kLongestWaitMs : next);
    }
    CX11PlatformFrame::setModalFrame(outerModal);
    auto& runs = modalRuns();
    runs.erase(std::remove(runs.begin(), runs.end(), &run), runs.end());
    return result;
}

OSStatus quitAppModalLoopForWindow(Window* window)
{
    auto& runs = modalRuns();
    for (auto it = runs.rbegin(); it != runs.rend(); ++it)
        if ((*it)->window == window) {
            (*it)->quit = true;
            return noErr;
        }
    return paramErr;
}

Window* getAppModalWindow()
{
    const auto& runs = modalRuns();
    for (auto it = runs.rbegin(); it != runs.rend(); ++it)
        if (!(*it)->quit && !(*it)->windowGone) return (*it)->window;
    return nullptr;
}

VirtualClock::VirtualClock(uint64_t startMs)
{
    gVirtualNow = startMs;
    gVirtualLimit = startMs + 10 * 60 * 1000;
    gVirtualClock = this;
    setPlatformTickSource(&readVirtualClock);
}

VirtualClock::~VirtualClock()
{
    setPlatformTickSource(nullptr);
    gVirtualClock = nullptr;
    gVirtualLimit = kNever;
}

uint64_t VirtualClock::now() const { return gVirtualNow; }
void VirtualClock::advance(uint64_t ms) { gVirtualNow += ms; }
void VirtualClock::setLimit(uint64_t timeMs) { gVirtualLimit = timeMs; }
uint64_t VirtualClock::getLimit() const { return gVirtualLimit; }
VirtualClock* VirtualClock::current() { return gVirtualClock; }

namespace detail {

void registerWindow(Window* window)
{
    if (window && !isRegistered(window)) windowList().push_back(window);
}

void unregisterWindow(Window* window)
{
    auto& list = windowList();
    list.erase(std::remove(list.begin(), list.end(), window), list.end());
    for (ModalRun* run : modalRuns())
        if (run->window == window) run->windowGone = true;
    std::vector<std::shared_ptr<EventLoopTimer>> snapshot = timerList();
    for (const auto& t : snapshot)
        if (t->owner == window) removeEventLoopTimer(t.get());
}

}  // namespace detail

}  // namespace carbon
