// The panel played with a real pointer: the editor in a host's window on a
// virtual X server of the test's own, driven through XTest like a musician's
// mouse. Knob drags reach the host as one gesture, keys act once per press,
// and keys typed on the panel program what SwitchBoard programs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "editorrig.h"
#include "hostwindow.h"
#include "vstgui.h"

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

class PanelUnderPointer : public EditorInHostWindow {
protected:
    void SetUp() override
    {
        needsXTest = true;
        EditorInHostWindow::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        e->gui()->setAuditionNotes(0);
        ASSERT_TRUE(openEditor());
        // Shown, and past the light show.
        idle(40);
    }
    void idle(int times = 1) { EditorInHostWindow::idle(times, 5); }
    // The centre of a control, moved by (dx, dy), in screen coordinates.
    void pointAt(int tag, int dx = 0, int dy = 0)
    {
        CControl* c = e->gui()->getControl(tag);
        ASSERT_NE(c, nullptr) << tag;
        const CRect r = c->getViewSize();
        int rootX = 0, rootY = 0;
        Window child;
        XTranslateCoordinates(dpy, parent, DefaultRootWindow(dpy), (int)(r.left + r.getWidth() / 2) + dx,
                              (int)(r.top + r.getHeight() / 2) + dy, &rootX, &rootY, &child);
        XTestFakeMotionEvent(dpy, DefaultScreen(dpy), rootX, rootY, CurrentTime);
        idle(3);
    }
    void button(bool down)
    {
        XTestFakeButtonEvent(dpy, 1, down ? True : False, CurrentTime);
        idle(3);
    }
    // Press and release reach the editor together: however slow the machine,
    // a click never looks like a held key (which would repeat).
    void click(int tag)
    {
        pointAt(tag);
        XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
        XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
        idle(3);
    }
};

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
        EXPECT_EQ(got->FetchNote(i)->pitch, want->FetchNote(i)->pitch) << "step " << i;
        EXPECT_EQ(got->FetchNote(i)->flags, want->FetchNote(i)->flags) << "step " << i;
    }
    EXPECT_EQ(engine->getEditNote(), reference->getEditNote());
    EXPECT_EQ(engine->getPitchMode(), reference->getPitchMode());
    // The panel shows the step it edits.
    EXPECT_EQ(e->gui()->getControl(502)->getValue(), (float)(engine->getFirstStep() + engine->getEditNote()));
}

}  // namespace
