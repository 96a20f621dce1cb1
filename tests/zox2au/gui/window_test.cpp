// The 32-bit editor in an X11 window of a host's own on a virtual X server:
// the screen shows what the offscreen render draws, and the picture is kept
// when ZOX2_EDITOR_SHOTS names a folder.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "cx11platformframe.h"
#include "variantgui.h"
#include "virtualx.h"
#include "vstgui.h"

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr int kWidth = 820, kHeight = 440;

TEST(VariantEditorWindow, ShowsTheOffscreenRendersPixels)
{
    VirtualX x("1024x768x24");
    if (!x.running())
        GTEST_SKIP() << "no Xvfb on this machine";
    Display* dpy = XOpenDisplay(x.display().c_str());
    ASSERT_NE(dpy, nullptr);
    const Window parent = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, kWidth, kHeight, 0, 0, 0);
    XMapWindow(dpy, parent);
    XSync(dpy, False);

    std::vector<uint32_t> shown;
    {
        VariantGui v;
        v.make();
        ERect* r = nullptr;
        ASSERT_TRUE(v.gui->getRect(&r));
        EXPECT_EQ(r->right - r->left, kWidth);
        EXPECT_EQ(r->bottom - r->top, kHeight);
        ASSERT_TRUE(v.gui->open(reinterpret_cast<void*>(parent)));
        auto* platform = dynamic_cast<CX11PlatformFrame*>(v.gui->getFrame()->getPlatformFrame());
        ASSERT_NE(platform, nullptr);
        const Window child = (Window) reinterpret_cast<uintptr_t>(platform->getNativeWindow());
        const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSettleMilliseconds);
        bool viewable = false;
        // Idles count as well as time, as for the offscreen picture: the
        // splash and the light show need some, and a loaded machine gives
        // fewer in the same time.
        for (int i = 0; std::chrono::steady_clock::now() < settled || i < 65; ++i) {
            XSync(dpy, False);
            v.gui->idle();
            XWindowAttributes a;
            viewable = viewable || (XGetWindowAttributes(dpy, child, &a) && a.map_state == IsViewable);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(viewable);
        XSync(dpy, False);
        XImage* img = XGetImage(dpy, parent, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
        ASSERT_NE(img, nullptr);
        for (int y = 0; y < kHeight; y++)
            for (int xx = 0; xx < kWidth; xx++)
                shown.push_back((uint32_t)(XGetPixel(img, xx, y) & 0xFFFFFF));
        XDestroyImage(img);
        keepPicture(shown, kWidth, kHeight, "ZOX2_EDITOR_SHOTS", "zox2au-editor.png");
        v.gui->close();
    }
    XDestroyWindow(dpy, parent);
    XCloseDisplay(dpy);

    VariantGui offscreen;
    offscreen.makeOpen();
    idleUntilSettled(offscreen.gui.get());
    const std::vector<uint32_t> drawn = offscreenPixels(offscreen.gui.get());
    ASSERT_EQ(shown.size(), drawn.size());
    EXPECT_EQ(differingPixels(shown, drawn), 0u) << "pixels that differ";
    std::set<uint32_t> colours(shown.begin(), shown.end());
    EXPECT_GT(colours.size(), 100u);
}

}  // namespace
