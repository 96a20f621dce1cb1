// The older toolkit's forms of the spare controls: presses in a frame that
// polls run the whole gesture on a scripted pointer track.
#include "sparecord.h"
#include "spareinput.h"
#include "sparerig.h"

namespace {

// Gives any control the shared rig in a 500 by 300 window that polls the mouse, so one press runs
// the whole gesture inside down() by reading the scripted track.
template <class Control>
struct PollRig : SpareRig<Control> {
    explicit PollRig(Control* c) : SpareRig<Control>(c, 500, 300) {
        this->window->setPollingMouse(true);
        this->window->setPointerSource(&track);
    }
    // Queued pointer positions and buttons; each test fills it before calling down(), and
    // finished() reports whether the gesture used them all.
    CScriptedPointer track;
};

// Refuses every drop and only counts drag entries, so a test can see the control pass onDragEnter
// on to its drop listener.
struct EnterLog : CDropListener {
    bool onDrop(CControl*, CDragContainer*, const CPoint&) override { return false; }
    void onDragEnter(CControl*, CDragContainer*, const CPoint&) override { entered++; }
    int entered = 0;
};

}  // namespace

TEST(SparePolling, KnobTakesBothButtonsAndEachSlowsBy150TimesZoom) {
    struct Case {
        const char* name;
        int32_t buttons;
        CCoord dy;
        float expect;
    };
    // All three cases expect the same 0.5, so the distances show the scaling: at zoom 10 the right
    // button needs ten times the left's 75 pixels, and Shift needs ten times more again.
    const Case cases[] = {
        {"left, 75 up", kLButton, -75, 0.5f},
        {"right, 750 up (zoom 10)", kRButton, -750, 0.5f},
        {"right and Shift, 7500 up", kRButton | kShift, -7500, 0.5f},
    };
    for (const Case& c : cases) {
        // A fresh knob for each case, so every drag starts from the same value.
        PollRig<CMyKnob> rig(new CMyKnob(CRect(50, 50, 90, 90), nullptr, 0, 10, 10, nullptr, CPoint()));
        rig.editor.setKnobMode(kLinearMode);
        rig.control->setZoomFactor(10.f);
        // Five steps straight up or down from the press point, holding the case's buttons the
        // whole way.
        rig.track.addLine(CPoint(70, 70), CPoint(70, 70 + c.dy), 5, c.buttons);
        // The frame polls, so this one call runs the drag through to its release before the value
        // is read.
        rig.window.down(70, 70, c.buttons);
        EXPECT_NEAR(rig.control->getValue(), c.expect, 1e-4) << c.name;
        // The drag must be reported to the editor as one begin and end pair, however many steps it
        // took.
        EXPECT_EQ(rig.editor.texts(), rig.oneGesture()) << c.name;
    }
    PollRig<CMyKnob> reset(new CMyKnob(CRect(50, 50, 90, 90), nullptr, 0, 10, 10, nullptr, CPoint()));
    reset.control->setDefaultValue(0.25f);
    // Control with the left button puts the knob back to its default value.
    reset.window.down(70, 70, kLButton | kControl);
    EXPECT_FLOAT_EQ(reset.control->getValue(), 0.25f);
}

TEST(SparePolling, ScrollDigitsUseTheirRangeAndZoom) {
    CBitmap* digits = makeStrip(10, 10, 10, imageColour);
    PollRig<CScrollDigits> rig(
        new CScrollDigits(CRect(100, 100, 130, 110), nullptr, 0, 5, 3, nullptr, nullptr, 10, 10, digits));
    digits->forget();
    rig.control->setMin(0);
    rig.control->setMax(100);
    rig.control->setValue(10);
    rig.control->setRange(100);
    rig.control->setZoomFactor(10);
    // 10 right at 1 a pixel, Shift where the pointer stands, 100 more at 0.1.
    rig.track.add(CPoint(120, 105), kLButton);
    rig.track.add(CPoint(121, 105), kLButton | kShift);
    rig.track.add(CPoint(221, 105), kLButton | kShift);
    rig.window.down(110, 105);
    // Starting at 10, 11 pixels count at 1 each (110 to 121, where Shift starts) and 100 Shift
    // pixels count at 0.1 each: 10 + 11 + 10 = 31.
    EXPECT_NEAR(rig.control->getValue(), 10 + 11 + 10, 1e-3);
    EXPECT_EQ(rig.editor.texts(), rig.oneGesture());
    // A drag 300 pixels down would go below 0, but the value stops at 1, not at the minimum of 0.
    rig.track.add(CPoint(110, 405), kLButton);
    rig.window.down(110, 105);
    EXPECT_FLOAT_EQ(rig.control->getValue(), 1) << "never below 1";
}

TEST(SparePolling, SocketCountsPassesAndCordFollowsThePointer) {
    PollRig<CPatchSocket> socket(new CPatchSocket(CRect(10, 10, 30, 30), nullptr, 0, 20, nullptr, CPoint()));
    for (int i = 0; i < 3; i++) socket.track.add(CPoint(20 + i, 20), kLButton);
    socket.window.down(20, 20);
    // The value rises by one for each polled point, 1 to 3, between the opening 0 and the 0 sent
    // on release.
    EXPECT_EQ(socket.heard.all(), (std::vector<float>{0, 1, 2, 3, 0}));
    EXPECT_EQ(socket.editor.texts(), socket.oneGesture());
    socket.heard.heard.clear();
    socket.window.down(20, 20, kRButton);
    EXPECT_EQ(socket.heard.all(), std::vector<float>{0}) << "right: no drag, still the closing 0";
    socket.control->closeWindow();
    // The list is not cleared here, so the 0 still there comes from the right press; the closed
    // socket adds nothing.
    socket.window.down(20, 20);
    EXPECT_EQ(socket.heard.all(), std::vector<float>{0}) << "a closed socket takes no press";

    PollRig<CPatchCord> cord(new CPatchCord(CRect(0, 0, 10, 10), nullptr, 0, nullptr, nullptr));
    cord.control->setEnds(CPoint(5, 5), CPoint(5, 5));
    // The cord only takes the press once the mouse is enabled.
    cord.control->setMouseEnabled(true);
    cord.track.add(CPoint(205, 5), kLButton);
    cord.track.add(CPoint(205, 105), kLButton);
    cord.window.down(5, 5);
    EXPECT_TRUE(cord.control->isWindowOpened());
    EXPECT_EQ(cord.control->getEnd(), CPoint(205, 105)) << "the free end follows the pointer";
    EXPECT_EQ(cord.control->getStart(), CPoint(5, 5));
    // The cord sends 1 for each polled point and 0 on release.
    EXPECT_EQ(cord.heard.all(), (std::vector<float>{1, 1, 1, 0}));
    EXPECT_EQ(cord.editor.texts(), cord.oneGesture());
    EXPECT_TRUE(cord.control->isMoving()) << "let go mid-swing";
}

TEST(SparePolling, KeyboardFollowsTheHeldDragKeyByKey) {
    // Three octaves at (10, 10): C, D, then E, where the pointer rests a while.
    PollRig<CPitchKeyboard> rig(
        new CPitchKeyboard(CRect(10, 10, 10 + 3 * 133, 110), nullptr, 0, 100, nullptr, CPoint()));
    // The press lands on key 0; this point moves to key 2, and the next two hold on key 4.
    rig.track.add(CPoint(10 + 26, 10 + 80), kLButton);
    rig.track.add(CPoint(10 + 50, 10 + 30), kLButton);
    rig.track.add(CPoint(10 + 50, 10 + 30), kLButton);
    rig.window.down(10 + 0, 10 + 80);
    // Each key sounds as its index plus one (0, 2 and 4 give 1, 3 and 5), and the release sends 0.
    EXPECT_EQ(rig.heard.all(), (std::vector<float>{1, 3, 5, 0}));
    EXPECT_EQ(rig.control->getLastKey(), 4);
    // Releasing the button lets go of every key, including the last one played.
    for (int32_t key : {0, 2, 4}) EXPECT_FALSE(rig.control->isKeyPressed(key)) << key;
    EXPECT_EQ(rig.editor.texts(), rig.oneGesture());
    EXPECT_TRUE(rig.track.finished());

    // The right button plays nothing; the release still sends 0.
    rig.heard.heard.clear();
    rig.window.down(10 + 26, 10 + 80, kRButton);
    EXPECT_EQ(rig.heard.all(), std::vector<float>{0});
}

TEST(SparePolling, DropButtonHighlightsWhileADragIsOverItInTheOlderFrame) {
    EnterLog drop;
    CDragContainer files;
    files.add("/tmp/some.pat");
    PollRig<CKickButtonWithDrop> rig(
        new CKickButtonWithDrop(CRect(40, 40, 60, 60), nullptr, &drop, 0, 20, nullptr, CPoint(0, 0)));
    rig.control->onDragEnter(&files, CPoint(45, 50));
    EXPECT_EQ(drop.entered, 1);
    EXPECT_TRUE(rig.control->getDisplayBox());
    // The highlight box is drawn in red along the button's left edge.
    EXPECT_TRUE(sameColour(rig.window.pixel(40, 50), CColor(255, 0, 0, 255)));
    rig.control->onDragLeave(&files, CPoint(70, 50));
    EXPECT_FALSE(rig.control->getDisplayBox());

    // Still a kick button: pressed while the pointer is on it.
    rig.track.add(CPoint(50, 50), kLButton);
    rig.track.add(CPoint(80, 50), kLButton);
    rig.track.add(CPoint(50, 50), kLButton);
    rig.window.down(50, 50);
    // Leaving the button sends 0 and coming back sends 1 again before the closing 0.
    EXPECT_EQ(rig.heard.all(), (std::vector<float>{1, 0, 1, 0}));
    EXPECT_EQ(rig.editor.texts(), rig.oneGesture());
}

TEST(SparePolling, MovieBitmapOffersModifierClicksAndWaitsForTheRelease) {
    struct Asker : RecordingListener {
        // Returning 1 takes the click, so the control skips its usual wait for the release.
        int32_t controlModifierClicked(CDrawContext*, CControl*, int32_t b) override {
            asked.push_back(b);
            return 1;
        }
        std::vector<int32_t> asked;
    } asker;
    PollRig<CMyMovieBitmap> rig(new CMyMovieBitmap(CRect(0, 0, 20, 20), nullptr, 0, 2, 20, nullptr));
    rig.control->setListener(&asker);
    rig.control->setMouseEnabled(true);
    rig.track.add(CPoint(5, 5), kLButton);
    rig.window.down(5, 5, kLButton | kShift);
    EXPECT_EQ(asker.asked, std::vector<int32_t>{kLButton | kShift});
    // The track keeps its point because the listener took the Shift click.
    EXPECT_FALSE(rig.track.finished()) << "taken by the listener: no waiting";
    rig.window.down(5, 5);
    EXPECT_TRUE(rig.track.finished());
    EXPECT_TRUE(rig.control->isTypeOf("CMyMovieBitmap"));
    EXPECT_TRUE(rig.control->isTypeOf("CMovieBitmap"));
}
