// The view's own dialogs against what its host does to its window and to
// other views, on a virtual X server, pressed through XTest while the host
// runs the view's event loop: a host that hides or destroys its window under
// the option menu or "Preferences..." ends them as a cancel and the view
// stays open; a host that closes another view of the module leaves the
// dialog up.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "carboneventloop.h"
#include "carbonwindow.h"
#include "hostwindow.h"
#include "pointerrig.h"
#include "viewrig.h"
#include "vstgui.h"

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>

namespace {

// The pane as the view sizes it to the panel.
constexpr int kPaneWidth = 820, kPaneHeight = 440;

class ViewDialogsInHostWindows : public HostWindowOnScreen {
protected:
    void SetUp() override
    {
        needsXTest = true;
        HostWindowOnScreen::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        makeWindow(kPaneWidth, kPaneHeight);
        rig = std::make_unique<ViewRig>();
        ASSERT_TRUE(rig->openView(parent));
        makePointer();
    }
    void TearDown() override
    {
        pointer.reset();
        rig.reset();
        HostWindowOnScreen::TearDown();
    }
    // The host runs the view's event loop between its looks at the screen:
    // the view's timer idles the editor.
    void makePointer()
    {
        pointer = std::make_unique<PointerRig>(dpy, parent, w, h, [] { carbon::runCurrentEventLoop(0.1); });
        pointer->idle(5);
    }

    struct DialogRun {
        bool shown = false;    // the dialog showed and the host acted
        bool stillUp = false;  // it was still up ten ticks of the host's timer later
        bool hung = false;
    };
    // Picks "Preferences..." in the option menu (entry 17, below four
    // separators). Once the dialog shows, the host's timer runs act; ten ticks
    // later, if the dialog is still up, its OK is pressed when pressOk, else
    // it is ended from outside (as a failure).
    DialogRun runPreferences(const std::function<void()>& act, bool pressOk)
    {
        DialogRun run;
        pointer->popups = 0;
        pointer->whenMenuShows([this](int x, int y, int, int) {
            if (pointer->popups > 1)
                pointer->typeEscape();
            else
                pointer->clickAt(x + 20, PointerRig::entryY(y, 17, 4));
        });
        int ticks = -1;
        const auto start = std::chrono::steady_clock::now();
        carbon::EventLoopTimer* host = carbon::installEventLoopTimer(0.03, 0.03, [&](carbon::EventLoopTimer*) {
            carbon::Window* dialog = carbon::getAppModalWindow();
            if (!dialog)
                return;
            const ::Window native = dialog->getNativeWindow();
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(30)) {
                run.hung = true;
                carbon::quitAppModalLoopForWindow(dialog);
                return;
            }
            if (ticks < 0) {
                XWindowAttributes a;
                if (!XGetWindowAttributes(dpy, native, &a) || a.map_state != IsViewable)
                    return;
                run.shown = true;
                ticks = 0;
                act();
                return;
            }
            if (++ticks != 10)
                return;
            run.stillUp = true;
            if (!pressOk) {
                carbon::quitAppModalLoopForWindow(dialog);
                return;
            }
            const CRect r = dialog->getControl({carbon::fourCharCode("ok  "), 0})->getViewSize();
            int x = 0, y = 0;
            ::Window child;
            XTranslateCoordinates(dpy, native, DefaultRootWindow(dpy), int(r.left + r.getWidth() / 2),
                                  int(r.top + r.getHeight() / 2), &x, &y, &child);
            pointer->clickAt(x, y);
        });
        pointer->click(rig->editor()->getControl(104));
        carbon::removeEventLoopTimer(host);
        EXPECT_EQ(pointer->popups, 1);
        EXPECT_EQ(carbon::getAppModalWindow(), nullptr);
        return run;
    }

    // Opens the option menu; at the third pass of the host's modal pass
    // while it is up, the host runs act. A menu still up at the eighth takes
    // "Preferences...", whose dialog the host's timer then ends at once.
    // Whether the dialog came up.
    bool runOptionMenu(const std::function<void()>& act)
    {
        struct Pass {
            std::function<void()> run;
            static bool call(void* data)
            {
                static_cast<Pass*>(data)->run();
                return false;
            }
        } pass;
        int x = 0, y = 0, passes = -1;
        pass.run = [&] {
            if (passes < 0)
                return;
            if (++passes == 3)
                act();
            if (passes == 8)
                pointer->clickAt(x + 20, PointerRig::entryY(y, 17, 4));
        };
        EXPECT_EQ(rig->unit->setViewModalPass(&Pass::call, &pass), noErr);
        pointer->popups = 0;
        pointer->whenMenuShows([&](int px, int py, int, int) {
            x = px;
            y = py;
            passes = 0;
        });
        bool dialog = false;
        carbon::EventLoopTimer* host = carbon::installEventLoopTimer(0.03, 0.03, [&](carbon::EventLoopTimer*) {
            if (carbon::Window* w = carbon::getAppModalWindow()) {
                dialog = true;
                carbon::quitAppModalLoopForWindow(w);
            }
        });
        pointer->click(rig->editor()->getControl(104));
        carbon::removeEventLoopTimer(host);
        EXPECT_EQ(rig->unit->setViewModalPass(nullptr, nullptr), noErr);
        EXPECT_EQ(pointer->popups, 1);
        EXPECT_GE(passes, 3) << "the menu ended before the window went";
        return dialog;
    }

    std::unique_ptr<ViewRig> rig;
    std::unique_ptr<PointerRig> pointer;
};

// Ardour hides its plug-in window without closing the view; a host may also
// destroy it first. The option menu up then (the host acting from its modal
// pass), or the "Preferences..." dialog (from its timer), ends as a cancel,
// nothing chosen, and the view with its editor stays open. Shown again (a
// destroyed window: in a new one the host opens a view into), the menu brings
// the dialog up and its OK ends it.
TEST_F(ViewDialogsInHostWindows, AHiddenOrDestroyedWindowEndsTheMenuOrDialogAndTheViewStaysOpen)
{
    struct Case {
        const char* name;
        bool dialog;   // else the menu is up when the window goes
        bool destroy;  // else hidden
    };
    const Case cases[] = {
        {"menu, window hidden", false, false},
        {"menu, window destroyed", false, true},
        {"dialog, window hidden", true, false},
        {"dialog, window destroyed", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto act = [&] {
            if (c.destroy)
                XDestroyWindow(dpy, parent);
            else
                XUnmapWindow(dpy, parent);
            XSync(dpy, False);
        };
        if (c.dialog) {
            const DialogRun gone = runPreferences(act, false);
            EXPECT_TRUE(gone.shown);
            EXPECT_FALSE(gone.stillUp) << "the dialog stayed up";
            EXPECT_FALSE(gone.hung);
        } else {
            EXPECT_FALSE(runOptionMenu(act)) << "the menu stayed up and took its pick";
        }
        ASSERT_NE(rig->editor(), nullptr);
        EXPECT_TRUE(rig->editor()->isEditorOpen());
        EXPECT_NE(rig->editor()->getFrame(), nullptr);

        if (c.destroy) {
            parent = 0;
            rig->closeView();
            makeWindow(kPaneWidth, kPaneHeight);
            ASSERT_TRUE(rig->openView(parent));
            makePointer();
        } else {
            XMapWindow(dpy, parent);
            XSync(dpy, False);
            pointer->idle(5);
        }
        const DialogRun again = runPreferences([] {}, true);
        EXPECT_TRUE(again.shown);
        EXPECT_TRUE(again.stillUp) << "the dialog shown again ended by itself";
        EXPECT_FALSE(again.hung) << "its OK did not end it";
        EXPECT_TRUE(rig->editor()->isEditorOpen());
    }
}

// Two views of the module, each in its host's window: the host closing
// another view while this one's dialog is up leaves the dialog up, and its OK
// ends it.
TEST_F(ViewDialogsInHostWindows, ClosingAnotherViewLeavesTheDialogUp)
{
    // The other view's window lies below.
    const ::Window other = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, kPaneWidth, kPaneHeight, 0, 0, 0);
    XMapWindow(dpy, other);
    XLowerWindow(dpy, other);
    XSync(dpy, False);
    auto otherUnit = std::make_unique<AUTestHost>(&ZOX2AUEntry, ZOX2AUDescription());
    ASSERT_EQ(otherUnit->openView(&ZOX2AUViewEntry, other, 400, 300), noErr);
    pointer->idle(5);

    const DialogRun run = runPreferences([&] { EXPECT_EQ(otherUnit->closeView(), noErr); }, true);
    EXPECT_TRUE(run.shown);
    EXPECT_TRUE(run.stillUp) << "closing the other view ended this one's dialog";
    EXPECT_FALSE(run.hung) << "its OK did not end it";
    EXPECT_EQ(otherUnit->view(), nullptr);
    EXPECT_TRUE(rig->editor()->isEditorOpen());

    otherUnit.reset();
    XDestroyWindow(dpy, other);
    XSync(dpy, False);
}

}  // namespace
