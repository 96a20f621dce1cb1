// The editor's menus in hosts that are not ours, through a host callback of
// the test's own: the private question whether the modal loops should end
// goes only to a host that names itself as ours, an answer of 0 never ends a
// menu, and a host that closes the editor from inside a menu's pass (from
// its audioMasterIdle, as Ardour may) ends the menu, or the dialog an entry
// opened, as a cancel.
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
    std::function<void()> rescue;   // ends a menu that would never end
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

// Mapped windows with override-redirect set: popups.
int popupsOnScreen(Display* dpy)
{
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    int count = 0;
    if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &n))
        return -1;
    for (unsigned i = 0; i < n; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(dpy, children[i], &a) && a.override_redirect && a.map_state == IsViewable)
            ++count;
    }
    if (children)
        XFree(children);
    return count;
}

int childWindows(Display* dpy, Window w)
{
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy, w, &root, &parent, &children, &n))
        return -1;
    if (children)
        XFree(children);
    return (int)n;
}

class MenusInOtherHosts : public HostWindowOnScreen {
protected:
    void SetUp() override
    {
        needsXTest = true;
        HostWindowOnScreen::SetUp();
    }
    InstalledData data;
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
        StubHost host;
        host.product = c.product;
        host.vendorAnswer = c.vendorAnswer;
        host.idleEditorInPass = c.idleEditorInPass;
        host.closeAtPass = c.closeAtPass;
        StubHost::constructing = &host;
        std::unique_ptr<Zuz303> engine(new Zuz303(StubHost::callback));
        StubHost::constructing = nullptr;
        host.fx = engine->getAeffect();
        host.fx->resvd1 = (VstIntPtr)&host;
        auto* gui = dynamic_cast<Zuz303Gui*>(engine->getEditor());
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
        desktop.calls.clear();
        desktop.chosenPaths.clear();
        const std::string file = data.folder.file("one.pat");
        desktop.chosenPaths.push_back({file});
        bool panelUp = true;
        int holds = 0;
        desktop.holdOpen = [&] {
            // A panel the closed editor no longer passes to the host ends here.
            if (++holds == 300)
                host.rescued = true;
            return panelUp && holds < 300;
        };
        const int entry = c.dialog ? 0 : 3;
        pointer.whenMenuShows([&](int x, int y, int, int) {
            // "Load knobs", entry 3 below one separator, switches knob loading.
            host.pick = [&pointer, x, y, entry] {
                pointer.clickAt(x + 20, PointerRig::entryY(y, entry, entry > 0 ? 1 : 0));
            };
            host.rescue = [&pointer, &panelUp] {
                pointer.typeEscape();
                panelUp = false;
            };
        });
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
