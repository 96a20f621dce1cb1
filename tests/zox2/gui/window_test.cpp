// The editor opened by a host: in an X11 window of the host's on a virtual X
// server of the test's own, and offscreen. What the window holds, that it
// shows the offscreen render's pixels, and that opening, closing, skin
// switches, open dialogs and deleting the engine leave nothing behind (the
// sanitizers judge the memory).
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "analyzerhandler.h"
#include "cx11platformframe.h"
#include "editorrig.h"
#include "hostwindow.h"
#include "mycontrols.h"
#include "preferenceshandler.h"
#include "skin.h"
#include "virtualx.h"
#include "vstgui.h"
#include "zuz303edit.h"

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Every tag the window builder makes a control for, in build order, when the
// skin gives the element a bitmap (and the ones it always makes).
const int kBuilderTags[] = {
    201, 202, 203, 204, 205, 206, 208, 207, 209, 212,                                       // knobs
    400, 401, 402, 403, 404, 405, 406, 407, 408, 409, 410, 411, 412,                         // note lights
    413, 414, 415, 416, 417, 418, 419, 420,                                                  // function lights
    300, 301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 311, 312,                         // note kicks
    323, 322, 313, 314, 315, 317, 318, 319, 320, 321,                                        // function kicks
    114, 111, 105, 10000, 104, 10001, 109, 107, 501, 101, 102, 103, 2016,                    // menus, rockers
    700, 701, 702, 703, 704, 705, 706, 707, 708, 709, 710, 711, 712,                         // lit note keys
    714, 715, 716, 717, 718, 719, 720, 721, 722, 723, 724,                                   // lit function keys
    800, 801, 802, 803, 726, 725, 110, 112, 500, 502, 108, 106, 200, 210, 211, 115, 100,     // the rest
};
// The default skin leaves out the kicks that would cover the lit keys F1, F2
// and TRIPLET (those keys do the same).
const std::set<int> kNotInDefaultSkin = {800, 801, 725};

const int kStompboxTags[] = {213, 214, 215, 218, 217, 219, 220, 221, 222, 225, 224, 223, 226, 230, 229, 228};

class HostWindow : public EditorInHostWindow {
protected:
    bool open() { return openEditor(); }
    unsigned long childWindow()
    {
        auto* p = dynamic_cast<CX11PlatformFrame*>(e->gui()->getFrame()->getPlatformFrame());
        return p ? reinterpret_cast<uintptr_t>(p->getNativeWindow()) : 0;
    }
    // Idles at a host's pace until the editor's window shows.
    bool idleUntilShown()
    {
        const Window child = childWindow();
        for (int i = 0; i < 200; ++i) {
            idle();
            XWindowAttributes a;
            if (child && XGetWindowAttributes(dpy, child, &a) && a.map_state == IsViewable && i > 3)
                return true;
        }
        return false;
    }
    unsigned childrenOfParent()
    {
        Window root, par, *kids = nullptr;
        unsigned n = 0;
        XQueryTree(dpy, parent, &root, &par, &kids, &n);
        if (kids)
            XFree(kids);
        return n;
    }
};

TEST(EditorSeam, TheEngineHasAnEditorOfTheSkinsSize)
{
    InstalledData data;
    auto e = makeEditorEngine();
    Zuz303Gui* gui = e->gui();
    ASSERT_NE(gui, nullptr);
    EXPECT_TRUE(e->engine->getAeffect()->flags & effFlagsHasEditor);
    EXPECT_TRUE(gui->isInstalled());
    EXPECT_TRUE(gui->isSkinLoaded());
    ERect* r = nullptr;
    ASSERT_EQ(e->call(effEditGetRect, &r), 1);
    EXPECT_EQ(r->right - r->left, 820);
    EXPECT_EQ(r->bottom - r->top, 440);
}

TEST(EditorSeam, TheEditingEngineOwnsExactlyOneEditor)
{
    InstalledData data;
    TestHost host;
    auto engine = std::make_unique<Zuz303Edit>(&TestHost::callback);
    EXPECT_EQ(engine->getAeffect()->uniqueID, CCONST('Z', 'O', 'X', '2'));
    ASSERT_NE(engine->getGui(), nullptr);
    EXPECT_TRUE(engine->getAeffect()->flags & effFlagsHasEditor);
    // The editor first installed by the base construction is gone (the leak
    // checker would see it otherwise); the one left opens.
    ASSERT_TRUE(engine->getGui()->open(nullptr));
    engine->getGui()->close();
}

TEST(EditorWindow, OffscreenEveryBuilderTagHasItsControl)
{
    InstalledData data;
    auto e = makeEditorEngine();
    Zuz303Gui* gui = e->gui();
    ASSERT_TRUE(gui->open(nullptr));
    for (int tag : kBuilderTags) {
        if (kNotInDefaultSkin.count(tag)) {
            EXPECT_EQ(gui->getControl(tag), nullptr) << tag;
        } else {
            EXPECT_NE(gui->getControl(tag), nullptr) << "no control for tag " << tag;
        }
        if (CControl* c = gui->getControl(tag)) {
            EXPECT_EQ(c->getTag(), tag);
        }
    }
    for (int tag : kStompboxTags)
        EXPECT_NE(gui->getControl(tag), nullptr) << tag;
    // Nothing beyond the builder's tags and the stompbox knobs.
    std::set<int> known(std::begin(kBuilderTags), std::end(kBuilderTags));
    known.insert(std::begin(kStompboxTags), std::end(kStompboxTags));
    for (int tag : gui->getControlTags())
        EXPECT_TRUE(known.count(tag)) << "unexpected tag " << tag;

    // The learn table: 55 entries, each over a built control with its label box.
    const auto& learn = gui->getLearnTable();
    ASSERT_EQ(learn.size(), 55u);
    for (const auto& entry : learn) {
        ASSERT_NE(entry.control, nullptr);
        ASSERT_NE(entry.overlay, nullptr);
        EXPECT_EQ(entry.overlay->getViewSize().left, entry.control->getViewSize().left);
        EXPECT_EQ(entry.overlay->getViewSize().top, entry.control->getViewSize().top);
        EXPECT_EQ(entry.overlay->getViewSize().getWidth(), 30);
    }
    EXPECT_EQ(gui->learnIdOfTag(207), 6);  // drive
    EXPECT_EQ(gui->learnIdOfTag(208), 7);  // distortion
    EXPECT_EQ(gui->learnIdOfTag(715), 27);
    EXPECT_EQ(gui->learnIdOfTag(714), 28);
    EXPECT_EQ(gui->learnIdOfTag(212), -1);

    // The parameter knobs drag over the configured range, the shuffle knob over its own.
    EXPECT_FLOAT_EQ(dynamic_cast<CMyAnimKnob*>(gui->getControl(202))->getConfiguredRange(), 300.f);
    EXPECT_FLOAT_EQ(dynamic_cast<CMyAnimKnob*>(gui->getControl(212))->getConfiguredRange(), 200.f);
    // Digit displays: the tempo shows 1..999, the length starts at 1.
    EXPECT_EQ(gui->getControl(108)->getMin(), 1.f);
    EXPECT_EQ(gui->getControl(108)->getMax(), 999.f);
    EXPECT_EQ(gui->getControl(500)->getMin(), 1.f);
    // The library is the pattern menu's first entry; the bug waits right of the window.
    EXPECT_EQ(gui->getPatternMenu()->getSubMenuOf(0), gui->getPatchMenu());
    EXPECT_GE(gui->getBugSprite()->getViewSize().left, 820);
    EXPECT_TRUE(gui->getSkinSplash()->isWindowOpened());
    // The stompbox panel starts just below the window.
    EXPECT_EQ(gui->getStompboxPanel()->getViewSize().top, 440);
    gui->close();
    EXPECT_EQ(gui->getControl(202), nullptr);
}

TEST_F(HostWindow, ShowsTheOffscreenRendersPixels)
{
    ASSERT_TRUE(open());
    ASSERT_TRUE(idleUntilShown());
    // Past the opening light show, as the offscreen one below.
    const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSettleMilliseconds);
    while (std::chrono::steady_clock::now() < settled)
        idle();
    idle(25);
    const std::vector<uint32_t> shown = screenPixels(820, 440);

    auto offscreen = makeEditorEngine();
    ASSERT_TRUE(offscreen->gui()->open(nullptr));
    idleUntilSettled(offscreen->gui());
    const std::vector<uint32_t> drawn = offscreenPixels(offscreen->gui());
    offscreen->gui()->close();

    ASSERT_EQ(shown.size(), drawn.size());
    EXPECT_EQ(differingPixels(shown, drawn), 0u) << "pixels that differ";
    // And the panel is really there: many colours, not a blank window.
    std::set<uint32_t> colours(shown.begin(), shown.end());
    EXPECT_GT(colours.size(), 100u);
}

TEST_F(HostWindow, TwentyOpenCloseCyclesLeaveNothingBehind)
{
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(open()) << "cycle " << i;
        EXPECT_TRUE(e->gui()->isEditorOpen());
        idle(2);
        EXPECT_EQ(childrenOfParent(), 1u);
        e->call(effEditClose);
        XSync(dpy, False);
        EXPECT_FALSE(e->gui()->isEditorOpen());
        EXPECT_EQ(e->gui()->getFrame(), nullptr);
    }
    idle();
    EXPECT_EQ(childrenOfParent(), 0u);
    // Each close wrote "Gui.ini".
    EXPECT_NE(data.folder.read("Gui.ini").find("Skin = \"BeautifulScreen2\""), std::string::npos);
}

TEST_F(HostWindow, SkinSwitchWhileOpenKeepsTheWindowsBitmaps)
{
    data.copyDefaultSkin("Other");
    ASSERT_TRUE(open());
    ASSERT_TRUE(idleUntilShown());
    // The skin lets go of its bitmaps; the open window still draws them.
    ASSERT_TRUE(e->gui()->SelectSkin("Other"));
    for (int i = 0; i < 10; ++i) {
        e->gui()->getFrame()->invalid();
        idle();
    }
    EXPECT_TRUE(e->gui()->isEditorOpen());
    // The next window comes from the new skin.
    e->call(effEditClose);
    ASSERT_TRUE(open());
    idle(3);
    EXPECT_NE(e->gui()->getControl(202), nullptr);
    e->call(effEditClose);
}

TEST_F(HostWindow, ClosingWithDialogsOpen)
{
    ASSERT_TRUE(open());
    idle(2);
    e->gui()->openPreferences();
    e->gui()->openAnalyzer();
    ASSERT_TRUE(e->gui()->getPreferencesHandler()->isOpen());
    ASSERT_TRUE(e->gui()->getAnalyzerHandler()->isOpen());
    idle(2);
    e->call(effEditClose);
    EXPECT_EQ(e->gui()->getPreferencesHandler(), nullptr);
    // The window opens again with its dialogs closed, and works.
    ASSERT_TRUE(open());
    ASSERT_NE(e->gui()->getPreferencesHandler(), nullptr);
    EXPECT_FALSE(e->gui()->getPreferencesHandler()->isOpen());
    idle(3);
    e->call(effEditClose);
}

TEST_F(HostWindow, DeletingTheEngineWithTheWindowOpen)
{
    ASSERT_TRUE(open());
    ASSERT_TRUE(idleUntilShown());
    e->gui()->openPreferences();
    data.folder.write("Gui.ini", "");
    e->engine.reset();  // the host unloads without closing the editor
    XSync(dpy, False);
    EXPECT_EQ(childrenOfParent(), 0u);
    // The editor wrote its settings on the way out.
    EXPECT_NE(data.folder.read("Gui.ini").find("KnobSensitivity = 300"), std::string::npos);
}

}  // namespace

namespace {

// A dialog keeps its own reference on its panel: the frame may go first.
TEST(EditorDialogs, APanelOutlivesAFrameThatGoesFirst)
{
    CFrame* frame = new CFrame(CRect(0, 0, 100, 80), nullptr, nullptr);
    auto* dialog = new PreferencesHandler(nullptr, frame);
    dialog->open();
    EXPECT_TRUE(dialog->isOpen());
    EXPECT_EQ(dialog->getPanel().getContainer()->getViewSize().getWidth(), 100);
    frame->forget();
    EXPECT_FALSE(dialog->isOpen());
    delete dialog;
}

}  // namespace

namespace {

// The editing engine asks for a full refresh when a controller has been
// handled, and only then: not before the block applies it.
TEST(EditorSeam, ControllersRaiseTheRefreshFlag)
{
    InstalledData data;
    Zuz303Edit engine(&TestHost::callback);
    struct Row {
        const char* what;
        VstInt32 type;
        unsigned char status, data1;
        int expected;
    } rows[] = {
        {"note-on", kVstMidiType, 0x90, 0, 0},  // selects the pattern already current
        {"controller on channel 5", kVstMidiType, 0xB4, 74, 1},
        {"system exclusive", kVstSysExType, 0xB0, 74, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        engine.setGuiShouldUpdate(0);
        VstMidiEvent e{};
        e.type = r.type;
        e.byteSize = sizeof e;
        e.midiData[0] = (char)r.status;
        e.midiData[1] = (char)r.data1;
        e.midiData[2] = 100;
        VstEvents events{};
        events.numEvents = 1;
        events.events[0] = reinterpret_cast<VstEvent*>(&e);
        engine.processEvents(&events);
        EXPECT_EQ(engine.getGuiShouldUpdate(), 0);
        float left[16], right[16];
        float* outs[2] = {left, right};
        engine.processReplacing(nullptr, outs, 16);
        EXPECT_EQ(engine.getGuiShouldUpdate(), r.expected);
    }
}

}  // namespace
