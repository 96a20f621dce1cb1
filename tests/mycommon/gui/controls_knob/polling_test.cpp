// The older toolkit's forms: a press runs the whole drag inside the control,
// reading a scripted pointer track, as a frame in polling mode sends it.
#include "desktopservices.h"
#include "guitest.h"
#include "mycontrols_knob.h"
#include "mycontrols_menu.h"

namespace {

// The knob's tag. The editor records its gestures by this number, so the expected texts read
// "begin 202" and "end 202".
const int32_t kTag = 202;

// Answers modifier clicks with a fixed number.
class ModifierListener : public RecordingListener {
public:
    // Records the buttons of every modifier click and returns answer. With answer set to 1, the
    // Alt test sees neither a value change nor a gesture, so a nonzero answer keeps the knob from
    // handling the press.
    int32_t controlModifierClicked(CDrawContext*, CControl*, int32_t buttons) override {
        asked.push_back(buttons);
        return answer;
    }
    int32_t answer = 0;
    std::vector<int32_t> asked;
};

// A 40 x 40 knob at (50, 50) in a frame whose presses poll the track.
struct PollRig {
    // Members are built in declaration order, so editor exists before window receives its address.
    // The frame is set to poll before the knob is added, so a press runs the drag to the track's
    // end inside the down call.
    explicit PollRig(int32_t knobMode, float start = 0.f) : window(200, 200, &editor) {
        editor.setKnobMode(knobMode);
        window->setPollingMouse(true);
        window->setPointerSource(&track);
        knob = new CMyAnimKnob(CRect(50, 50, 90, 90), &heard, kTag, 10, 10, nullptr, CPoint(0, 0));
        // With zoom 10 a Shift drag needs ten times the pixels: 1000 up gives the same half range
        // that 100 up gives without Shift.
        knob->setZoomFactor(10.f);
        knob->setValue(start);
        // The value that a Control press restores.
        knob->setDefaultValue(0.5f);
        window->addView(knob);
        window.redraw();
    }
    // (70, 70) is the knob's centre, where every scripted track starts.
    void press(int32_t buttons = kLButton) { window.down(70, 70, buttons); }

    RecordingEditor editor;
    TestFrame window;
    CScriptedPointer track;
    ModifierListener heard;
    CMyAnimKnob* knob;
};

}  // namespace

// Linear mode maps 200 pixels to the whole range, with up and right both raising the value, and
// clamps at both ends. From 0.5, 300 up would add 1.5, but the value stops at 1.
TEST(CMyAnimKnobPolling, LinearDragHalfTheRangeOverAHundredPixels) {
    struct Case {
        const char* name;
        int32_t buttons;
        CCoord dx, dy;
        float start, expect;
    };
    const Case cases[] = {
        {"100 up", kLButton, 0, -100, 0.f, 0.5f},
        {"100 right", kLButton, 100, 0, 0.f, 0.5f},
        {"Shift, zoom 10: 1000 up", kLButton | kShift, 0, -1000, 0.f, 0.5f},
        {"down from 0 stays at 0", kLButton, 0, 60, 0.f, 0.f},
        {"past the top stops at 1", kLButton, 0, -300, 0.5f, 1.f},
    };
    for (const Case& c : cases) {
        PollRig rig(kLinearMode, c.start);
        // The line runs from the centre to the offset in 10 points, each carrying the case's
        // buttons.
        rig.track.addLine(CPoint(70, 70), CPoint(70 + c.dx, 70 + c.dy), 10, c.buttons);
        rig.press(c.buttons);
        EXPECT_NEAR(rig.knob->getValue(), c.expect, 1e-4) << c.name;
        EXPECT_TRUE(rig.track.finished()) << c.name;
        // One begin and one end per drag, even when the value never moves.
        EXPECT_EQ(rig.editor.texts(), (std::vector<std::string>{"begin 202", "end 202"})) << c.name;
        if (c.expect == c.start) {
            EXPECT_TRUE(rig.heard.heard.empty()) << c.name << ": nothing changed, nothing told";
        } else {
            ASSERT_FALSE(rig.heard.values(kTag).empty()) << c.name;
            EXPECT_NEAR(rig.heard.values(kTag).back(), c.expect, 1e-4) << c.name;
        }
    }
}

TEST(CMyAnimKnobPolling, PressAndShiftChangeNothingByThemselves) {
    PollRig rig(kLinearMode, 0.3f);
    // Five track points at the press point, so there is no movement at all.
    for (int i = 0; i < 5; i++) rig.track.add(CPoint(70, 70), kLButton);
    rig.press();
    EXPECT_FLOAT_EQ(rig.knob->getValue(), 0.3f) << "a press alone does not jump";
    EXPECT_TRUE(rig.heard.heard.empty());

    // 50 up, Shift pressed where the pointer stands, then 100 up with Shift:
    // the pixels so far keep the old speed, the rest go ten times slower.
    PollRig shifted(kLinearMode, 0.2f);
    // Five points bring the pointer to y = 20, and 50 pixels give 0.2 + 50 / 200 = 0.45, which is
    // heard[4]. The Shift point at y = 20 adds no value. The pixel to y = 19 still counts at 1 /
    // 200 and gives heard[5]. The last 99 pixels count at 1 / 2000.
    shifted.track.addLine(CPoint(70, 70), CPoint(70, 20), 5, kLButton);
    shifted.track.add(CPoint(70, 20), kLButton | kShift);
    shifted.track.add(CPoint(70, 19), kLButton | kShift);
    shifted.track.addLine(CPoint(70, 19), CPoint(70, -80), 4, kLButton | kShift);
    shifted.press();
    const std::vector<float> heard = shifted.heard.values(kTag);
    ASSERT_GE(heard.size(), 6u);
    EXPECT_NEAR(heard[4], 0.45f, 1e-4) << "50 pixels at 200 for the range";
    EXPECT_NEAR(heard[5], 0.2f + 51 / 200.f, 1e-4) << "no jump when Shift goes down";
    EXPECT_NEAR(shifted.knob->getValue(), 0.2f + 51 / 200.f + 99 / 2000.f, 1e-4) << "then 2000 pixels for the range";
}

TEST(CMyAnimKnobPolling, ModifierClicksDefaultValueAndCircularMode) {
    PollRig asked(kLinearMode, 0.1f);
    asked.heard.answer = 1;
    // The track climbs 70 pixels, yet the value stays, because the listener answers 1.
    asked.track.addLine(CPoint(70, 70), CPoint(70, 0), 5, kLButton | kAlt);
    asked.press(kLButton | kAlt);
    EXPECT_EQ(asked.heard.asked, (std::vector<int32_t>{kLButton | kAlt}));
    EXPECT_FLOAT_EQ(asked.knob->getValue(), 0.1f) << "the listener took the click";
    EXPECT_TRUE(asked.editor.gestures.empty());

    PollRig reset(kLinearMode, 0.1f);
    // No track points are added: the Control press alone sets the default and tells the listener
    // once.
    reset.press(kLButton | kControl);
    EXPECT_FLOAT_EQ(reset.knob->getValue(), 0.5f);
    EXPECT_EQ(reset.heard.values(kTag), std::vector<float>{0.5f});

    PollRig rightButton(kLinearMode, 0.1f);
    rightButton.press(kRButton);
    EXPECT_TRUE(rightButton.editor.gestures.empty()) << "only the left button drags this knob";

    // Circular: the value follows the angle; a jump over half the range
    // from the last value snaps to the end it came from.
    PollRig circular(kCircularMode, 0.f);
    // Points on the knob's rim in window coordinates. nearMax and nearMin lie two pixels either
    // side of the bottom centre, where the two ends of the circular range meet.
    const CPoint left(50, 70), top(70, 50), right(90, 70), nearMax(72, 90), nearMin(68, 90);
    auto valueAt = [&](CPoint p) {
        // valueFromPoint takes coordinates inside the knob, whose corner is at (50, 50).
        CPoint local(p.x - 50, p.y - 50);
        return circular.knob->valueFromPoint(local);
    };
    for (CPoint p : {top, right, nearMax}) circular.track.add(p, kLButton);
    circular.track.add(nearMin, kLButton);  // across the gap: a jump down
    circular.window.down(left.x, left.y);
    const std::vector<float> heard = circular.heard.values(kTag);
    ASSERT_GE(heard.size(), 3u);
    EXPECT_NEAR(heard[0], valueAt(top), 1e-4);
    EXPECT_NEAR(heard[1], valueAt(right), 1e-4);
    // Shows that nearMin sits at the low end, so a final value at the maximum means the knob
    // refused the jump rather than following the pointer.
    EXPECT_LT(valueAt(nearMin), 0.1f);
    EXPECT_FLOAT_EQ(circular.knob->getValue(), circular.knob->getMax()) << "snapped, not wrapped";
}

// The about box in polling mode. Each down toggles it: a closing down outside the link only closes
// it, and one on the link closes it and opens the page. A right-button down changes nothing.
TEST(CMySplashScreenPolling, ClickOpensAndALinkClickClosesAndOpensThePage) {
    ScriptedDesktop desktop;
    // desktop is a local, so the install is undone at the end, before desktop is destroyed.
    DesktopServices::install(&desktop);
    TestFrame window(400, 300);
    CScriptedPointer track;
    window->setPollingMouse(true);
    window->setPointerSource(&track);
    RecordingListener heard;
    // closed is a 20 x 20 hot spot in the window's corner; open is the 320 x 200 box.
    const CRect closed(360, 260, 380, 280), open(40, 50, 360, 250);
    auto* splash = new CMySplashScreen(closed, &heard, 100, nullptr, nullptr, open, CPoint(0, 0));
    window->addView(splash);
    splash->setClickableURL(true, "https://www.kelvarin.example");
    // The link covers the top 50 rows of the open box, so (200, 70) is on it and (200, 200) is
    // not.
    splash->setClickableURLRect(CRect(40, 50, 360, 100));

    window.down(370, 270);
    EXPECT_TRUE(splash->isWindowOpened());
    EXPECT_EQ(splash->getViewSize(), open);
    window.down(200, 200);  // outside the link
    EXPECT_FALSE(splash->isWindowOpened());
    EXPECT_TRUE(desktop.opened.empty());
    window.down(370, 270);
    window.down(200, 70);  // on the link
    EXPECT_FALSE(splash->isWindowOpened());
    EXPECT_EQ(splash->getViewSize(), closed);
    EXPECT_EQ(desktop.opened, std::vector<std::string>{"https://www.kelvarin.example"});
    window.down(370, 270, kRButton);
    EXPECT_FALSE(splash->isWindowOpened()) << "the right button does nothing without the override";
    EXPECT_TRUE(heard.heard.empty());
    DesktopServices::install(nullptr);
}
