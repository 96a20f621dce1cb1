// The dialogs as real windows on a virtual X server, on the real clock: what
// the screen shows of the analyzer, also while a file panel is up, and its
// close box.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <string>

#include "analyzedialog.h"
#include "carboneventloop.h"
#include "carbonwindow.h"
#include "ccontrol.h"
#include "cframe.h"
#include "desktopservices.h"
#include "preferencesdialog.h"
#include "testsupport.h"
#include "virtualx.h"
#include "wavetablefiles.h"
#include "windowcover.h"

namespace {

class DialogsOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        x = std::make_unique<VirtualX>("1024x768x24");
        if (!x->running()) GTEST_SKIP() << "no Xvfb";
        dpy = XOpenDisplay(x->display().c_str());
        ASSERT_TRUE(dpy);
        installWavetableFiles(folder);
        engine = makeEngine(host);
    }
    void TearDown() override
    {
        engine.reset();
        if (dpy) XCloseDisplay(dpy);
        x.reset();
    }
    // A step while the dialog is open, ms after it opened.
    carbon::EventLoopTimer* at(double ms, std::function<void(carbon::Window*)> step)
    {
        return carbon::installEventLoopTimer(ms / 1000, 0, [step](carbon::EventLoopTimer*) {
            if (carbon::Window* w = carbon::getAppModalWindow()) step(w);
        });
    }
    void closeBox(carbon::Window* w)
    {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w->getNativeWindow();
        e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
        XSendEvent(dpy, w->getNativeWindow(), False, NoEventMask, &e);
        XFlush(dpy);
    }
    // A safety net: a dialog that never closes fails instead of hanging.
    void safety()
    {
        safetyTimer = at(10000, [this](carbon::Window* w) {
            hung = true;
            carbon::quitAppModalLoopForWindow(w);
        });
    }
    void endSafety() { carbon::removeEventLoopTimer(safetyTimer); }

    std::unique_ptr<VirtualX> x;
    Display* dpy = nullptr;
    TempDataFolder folder;
    TestHost host;
    std::unique_ptr<Zuz303> engine;
    bool hung = false;
    carbon::EventLoopTimer* safetyTimer = nullptr;
};

}  // namespace

TEST_F(DialogsOnScreen, TheAnalyzerShowsItsWindowAndItsCloseBoxEndsIt)
{
    std::string title;
    unsigned long light = 0, samples = 0;
    bool mapped = false;
    at(300, [&](carbon::Window* w) {
        ::Window native = w->getNativeWindow();
        char* name = nullptr;
        if (XFetchName(dpy, native, &name) && name) {
            title = name;
            XFree(name);
        }
        XWindowAttributes a;
        mapped = XGetWindowAttributes(dpy, native, &a) && a.map_state == IsViewable;
        // The waveform view says there is no wave, on its light background.
        CRect r = w->getControl(analyzer::kWaveformView)->getViewSize();
        XImage* img = XGetImage(dpy, native, int(r.left), int(r.top), unsigned(r.getWidth()), unsigned(r.getHeight()),
                                AllPlanes, ZPixmap);
        ASSERT_TRUE(img);
        for (int yy = 0; yy < img->height; yy += 3)
            for (int xx = 0; xx < img->width; xx += 3) {
                const unsigned long p = XGetPixel(img, xx, yy);
                samples++;
                if ((p >> 16 & 0xff) > 220 && (p >> 8 & 0xff) > 220 && (p & 0xff) > 220) light++;
            }
        XDestroyImage(img);
        closeBox(w);
    });
    safety();
    AnalyzeDialog(engine.get(), nullptr);
    endSafety();
    EXPECT_FALSE(hung);
    EXPECT_TRUE(mapped);
    EXPECT_EQ(title, "Pattern Analyzer");
    EXPECT_GT(light, samples * 8 / 10);
    EXPECT_EQ(carbon::installedEventLoopTimerCount(), 0u);
}

TEST_F(DialogsOnScreen, ThePreferencesCloseBoxKeepsTheLiveChangesAndStopsTheTimer)
{
    at(200, [&](carbon::Window* w) {
        w->setControlValue(preferences::kFilter, 3);
        w->getControl(preferences::kFilter)->valueChanged();
        closeBox(w);
    });
    safety();
    PreferencesDialog(engine.get(), static_cast<DialogEditor*>(nullptr));
    endSafety();
    EXPECT_FALSE(hung);
    EXPECT_EQ(engine->getFilterMode(), 2);
    EXPECT_EQ(carbon::installedEventLoopTimerCount(), 0u);
    engine->setAccentVelocity(40);
    carbon::runCurrentEventLoop(0.12);
    EXPECT_EQ(engine->getAccentVelocity(), 40);
}

// A file panel opened from the analyzer stays up while a window of another
// program comes over the analyzer's window and goes: the analyzer draws its
// picture again meanwhile.
TEST_F(DialogsOnScreen, TheAnalyzerKeepsItsPictureWhileItsFilePanelIsUp)
{
    ScriptedDesktop desktop;
    DesktopServices::install(&desktop);
    std::unique_ptr<WindowCover> cover;
    at(300, [&](carbon::Window* w) {
        XWindowAttributes a;
        ASSERT_TRUE(XGetWindowAttributes(dpy, w->getNativeWindow(), &a));
        desktop.holdOpen = [&, w, a] {
            // The window as it stands with the panel up.
            if (!cover) cover = std::make_unique<WindowCover>(dpy, w->getNativeWindow(), a.width, a.height);
            return cover->step();
        };
        // "Load Audio..." asks for a recording; the panel is cancelled.
        CControl* load = w->getControl({carbon::fourCharCode("dete"), 0});
        ASSERT_NE(load, nullptr);
        const CRect& r = load->getViewSize();
        const CPoint p(r.left + r.getWidth() / 2, r.top + r.getHeight() / 2);
        w->getFrame()->platformOnMouseDown(p, CButtonState(kLButton));
        w->getFrame()->platformOnMouseUp(p, CButtonState(0));
        desktop.holdOpen = nullptr;
        closeBox(w);
    });
    safety();
    AnalyzeDialog(engine.get(), nullptr);
    endSafety();
    DesktopServices::install(nullptr);
    EXPECT_FALSE(hung);
    ASSERT_EQ(desktop.calls.size(), 1u);
    EXPECT_EQ(desktop.calls[0].kind, "open");
    ASSERT_TRUE(cover);
    EXPECT_TRUE(cover->coverShown) << "the other window never showed over the analyzer";
    EXPECT_EQ(cover->differing(), 0u) << "pixels still showing the other window (or else not the analyzer's)";
}
