// The view in a host's X11 window on a virtual X server: its pane is a window
// inside the host's, sized once to the editor, showing the panel; kept as a
// picture when ZOX2_EDITOR_SHOTS names a folder.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "carboneventloop.h"
#include "viewrig.h"
#include "virtualx.h"
#include "vstgui.h"

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

TEST(AUViewWindow, ThePaneHoldsThePanelInTheHostsWindow)
{
    VirtualX x("1024x768x24");
    if (!x.running())
        GTEST_SKIP() << "no Xvfb on this machine";
    Display* dpy = XOpenDisplay(x.display().c_str());
    ASSERT_NE(dpy, nullptr);
    const Window host = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 900, 500, 0, 0, 0x303030);
    XMapWindow(dpy, host);
    XSync(dpy, False);
    {
        ViewRig rig;
        ASSERT_TRUE(rig.openView(host));
        ASSERT_NE(rig.pane, 0u);
        // The pane is the host window's child, as large as the panel.
        Window root, parent, *kids = nullptr;
        unsigned n = 0;
        XQueryTree(dpy, rig.pane, &root, &parent, &kids, &n);
        if (kids)
            XFree(kids);
        EXPECT_EQ(parent, host);
        EXPECT_EQ(n, 1u);  // the editor's frame
        XWindowAttributes a;
        ASSERT_TRUE(XGetWindowAttributes(dpy, rig.pane, &a));
        EXPECT_EQ(a.width, 820);
        EXPECT_EQ(a.height, 440);
        // The view's timer idles the editor while the host runs its loop.
        for (int i = 0; i < 60; ++i) {
            carbon::runCurrentEventLoop(0.02);
            XSync(dpy, False);
        }
        XImage* img = XGetImage(dpy, rig.pane, 0, 0, 820, 440, AllPlanes, ZPixmap);
        ASSERT_NE(img, nullptr);
        std::vector<uint32_t> shown;
        for (int y = 0; y < 440; y++)
            for (int xx = 0; xx < 820; xx++)
                shown.push_back((uint32_t)(XGetPixel(img, xx, y) & 0xFFFFFF));
        XDestroyImage(img);
        keepPicture(shown, 820, 440, "ZOX2_EDITOR_SHOTS", "zox2au-view.png");
        std::set<uint32_t> colours(shown.begin(), shown.end());
        EXPECT_GT(colours.size(), 100u);
        rig.closeView();
        // Closing took the pane away.
        XSync(dpy, False);
        kids = nullptr;
        XQueryTree(dpy, host, &root, &parent, &kids, &n);
        if (kids)
            XFree(kids);
        EXPECT_EQ(n, 0u);
    }
    XDestroyWindow(dpy, host);
    XCloseDisplay(dpy);
}

}  // namespace
