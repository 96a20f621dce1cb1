// The 32-bit editor in a host's window on a virtual X server, played through
// XTest with the presses going to the older toolkit's polling forms: menu
// buttons show their menus, and the panel keeps its picture while a dialog
// is up, the desktop's and its own.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "carboneventloop.h"
#include "carbonwindow.h"
#include "variantunderpointer.h"
#include "vstgui.h"
#include "windowcover.h"

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>

namespace {

class VariantPanelUnderPointer : public VariantUnderPointer {};

TEST_F(VariantPanelUnderPointer, MenuButtonsShowTheirMenuUpAndAreUpUnderItsDialogs)
{
    checkMenuButtonsOnScreen(gui.get(), *pointer, data.desktop);
}

TEST_F(VariantPanelUnderPointer, AWindowPassingOverDuringAnAlertLeavesThePanelsOwnPicture)
{
    checkRepaintDuringAlert(gui.get(), *pointer, data.desktop);
}

// "Analyze Pattern..." and "Preferences..." open windows of the editor's own
// with their own modal loop. The menu is gone and its button up as the
// dialog shows; while it is up the view's timer idles the editor on, a window
// passing over both leaves each its own picture, and a click on the panel's
// other menu button does nothing, then or later; Cancel or OK leaves the
// panel as it was.
TEST_F(VariantPanelUnderPointer, ItsOwnDialogsLeaveThePanelDrawnAndDeafWhileUp)
{
    using carbon::fourCharCode;
    struct Case {
        const char* name;
        int button, entry, separators;  // the menu and the entry that opens the dialog
        int otherButton;                // clicked on the panel while the dialog is up
        carbon::ControlID close;        // the dialog's button that ends it
    };
    const Case cases[] = {
        {"pattern menu, Analyze Pattern..., Cancel", 105, 26, 7, 104, {fourCharCode("not!"), 0}},
        {"option menu, Preferences..., OK", 104, 17, 4, 105, {fourCharCode("ok  "), 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pointer->settle();
        const std::vector<uint32_t> before = pointer->screen();
        bool afterDialog = false;
        int laterPopups = 0;
        pointer->popups = 0;
        pointer->whenMenuShows([&](int x, int y, int, int) {
            if (afterDialog || pointer->popups > 1) {
                ++laterPopups;
                pointer->typeEscape();
            } else {
                pointer->clickAt(x + 20, PointerRig::entryY(y, c.entry, c.separators));
            }
        });

        // The Audio Unit view's timer, as it idles the editor.
        int idlesDuringDialog = 0;
        carbon::EventLoopTimer* viewTimer = carbon::installEventLoopTimer(0.02, 0.02, [&](carbon::EventLoopTimer*) {
            if (carbon::getAppModalWindow())
                ++idlesDuringDialog;
            gui->doIdleStuffNoEventLoop();
        });
        std::unique_ptr<WindowCover> cover;
        int phase = 0;
        bool hung = false;
        size_t strayPixels = 0;
        const auto opened = std::chrono::steady_clock::now();
        auto phaseStart = opened;
        carbon::EventLoopTimer* script = carbon::installEventLoopTimer(0.03, 0.03, [&](carbon::EventLoopTimer*) {
            carbon::Window* dialog = carbon::getAppModalWindow();
            if (!dialog)
                return;
            const ::Window native = dialog->getNativeWindow();
            if (std::chrono::steady_clock::now() - opened > std::chrono::seconds(20)) {
                hung = true;
                carbon::quitAppModalLoopForWindow(dialog);
                return;
            }
            if (phase == 0) {
                // Below the panel's top strip and left of where the menus opened:
                // the screen shows their buttons and what the menus covered.
                XMoveWindow(dpy, native, -300, 60);
                XSync(dpy, False);
                phase = 1;
                phaseStart = std::chrono::steady_clock::now();
                return;
            }
            XWindowAttributes a;
            if (!XGetWindowAttributes(dpy, native, &a) || a.map_state != IsViewable)
                return;
            if (phase == 1) {
                // The panel outside the dialog is what it was before the menu opened.
                const std::vector<uint32_t> now = pointer->screen();
                const CRect covered = pointer->fromRoot(a.x, a.y, a.width, a.height);
                const CRect all(0, 0, w, h);
                strayPixels = changedIn(before, now, w, all) - changedIn(before, now, w, covered);
                // The server's exposes take their time to be drawn on a loaded machine.
                if (strayPixels && std::chrono::steady_clock::now() - phaseStart < std::chrono::seconds(2))
                    return;
                pointer->clickOn(gui->getControl(c.otherButton));
                cover = std::make_unique<WindowCover>(dpy, parent, w, h);
                phase = 2;
                return;
            }
            if (phase == 2) {
                if (cover->step())
                    return;
                const CRect r = dialog->getControl(c.close)->getViewSize();
                int x = 0, y = 0;
                ::Window child;
                XTranslateCoordinates(dpy, native, DefaultRootWindow(dpy), int(r.left + r.getWidth() / 2),
                                      int(r.top + r.getHeight() / 2), &x, &y, &child);
                pointer->clickAt(x, y);
                phase = 3;
            }
        });
        pointer->click(gui->getControl(c.button));
        afterDialog = true;
        carbon::removeEventLoopTimer(script);
        carbon::removeEventLoopTimer(viewTimer);
        EXPECT_FALSE(hung) << "the dialog never closed";
        EXPECT_EQ(phase, 3);
        EXPECT_EQ(pointer->popups, 1);
        EXPECT_EQ(strayPixels, 0u) << "the menu or its pressed button still showed under the dialog";
        ASSERT_TRUE(cover);
        EXPECT_TRUE(cover->coverShown) << "the other window never showed over the panel";
        EXPECT_EQ(cover->differing(), 0u) << "pixels still showing the other window (or else not ours)";
        EXPECT_GT(idlesDuringDialog, 0);

        pointer->idle(5);
        pointer->settle();
        EXPECT_EQ(laterPopups, 0) << "the click on the panel reached it after the dialog";
        EXPECT_EQ(changedIn(before, pointer->screen(), w, CRect(0, 0, w, h)), 0u) << "the panel is not as it was";
        for (int tag : {105, 104, 112})
            EXPECT_FALSE(gui->getControl(tag)->isEditing()) << tag;
    }
}

}  // namespace
