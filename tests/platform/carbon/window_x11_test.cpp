// Windows of the layer as real top-level windows on a virtual X server: a
// click through XTest, the close box and an outside destroy ending the
// modal loop and its timer, and a window gone ending nothing of the host. These run on the real clock: X events take real
// time to arrive.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "carboneventloop.h"
#include "carbonwindow.h"
#include "virtualx.h"

using namespace carbon;

namespace {

constexpr OSType kBox = fourCharCode("box ");

const WindowRow kRows[] = {
    {0, {kBox, 0}, fourCharCode("tick"), "Tick", 10, 10, 100, 16, 0, 1, 0},
};
const WindowTable kTable{"X", "Carbon layer test", 200, 100, kRows, 1};

class WindowsOnX : public ::testing::Test {
protected:
    void SetUp() override
    {
        x = std::make_unique<VirtualX>("800x600x24");
        if (!x->running()) GTEST_SKIP() << "no Xvfb";
        dpy = XOpenDisplay(x->display().c_str());
        ASSERT_TRUE(dpy);
        int ev, err, major, minor;
        if (!XTestQueryExtension(dpy, &ev, &err, &major, &minor)) GTEST_SKIP() << "no XTest";
        window.reset(carbon::Window::create(kTable));
        ASSERT_TRUE(window);
        ASSERT_TRUE(window->isOnScreen());
        window->cascade();
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        if (dpy) XCloseDisplay(dpy);
        x.reset();
    }
    // Where the window is on the screen.
    void origin(int& rx, int& ry)
    {
        ::Window child;
        XSync(dpy, False);
        XTranslateCoordinates(dpy, window->getNativeWindow(), DefaultRootWindow(dpy), 0, 0, &rx, &ry, &child);
    }
    // The dialogs' way: close stops the timer and ends the loop.
    EventLoopTimer* installDialogLikeClose()
    {
        EventLoopTimer* t = installEventLoopTimer(0.05, 0.05, [this](EventLoopTimer*) { ticks++; }, nullptr);
        window->installEventHandler(uint32_t(EventKind::WindowClose), [this, t](const Event&, carbon::Window* w) {
            removeEventLoopTimer(t);
            quitAppModalLoopForWindow(w);
            return noErr;
        });
        return t;
    }
    void runModalWithSafety(double seconds)
    {
        EventLoopTimer* safety = installEventLoopTimer(seconds, 0, [this](EventLoopTimer*) {
            timedOut = true;
            quitAppModalLoopForWindow(window.get());
        });
        runAppModalLoopForWindow(window.get());
        removeEventLoopTimer(safety);
    }

    std::unique_ptr<VirtualX> x;
    Display* dpy = nullptr;
    std::unique_ptr<carbon::Window> window;
    int ticks = 0;
    bool timedOut = false;
};

}  // namespace

TEST_F(WindowsOnX, AClickOnTheScreenSendsTheControlsCommand)
{
    std::vector<std::string> commands;
    window->installEventHandler(uint32_t(EventKind::Command), [&](const Event& e, carbon::Window* w) {
        commands.push_back(fourCharText(e.command));
        quitAppModalLoopForWindow(w);
        return noErr;
    });
    runCurrentEventLoop(0.1);  // mapped and drawn
    int rx = 0, ry = 0;
    origin(rx, ry);
    XTestFakeMotionEvent(dpy, DefaultScreen(dpy), rx + 15, ry + 17, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XFlush(dpy);
    runModalWithSafety(5.0);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(commands, (std::vector<std::string>{"tick"}));
    EXPECT_EQ(window->getControlValue({kBox, 0}), 1);
}

TEST_F(WindowsOnX, TheCloseBoxEndsTheModalLoopAndStopsTheTimer)
{
    EventLoopTimer* t = installDialogLikeClose();
    installEventLoopTimer(0.12, 0, [this](EventLoopTimer*) {
        // What a window manager sends for the close box.
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = window->getNativeWindow();
        e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(dpy, window->getNativeWindow(), False, NoEventMask, &e);
        XFlush(dpy);
    });
    runModalWithSafety(5.0);
    EXPECT_FALSE(timedOut);
    EXPECT_FALSE(isEventLoopTimerInstalled(t));
    EXPECT_GE(ticks, 1);
    const int seen = ticks;
    runCurrentEventLoop(0.15);
    EXPECT_EQ(ticks, seen);
}

TEST_F(WindowsOnX, AWindowDestroyedFromOutsideEndsTheModalLoopToo)
{
    EventLoopTimer* t = installDialogLikeClose();
    installEventLoopTimer(0.1, 0, [this](EventLoopTimer*) {
        XDestroyWindow(dpy, window->getNativeWindow());
        XFlush(dpy);
    });
    runModalWithSafety(5.0);
    EXPECT_FALSE(timedOut);
    EXPECT_FALSE(isEventLoopTimerInstalled(t));
    EXPECT_FALSE(window->isVisible());
    window.reset();  // disposing a window that is already gone is quiet
}

namespace {

int gHostHeard = 0;
int hostHandler(Display*, XErrorEvent*)
{
    gHostHeard++;
    return 0;
}

}  // namespace

// Another client (a window manager, the host) destroys the window; before
// the window reads of it, it is shown, hidden, moved, drawn and disposed of:
// the server refuses each, and none of that reaches the process's handler.
TEST_F(WindowsOnX, AWindowGoneBeforeItHearsOfItEndsNothing)
{
    runCurrentEventLoop(0.1);  // mapped and drawn
    XDestroyWindow(dpy, window->getNativeWindow());
    XSync(dpy, False);
    gHostHeard = 0;
    const XErrorHandler before = XSetErrorHandler(hostHandler);
    const struct {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"show", [&] { window->show(); }},
        {"hide", [&] { window->hide(); }},
        {"cascade", [&] { window->cascade(); }},
        {"draw", [&] {
             window->invalidateControl({kBox, 0});
             window->drawNow();
         }},
        {"events", [&] { runCurrentEventLoop(0.1); }},
        {"dispose", [&] { window.reset(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        XSync(dpy, False);
        EXPECT_EQ(gHostHeard, 0);
    }
    XSetErrorHandler(before);
}
