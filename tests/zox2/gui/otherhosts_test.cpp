// The editor's menus in hosts that are not ours, through a host callback of
// the test's own: the private question whether the modal loops should end
// goes only to a host that names itself as ours, an answer of 0 never ends a
// menu, and a host that closes the editor from inside a menu's pass (from
// its audioMasterIdle, as Ardour may) ends the menu, or the dialog an entry
// opened, as a cancel. So does a host that destroys its window under them,
// and one that hides it ends the menu; the editor stays open. A file panel is
// a window of its own: hidden under it, the host's window leaves it up and its
// answer applies. Closing one editor leaves another editor's menu and dialog
// alone.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "aeffectx.h"
#include "editorrig.h"
#include "hostextensions.h"
#include "hostwindow.h"
#include "pointerrig.h"
#include "vstgui.h"
#include "zuz303.h"

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>

namespace {

struct StubHost {
    std::string product;
    VstIntPtr vendorAnswer = 0;     // to every audioMasterVendorSpecific
    bool idleEditorInPass = false;  // as Ardour does from audioMasterIdle
    int closeAtPass = -1;

    AEffect* fx = nullptr;
    bool editorOpen = false;
    int productAsks = 0, endAsks = 0, passes = 0;
    int pickAtPass = 8;
    std::function<void()> pick;     // the musician's click on the entry, once the menu shows
    int actAtPass = -1;
    std::function<void()> act;      // what else the host does from its idle then
    std::function<void()> rescue;   // ends a menu that would never end
    std::function<void()> everyPass;
    bool rescued = false;

    VstIntPtr call(VstInt32 op, void* ptr = nullptr) { return fx->dispatcher(fx, op, 0, 0, ptr, 0); }

    static StubHost* constructing;
    static VstIntPtr VSTCALLBACK callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr, void* ptr,
                                          float)
    {
        StubHost* host = (effect && effect->resvd1) ? (StubHost*)effect->resvd1 : constructing;
        if (opcode == audioMasterVersion)
            return kVstVersion;
        if (!host)
            return 0;
        switch (opcode) {
        case audioMasterGetProductString:
            ++host->productAsks;
            if (ptr)
                vst_strncpy((char*)ptr, host->product.c_str(), kVstMaxProductStrLen - 1);
            return 1;
        case audioMasterVendorSpecific:
            if (index == kHostAsksModalEnd)
                ++host->endAsks;
            return host->vendorAnswer;
        case audioMasterIdle:
            host->pass();
            return 1;
        default:
            return 0;
        }
    }

    void pass()
    {
        ++passes;
        if (idleEditorInPass && editorOpen)
            call(effEditIdle);
        if (passes == pickAtPass && pick)
            pick();
        if (passes == actAtPass && act)
            act();
        if (everyPass)
            everyPass();
        if (passes == closeAtPass && editorOpen) {
            editorOpen = false;
            call(effEditClose);
        }
        if (passes == 600 && rescue) {
            rescued = true;
            rescue();
        }
    }
};
StubHost* StubHost::constructing = nullptr;

// An engine made with host as its host, as the module's entry makes it.
std::unique_ptr<Zuz303> engineFor(StubHost& host)
{
    StubHost::constructing = &host;
    std::unique_ptr<Zuz303> engine(new Zuz303(StubHost::callback));
    StubHost::constructing = nullptr;
    host.fx = engine->getAeffect();
    host.fx->resvd1 = (VstIntPtr)&host;
    return engine;
}

// "Load Pattern" (entry 0) opens the scripted file panel; "Load knobs" (entry
// 3, below one separator) switches knob loading at once.
void pickPatchEntry(PointerRig& pointer, int x, int y, int entry)
{
    pointer.clickAt(x + 20, PointerRig::entryY(y, entry, entry > 0 ? 1 : 0));
}

class MenusInOtherHosts : public HostWindowOnScreen {
protected:
    void SetUp() override
    {
        needsXTest = true;
        HostWindowOnScreen::SetUp();
    }
    void TearDown() override
    {
        engine.reset();  // before the display goes
        HostWindowOnScreen::TearDown();
    }

    // A case's host, new: the engine of the case before goes first.
    void newHost()
    {
        engine.reset();
        host = StubHost();
    }
    // A new host, named "Ardour" and idling the editor from its passes, and
    // its engine, with the editor open in the host's window (made as large as
    // the editor asks, shown).
    void openInArdour()
    {
        newHost();
        host.product = "Ardour";
        host.idleEditorInPass = true;
        engine = engineFor(host);
        gui = dynamic_cast<Zuz303Gui*>(engine->getEditor());
        ASSERT_NE(gui, nullptr);
        ERect* r = nullptr;
        ASSERT_EQ(host.call(effEditGetRect, &r), 1);
        if (!parent)
            makeWindow(r->right - r->left, r->bottom - r->top);
        XMapWindow(dpy, parent);
        ASSERT_EQ(host.call(effEditOpen, reinterpret_cast<void*>(parent)), 1);
        host.editorOpen = true;
    }

    // The scripted file panel: no calls yet and one file to choose. Once up
    // it stays while up() says so and no rescue ended it; at its 300th pass
    // it ends by itself, noting *rescued (no pass of the host ended it).
    void scriptPanel(std::function<bool()> up, bool* rescued)
    {
        ScriptedDesktop& desktop = data.desktop;
        desktop.calls.clear();
        desktop.chosenPaths.clear();
        desktop.chosenPaths.push_back({data.folder.file("one.pat")});
        panelUp = true;
        holds = 0;
        desktop.holdOpen = [this, up, rescued] {
            if (++holds == 300)
                *rescued = true;
            return panelUp && up() && holds < 300;
        };
    }
    // Once the patch menu shows, host's pick clicks the entry (as it is
    // then), and host's rescue (of a menu no pass ends) types Escape and
    // ends the panel.
    void pickOnceTheMenuShows(PointerRig& pointer, StubHost& host, const int& entry)
    {
        pointer.whenMenuShows([this, &pointer, &host, &entry](int x, int y, int, int) {
            host.pick = [&pointer, &entry, x, y] { pickPatchEntry(pointer, x, y, entry); };
            host.rescue = [this, &pointer] {
                pointer.typeEscape();
                panelUp = false;
            };
        });
    }

    InstalledData data;
    bool panelUp = true;
    int holds = 0;
    StubHost host;
    std::unique_ptr<Zuz303> engine;
    Zuz303Gui* gui = nullptr;
};

TEST_F(MenusInOtherHosts, OnlyOurHostIsAskedToEndAMenuAndAClosedEditorEndsIt)
{
    struct Case {
        const char* name;
        const char* product;
        VstIntPtr vendorAnswer;
        bool idleEditorInPass;
        int closeAtPass;
        bool dialog;  // the pick is "Load Pattern", whose file panel stays up; else "Load knobs"
        bool entryActs;
        bool endsAtFirstPass;
    };
    const Case cases[] = {
        {"ours, go on", kOurHostProduct, 0, false, -1, false, true, false},
        {"ours, go on, idling the editor", kOurHostProduct, 0, true, -1, false, true, false},
        {"ours, end", kOurHostProduct, 1, false, -1, false, false, true},
        {"ours, end, idling the editor", kOurHostProduct, 1, true, -1, false, false, true},
        // A host that answers 1 to every vendor-specific request.
        {"another", "Ardour", 1, false, -1, false, true, false},
        {"another, idling the editor", "Ardour", 1, true, -1, false, true, false},
        {"another closes the editor", "Ardour", 0, false, 4, false, false, false},
        {"another closes the editor while idling it", "Ardour", 0, true, 4, false, false, false},
        {"ours closes the editor while idling it", kOurHostProduct, 0, true, 4, false, false, false},
        {"another closes the editor under a dialog", "Ardour", 0, false, 20, true, false, false},
        {"another closes the editor under a dialog while idling it", "Ardour", 0, true, 20, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newHost();
        host.product = c.product;
        host.vendorAnswer = c.vendorAnswer;
        host.idleEditorInPass = c.idleEditorInPass;
        host.closeAtPass = c.closeAtPass;
        engine = engineFor(host);
        gui = dynamic_cast<Zuz303Gui*>(engine->getEditor());
        ASSERT_NE(gui, nullptr);

        ERect* r = nullptr;
        ASSERT_EQ(host.call(effEditGetRect, &r), 1);
        if (!parent)
            makeWindow(r->right - r->left, r->bottom - r->top);
        ASSERT_EQ(host.call(effEditOpen, reinterpret_cast<void*>(parent)), 1);
        host.editorOpen = true;
        PointerRig pointer(dpy, parent, w, h, [&] {
            if (host.editorOpen)
                host.call(effEditIdle);
        });
        pointer.idle(40);
        EXPECT_EQ(host.productAsks, 1) << "asked at open";

        CControl* button = gui->getControl(112);
        ASSERT_NE(button, nullptr);
        const int knobs = engine->getLoadParameters();
        ScriptedDesktop& desktop = data.desktop;
        // A panel the closed editor no longer passes to the host ends there.
        scriptPanel([] { return true; }, &host.rescued);
        const int entry = c.dialog ? 0 : 3;
        pickOnceTheMenuShows(pointer, host, entry);
        const int passesBefore = host.passes;
        pointer.click(button);
        pointer.idle(5);

        desktop.holdOpen = nullptr;
        EXPECT_EQ(pointer.popups, 1);
        EXPECT_FALSE(host.rescued) << "the menu or the dialog did not end";
        EXPECT_EQ(desktop.calls.size(), c.dialog ? 1u : 0u);
        EXPECT_EQ(desktop.chosenPaths.size(), 1u) << "the dialog ended with a choice";
        EXPECT_EQ(engine->getLoadParameters() != knobs, c.entryActs);
        if (c.endsAtFirstPass) {
            EXPECT_EQ(host.passes - passesBefore, 1);
        } else if (c.closeAtPass < 0) {
            EXPECT_GE(host.passes - passesBefore, host.pickAtPass) << "the menu ended before the pick";
        }
        if (std::string(c.product) == kOurHostProduct) {
            EXPECT_GE(host.endAsks, 1);
        } else {
            EXPECT_EQ(host.endAsks, 0) << "a host not named as ours was asked";
        }
        EXPECT_EQ(host.productAsks, 1) << "asked once, not on every pass";
        XSync(dpy, False);
        EXPECT_EQ(popupsOnScreen(dpy), 0) << "the menu stays on screen";

        if (c.closeAtPass >= 0) {
            EXPECT_FALSE(gui->isEditorOpen());
            EXPECT_EQ(gui->getFrame(), nullptr);
            EXPECT_EQ(childWindows(dpy, parent), 0) << "the closed editor's window stays";
            // The editor opens again in the same window and its menus work.
            host.closeAtPass = -1;
            ASSERT_EQ(host.call(effEditOpen, reinterpret_cast<void*>(parent)), 1);
            host.editorOpen = true;
            pointer.idle(5);
            EXPECT_EQ(childWindows(dpy, parent), 1);
        } else {
            EXPECT_EQ(button->getValue(), button->getMin());
            EXPECT_FALSE(button->isEditing());
        }
        host.editorOpen = false;
        host.call(effEditClose);
        XSync(dpy, False);
        EXPECT_EQ(childWindows(dpy, parent), 0);
    }
}

}  // namespace

namespace {

// Ardour hides its plug-in window when the musician closes it, without
// closing the editor; a host may also destroy its window first. A menu of the
// editor up then, or the file panel its entry opened under a destroyed
// window, ends as a cancel with nothing chosen, and the editor stays open.
// Shown again (after a destroyed window, in a new one the host opens the
// editor into again), its menus work as before.
TEST_F(MenusInOtherHosts, AHiddenWindowEndsItsMenuADestroyedOneItsPanelTooAndTheEditorStaysOpen)
{
    struct Case {
        const char* name;
        bool panel;    // the file panel is up when the window goes, else the menu
        bool destroy;  // else hidden
    };
    const Case cases[] = {
        {"menu, window hidden", false, false},
        {"menu, window destroyed", false, true},
        {"panel, window destroyed", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(openInArdour());
        auto idleEditor = [&] {
            if (host.editorOpen)
                host.call(effEditIdle);
        };
        auto pointer = std::make_unique<PointerRig>(dpy, parent, w, h, idleEditor);
        pointer->idle(40);

        ScriptedDesktop& desktop = data.desktop;
        scriptPanel([] { return true; }, &host.rescued);
        int entry = c.panel ? 0 : 3;
        pickOnceTheMenuShows(*pointer, host, entry);
        // The menu's pick comes at pass 8: a menu still up then takes it.
        host.actAtPass = c.panel ? 20 : 4;
        host.act = [&] {
            if (c.destroy)
                XDestroyWindow(dpy, parent);
            else
                XUnmapWindow(dpy, parent);
            XSync(dpy, False);
        };
        const int knobs = engine->getLoadParameters();
        pointer->click(gui->getControl(112));
        pointer->idle(5);

        desktop.holdOpen = nullptr;
        EXPECT_EQ(pointer->popups, 1);
        EXPECT_GE(host.passes, host.actAtPass) << "the menu ended before the window went";
        EXPECT_FALSE(host.rescued) << "the menu or the panel did not end";
        EXPECT_EQ(desktop.calls.size(), c.panel ? 1u : 0u);
        EXPECT_EQ(desktop.chosenPaths.size(), 1u) << "the panel ended with a choice";
        EXPECT_EQ(engine->getLoadParameters(), knobs) << "the menu's entry acted";
        XSync(dpy, False);
        EXPECT_EQ(popupsOnScreen(dpy), 0) << "the menu stays on screen";
        EXPECT_TRUE(gui->isEditorOpen());
        EXPECT_NE(gui->getFrame(), nullptr);

        host.actAtPass = -1;
        if (c.destroy) {
            parent = 0;
            host.editorOpen = false;
            host.call(effEditClose);
            makeWindow(w, h);
            ASSERT_EQ(host.call(effEditOpen, reinterpret_cast<void*>(parent)), 1);
            host.editorOpen = true;
            pointer = std::make_unique<PointerRig>(dpy, parent, w, h, idleEditor);
        } else {
            EXPECT_EQ(childWindows(dpy, parent), 1) << "the hidden editor's window went";
            XMapWindow(dpy, parent);
            XSync(dpy, False);
        }
        pointer->idle(20);
        // Its menu opens and takes a pick as before.
        entry = 3;
        host.pickAtPass = host.passes + 4;
        pointer->popups = 0;
        pickOnceTheMenuShows(*pointer, host, entry);
        pointer->click(gui->getControl(112));
        pointer->idle(5);
        EXPECT_EQ(pointer->popups, 1);
        EXPECT_NE(engine->getLoadParameters(), knobs) << "the menu shown again took no pick";
        host.editorOpen = false;
        host.call(effEditClose);
    }
}

// A file panel is a window of its own: the host hiding its window under it
// (Ardour's close, a minimized host) leaves it up. Shown again, the musician
// answers and the answer applies: "Load Pattern" takes its file from the
// scripted panel, and "Export patterns" writes the bank a stand-in zenity
// names.
TEST_F(MenusInOtherHosts, AHiddenWindowLeavesItsPanelUpAndItsAnswerApplies)
{
    struct Case {
        const char* name;
        bool zenity;  // "Export patterns" through zenity, else "Load Pattern" through the scripted panel
    };
    const Case cases[] = {
        {"scripted panel", false},
        {"zenity", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(openInArdour());
        PointerRig pointer(dpy, parent, w, h, [&] {
            if (host.editorOpen)
                host.call(effEditIdle);
        });
        pointer.idle(40);

        // The patch menu's "Load Pattern" (112, entry 0); the pattern menu's
        // "Export patterns" (105, entry 22 below six separators).
        CControl* button = gui->getControl(c.zenity ? 105 : 112);
        ASSERT_NE(button, nullptr);
        ScriptedDesktop& scripted = data.desktop;
        scripted.calls.clear();
        scripted.chosenPaths.clear();
        scripted.chosenPaths.push_back({data.folder.file("one.pat")});
        ZenityDesktop zenity;
        const std::string bank = data.folder.file("exported.pat");
        bool panelUp = true;
        int holds = 0;
        scripted.holdOpen = [&] { return panelUp && ++holds < 3000; };
        std::function<bool()> up = [&] { return scripted.calls.size() == 1; };
        std::function<void()> answer = [&] { panelUp = false; };
        if (c.zenity) {
            zenity.dialogProgram = installAnsweringZenity(data.folder) + "/zenity";
            DesktopServices::install(&zenity);
            up = [&] { return data.folder.exists("zenity.log"); };
            answer = [&] { answerStandInZenity(data.folder, bank); };
        }
        HideThenAnswer hide(dpy, parent, up, answer);
        host.everyPass = [&] { hide.pass(); };
        pointer.whenMenuShows([&](int x, int y, int, int) {
            host.pick = [&pointer, &c, x, y] {
                pointer.clickAt(x + 20, c.zenity ? PointerRig::entryY(y, 22, 6) : PointerRig::entryY(y, 0, 0));
            };
            host.rescue = [&pointer] { pointer.typeEscape(); };
        });
        pointer.click(button);
        pointer.idle(5);

        host.everyPass = nullptr;
        scripted.holdOpen = nullptr;
        DesktopServices::install(&scripted);
        EXPECT_EQ(pointer.popups, 1);
        EXPECT_FALSE(host.rescued) << "the menu did not end";
        EXPECT_EQ(hide.step, HideThenAnswer::kAnswered) << "the panel ended under the hidden window";
        if (c.zenity) {
            std::vector<std::string> running;
            EXPECT_EQ(standInZenityCalls(data.folder, &running).size(), 1u);
            EXPECT_TRUE(running.empty()) << "the answered panel runs on";
            EXPECT_TRUE(data.folder.exists("exported.pat")) << "the bank the panel named was not written";
        } else {
            EXPECT_EQ(scripted.calls.size(), 1u);
            EXPECT_TRUE(scripted.chosenPaths.empty()) << "the panel ended without its choice";
        }
        EXPECT_TRUE(gui->isEditorOpen());
        host.editorOpen = false;
        host.call(effEditClose);
    }
}

// Two editors of the module, each in its host's window, the host idling both
// from its passes: closing A's while B's menu or file panel is up leaves B's
// up, and it takes its choice; closing B's own ends it.
TEST_F(MenusInOtherHosts, ClosingOneEditorLeavesAnotherEditorsMenuAndPanelAlone)
{
    struct Case {
        const char* name;
        bool panel;   // the file panel is up when an editor closes, else the menu
        bool closeB;  // else A
    };
    const Case cases[] = {
        {"A closed under B's menu", false, false},
        {"A closed under B's panel", true, false},
        {"B closed under its own menu", false, true},
        {"B closed under its own panel", true, true},
    };
    ::Window windowA = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StubHost hostA, hostB;
        hostA.product = hostB.product = "Ardour";
        hostA.idleEditorInPass = hostB.idleEditorInPass = true;
        std::unique_ptr<Zuz303> engineA = engineFor(hostA);
        std::unique_ptr<Zuz303> engineB = engineFor(hostB);
        auto* guiA = dynamic_cast<Zuz303Gui*>(engineA->getEditor());
        auto* guiB = dynamic_cast<Zuz303Gui*>(engineB->getEditor());
        ASSERT_TRUE(guiA && guiB);
        ERect* r = nullptr;
        ASSERT_EQ(hostB.call(effEditGetRect, &r), 1);
        if (!windowA) {
            // A's below B's.
            windowA = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, r->right - r->left,
                                          r->bottom - r->top, 0, 0, 0);
            XMapWindow(dpy, windowA);
            makeWindow(r->right - r->left, r->bottom - r->top);
        }
        ASSERT_EQ(hostA.call(effEditGetRect, &r), 1);
        ASSERT_EQ(hostA.call(effEditOpen, reinterpret_cast<void*>(windowA)), 1);
        hostA.editorOpen = true;
        ASSERT_EQ(hostB.call(effEditOpen, reinterpret_cast<void*>(parent)), 1);
        hostB.editorOpen = true;
        PointerRig pointer(dpy, parent, w, h, [&] {
            for (StubHost* host : {&hostA, &hostB})
                if (host->editorOpen)
                    host->call(effEditIdle);
        });
        pointer.idle(40);

        ScriptedDesktop& desktop = data.desktop;
        bool rescued = false;
        // The musician answers the panel at B's pass 30.
        scriptPanel([&hostB] { return hostB.passes < 30; }, &rescued);
        const int entry = c.panel ? 0 : 3;
        pickOnceTheMenuShows(pointer, hostB, entry);
        StubHost& closing = c.closeB ? hostB : hostA;
        hostB.actAtPass = c.panel ? 20 : 4;
        hostB.act = [&closing] {
            closing.editorOpen = false;
            closing.call(effEditClose);
        };
        const int knobsB = engineB->getLoadParameters();
        pointer.click(guiB->getControl(112));
        pointer.idle(5);

        desktop.holdOpen = nullptr;
        EXPECT_EQ(pointer.popups, 1);
        EXPECT_GE(hostB.passes, hostB.actAtPass) << "the menu ended before the close";
        EXPECT_FALSE(hostB.rescued || rescued) << "the menu or the panel did not end";
        EXPECT_EQ((c.closeB ? guiB : guiA)->getFrame(), nullptr);
        EXPECT_FALSE((c.closeB ? guiB : guiA)->isEditorOpen());
        EXPECT_TRUE((c.closeB ? guiA : guiB)->isEditorOpen());
        if (c.panel) {
            ASSERT_GE(desktop.calls.size(), 1u);
            EXPECT_EQ(desktop.calls[0].kind, "openMultiple");  // "Load Pattern"
            EXPECT_EQ(desktop.chosenPaths.size(), c.closeB ? 1u : 0u)
                << (c.closeB ? "the closed editor's panel took a choice" : "B's panel ended without its choice");
        } else {
            EXPECT_EQ(engineB->getLoadParameters() != knobsB, !c.closeB)
                << (c.closeB ? "the closed editor's menu took its pick" : "B's menu ended without its pick");
        }
        XSync(dpy, False);
        EXPECT_EQ(popupsOnScreen(dpy), 0) << "the menu stays on screen";
        for (StubHost* host : {&hostA, &hostB})
            if (host->editorOpen) {
                host->editorOpen = false;
                host->call(effEditClose);
            }
    }
    if (windowA)
        XDestroyWindow(dpy, windowA);
}

}  // namespace
