// The panel played with a real pointer: the editor in a host's window on a
// virtual X server of the test's own, driven through XTest like a musician's
// mouse. Knob drags reach the host as one gesture, keys act once per press,
// keys typed on the panel program what SwitchBoard programs, menu buttons show
// their menus, and the panel keeps its picture while a dialog is up.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

#include "cx11platformframe.h"
#include "desktopservices.h"
#include "editorrig.h"
#include "editorunderpointer.h"
#include "vstgui.h"

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

namespace {

class PanelUnderPointer : public EditorUnderPointer {
protected:
    CControl* control(int tag)
    {
        CControl* c = e->gui()->getControl(tag);
        EXPECT_NE(c, nullptr) << tag;
        return c;
    }
    void pointAt(int tag, int dx = 0, int dy = 0) { pointer->pointAt(control(tag), dx, dy); }
    void button(bool down) { pointer->button(down); }
    void click(int tag) { pointer->click(control(tag)); }
    // Pixels that differ inside a rectangle of the window.
    size_t changedIn(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x, int y, int width,
                     int height) const
    {
        return ::changedIn(a, b, w, CRect(x, y, x + width, y + height));
    }
};

TEST_F(PanelUnderPointer, ThePatchButtonIsUpOnceItsMenuCloses)
{
    Zuz303* engine = e->engine.get();
    CControl* button = e->gui()->getControl(112);
    ASSERT_NE(button, nullptr);
    const CRect r = button->getViewSize();
    const std::vector<uint32_t> up = screenPixels(w, h);
    struct Case {
        const char* name;
        std::function<void(int x, int y)> act;
        int knobSwitches;  // times "Load knobs" ran
    };
    const Case cases[] = {
        {"escape", [&](int, int) { pointer->typeEscape(); }, 0},
        // Entry 3 switches the knob loading, below one separator.
        {"pick", [&](int x, int y) { pointer->clickAt(x + 20, PointerRig::entryY(y, 3, 1)); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int knobs = engine->getLoadParameters();
        pointer->popups = 0;
        pointer->whenMenuShows([&](int x, int y, int, int) { c.act(x, y); });
        click(112);
        idle(5);
        EXPECT_EQ(pointer->popups, 1);
        EXPECT_EQ(engine->getLoadParameters() != knobs, c.knobSwitches == 1);
        EXPECT_EQ(button->getValue(), button->getMin());
        EXPECT_FALSE(button->isEditing());
        EXPECT_EQ(changedIn(up, screenPixels(w, h), (int)r.left, (int)r.top, (int)r.getWidth(), (int)r.getHeight()),
                  0u)
            << "the button shows pressed";
    }
}

TEST_F(PanelUnderPointer, AnAlertAfterAMenuChoiceShowsOverTheWindowAsItStands)
{
    ScriptedDesktop& desktop = data.desktop;
    const std::vector<uint32_t> before = screenPixels(w, h);
    std::vector<uint32_t> atAlert;
    desktop.holdOpen = [&] {
        atAlert = screenPixels(w, h);
        return false;
    };
    int px = 0, py = 0, pw = 0, ph = 0;
    // "Set Default Skin" (entry 15, below three separators) always tells
    // the musician to reopen the editor.
    pointer->whenMenuShows([&](int x, int y, int width, int height) {
        px = x, py = y, pw = width, ph = height;
        pointer->clickAt(x + 20, PointerRig::entryY(y, 15, 3));
    });
    click(104);
    idle(3);
    desktop.holdOpen = nullptr;
    ASSERT_EQ(pointer->popups, 1);
    ASSERT_EQ(desktop.calls.size(), 1u);
    ASSERT_FALSE(atAlert.empty());
    // Where the menu was, the window shows again.
    const size_t area = (size_t)pw * ph;
    ASSERT_GT(area, 0u);
    EXPECT_LT(changedIn(before, atAlert, px, py, pw, ph), area / 50) << "the closed menu is still painted";
}

TEST_F(PanelUnderPointer, MenuButtonsShowTheirMenuUpAndAreUpUnderItsDialogs)
{
    checkMenuButtonsOnScreen(e->gui(), *pointer, data.desktop);
}

TEST_F(PanelUnderPointer, AWindowPassingOverDuringAnAlertLeavesThePanelsOwnPicture)
{
    checkRepaintDuringAlert(e->gui(), *pointer, data.desktop);
}

TEST_F(PanelUnderPointer, DraggingTheCutoffKnobIsOneGestureOnParameter1)
{
    Zuz303* engine = e->engine.get();
    engine->setParameter(1, 0.25f);
    idle(2);
    e->host.automated.clear();
    e->host.gestures.clear();

    pointAt(202);
    button(true);
    for (int dy = -10; dy >= -60; dy -= 10)
        pointAt(202, 0, dy);
    button(false);
    idle(2);

    EXPECT_EQ(e->host.gestures, (std::vector<std::pair<int, bool>>{{1, true}, {1, false}}));
    ASSERT_FALSE(e->host.automated.empty());
    for (const auto& a : e->host.automated)
        EXPECT_EQ(a.first, 1);
    EXPECT_GT(engine->getParameter(1), 0.35f);  // 60 pixels up of a 300-pixel drag range
    EXPECT_FLOAT_EQ(e->gui()->getControl(202)->getValue(), engine->getParameter(1));
    EXPECT_EQ(engine->getTouchedParameter(), 1);
}

TEST_F(PanelUnderPointer, RunStopDraggedOutAndBackTogglesOnce)
{
    Zuz303* engine = e->engine.get();
    ASSERT_EQ(engine->getRunStop(), 0);
    pointAt(715);
    button(true);
    pointAt(715, 0, -120);
    pointAt(715);
    EXPECT_EQ(engine->getRunStop(), 0);  // nothing until the key is let go
    button(false);
    idle(2);
    EXPECT_EQ(engine->getRunStop(), 1);

    // Out, back, out again, and let go outside: still one toggle.
    pointAt(715);
    button(true);
    pointAt(715, 0, -120);
    pointAt(715);
    pointAt(715, 0, -120);
    button(false);
    idle(2);
    EXPECT_EQ(engine->getRunStop(), 0);
    // The host heard no parameter gesture from a key.
    EXPECT_TRUE(e->host.gestures.empty());
}

TEST_F(PanelUnderPointer, KeysTypedOnThePanelProgramWhatSwitchBoardPrograms)
{
    // Panel key → the code it stands for.
    const std::pair<int, int> typed[] = {
        {714, 15}, {700, 0},  {719, 20}, {704, 4},  {707, 7},  {718, 19}, {720, 21}, {711, 11},
        {717, 18}, {716, 17}, {712, 12}, {709, 9},  {702, 2},  {703, 3},  {721, 25}, {722, 24},
        {721, 25}, {714, 15}, {705, 5},  {716, 17}, {710, 10}, {719, 20},
    };
    TestHost referenceHost;
    auto reference = makeEngine(referenceHost);
    for (const auto& t : typed) {
        click(t.first);
        reference->SwitchBoard(t.second);
    }
    idle(2);
    Zuz303* engine = e->engine.get();
    const Zuz303Pattern* got = engine->getCurrentPatternPtr();
    const Zuz303Pattern* want = reference->getCurrentPatternPtr();
    EXPECT_EQ(got->getPatternFlags(), want->getPatternFlags());
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(got->FetchNote(i).pitch, want->FetchNote(i).pitch) << "step " << i;
        EXPECT_EQ(got->FetchNote(i).flags, want->FetchNote(i).flags) << "step " << i;
    }
    EXPECT_EQ(engine->getEditNote(), reference->getEditNote());
    EXPECT_EQ(engine->getPitchMode(), reference->getPitchMode());
    // The panel shows the step it edits.
    EXPECT_EQ(e->gui()->getControl(502)->getValue(), (float)(engine->getFirstStep() + engine->getEditNote()));
}

}  // namespace
