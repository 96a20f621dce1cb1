// The film-strip knob: linear and circular drags with the editor's settings,
// the default-value click, the image it picks and its indicator line.
#include <cmath>

#include "mycontrols_knob.h"
#include "guitest.h"

namespace {

const int32_t kTag = 202;

// A 40 x 40 knob at (50, 50), centre (70, 70), set up as the editor does it.
struct KnobRig {
    explicit KnobRig(int32_t knobMode, CBitmap* strip = nullptr, int32_t frames = 10, int32_t frameHeight = 10)
        : window(200, 200, &editor) {
        editor.setKnobMode(knobMode);
        knob = new CMyAnimKnob(CRect(50, 50, 90, 90), &heard, kTag, frames, frameHeight, strip, CPoint(0, 0));
        knob->setWheelInc(0.1f);
        knob->setZoomFactor(2.0f);
        window->addView(knob);
    }
    // Press, move in two steps, release, all with the same modifiers.
    void drag(CCoord dx, CCoord dy, int32_t mods = 0) {
        window.down(70, 70, kLButton | mods);
        window.move(70 + dx / 2, 70 + dy / 2, kLButton | mods);
        window.move(70 + dx, 70 + dy, kLButton | mods);
        window.up(70 + dx, 70 + dy, mods);
    }
    std::vector<std::string> onePair() const { return {"begin 202", "end 202"}; }

    RecordingEditor editor;
    TestFrame window;
    RecordingListener heard;
    CMyAnimKnob* knob;
};

}  // namespace

TEST(CMyAnimKnob, LinearDragCoversTheConfiguredRange) {
    struct Case {
        const char* name;
        float range;
        int32_t mods;
        CCoord dx, dy;
        float expect;
    };
    const Case cases[] = {
        {"200 up", 200, 0, 0, -200, 1.f},
        {"200 right", 200, 0, 200, 0, 1.f},
        {"sensitivity 300: 300 up", 300, 0, 0, -300, 1.f},
        {"sensitivity 300: 150 up", 300, 0, 0, -150, 0.5f},
        {"sensitivity 300, Shift, zoom 2: 600 up", 300, kShift, 0, -600, 1.f},
        {"sensitivity 300, Shift, zoom 2: 300 up", 300, kShift, 0, -300, 0.5f},
        {"down from 0 stays at 0", 200, 0, 0, 50, 0.f},
        {"up and left cancel out", 200, 0, -50, -50, 0.f},
        {"a range of 0 never gives an infinite or NaN value", 0, 0, -10, -10, 0.f},
        {"a range of 0 acts as 1 pixel", 0, 0, 0, -10, 1.f},
        {"a negative range too", -300, kShift, 0, -10, 1.f},
    };
    for (const Case& c : cases) {
        KnobRig rig(kLinearMode);
        rig.knob->setRange(c.range);
        rig.knob->setValue(0);
        rig.drag(c.dx, c.dy, c.mods);
        EXPECT_NEAR(rig.knob->getValue(), c.expect, 1e-5) << c.name;
        EXPECT_EQ(rig.editor.texts(), rig.onePair()) << c.name;
        if (c.expect > 0) {
            ASSERT_FALSE(rig.heard.all().empty()) << c.name;
            EXPECT_NEAR(rig.heard.all().back(), c.expect, 1e-5) << c.name;
        }
    }
}

TEST(CMyAnimKnob, ShiftDuringLinearDragChangesSpeedWithoutJump) {
    KnobRig rig(kLinearMode);
    rig.knob->setRange(300);
    rig.knob->setValue(0);
    rig.window.down(70, 70);
    rig.window.move(70, 10);  // 60 px at 1/300
    EXPECT_NEAR(rig.knob->getValue(), 0.2f, 1e-5);
    // The move that brings Shift counts at the old speed; later ones at 1/600.
    rig.window.move(70, 9, kLButton | kShift);
    EXPECT_NEAR(rig.knob->getValue(), 61.f / 300, 1e-5);
    rig.window.move(70, -51, kLButton | kShift);
    EXPECT_NEAR(rig.knob->getValue(), 61.f / 300 + 0.1f, 1e-5);
    // Shift let go: that move still at 1/600, then 1/300 from where it stands.
    rig.window.move(70, -52);
    EXPECT_NEAR(rig.knob->getValue(), 61.f / 300 + 0.1f + 1.f / 600, 1e-5);
    rig.window.move(70, -82);
    EXPECT_NEAR(rig.knob->getValue(), 61.f / 300 + 0.1f + 1.f / 600 + 0.1f, 1e-5);
    rig.window.up(70, -82);
    // A new drag starts from the configured range again.
    float v = rig.knob->getValue();
    rig.window.down(70, 70);
    rig.window.move(70, 40);
    EXPECT_NEAR(rig.knob->getValue(), v + 0.1f, 1e-5);
    rig.window.up(70, 40);
    EXPECT_EQ(rig.editor.texts(), (std::vector<std::string>{"begin 202", "end 202", "begin 202", "end 202"}));
}

TEST(CMyAnimKnob, KnobModeAndAltChooseLinearOrCircular) {
    // Press straight above the centre, then move to its right: a circular drag
    // follows the angle to 5/6 of the arc, a linear one sees +18 -18 = 0 px.
    struct Case {
        int32_t mode;
        int32_t mods;
        bool linear;
    };
    const Case cases[] = {{kLinearMode, 0, true},         {kLinearMode, kAlt, false},
                          {kCircularMode, 0, false},      {kCircularMode, kAlt, true},
                          {kRelativCircularMode, 0, false}, {kRelativCircularMode, kAlt, true}};
    for (const Case& c : cases) {
        KnobRig rig(c.mode);
        rig.knob->setValue(0);
        rig.window.down(70, 52, kLButton | c.mods);
        EXPECT_EQ(rig.knob->getValue(), 0.f) << "the press alone moves nothing, mode " << c.mode;
        rig.window.move(88, 70, kLButton | c.mods);
        rig.window.up(88, 70, c.mods);
        EXPECT_NEAR(rig.knob->getValue(), c.linear ? 0.f : 5.f / 6, 1e-4) << "mode " << c.mode << " mods " << c.mods;
        EXPECT_EQ(rig.editor.texts(), rig.onePair());
    }
}

TEST(CMyAnimKnob, CircularDragAcrossTheGapPinsTheEndItCameFrom) {
    // The arc runs clockwise from bottom-left (0) to bottom-right (1); the gap
    // is at the bottom. Points: near the top end, in the gap, near the low end.
    const CPoint nearMax(86, 84), gap(70, 88), nearMin(54, 84);
    struct Case {
        const char* name;
        CPoint from, to;
        float pinned;
    };
    for (const Case& c : {Case{"top end to bottom end", nearMax, nearMin, 1.f},
                          Case{"bottom end to top end", nearMin, nearMax, 0.f}}) {
        KnobRig rig(kCircularMode);
        rig.knob->setValue(0.5f);
        rig.window.redraw();  // the listener hears values that differ from the one shown
        rig.window.down(c.from.x, c.from.y);
        rig.window.move(c.from.x + 0.5, c.from.y);  // take up the start position
        rig.window.move(gap.x, gap.y);
        rig.window.move(c.to.x, c.to.y);
        EXPECT_EQ(rig.knob->getValue(), c.pinned) << c.name;
        EXPECT_EQ(rig.heard.all().back(), c.pinned) << c.name;
        // Coming back onto the arc on the same side picks the angle up again.
        rig.window.move(c.from.x, c.from.y - 10);
        EXPECT_NE(rig.knob->getValue(), c.pinned) << c.name;
        EXPECT_NEAR(rig.knob->getValue(), c.pinned, 0.2f) << c.name;
        rig.window.up(c.from.x, c.from.y - 10);
        EXPECT_EQ(rig.editor.texts(), rig.onePair()) << c.name;
    }
}

TEST(CMyAnimKnob, CommandClickSetsDefaultAndEndsTheGesture) {
    KnobRig rig(kLinearMode);
    rig.knob->setValue(0.2f);
    EXPECT_EQ(rig.window.down(70, 70, kLButton | kDefaultValueModifier),
              kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    EXPECT_EQ(rig.knob->getValue(), 0.5f);
    EXPECT_EQ(rig.heard.all(), std::vector<float>{0.5f});
    EXPECT_EQ(rig.editor.texts(), rig.onePair());
    // The knob gets no drag from this press.
    rig.window.move(70, 0, kLButton | kDefaultValueModifier);
    rig.window.up(70, 0, kDefaultValueModifier);
    EXPECT_EQ(rig.knob->getValue(), 0.5f);
    EXPECT_EQ(rig.heard.all().size(), 1u);
    EXPECT_EQ(rig.editor.texts(), rig.onePair());
    // Moves that pass over the knob without a press change nothing either.
    rig.window.move(72, 60, kLButton);
    EXPECT_EQ(rig.knob->getValue(), 0.5f);
    // A right press is not the knob's.
    EXPECT_EQ(rig.window.down(70, 70, kRButton), kMouseEventNotHandled);
    EXPECT_EQ(rig.editor.gestures.size(), 2u);
}

TEST(CMyAnimKnob, QuantizeSnapsShiftDragsOnly) {
    struct Case {
        bool quantize;
        int32_t mods;
        float expect;
    };
    // 130 px up: 0.65 plain, 0.325 with Shift (zoom 2), 7/24 snapped.
    for (const Case& c : {Case{false, 0, 0.65f}, Case{true, 0, 0.65f}, Case{false, kShift, 0.325f},
                          Case{true, kShift, 7.f / 24}}) {
        KnobRig rig(kLinearMode);
        rig.knob->setQuantize(c.quantize);
        rig.knob->setValue(0);
        rig.drag(0, -130, c.mods);
        EXPECT_NEAR(rig.knob->getValue(), c.expect, 1e-5) << c.quantize << " " << c.mods;
    }
}

TEST(CMyAnimKnob, WheelStepsInOneGestureEach) {
    KnobRig rig(kLinearMode);
    rig.knob->setValue(0.5f);
    EXPECT_TRUE(rig.window.wheel(70, 70, 1));
    EXPECT_NEAR(rig.knob->getValue(), 0.6f, 1e-5);
    EXPECT_TRUE(rig.window.wheel(70, 70, -1, kShift));
    EXPECT_NEAR(rig.knob->getValue(), 0.59f, 1e-5);
    EXPECT_EQ(rig.heard.all().size(), 2u);
    EXPECT_EQ(rig.editor.texts(), (std::vector<std::string>{"begin 202", "end 202", "begin 202", "end 202"}));
}

TEST(CMyAnimKnob, SetValueRedrawsClampedRequestsWithoutTellingTheListener) {
    struct Case {
        float start, request, stored;
        bool dirty;
    };
    for (const Case& c : {Case{1.f, 1.5f, 1.f, true}, Case{0.f, -0.5f, 0.f, true}, Case{0.5f, 0.5f, 0.5f, false},
                          Case{0.5f, 0.7f, 0.7f, true}}) {
        KnobRig rig(kLinearMode);
        rig.knob->setValue(c.start);
        rig.window.redraw();
        ASSERT_FALSE(rig.knob->isDirty());
        rig.knob->setValue(c.request);
        EXPECT_EQ(rig.knob->getValue(), c.stored) << c.request;
        EXPECT_EQ(rig.knob->isDirty(), c.dirty) << c.request;
        EXPECT_TRUE(rig.heard.all().empty());
        EXPECT_TRUE(rig.editor.gestures.empty());
    }
}

TEST(CMyAnimKnob, FilmStripShowsTheImageOfTheValue) {
    struct Case {
        float min, value;
        int image;
    };
    const Case cases[] = {{0, 0.f, 0},     {0, 0.5f, 31},  {0, 1.f, 63},
                          {0, 0.25f, 15},  {0, 0.999f, 62}, {-1, -0.5f, 0}};
    for (const Case& c : cases) {
        CBitmap* strip = makeStrip(40, 40, 64, imageColour);
        KnobRig rig(kLinearMode, strip, 64, 40);
        strip->forget();
        rig.knob->setMin(c.min);
        rig.knob->setValue(c.value);
        CColor got = rig.window.pixel(70, 70);
        EXPECT_TRUE(sameColour(got, imageColour(c.image))) << "value " << c.value << " got " << describe(got);
        EXPECT_FALSE(rig.knob->isDirty());
    }
}

TEST(CMyAnimKnob, ShortFormTakesImagesFromTheViewHeight) {
    CBitmap* strip = makeStrip(40, 40, 64, imageColour);
    TestFrame window;
    auto* knob = new CMyAnimKnob(CRect(50, 50, 90, 90), nullptr, 1, strip, CPoint(0, 0));
    auto* flat = new CMyAnimKnob(CRect(0, 0, 40, 0), nullptr, 2, strip, CPoint(0, 0));
    strip->forget();
    window->addView(knob);
    window->addView(flat);
    EXPECT_EQ(knob->getFrameCount(), 64);
    EXPECT_EQ(knob->getFrameHeight(), 40);
    EXPECT_EQ(flat->getFrameCount(), 0);  // no height, no images; and no division by zero
    knob->setValue(1);
    flat->setValue(1);
    EXPECT_TRUE(sameColour(window.pixel(70, 70), imageColour(63)));
    EXPECT_EQ(flat->getImageOffset(), 0);
}

TEST(CMyAnimKnob, IndicatorLinePointsAlongTheArc) {
    // Degrees from straight up, clockwise, for values 0, 0.5 and 1.
    const float values[] = {0.f, 0.5f, 1.f};
    const double angles[] = {-140, 0, 140};
    auto pointAt = [](double degrees) {
        double a = degrees * M_PI / 180;
        return CPoint(std::floor(70 + 7.5 * std::sin(a)), std::floor(70 - 7.5 * std::cos(a)));
    };
    for (int i = 0; i < 3; i++) {
        KnobRig rig(kLinearMode);  // no bitmap: the stompbox form
        rig.knob->setDrawLine(true);
        rig.knob->setLineColor(CColor(0, 255, 0, 255));
        rig.knob->setValue(values[i]);
        for (int j = 0; j < 3; j++) {
            CPoint p = pointAt(angles[j]);
            CColor got = rig.window.pixel(int(p.x), int(p.y));
            if (i == j) {
                EXPECT_GT(got.green, 200) << "value " << values[i] << " " << describe(got);
                EXPECT_LT(got.red, 60) << "value " << values[i];
            } else {
                EXPECT_EQ(got.alpha, 0) << "value " << values[i] << " at " << angles[j];
            }
        }
        // Nothing below the centre, where the gap is.
        EXPECT_EQ(rig.window.pixel(70, 78).alpha, 0);
    }
    // Without the line a bitmap-less knob draws nothing at all.
    KnobRig rig(kLinearMode);
    rig.knob->setValue(0.5f);
    EXPECT_EQ(rig.window.pixel(70, 62).alpha, 0);
}

TEST(CMyAnimKnob, LineSitsOverTheImageWithItsShadow) {
    CBitmap* strip = makeStrip(40, 40, 64, imageColour);
    KnobRig rig(kLinearMode, strip, 64, 40);
    strip->forget();
    rig.knob->setDrawLine(true);
    rig.knob->setLineWidth(1);
    rig.knob->setValue(0.5f);
    // Line 1 px wide on the pixel column 70, shadow 2 px wide beside it.
    EXPECT_TRUE(sameColour(rig.window.pixel(70, 62), CColor(255, 255, 255), 40)) << describe(rig.window.pixel(70, 62));
    CColor beside = rig.window.pixel(69, 62);
    CColor image = imageColour(31);
    EXPECT_LT(beside.blue, image.blue) << "the shadow darkens the image";
    EXPECT_TRUE(sameColour(rig.window.pixel(60, 62), image));
}

TEST(CMyAnimKnob, CopiesKeepTheirSettingsAndClass) {
    KnobRig rig(kLinearMode);
    rig.knob->setRange(300);
    rig.knob->setDrawLine(true);
    rig.knob->setQuantize(true);
    rig.knob->setValue(0.25f);
    auto* copy = static_cast<CMyAnimKnob*>(rig.knob->newCopy());
    EXPECT_TRUE(copy->isTypeOf("CMyAnimKnob"));
    EXPECT_TRUE(copy->isTypeOf("CKnob"));
    EXPECT_TRUE(copy->isTypeOf("CControl"));
    EXPECT_FALSE(copy->isTypeOf("CIlluButton"));
    EXPECT_EQ(copy->getConfiguredRange(), 300.f);
    EXPECT_TRUE(copy->getQuantize());
    EXPECT_EQ(copy->getValue(), 0.25f);
    EXPECT_EQ(copy->getFrameCount(), 10);
    copy->forget();
}
