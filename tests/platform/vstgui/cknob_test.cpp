#include "guitest.h"

namespace {

// A 40 x 40 knob at (50, 50) in a frame whose editor records gestures.
struct KnobRig {
    explicit KnobRig(int32_t knobMode) : frame(200, 200, &editor) {
        editor.setKnobMode(knobMode);
        knob = new CKnob(CRect(50, 50, 90, 90), &listener, 7, nullptr, nullptr);
        frame->addView(knob);
    }
    ~KnobRig() { editor.setKnobMode(kCircularMode); }
    RecordingEditor editor;
    TestFrame frame;
    RecordingListener listener;
    CKnob* knob;
};

}  // namespace

TEST(CKnobTest, LinearDragCoversFullRangeInTwoHundredPixels) {
    struct Case { const char* name; CCoord dx, dy; int32_t mods; float expect; };
    const Case cases[] = {
        {"up 200", 0, -200, 0, 1.f},
        {"right 200", 200, 0, 0, 1.f},
        {"up 100", 0, -100, 0, 0.5f},
        {"up 50 right 50", 50, -50, 0, 0.5f},
        {"down from 0 stays 0", 0, 100, 0, 0.f},
        {"shift: zoom 1.5 slows it", 0, -150, kShift, 0.5f},
        {"far past the end clamps", 0, -900, 0, 1.f},
    };
    for (const Case& c : cases) {
        KnobRig rig(kLinearMode);
        rig.knob->setValue(0);
        rig.frame.down(70, 70, kLButton | c.mods);
        rig.frame.move(70 + c.dx / 2, 70 + c.dy / 2, kLButton | c.mods);
        rig.frame.move(70 + c.dx, 70 + c.dy, kLButton | c.mods);
        rig.frame.up(70 + c.dx, 70 + c.dy, c.mods);
        EXPECT_NEAR(rig.knob->getValue(), c.expect, 1e-5) << c.name;
        EXPECT_TRUE(rig.editor.balanced()) << c.name;
        EXPECT_EQ(rig.editor.gestures.size(), 2u) << c.name;
    }
}

TEST(CKnobTest, ShiftDuringLinearDragChangesSpeedWithoutJump) {
    KnobRig rig(kLinearMode);
    rig.knob->setValue(0);
    rig.frame.down(70, 70);
    rig.frame.move(70, 30);  // 40 px: 0.2
    EXPECT_NEAR(rig.knob->getValue(), 0.2f, 1e-5);
    // The move that brings Shift still counts at the old speed; the speed
    // changes from there on, without a jump.
    rig.frame.move(70, 29, kLButton | kShift);
    EXPECT_NEAR(rig.knob->getValue(), 0.205f, 1e-5);
    rig.frame.move(70, -1, kLButton | kShift);  // 30 more at 1/300
    EXPECT_NEAR(rig.knob->getValue(), 0.305f, 1e-5);
    rig.frame.move(70, -2);  // Shift released: this pixel still at 1/300
    EXPECT_NEAR(rig.knob->getValue(), 0.305f + 1.f / 300, 1e-5);
    rig.frame.move(70, -12);  // then 10 at 1/200
    EXPECT_NEAR(rig.knob->getValue(), 0.355f + 1.f / 300, 1e-5);
    rig.frame.up(70, -12);
    // The next drag starts at the plain speed again.
    float v = rig.knob->getValue();
    rig.frame.down(70, 70);
    rig.frame.move(70, 50);
    EXPECT_NEAR(rig.knob->getValue(), v + 0.1f, 1e-5);
    rig.frame.up(70, 50);
    EXPECT_TRUE(rig.editor.balanced());
}

TEST(CKnobTest, AltSwapsLinearAndCircular) {
    // Circular: the value follows the angle around the centre (70, 70).
    struct Case { int32_t mode; int32_t mods; bool linear; };
    for (const Case& c : {Case{kLinearMode, 0, true}, Case{kLinearMode, kAlt, false},
                          Case{kCircularMode, 0, false}, Case{kCircularMode, kAlt, true}}) {
        KnobRig rig(c.mode);
        rig.knob->setValue(0.5f);
        // Press straight above the centre (value 0.5 circularly), then move to
        // the right of the centre: circular gives 5/6 (a third of the arc
        // further), linear 20 px down and 40 px right gives +0.1.
        rig.frame.down(70, 50, kLButton | c.mods);
        rig.frame.move(90, 70, kLButton | c.mods);
        rig.frame.move(110, 70, kLButton | c.mods);
        rig.frame.up(110, 70, c.mods);
        float expect = c.linear ? 0.6f : 5.f / 6;
        EXPECT_NEAR(rig.knob->getValue(), expect, 1e-4) << c.mode << " " << c.mods;
    }
}

TEST(CKnobTest, CircularDragAcrossTheGapKeepsTheEnd) {
    KnobRig rig(kCircularMode);
    rig.knob->setValue(0.5f);
    rig.frame.down(70, 50);  // top: 0.5
    rig.frame.move(90, 70);  // right: 5/6
    rig.frame.move(85, 85);  // lower right, the top end: 1.0
    EXPECT_NEAR(rig.knob->getValue(), 1.f, 1e-4);
    rig.frame.move(55, 86);  // across the gap to the lower left: stays at max
    EXPECT_FLOAT_EQ(rig.knob->getValue(), 1.f);
    rig.frame.up(55, 86);
    EXPECT_TRUE(rig.editor.balanced());
}

TEST(CKnobTest, CommandClickSetsDefaultInOwnGestureWithoutMoveOrUp) {
    KnobRig rig(kLinearMode);
    rig.knob->setDefaultValue(0.3f);
    rig.knob->setValue(0.9f);
    EXPECT_EQ(rig.frame.down(70, 70, kLButton | kDefaultValueModifier), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    EXPECT_FLOAT_EQ(rig.knob->getValue(), 0.3f);
    EXPECT_EQ(rig.listener.values(7), std::vector<float>{0.3f});
    rig.frame.move(70, 0);  // no capture: the knob does not move
    rig.frame.up(70, 0);
    EXPECT_FLOAT_EQ(rig.knob->getValue(), 0.3f);
    EXPECT_TRUE(rig.editor.balanced());
}

TEST(CKnobTest, WheelStepsByIncrementInAGesture) {
    KnobRig rig(kLinearMode);
    rig.knob->setValue(0.5f);
    struct Case { float distance; int32_t mods; float expect; };
    for (const Case& c : {Case{1, 0, 0.6f}, Case{-2, 0, 0.4f}, Case{1, kShift, 0.41f}, Case{20, 0, 1.f}}) {
        EXPECT_TRUE(rig.frame.wheel(70, 70, c.distance, c.mods));
        EXPECT_NEAR(rig.knob->getValue(), c.expect, 1e-5);
    }
    EXPECT_EQ(rig.listener.heard.size(), 4u);
    EXPECT_TRUE(rig.editor.balanced());
    EXPECT_EQ(rig.editor.gestures.size(), 8u);
    // At the end already: no change, nothing told.
    rig.frame.wheel(70, 70, 1);
    EXPECT_EQ(rig.listener.heard.size(), 4u);
    // The wheel outside the knob reaches nothing.
    EXPECT_FALSE(rig.frame.wheel(10, 10, 1));
}

TEST(CKnobTest, ValueFromPointFollowsTheArc) {
    CKnob knob(CRect(0, 0, 40, 40), nullptr, 0, nullptr, nullptr);
    struct Case { CCoord x, y; float expect; };
    // Start at lower left (3/4 pi), 270 degrees clockwise to lower right.
    for (const Case& c : {Case{20, 0, 0.5f}, Case{0, 20, 1.f / 6}, Case{40, 20, 5.f / 6}, Case{0, 40, 0.f},
                          Case{40, 40, 1.f}, Case{21, 40, 1.f}, Case{19, 40, 0.f}}) {
        CPoint p(c.x, c.y);
        EXPECT_NEAR(knob.valueFromPoint(p), c.expect, 0.02) << c.x << "," << c.y;
    }
}

TEST(CAnimKnobTest, SecondConstructorCountsImagesFromBitmap) {
    CBitmap* strip = makeStrip(10, 12, 5);
    CAnimKnob knob(CRect(0, 0, 10, 12.7), nullptr, 0, strip);
    EXPECT_EQ(knob.getNumSubPixmaps(), 5);
    EXPECT_EQ(knob.getHeightOfOneImage(), 12);
    EXPECT_TRUE(knob.isTypeOf("CAnimKnob"));
    EXPECT_TRUE(knob.isTypeOf("CKnob"));
    EXPECT_TRUE(knob.isTypeOf("CControl"));
    EXPECT_FALSE(knob.isTypeOf("CKickButton"));
    strip->forget();
}

TEST(CKnobTest, ArrowKeysStepTheFocusedKnob) {
    KnobRig rig(kLinearMode);
    rig.knob->setValue(0.5f);
    EXPECT_FALSE(rig.frame.key(0, VKEY_UP));  // not focused yet
    rig.frame.down(70, 70);
    rig.frame.up(70, 70);
    EXPECT_EQ(rig.frame->getFocusView(), rig.knob);
    struct Case { unsigned char virt, mods; float expect; };
    for (const Case& c : {Case{VKEY_UP, 0, 0.6f}, Case{VKEY_LEFT, 0, 0.5f}, Case{VKEY_RIGHT, MODIFIER_SHIFT, 0.51f}}) {
        EXPECT_TRUE(rig.frame.key(0, c.virt, c.mods));
        EXPECT_NEAR(rig.knob->getValue(), c.expect, 1e-5);
    }
    EXPECT_FALSE(rig.frame.key('a'));  // other keys pass
    EXPECT_EQ(rig.listener.heard.size(), 3u);
    EXPECT_TRUE(rig.editor.balanced());
}
