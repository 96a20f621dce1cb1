// The view's own dialogs against what its host does to its window and to
// other views, on a virtual X server, pressed through XTest while the host
// runs the view's event loop: a host that destroys its window under the
// option menu or "Preferences..." ends them as a cancel, one that hides it
// ends the menu, and the view stays open; the dialog and a file panel are
// windows of their own, which a hidden window or another view's close leaves
// up until answered. A host that closes the unit or the view from the pass of
// an alert the dialog raised ends the dialog as a cancel.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include <sys/stat.h>

#include "carboneventloop.h"
#include "carbonwindow.h"
#include "preferencesdialog.h"
#include "viewinhostwindow.h"
#include "vstgui.h"

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>

namespace {

class ViewDialogsInHostWindows : public ViewInHostWindow {
protected:
    struct DialogRun {
        bool shown = false;    // the dialog showed and the host acted
        bool stillUp = false;  // it was still up ten ticks of the host's timer later
        bool hung = false;
    };
    // Clicks entry i (below that many separators) of the first menu that
    // shows; a second one is escaped.
    void pickWhenMenuShows(int i, int separators)
    {
        pointer->popups = 0;
        pointer->whenMenuShows([this, i, separators](int x, int y, int, int) {
            if (pointer->popups > 1)
                pointer->typeEscape();
            else
                pointer->clickAt(x + 20, PointerRig::entryY(y, i, separators));
        });
    }

    // Picks "Preferences..." in the option menu (entry 17, below four
    // separators). Once the dialog shows, the host's timer runs act on each
    // tick (counted from 0) until it returns true; ten ticks later, if the
    // dialog is still up, its OK is pressed when pressOk, else it is ended
    // from outside (as a failure).
    DialogRun runPreferences(const std::function<bool(int tick, carbon::Window* dialog)>& act, bool pressOk)
    {
        DialogRun run;
        pickWhenMenuShows(17, 4);
        int ticks = -1;
        bool acting = true;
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
            }
            if (acting) {
                acting = !act(++ticks, dialog);
                ticks = acting ? ticks : 0;
                return;
            }
            if (++ticks != 10)
                return;
            run.stillUp = true;
            if (!pressOk) {
                carbon::quitAppModalLoopForWindow(dialog);
                return;
            }
            clickOn(dialog, {carbon::fourCharCode("ok  "), 0});
        });
        pointer->click(rig->editor()->getControl(104));
        carbon::removeEventLoopTimer(host);
        EXPECT_EQ(pointer->popups, 1);
        EXPECT_EQ(carbon::getAppModalWindow(), nullptr);
        return run;
    }

    // A click in the middle of a control of the dialog.
    void clickOn(carbon::Window* dialog, carbon::ControlID id)
    {
        const CRect r = dialog->getControl(id)->getViewSize();
        int x = 0, y = 0;
        ::Window child;
        XTranslateCoordinates(dpy, dialog->getNativeWindow(), DefaultRootWindow(dpy), int(r.left + r.getWidth() / 2),
                              int(r.top + r.getHeight() / 2), &x, &y, &child);
        pointer->clickAt(x, y);
    }

    // Opens the option menu; at the third pass of the host's modal pass
    // while it is up, the host runs act. A menu still up at the eighth takes
    // "Preferences...", whose dialog the host's timer then ends at once.
    // Whether the dialog came up.
    bool runOptionMenu(const std::function<void()>& act)
    {
        HostPass pass;
        int x = 0, y = 0, passes = -1;
        pass.run = [&] {
            if (passes < 0)
                return;
            if (++passes == 3)
                act();
            if (passes == 8)
                pointer->clickAt(x + 20, PointerRig::entryY(y, 17, 4));
        };
        EXPECT_EQ(rig->unit->setViewModalPass(&HostPass::call, &pass), noErr);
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

};

// Ardour hides its plug-in window without closing the view; a host may also
// destroy it first. The option menu up then (the host acting from its modal
// pass), or the "Preferences..." dialog (from its timer) under a destroyed
// window, ends as a cancel, nothing chosen, and the view with its editor stays
// open. Shown again (a destroyed window: in a new one the host opens a view
// into), the menu brings the dialog up and its OK ends it.
TEST_F(ViewDialogsInHostWindows, AHiddenWindowEndsTheMenuADestroyedOneTheDialogTooAndTheViewStaysOpen)
{
    struct Case {
        const char* name;
        bool dialog;   // else the menu is up when the window goes
        bool destroy;  // else hidden
    };
    const Case cases[] = {
        {"menu, window hidden", false, false},
        {"menu, window destroyed", false, true},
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
            const DialogRun gone = runPreferences(
                [&](int, carbon::Window*) {
                    act();
                    return true;
                },
                false);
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
        const DialogRun again = runPreferences([](int, carbon::Window*) { return true; }, true);
        EXPECT_TRUE(again.shown);
        EXPECT_TRUE(again.stillUp) << "the dialog shown again ended by itself";
        EXPECT_FALSE(again.hung) << "its OK did not end it";
        EXPECT_TRUE(rig->editor()->isEditorOpen());
    }
}

// The view's dialog and a file panel are windows of their own: the host
// hiding its window under them (Ardour's close, a minimized host) leaves them
// up. Shown again, the musician answers and the answer applies: the
// preferences' "Volume leveling", ticked before the window went, goes into
// "Config.ini" by Save; "Export patterns" writes the bank a stand-in zenity
// names.
TEST_F(ViewDialogsInHostWindows, AHiddenWindowLeavesTheDialogOrPanelUpAndItsAnswerApplies)
{
    // The preferences dialog: the host's timer ticks the box once the dialog
    // shows, then hides its window.
    {
        SCOPED_TRACE("preferences dialog");
        ASSERT_EQ(rig->engine()->getVCALeveling(), 0);
        bool ticked = false;
        HideThenAnswer hide(dpy, parent, [&] { return ticked; }, [&] {
            clickOn(carbon::getAppModalWindow(), {carbon::fourCharCode("save"), 0});
        });
        const DialogRun run = runPreferences(
            [&](int tick, carbon::Window* dialog) {
                if (tick == 0) {
                    clickOn(dialog, preferences::kFilterLeveling);
                    ticked = true;
                }
                hide.pass();
                return hide.step == HideThenAnswer::kAnswered;
            },
            true);
        EXPECT_TRUE(run.shown);
        EXPECT_TRUE(run.stillUp) << "the dialog ended under the hidden window";
        EXPECT_FALSE(run.hung) << "its OK did not end it";
        EXPECT_EQ(rig->engine()->getVCALeveling(), 1);
        EXPECT_NE(rig->data.folder.read("Config.ini").find("VCALeveling = 1"), std::string::npos)
            << "Save did not write the box's setting";
    }
    // "Export patterns" (the pattern menu 105, entry 22 below six separators),
    // the host going on through its modal pass while the panel is up.
    {
        SCOPED_TRACE("zenity");
        // Shown, whatever became of the dialog.
        XMapWindow(dpy, parent);
        XSync(dpy, False);
        pointer->idle(5);
        TempDataFolder& folder = rig->data.folder;
        ZenityDesktop zenity;
        zenity.dialogProgram = installAnsweringZenity(folder) + "/zenity";
        const std::string bank = folder.file("exported.pat");
        HideThenAnswer hide(
            dpy, parent, [&] { return folder.exists("zenity.log"); }, [&] { answerStandInZenity(folder, bank); });
        HostPass pass;
        pass.run = [&] { hide.pass(); };
        CControl* button = rig->editor()->getControl(105);
        ASSERT_NE(button, nullptr);
        ASSERT_EQ(rig->unit->setViewModalPass(&HostPass::call, &pass), noErr);
        DesktopServices::install(&zenity);
        pickWhenMenuShows(22, 6);
        pointer->click(button);
        DesktopServices::install(&rig->data.desktop);
        EXPECT_EQ(rig->unit->setViewModalPass(nullptr, nullptr), noErr);
        EXPECT_EQ(pointer->popups, 1);
        EXPECT_EQ(hide.step, HideThenAnswer::kAnswered) << "the panel ended under the hidden window";
        std::vector<std::string> running;
        EXPECT_EQ(standInZenityCalls(folder, &running).size(), 1u);
        EXPECT_TRUE(running.empty()) << "the answered panel runs on";
        EXPECT_TRUE(folder.exists("exported.pat")) << "the bank the panel named was not written";
    }
    EXPECT_TRUE(rig->editor()->isEditorOpen());
}

// Save finds neither settings file writable and names "Config.ini" in an
// alert; from that alert's pass the host closes the unit, or the view. The
// dialog ends as a cancel and nothing of it reaches what was closed: the
// editor the close let go of is not asked to write "Gui.ini" (which would
// name it in a second alert), a closed unit's engine is not touched (the
// sanitizers judge the memory).
TEST_F(ViewDialogsInHostWindows, AHostClosingTheUnitOrTheViewFromAnAlertsPassEndsTheDialogAsACancel)
{
    struct Case {
        const char* name;
        bool closeUnit;  // else the view
    };
    const Case cases[] = {{"unit closed", true}, {"view closed", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!rig) {
            rig = std::make_unique<ViewRig>();
            ASSERT_TRUE(rig->openView(parent));
            makePointer();
        }
        const TempDataFolder& folder = rig->data.folder;
        for (const char* name : {"Config.ini", "Gui.ini"}) {
            std::remove(folder.file(name).c_str());
            ASSERT_EQ(mkdir(folder.file(name).c_str(), 0755), 0) << name;
        }
        ScriptedDesktop& desktop = rig->data.desktop;
        desktop.calls.clear();
        bool closed = false;
        // An alert stays up until the host closed something, or for a minute.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        desktop.holdOpen = [&] { return !closed && std::chrono::steady_clock::now() < limit; };
        HostPass pass;
        pass.run = [&] {
            if (closed || desktop.calls.empty())
                return;
            closed = true;
            if (c.closeUnit) {
                EXPECT_EQ(rig->unit->close(), noErr);
            } else {
                rig->closeView();
            }
        };
        ASSERT_EQ(rig->unit->setViewModalPass(&HostPass::call, &pass), noErr);
        const DialogRun run = runPreferences(
            [&](int, carbon::Window* dialog) {
                clickOn(dialog, {carbon::fourCharCode("save"), 0});
                return true;
            },
            false);
        desktop.holdOpen = nullptr;
        EXPECT_TRUE(run.shown);
        EXPECT_TRUE(closed) << "no alert came up";
        EXPECT_FALSE(run.stillUp) << "the dialog stayed up";
        EXPECT_FALSE(run.hung);
        ASSERT_EQ(desktop.calls.size(), 1u) << "the dialog went on after the close";
        EXPECT_NE(desktop.calls[0].text.find(folder.file("Config.ini")), std::string::npos);
        if (c.closeUnit) {
            // The view stays, its editor reaching nothing; the host closes it.
            ASSERT_NE(rig->editor(), nullptr);
            EXPECT_EQ(rig->editor()->getEngine(), nullptr);
        }
        rig.reset();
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

    const DialogRun run = runPreferences(
        [&](int, carbon::Window*) {
            EXPECT_EQ(otherUnit->closeView(), noErr);
            return true;
        },
        true);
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
