// Each dialog over the editor in a real X11 window on a virtual X server:
// the screen shows the dialog's box over the window, and the window again
// once it closes. Set ZOX2_DIALOG_SHOTS to a folder to keep the pictures.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "../gui/editorrig.h"
#include "analyzerhandler.h"
#include "preferenceshandler.h"
#include "virtualx.h"
#include "vstgui.h"

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

class DialogScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        x = std::make_unique<VirtualX>("1024x768x24");
        if (!x->running())
            GTEST_SKIP() << "no Xvfb on this machine";
        dpy = XOpenDisplay(x->display().c_str());
        ASSERT_NE(dpy, nullptr);
        e = makeEditorEngine();
        ERect* r = nullptr;
        ASSERT_EQ(e->call(effEditGetRect, &r), 1);
        w = r->right - r->left;
        h = r->bottom - r->top;
        parent = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, w, h, 0, 0, 0);
        XMapWindow(dpy, parent);
        XSync(dpy, False);
        ASSERT_EQ(e->call(effEditOpen, reinterpret_cast<void*>(parent)), 1);
        idle(40);
    }
    void TearDown() override
    {
        if (e && e->gui() && e->gui()->getFrame())
            e->call(effEditClose);
        e.reset();
        if (dpy) {
            XDestroyWindow(dpy, parent);
            XCloseDisplay(dpy);
        }
        x.reset();
    }
    void idle(int times)
    {
        for (int i = 0; i < times; ++i) {
            XSync(dpy, False);
            e->call(effEditIdle);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // The window as the X server shows it, 0xRRGGBB.
    std::vector<uint32_t> screen()
    {
        XSync(dpy, False);
        std::vector<uint32_t> out;
        XImage* img = XGetImage(dpy, parent, 0, 0, w, h, AllPlanes, ZPixmap);
        if (!img)
            return out;
        for (int y = 0; y < h; y++)
            for (int xx = 0; xx < w; xx++)
                out.push_back((uint32_t)(XGetPixel(img, xx, y) & 0xFFFFFF));
        XDestroyImage(img);
        return out;
    }
    void keep(const std::vector<uint32_t>& pixels, const char* name)
    {
        keepPicture(pixels, w, h, "ZOX2_DIALOG_SHOTS", name);
    }
    // Pixels of the dialog's own background inside its box, away from controls.
    int backgroundPixels(const std::vector<uint32_t>& pixels, EditorDialog* dialog)
    {
        const CRect box = dialog->getBox()->getViewSize();
        int n = 0;
        for (int y = (int)box.top + 330; y < (int)box.top + 345; y++)
            for (int xx = (int)box.left + 200; xx < (int)box.left + 480; xx++)
                if (y >= 0 && y < h && xx >= 0 && xx < w && pixels[y * w + xx] == 0x282828)
                    n++;
        return n;
    }

    InstalledData data;
    std::unique_ptr<VirtualX> x;
    Display* dpy = nullptr;
    Window parent = 0;
    std::unique_ptr<EditorEngine> e;
    int w = 0, h = 0;
};

TEST_F(DialogScreen, EachDialogShowsOverTheWindowAndGoesAgain)
{
    const std::vector<uint32_t> before = screen();
    keep(before, "editor.png");
    for (int which = 0; which < 2; which++) {
        SCOPED_TRACE(which);
        EditorDialog* dialog;
        if (which == 0) {
            e->gui()->openPreferences();
            dialog = e->gui()->getPreferencesHandler();
        } else {
            e->gui()->openAnalyzer();
            dialog = e->gui()->getAnalyzerHandler();
        }
        idle(20);
        const std::vector<uint32_t> shown = screen();
        keep(shown, which == 0 ? "preferences.png" : "analyzer.png");
        EXPECT_GT(backgroundPixels(shown, dialog), 280 * 15 * 9 / 10);
        dialog->close();
        idle(20);
        // The window shows again; only its blinking lights may differ.
        const std::vector<uint32_t> after = screen();
        ASSERT_EQ(after.size(), before.size());
        size_t changed = 0;
        for (size_t i = 0; i < after.size(); i++)
            changed += after[i] != before[i];
        EXPECT_LT(changed, after.size() / 50);
    }
}

}  // namespace
