/*
 * Tests how the frame routes mouse input: capture during a press, topmost-first hit testing with
 * fall-through, enter/exit tracking, wheel routing, and views that remove themselves mid-event. It
 * also covers idle pacing, dirty-region merging on redraw, focus and the mouseable area. LogView
 * records each event as "name:event@x,y", so each test compares one exact sequence of strings.
 * SelfRemover counts its own destruction through a caller's int.
 */
#include "guitest.h"

namespace {

// A view that logs its mouse events as "name:event".
class LogView : public CView {
public:
    LogView(const CRect& r, const char* name, std::vector<std::string>* log,
            CMouseEventResult downResult = kMouseEventHandled)
        : CView(r), name(name), log(log), downResult(downResult) {}
    CMouseEventResult onMouseDown(CPoint& w, const CButtonState&) override {
        add("down", w);
        return downResult;
    }
    CMouseEventResult onMouseUp(CPoint& w, const CButtonState&) override {
        add("up", w);
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseMoved(CPoint& w, const CButtonState&) override {
        add("moved", w);
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseEntered(CPoint&, const CButtonState&) override {
        log->push_back(name + ":entered");
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseExited(CPoint&, const CButtonState&) override {
        log->push_back(name + ":exited");
        return kMouseEventHandled;
    }
    void add(const char* what, const CPoint& w) {
        // Logs the point as the view receives it, cut to int, for example "a:down@15,15".
        log->push_back(name + ":" + what + "@" + std::to_string(int(w.x)) + "," + std::to_string(int(w.y)));
    }
    std::string name;
    std::vector<std::string>* log;
    CMouseEventResult downResult;
};

}  // namespace

TEST(CFrameTest, PressCapturesTheMouseUntilRelease) {
    TestFrame frame;
    std::vector<std::string> log;
    // A container at (100, 100) holding a view at (10, 10) inside it.
    auto* box = new CViewContainer(CRect(100, 100, 180, 180));
    box->addView(new LogView(CRect(10, 10, 30, 30), "a", &log));
    frame->addView(box);
    frame->addView(new LogView(CRect(0, 0, 50, 50), "b", &log));
    // (115, 115) lies inside the box at (100, 100), so a sees (15, 15). Once a holds the mouse,
    // frame point (20, 20) reaches it as (20 − 100, 20 − 100) = (−80, −80).
    frame.down(115, 115);
    frame.move(20, 20);  // over b, but a holds the mouse
    frame.up(20, 20);
    // A move with no buttons ends the capture: a exits, then b enters and takes the move.
    frame.move(20, 20, 0);  // released: b gets hover moves
    EXPECT_EQ(log, (std::vector<std::string>{"a:entered", "a:down@15,15", "a:moved@-80,-80", "a:up@-80,-80",
                                             "a:exited", "b:entered", "b:moved@20,20"}));
}

// Three views share one rect. The topmost, "off", has its mouse turned off and is skipped. "over"
// declines the press, so it falls through to "under", which also gets the release.
TEST(CFrameTest, TopmostChildTakesThePressAndUnhandledFallsThrough) {
    TestFrame frame;
    std::vector<std::string> log;
    frame->addView(new LogView(CRect(0, 0, 50, 50), "under", &log));
    frame->addView(new LogView(CRect(0, 0, 50, 50), "over", &log, kMouseEventNotHandled));
    auto* disabled = new LogView(CRect(0, 0, 50, 50), "off", &log);
    disabled->setMouseEnabled(false);
    frame->addView(disabled);
    frame.down(5, 5);
    frame.up(5, 5);
    EXPECT_EQ(log, (std::vector<std::string>{"over:entered", "over:down@5,5", "under:down@5,5", "under:up@5,5"}));
    // A press outside every view reaches nobody.
    log.clear();
    EXPECT_EQ(frame.down(150, 150), kMouseEventNotHandled);
    frame.up(150, 150);
    EXPECT_EQ(log, (std::vector<std::string>{"over:exited"}));
}

TEST(CFrameTest, ExitWhenThePointerLeavesTheWindow) {
    TestFrame frame;
    std::vector<std::string> log;
    frame->addView(new LogView(CRect(0, 0, 50, 50), "a", &log));
    frame.move(5, 5, 0);
    // A pointer leaving the window sends exit to the view it was last over.
    frame->platformOnMouseExited(CPoint(-1, -1), CButtonState());
    EXPECT_EQ(log, (std::vector<std::string>{"a:entered", "a:moved@5,5", "a:exited"}));
}

namespace {
// Removes itself from its container when pressed or released.
class SelfRemover : public CView {
public:
    SelfRemover(const CRect& r, bool onUp, int* deleted) : CView(r), onUp(onUp), deleted(deleted) {
        // Asks for idle calls, so the final frame idle shows that a removed view is no longer
        // reached.
        setWantsIdle(true);
    }
    // Counts destructions, so the test sees the view freed exactly once.
    ~SelfRemover() override { (*deleted)++; }
    CMouseEventResult onMouseDown(CPoint&, const CButtonState&) override {
        if (!onUp) getParentView()->removeView(this);
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseUp(CPoint&, const CButtonState&) override {
        if (onUp) getParentView()->removeView(this);
        return kMouseEventHandled;
    }
    bool onUp;
    int* deleted;
};
}  // namespace

TEST(CFrameTest, ChildMayRemoveItselfInsideItsMouseHandler) {
    // Covers removal inside both the press and the release. Either way the mouse-over view falls
    // back to the container.
    for (bool onUp : {false, true}) {
        FakeClock clock;
        TestFrame frame;
        int deleted = 0;
        auto* box = new CViewContainer(CRect(0, 0, 100, 100));
        frame->addView(box);
        box->addView(new SelfRemover(CRect(0, 0, 20, 20), onUp, &deleted));
        frame.down(5, 5);
        frame.move(6, 6);
        frame.up(6, 6);
        EXPECT_EQ(deleted, 1);
        EXPECT_EQ(box->getNbViews(), 0);
        EXPECT_EQ(frame->getMouseOverView(), box);
        frame->idle();  // the removed view is no longer idled
    }
}

TEST(CFrameTest, ViewIdleRunsAboutThirtyTimesASecond) {
    FakeClock clock;
    TestFrame frame;
    struct Idler : CView {
        using CView::CView;
        void onIdle() override { count++; }
        int count = 0;
    };
    auto* idler = new Idler(CRect(0, 0, 10, 10));
    // The extra reference keeps idler alive after removeView, so its count stays readable; forget
    // drops it at the end.
    idler->remember();
    idler->setWantsIdle(true);
    // Never asks for idle, so its count must stay 0.
    auto* quiet = new Idler(CRect(0, 0, 10, 10));
    frame->addView(idler);
    frame->addView(quiet);
    // Host idles every 10 ms for one second: about 30 view idles.
    for (int i = 0; i < 100; i++) {
        frame->idle();
        clock.advance(10);
    }
    EXPECT_GE(idler->count, 24);
    EXPECT_LE(idler->count, 34);
    EXPECT_EQ(quiet->count, 0);
    // A slow host (15 per second) gets one view idle per call.
    clock.advance(66);
    frame->idle();
    int before = idler->count;
    for (int i = 0; i < 15; i++) {
        clock.advance(66);
        frame->idle();
    }
    EXPECT_EQ(idler->count - before, 15);
    // Removed: no more idle.
    frame->removeView(idler);  // the test still holds one reference
    before = idler->count;
    clock.advance(100);
    frame->idle();
    EXPECT_EQ(idler->count, before);
    idler->forget();
}

TEST(CFrameTest, WheelGoesToTheViewUnderThePointerAndCanBeTurnedOff) {
    TestFrame frame;
    RecordingListener listener;
    auto* knob = new CKnob(CRect(0, 0, 40, 40), &listener, 1, nullptr, nullptr);
    knob->setValue(0.5f);
    frame->addView(knob);
    // One wheel step moves the knob from 0.5 to 0.6. With the frame's mouse off, the second step
    // and the press are refused, so the value stays at 0.6.
    EXPECT_TRUE(frame.wheel(20, 20, 1));
    frame->setMouseEnabled(false);
    EXPECT_FALSE(frame.wheel(20, 20, 1));
    EXPECT_EQ(frame.down(20, 20), kMouseEventNotHandled);
    EXPECT_NEAR(knob->getValue(), 0.6f, 1e-5);
}

TEST(CFrameTest, DirtyControlsRedrawOnIdleAndInvalidRegionsMerge) {
    FakeClock clock;
    TestFrame frame(100, 100);
    CBitmap* strip = makeStrip(10, 10, 2);
    auto* led = new CMovieBitmap(CRect(20, 20, 30, 30), nullptr, 0, 2, 10, strip);
    strip->forget();
    frame->addView(led);
    frame->idle();
    // Clears the presents made by the first idle, so only the next redraw is checked.
    frame.platform->takePresented();
    EXPECT_EQ(frame.pixel(25, 25), CColor(10, 0, 0));
    // A value set by code (perhaps off the main thread) shows at the next idle.
    led->setValue(1);
    // Setting the value does not dirty the frame region directly; the idle redraws the changed
    // control anyway.
    EXPECT_FALSE(frame->hasDirtyRegion());
    frame->idle();
    EXPECT_EQ(frame.pixel(25, 25), CColor(20, 0, 0));
    EXPECT_EQ(frame.platform->takePresented(), std::vector<CRect>{CRect(20, 20, 30, 30)});
    // Overlapping invalid rectangles become one; apart ones stay apart.
    frame->invalidFrameRect(CRect(0, 0, 10, 10));
    frame->invalidFrameRect(CRect(5, 5, 15, 15));
    frame->invalidFrameRect(CRect(50, 50, 60, 60));
    frame->invalidFrameRect(CRect(90, 90, 300, 300));  // cut to the frame
    frame->updateDirtyRegion();
    auto presented = frame.platform->takePresented();
    ASSERT_EQ(presented.size(), 3u);
    EXPECT_EQ(presented[0], CRect(0, 0, 15, 15));
    EXPECT_EQ(presented[1], CRect(50, 50, 60, 60));
    EXPECT_EQ(presented[2], CRect(90, 90, 100, 100));
}

TEST(CFrameTest, FocusFollowsClicksAndLeavesWithRemovedViews) {
    TestFrame frame;
    auto* a = new CTextEdit(CRect(0, 0, 50, 20), nullptr, 1, "a");
    auto* b = new CTextEdit(CRect(0, 30, 50, 50), nullptr, 2, "b");
    frame->addView(a);
    frame->addView(b);
    // Clicking a text edit gives it focus. Clicking the second one ends editing in the first.
    frame.down(5, 5);
    EXPECT_EQ(frame->getFocusView(), a);
    frame.down(5, 35);
    EXPECT_EQ(frame->getFocusView(), b);
    EXPECT_FALSE(a->isEditing());
    frame->removeView(b);
    // Removing the focused view clears focus, so the next key press goes unhandled.
    EXPECT_EQ(frame->getFocusView(), nullptr);
    EXPECT_FALSE(frame.key('x'));
}

TEST(CViewTest, MouseAreaFollowsTheSizeUnlessSetApart) {
    TestFrame frame;
    std::vector<std::string> log;
    auto* a = new LogView(CRect(0, 0, 10, 10), "a", &log);
    auto* b = new LogView(CRect(50, 0, 60, 10), "b", &log);
    frame->addView(a);
    frame->addView(b);
    a->setViewSize(CRect(20, 20, 30, 30));
    // The empty mouseable area is set before the resize and stays empty afterwards, while a's area
    // follows its new size.
    b->setMouseableArea(CRect());  // takes no clicks
    b->setViewSize(CRect(50, 50, 60, 60));
    EXPECT_EQ(a->getMouseableArea(), CRect(20, 20, 30, 30));
    EXPECT_EQ(b->getMouseableArea(), CRect());
    frame.down(25, 25, kLButton);
    frame.up(25, 25, kLButton);
    // (55, 55) hits nobody, since b takes no clicks. (5, 5) is now empty after a moved, so the
    // last press only makes a exit.
    frame.down(55, 55, kLButton);
    frame.down(5, 5, kLButton);
    EXPECT_EQ(log, (std::vector<std::string>{"a:entered", "a:down@25,25", "a:up@25,25", "a:exited"}));
}
