// Event-loop timers and the modal loop, on the virtual clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "carboneventloop.h"
#include "carbonwindow.h"
#include "modalpass.h"
#include "platformticks.h"

using namespace carbon;

namespace {

const WindowRow kNoRows[1] = {};
const WindowTable kEmptyWindow{"Empty", "Empty", 120, 80, kNoRows, 0};

// Windows of these tests draw offscreen whatever the desktop offers.
class EventLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* d = std::getenv("DISPLAY")) saved = d, hadDisplay = true;
        unsetenv("DISPLAY");
    }
    void TearDown() override
    {
        if (hadDisplay) setenv("DISPLAY", saved.c_str(), 1);
        EXPECT_EQ(installedEventLoopTimerCount(), 0u) << "a test left a timer behind";
    }
    VirtualClock clock{1000};
    std::string saved;
    bool hadDisplay = false;
};

}  // namespace

TEST_F(EventLoop, TimersFireOnTheirScheduleAndOneShotsGoAway)
{
    struct Case {
        double first, interval, run;
        std::vector<uint64_t> expected;
    } cases[] = {
        {0.05, 0.05, 0.26, {50, 100, 150, 200, 250}},
        {0.02, 0.02, 0.1, {20, 40, 60, 80, 100}},
        {0.0, 0.1, 0.25, {0, 100, 200}},
        {0.03, 0.0, 0.5, {30}},  // once
        {0.0004, 0.0, 0.01, {0}},  // rounded to whole milliseconds
    };
    for (const Case& c : cases) {
        const uint64_t start = clock.now();
        std::vector<uint64_t> times;
        EventLoopTimer* t = installEventLoopTimer(c.first, c.interval,
                                                  [&](EventLoopTimer*) { times.push_back(eventLoopTime() - start); });
        runCurrentEventLoop(c.run);
        EXPECT_EQ(times, c.expected) << "first " << c.first << " interval " << c.interval;
        EXPECT_EQ(isEventLoopTimerInstalled(t), c.interval > 0);
        removeEventLoopTimer(t);
        EXPECT_FALSE(isEventLoopTimerInstalled(t));
    }
}

TEST_F(EventLoop, VirtualClockStandsInForTheToolkitClock)
{
    EXPECT_EQ(getPlatformTicks(), 1000u);
    runCurrentEventLoop(0.25);
    EXPECT_EQ(getPlatformTicks(), 1250u);
    EXPECT_EQ(VirtualClock::current(), &clock);
}

TEST_F(EventLoop, ATimerMayRemoveItselfAndOthersFromItsProc)
{
    int calls = 0, otherCalls = 0;
    EventLoopTimer* other = installEventLoopTimer(0.1, 0.01, [&](EventLoopTimer*) { otherCalls++; });
    installEventLoopTimer(0.01, 0.01, [&](EventLoopTimer* self) {
        if (++calls == 3) {
            removeEventLoopTimer(self);
            removeEventLoopTimer(other);
            removeEventLoopTimer(self);  // twice is harmless
        }
    });
    runCurrentEventLoop(1.0);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(otherCalls, 0);
    EXPECT_EQ(installedEventLoopTimerCount(), 0u);
}

TEST_F(EventLoop, ATimerThatFellBehindSkipsWhatItMissed)
{
    std::vector<uint64_t> times;
    EventLoopTimer* t = installEventLoopTimer(0.05, 0.05, [&](EventLoopTimer*) {
        times.push_back(eventLoopTime());
        if (times.size() == 1) clock.advance(130);  // a slow call
    });
    runCurrentEventLoop(0.4);
    removeEventLoopTimer(t);
    // 1050 took until 1180: one late call for 1100 and 1150, then the beat goes on from there.
    EXPECT_EQ(times, (std::vector<uint64_t>{1050, 1180, 1230, 1280, 1330, 1380}));
}

TEST_F(EventLoop, ModalLoopRunsUntilQuitAndTimersKeepFiring)
{
    std::unique_ptr<Window> w(Window::create(kEmptyWindow));
    ASSERT_TRUE(w);
    int ticks = 0;
    EXPECT_EQ(getAppModalWindow(), nullptr);
    Window* modalSeen = nullptr;
    EventLoopTimer* tick = installEventLoopTimer(0.05, 0.05, [&](EventLoopTimer*) { ticks++; }, w.get());
    installEventLoopTimer(0.3, 0, [&](EventLoopTimer*) {
        modalSeen = getAppModalWindow();
        quitAppModalLoopForWindow(w.get());
    });
    EXPECT_EQ(runAppModalLoopForWindow(w.get()), noErr);
    EXPECT_EQ(clock.now(), 1300u);
    EXPECT_EQ(ticks, 6);
    EXPECT_EQ(modalSeen, w.get());
    EXPECT_EQ(getAppModalWindow(), nullptr);
    EXPECT_TRUE(isEventLoopTimerInstalled(tick));
    w.reset();  // the window's own timer goes with it
    EXPECT_FALSE(isEventLoopTimerInstalled(tick));
}

TEST_F(EventLoop, NestedModalLoopInsideATimerDoesNotRefireThatTimer)
{
    std::unique_ptr<Window> outer(Window::create(kEmptyWindow));
    std::unique_ptr<Window> inner(Window::create(kEmptyWindow));
    int viewCalls = 0, innerTicks = 0;
    OSStatus innerResult = 1;
    // Like a view's 20 ms timer whose idle opens a dialog.
    EventLoopTimer* view = installEventLoopTimer(0.02, 0.02, [&](EventLoopTimer*) {
        if (++viewCalls != 1) return;
        EventLoopTimer* dialogTimer = installEventLoopTimer(0.05, 0.05, [&](EventLoopTimer*) {
            if (++innerTicks == 4) quitAppModalLoopForWindow(inner.get());
        });
        innerResult = runAppModalLoopForWindow(inner.get());
        removeEventLoopTimer(dialogTimer);
    });
    installEventLoopTimer(0.5, 0, [&](EventLoopTimer*) { quitAppModalLoopForWindow(outer.get()); });
    EXPECT_EQ(runAppModalLoopForWindow(outer.get()), noErr);
    removeEventLoopTimer(view);
    EXPECT_EQ(innerResult, noErr);
    EXPECT_EQ(innerTicks, 4);
    // The call at 1020 held the dialog until 1220; one late call then, and
    // every 20 ms from 1240 to 1500.
    EXPECT_EQ(viewCalls, 1 + 1 + 14);
}

TEST_F(EventLoop, DisposingTheWindowEndsItsModalLoop)
{
    Window* w = Window::create(kEmptyWindow);
    installEventLoopTimer(0.1, 0, [&](EventLoopTimer*) { delete w; });
    EXPECT_EQ(runAppModalLoopForWindow(w), noErr);
    EXPECT_EQ(getAppModalWindow(), nullptr);
}

TEST_F(EventLoop, AModalLoopNobodyEndsTimesOutOnTheVirtualClock)
{
    std::unique_ptr<Window> w(Window::create(kEmptyWindow));
    // Nothing left to move the clock.
    EXPECT_EQ(runAppModalLoopForWindow(w.get()), eventLoopTimedOutErr);
    // A timer that never quits: the clock's limit ends it.
    clock.setLimit(clock.now() + 2000);
    EventLoopTimer* t = installEventLoopTimer(0.05, 0.05, [](EventLoopTimer*) {});
    EXPECT_EQ(runAppModalLoopForWindow(w.get()), eventLoopTimedOutErr);
    EXPECT_LE(clock.now(), clock.getLimit());
    removeEventLoopTimer(t);
    EXPECT_EQ(runAppModalLoopForWindow(nullptr), paramErr);
    EXPECT_EQ(quitAppModalLoopForWindow(w.get()), paramErr);  // not running
}

// A host's modal pass runs on the loop's passes; once it asks for the end
// the loop ends as cancelled, and so does a loop that starts afterwards, at
// once, until the host's pass goes.
TEST_F(EventLoop, AHostsModalPassRunsInTheLoopAndEndsIt)
{
    std::unique_ptr<Window> w(Window::create(kEmptyWindow));
    ASSERT_TRUE(w);
    struct Host {
        int passes = 0;
        uint64_t endAt = 1300;
    } host;
    const modal::HostPass pass = [](void* data) {
        auto* h = static_cast<Host*>(data);
        ++h->passes;
        return eventLoopTime() >= h->endAt;
    };
    modal::addHostPass(pass, &host);
    installEventLoopTimer(0.05, 0.05, [](EventLoopTimer*) {}, w.get());
    EXPECT_EQ(runAppModalLoopForWindow(w.get()), userCanceledErr);
    EXPECT_EQ(clock.now(), 1300u);
    EXPECT_EQ(host.passes, 7);  // from 1000 to 1300, one a timer's turn
    EXPECT_EQ(getAppModalWindow(), nullptr);
    EXPECT_EQ(runAppModalLoopForWindow(w.get()), userCanceledErr);
    EXPECT_EQ(clock.now(), 1300u);

    modal::removeHostPass(pass, &host);
    installEventLoopTimer(0.2, 0, [&](EventLoopTimer*) { quitAppModalLoopForWindow(w.get()); });
    EXPECT_EQ(runAppModalLoopForWindow(w.get()), noErr);
    EXPECT_EQ(clock.now(), 1500u);
}
