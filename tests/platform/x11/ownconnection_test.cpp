// Our own X connections on a virtual X server: whatever request of ours the
// server refuses (a window hidden or destroyed a moment before) is counted
// on that connection and never reaches the process's error handler, the
// host's, which still hears every error of any other connection.
#include "ownconnection.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "virtualx.h"

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>

namespace {

// The host's handler: notes what reaches it.
std::vector<XErrorEvent> gHeard;
int hostHandler(Display*, XErrorEvent* e)
{
    gHeard.push_back(*e);
    return 0;
}

class OwnConnection : public ::testing::Test {
protected:
    void SetUp() override
    {
        x = std::make_unique<VirtualX>();
        if (!x->running()) GTEST_SKIP() << "no Xvfb on this machine";
        gHeard.clear();
        before = XSetErrorHandler(hostHandler);
    }
    void TearDown() override
    {
        if (x && x->running()) XSetErrorHandler(before);
        x.reset();
    }
    std::unique_ptr<VirtualX> x;
    XErrorHandler before = nullptr;
};

TEST_F(OwnConnection, RefusedRequestsStayOnTheConnection)
{
    Display* ours = x11::openOwnDisplay();
    Display* other = x11::openOwnDisplay(x->display().c_str());
    ASSERT_NE(ours, nullptr);
    ASSERT_NE(other, nullptr);
    const Window root = DefaultRootWindow(ours);
    // A window never shown, and one destroyed.
    const Window hidden = XCreateSimpleWindow(ours, root, 0, 0, 10, 10, 0, 0, 0);
    const Window gone = XCreateSimpleWindow(ours, root, 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(ours, gone);
    XSync(ours, False);
    ASSERT_EQ(x11::errorCount(ours), 0u);

    struct Case {
        const char* what;
        std::function<void(Display*)> request;
        int code;
    };
    const Case cases[] = {
        {"focus on a window not shown", [&](Display* d) { XSetInputFocus(d, hidden, RevertToParent, CurrentTime); },
         BadMatch},
        {"focus on a window gone", [&](Display* d) { XSetInputFocus(d, gone, RevertToParent, CurrentTime); },
         BadWindow},
        {"map", [&](Display* d) { XMapRaised(d, gone); }, BadWindow},
        {"unmap", [&](Display* d) { XUnmapWindow(d, gone); }, BadWindow},
        {"resize", [&](Display* d) { XResizeWindow(d, gone, 20, 20); }, BadWindow},
        {"property", [&](Display* d) { XStoreName(d, gone, "gone"); }, BadWindow},
        {"reparent into it", [&](Display* d) { XReparentWindow(d, hidden, gone, 0, 0); }, BadWindow},
        {"grab (a reply)",
         [&](Display* d) {
             XGrabPointer(d, gone, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
         },
         BadWindow},
        {"attributes (a reply)",
         [&](Display* d) {
             XWindowAttributes a;
             EXPECT_EQ(XGetWindowAttributes(d, gone, &a), 0);
         },
         BadWindow},
        {"draw an image with a GC made on it",
         [&](Display* d) {
             static char pixels[4 * 4 * 4];
             XImage* img = XCreateImage(d, DefaultVisual(d, 0), DefaultDepth(d, 0), ZPixmap, 0, pixels, 4, 4, 32, 16);
             GC gc = XCreateGC(d, gone, 0, nullptr);
             XPutImage(d, gone, gc, img, 0, 0, 0, 0, 4, 4);
             XFreeGC(d, gc);
             img->data = nullptr;
             XDestroyImage(img);
         },
         BadGC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        x11::ErrorMark mark(ours);
        const unsigned long otherErrors = x11::errorCount(other);
        c.request(ours);
        EXPECT_TRUE(mark.failed());
        EXPECT_EQ(x11::lastErrorCode(ours), c.code);
        EXPECT_EQ(x11::errorCount(other), otherErrors) << "counted on its own connection only";
        // Errors read on the way, without a wait for them.
        for (int i = 0; i < 3; i++) c.request(ours);
        XFlush(ours);
        XPending(ours);
        EXPECT_TRUE(gHeard.empty()) << "reached the process's handler: request " << int(gHeard[0].request_code);
        gHeard.clear();
    }
    XSync(ours, False);
    EXPECT_GE(x11::errorCount(ours), 4 * std::size(cases));
    XDestroyWindow(ours, hidden);
    XCloseDisplay(ours);
    XCloseDisplay(other);
    EXPECT_TRUE(gHeard.empty());
}

// The host's connections, opened before ours, beside them and after ours
// closed (at whatever address), keep the host's handler; ours never set one.
TEST_F(OwnConnection, TheHostsErrorsStillReachItsHandler)
{
    Display* host = XOpenDisplay(nullptr);
    ASSERT_NE(host, nullptr);
    Display* ours = x11::openOwnDisplay();
    ASSERT_NE(ours, nullptr);
    auto refuse = [](Display* d) {
        XMapWindow(d, 0x3fffff0);
        XSync(d, False);
    };
    refuse(ours);
    refuse(host);
    ASSERT_EQ(gHeard.size(), 1u);
    EXPECT_EQ(gHeard[0].display, host);
    EXPECT_EQ(gHeard[0].error_code, BadWindow);
    EXPECT_EQ(gHeard[0].request_code, X_MapWindow);
    XCloseDisplay(ours);
    Display* later[4];
    for (Display*& d : later) {
        d = XOpenDisplay(nullptr);
        ASSERT_NE(d, nullptr);
        refuse(d);
        EXPECT_EQ(x11::errorCount(d), 0u) << "not one of ours";
    }
    EXPECT_EQ(gHeard.size(), 1u + std::size(later));
    for (Display* d : later) XCloseDisplay(d);
    XCloseDisplay(host);
    EXPECT_EQ(XSetErrorHandler(hostHandler), hostHandler) << "the process's handler changed";
}

}  // namespace
