// The 32-bit editor in a host's window on a virtual X server, played through
// XTest with the presses going to the older toolkit's polling forms: menu
// buttons show their menus, and the panel keeps its picture while a dialog
// is up.
#include <gtest/gtest.h>

#include <memory>

#include "pointerrig.h"
#include "variantgui.h"
#include "virtualx.h"
#include "vstgui.h"

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

class VariantPanelUnderPointer : public ::testing::Test, public VariantGui {
protected:
    void SetUp() override
    {
        x = std::make_unique<VirtualX>("1024x768x24");
        if (!x->running())
            GTEST_SKIP() << "no Xvfb on this machine";
        dpy = XOpenDisplay(x->display().c_str());
        ASSERT_NE(dpy, nullptr);
        int eventBase, errorBase, major, minor;
        if (!XTestQueryExtension(dpy, &eventBase, &errorBase, &major, &minor))
            GTEST_SKIP() << "the X server has no XTest";
        make();
        gui->setAuditionNotes(0);
        ERect* r = nullptr;
        ASSERT_TRUE(gui->getRect(&r));
        const int w = r->right - r->left, h = r->bottom - r->top;
        parent = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, w, h, 0, 0, 0);
        XMapWindow(dpy, parent);
        XSync(dpy, False);
        ASSERT_TRUE(gui->open(reinterpret_cast<void*>(parent)));
        pointer = std::make_unique<PointerRig>(dpy, parent, w, h, [this] { gui->idle(); });
    }
    void TearDown() override
    {
        pointer.reset();
        if (gui && gui->getFrame())
            gui->close();
        gui.reset();
        if (dpy) {
            if (parent)
                XDestroyWindow(dpy, parent);
            XCloseDisplay(dpy);
        }
        x.reset();
    }

    std::unique_ptr<VirtualX> x;
    Display* dpy = nullptr;
    Window parent = 0;
    std::unique_ptr<PointerRig> pointer;
};

TEST_F(VariantPanelUnderPointer, MenuButtonsShowTheirMenuUpAndAreUpUnderItsDialogs)
{
    // This editor's failed "Save Pattern" says nothing.
    checkMenuButtonsOnScreen(gui.get(), *pointer, data.desktop, false);
}

TEST_F(VariantPanelUnderPointer, AWindowPassingOverDuringAnAlertLeavesThePanelsOwnPicture)
{
    checkRepaintDuringAlert(gui.get(), *pointer, data.desktop);
}

}  // namespace
