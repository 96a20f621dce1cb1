/*
 * Tests CScrollMultipleDigits, a control that splits its value into decimal digits and draws each
 * one from its own strip of ten images. DigitRig builds a frame, editor, listener and display, and
 * gives each digit a strip whose pixel colours encode both the digit and the strip index. shown()
 * samples a digit's centre and decodes that colour, so pixel checks can tell a wrong image from a
 * wrong strip. The tests cover the range taken from the digit count, clamping and NaN, redraw only
 * on change, drag and wheel edits with their gestures, a disabled mouse, removal mid-drag and
 * copying. Every test builds a fresh rig, and its destructor removes the views before dropping the
 * strips.
 */
#include "guitest.h"
#include "mycontrols_display.h"

#include <cmath>
#include <memory>

namespace {

// Ten images of w x h stacked top to bottom; image k is (10 * (k + 1), g, 0),
// so a pixel tells both the digit and which strip drew it.
CBitmap* digitStrip(int w, int h, uint8_t g) {
    // The bitmap is h * 10 high, so image k fills rows k * h through k * h + h - 1; with w 10 and
    // h 16 it is 10 x 160 and image 3 starts at row 48.
    CBitmap* b = new CBitmap(w, h * 10);
    for (int k = 0; k < 10; k++)
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) b->setPixel(x, k * h + y, CColor(uint8_t(10 * (k + 1)), g, 0));
    // The caller owns the new bitmap; DigitRig keeps it in strips and calls forget on it in the
    // destructor.
    return b;
}

// Pure blue never occurs in a strip because strip pixels always have blue 0, so shown() can tell
// an empty place from a drawn digit.
const CColor kBackdrop(0, 0, 200);
// Sentinel meaning "ask for as many digits as the rect holds"; any other value is passed on as the
// requested count, as the cap test does with 9 on a seven-digit rect.
const int32_t kSameAsCount = -1000;

// A display at (20, 20, 20 + 12 * count, 40) whose digits are 10 x 16 and sit
// 12 pixels apart; digit i's strip has green 20 * (i + 1).
struct DigitRig {
    explicit DigitRig(int32_t count, float initial = 0, bool withBitmaps = true, int32_t asked = kSameAsCount)
        : frame(200, 100, &editor) {
        frame->setBackgroundColor(kBackdrop);
        // All nine slots are filled whatever count is, so a request larger than the rect still
        // comes with full arrays.
        int32_t xs[9], ys[9], ws[9], hs[9];
        CBitmap* bm[9] = {};
        for (int i = 0; i < 9; i++) {
            // Digit i starts at x = 20 + 12i, e.g. i = 2 gives 44 and a 10-pixel image over
            // 44..53; y 22 and height 16 put every image in rows 22..37 inside the 20..40 rect.
            xs[i] = 20 + 12 * i;
            ys[i] = 22;
            ws[i] = 10;
            hs[i] = 16;
            // When withBitmaps is false, bm stays all null, which is the case the skipped-digit
            // test needs.
            if (withBitmaps) strips[i] = bm[i] = digitStrip(10, 16, uint8_t(20 * (i + 1)));
        }
        // Tag 42 is what listener.values(42) and the editor's gesture records are matched against.
        display = new CScrollMultipleDigits(CRect(20, 20, 20 + 12 * count, 40), &listener, 42, initial,
                                            asked == kSameAsCount ? count : asked, xs, ys, ws, hs, bm);
        frame->addView(display);
    }
    ~DigitRig() {
        // The views go first, so the display is gone before the rig drops its own reference on
        // each strip.
        frame->removeAll(true);
        for (CBitmap* b : strips)
            if (b) b->forget();
    }
    // The strip colour found in the middle of digit i: {digit, strip index},
    // or {-1, -1} when the backdrop shows.
    std::pair<int, int> shown(int i) {
        // x offset 5 is the middle of a 10-pixel digit and y 30 falls inside every digit's rows
        // 22..37.
        CColor c = frame.pixel(20 + 12 * i + 5, 30);
        if (c == kBackdrop) return {-1, -1};
        // Worked decode: colour (30, 60, 0) gives {30 / 10 - 1, 60 / 20 - 1} = {2, 2}, digit 2
        // drawn from strip 2.
        return {c.red / 10 - 1, c.green / 20 - 1};
    }
    std::vector<int> digits() const {
        std::vector<int> d;
        // Index 0 is the most significant digit: 128.7 on three digits reads back as {1, 2, 8}.
        for (int i = 0; i < display->getDigitCount(); i++) d.push_back(display->getDigit(i));
        return d;
    }
    // The editor is declared before the frame because the frame's constructor takes &editor and
    // members are built in declaration order.
    RecordingEditor editor;
    TestFrame frame;
    RecordingListener listener;
    CScrollMultipleDigits* display;
    // Null-initialised so the destructor skips slots when no bitmaps were made.
    CBitmap* strips[9] = {};
};

}  // namespace

// The max is 10^count - 1, e.g. 999 for three digits, and the fraction is dropped, so 9.999 shows
// 0, 0, 9 rather than rounding up to 10.
TEST(CScrollMultipleDigitsTest, RangeAndDigitsFollowTheValue) {
    struct Case {
        const char* name;
        int32_t count;
        float value;
        float max;
        std::vector<int> digits;
    };
    const Case cases[] = {
        {"128.7 on three", 3, 128.7f, 999, {1, 2, 8}},
        {"zero on three", 3, 0, 999, {0, 0, 0}},
        {"42 on two", 2, 42, 99, {4, 2}},
        {"too large clamps to 99", 2, 150, 99, {9, 9}},
        {"negative clamps to 0", 2, -3, 99, {0, 0}},
        {"just below the next unit", 3, 9.999f, 999, {0, 0, 9}},
        {"one digit", 1, 7, 9, {7}},
        {"NaN shows zeros", 2, std::nanf(""), 99, {0, 0}},
        {"seven digits", 7, 1234567, 9999999, {1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        DigitRig rig(c.count, c.value);
        EXPECT_FLOAT_EQ(rig.display->getMin(), 0) << c.name;
        EXPECT_FLOAT_EQ(rig.display->getMax(), c.max) << c.name;
        EXPECT_EQ(rig.digits(), c.digits) << c.name;
        // Each digit shows its own strip at its own place, at the digit's image.
        for (size_t i = 0; i < c.digits.size(); i++)
            EXPECT_EQ(rig.shown(int(i)), std::make_pair(c.digits[i], int(i))) << c.name << " digit " << i;
        // Building the display with an initial value tells the listener nothing.
        EXPECT_TRUE(rig.listener.heard.empty()) << c.name;
    }
}

TEST(CScrollMultipleDigitsTest, DigitCountIsCutToSeven) {
    // Nine digits are asked for on a seven-digit rect: the count is cut to 7, the max becomes
    // 9999999, and 12345678 clamps to seven nines.
    DigitRig rig(7, 12345678, true, 9);
    EXPECT_EQ(rig.display->getDigitCount(), 7);
    EXPECT_FLOAT_EQ(rig.display->getMax(), 9999999);
    EXPECT_EQ(rig.digits(), (std::vector<int>{9, 9, 9, 9, 9, 9, 9}));
    // A count below one shows nothing and holds only 0.
    for (int32_t asked : {0, -4}) {
        // The rect holds one digit, but 0 or -4 is requested, so the display has no digits and its
        // value drops from 5 to 0.
        DigitRig none(1, 5, true, asked);
        EXPECT_EQ(none.display->getDigitCount(), 0);
        EXPECT_FLOAT_EQ(none.display->getValue(), 0);
        EXPECT_EQ(none.shown(0), std::make_pair(-1, -1));
    }
}

TEST(CScrollMultipleDigitsTest, DigitsWithoutBitmapAreSkipped) {
    // With every bitmap null the digits still hold 3, 4, 5, but nothing is drawn, so every sample
    // shows the backdrop.
    DigitRig rig(3, 345, false);
    EXPECT_EQ(rig.digits(), (std::vector<int>{3, 4, 5}));
    for (int i = 0; i < 3; i++) EXPECT_EQ(rig.shown(i), std::make_pair(-1, -1));
}

TEST(CScrollMultipleDigitsTest, SetValueRedrawsOnlyTheChangedNumber) {
    DigitRig rig(3, 100);
    EXPECT_EQ(rig.shown(0), std::make_pair(1, 0));
    // The first frame draw has already happened, so the display starts clean.
    EXPECT_FALSE(rig.display->isDirty());
    rig.display->setValue(100);
    // Setting the same value queues no redraw.
    EXPECT_FALSE(rig.display->isDirty());
    rig.display->setValue(207.5f);
    EXPECT_TRUE(rig.display->isDirty());
    EXPECT_EQ(rig.shown(0), std::make_pair(2, 0));
    EXPECT_EQ(rig.shown(1), std::make_pair(0, 1));
    EXPECT_EQ(rig.shown(2), std::make_pair(7, 2));
    // The pixel reads above drew the frame, and that draw cleared the flag set by 207.5.
    EXPECT_FALSE(rig.display->isDirty());
    rig.display->setValue(std::nanf(""));
    // setValue ignores NaN and keeps 207.5, whereas a NaN given at construction shows zeros.
    EXPECT_FLOAT_EQ(rig.display->getValue(), 207.5f);
    // Code changes are not told back to the listener.
    EXPECT_TRUE(rig.listener.heard.empty());
}

// At four pixels per unit, dy -20 gives +5 (50 to 55) and +20 gives -5; Shift turns the step into
// a tenth (+0.5), and movement along x alone changes nothing.
TEST(CScrollMultipleDigitsTest, VerticalDragMovesFourPixelsPerUnit) {
    struct Case {
        const char* name;
        float start;
        CCoord dy;
        int32_t mods;
        float expect;
    };
    const Case cases[] = {
        {"20 up", 50, -20, 0, 55},
        {"20 down", 50, 20, 0, 45},
        {"20 up with Shift", 50, -20, kShift, 50.5f},
        {"sideways does nothing", 50, 0, 0, 50},
        {"far up stops at 999", 990, -200, 0, 999},
        {"far down stops at 0", 3, 200, 0, 0},
    };
    for (const Case& c : cases) {
        DigitRig rig(3, c.start);
        // The modifiers are held on press and moves, but the release carries only the modifiers,
        // not the button.
        int32_t b = kLButton | c.mods;
        EXPECT_EQ(rig.frame.down(30, 30, b), kMouseEventHandled) << c.name;
        // A halfway move and then the full move: the result depends on the total drag, not on the
        // number of steps.
        rig.frame.move(40, 30 + c.dy / 2, b);
        rig.frame.move(50, 30 + c.dy, b);
        rig.frame.up(50, 30 + c.dy, c.mods);
        EXPECT_NEAR(rig.display->getValue(), c.expect, 1e-4) << c.name;
        // Press and release both tell the listener; the last word is the result.
        std::vector<float> heard = rig.listener.values(42);
        ASSERT_GE(heard.size(), 2u) << c.name;
        // The press reports the start value first, so the listener hears at least two values per
        // drag.
        EXPECT_FLOAT_EQ(heard.front(), c.start) << c.name;
        EXPECT_NEAR(heard.back(), c.expect, 1e-4) << c.name;
        // One gesture from press to release.
        EXPECT_EQ(rig.editor.gestures,
                  (std::vector<std::pair<int32_t, bool>>{{42, true}, {42, false}}))
            << c.name;
        EXPECT_FALSE(rig.display->isEditing()) << c.name;
    }
}

// Press at y 30, then 8 pixels up is +2 at four pixels per unit, so 10 becomes 12.
TEST(CScrollMultipleDigitsTest, DragToldOnEveryChangeEvenBackToTheDrawnValue) {
    DigitRig rig(2, 10);
    rig.frame.down(30, 30);
    // The values reported on press are dropped so that only the moves are counted.
    rig.listener.heard.clear();
    rig.frame.move(30, 22);  // +2
    rig.frame.move(30, 22);  // no change: nothing told
    // The listener hears 10 again although 10 is still what the screen shows, so reports follow
    // each change in value, not what was last drawn.
    rig.frame.move(30, 30);  // back to 10, the value still on screen
    EXPECT_EQ(rig.listener.values(42), (std::vector<float>{12, 10}));
    rig.frame.up(30, 30);
    EXPECT_TRUE(rig.editor.balanced());
}

TEST(CScrollMultipleDigitsTest, DragRedrawsTheDigits) {
    DigitRig rig(2, 10);
    rig.frame.down(30, 30);
    // 28 pixels up over 4 is +7, so 10 becomes 17, and it is drawn while the button is still down.
    rig.frame.move(30, 2);  // +7
    EXPECT_EQ(rig.shown(0), std::make_pair(1, 0));
    EXPECT_EQ(rig.shown(1), std::make_pair(7, 1));
    rig.frame.up(30, 2);
}

TEST(CScrollMultipleDigitsTest, OnlyTheLeftButtonDrags) {
    DigitRig rig(2, 10);
    // A right press is not handled, so no gesture starts and the later moves change nothing.
    EXPECT_EQ(rig.frame.down(30, 30, kRButton), kMouseEventNotHandled);
    rig.frame.move(30, 0, kRButton);
    rig.frame.up(30, 0, 0);
    EXPECT_FLOAT_EQ(rig.display->getValue(), 10);
    EXPECT_TRUE(rig.listener.heard.empty());
    EXPECT_TRUE(rig.editor.gestures.empty());
    // Moves without a button change nothing either.
    CPoint p(30, 0);
    // A move with no button is still reported as handled but leaves the value alone.
    EXPECT_EQ(rig.display->onMouseMoved(p, CButtonState(0)), kMouseEventHandled);
    EXPECT_FLOAT_EQ(rig.display->getValue(), 10);
}

// Each notch is one unit, or a tenth with Shift, and each notch that changes the value opens and
// closes its own gesture.
TEST(CScrollMultipleDigitsTest, WheelNotchIsOneUnitEachItsOwnGesture) {
    struct Case {
        const char* name;
        float start;
        float distance;
        int32_t mods;
        float expect;
    };
    const Case cases[] = {
        {"one up", 10, 1, 0, 11},
        {"one down", 10, -1, 0, 9},
        {"three up", 10, 3, 0, 13},
        {"Shift up", 10, 1, kShift, 10.1f},
        {"Shift down", 10, -1, kShift, 9.9f},
        {"down at 0 stays", 0, -1, 0, 0},
    };
    for (const Case& c : cases) {
        DigitRig rig(2, c.start);
        EXPECT_TRUE(rig.frame.wheel(30, 30, c.distance, c.mods)) << c.name;
        EXPECT_NEAR(rig.display->getValue(), c.expect, 1e-5) << c.name;
        EXPECT_TRUE(rig.editor.balanced()) << c.name;
        // Listener and gesture counts are checked only when the value moved; at 0 going down only
        // balance is required.
        if (c.expect != c.start) {
            EXPECT_EQ(rig.listener.values(42), std::vector<float>{rig.display->getValue()}) << c.name;
            EXPECT_EQ(rig.editor.gestures.size(), 2u) << c.name;
        }
    }
    // Notches add up, each one told in a gesture of its own.
    DigitRig rig(2, 97);
    // 97 and four notches clamp at 99; only the first two notches change the value, and their
    // begin/end pairs already make four gesture entries.
    for (int i = 0; i < 4; i++) rig.frame.wheel(30, 30, 1);
    EXPECT_FLOAT_EQ(rig.display->getValue(), 99);
    EXPECT_EQ(rig.shown(1), std::make_pair(9, 1));
    EXPECT_TRUE(rig.editor.balanced());
    EXPECT_GE(rig.editor.gestures.size(), 4u);
}

TEST(CScrollMultipleDigitsTest, MouseOffIgnoresWheelAndDrag) {
    DigitRig rig(2, 10);
    // With the mouse off, the frame's wheel and a direct onWheel both return false, and a
    // left-button move is not handled.
    rig.display->setMouseEnabled(false);
    EXPECT_FALSE(rig.frame.wheel(30, 30, 1));
    EXPECT_FALSE(rig.display->onWheel(CPoint(30, 30), 1, CButtonState(0)));
    CPoint p(30, 0);
    EXPECT_EQ(rig.display->onMouseMoved(p, CButtonState(kLButton)), kMouseEventNotHandled);
    EXPECT_FLOAT_EQ(rig.display->getValue(), 10);
    EXPECT_TRUE(rig.listener.heard.empty());
}

TEST(CScrollMultipleDigitsTest, RemovedMidDragStillEndsTheGesture) {
    DigitRig rig(2, 10);
    rig.frame.down(30, 30);
    rig.frame.move(30, 26);
    // Removing the view mid-drag must end the gesture at once, so the editor is balanced before
    // the release arrives.
    rig.frame->removeView(rig.display, true);
    EXPECT_TRUE(rig.editor.balanced());
    rig.frame.up(30, 26);
    EXPECT_TRUE(rig.editor.balanced());
}

TEST(CScrollMultipleDigitsTest, CopyKeepsDigitsAndSharesBitmaps) {
    DigitRig rig(3, 321);
    // The strip's count is taken before the copy, to show the copy adds no reference of its own.
    int refs = rig.strips[0]->getNbReference();
    // The deleter calls forget rather than delete because these objects are reference counted.
    std::unique_ptr<CBaseObject, void (*)(CBaseObject*)> copy(rig.display->newCopy(),
                                                              [](CBaseObject* o) { o->forget(); });
    auto* d = dynamic_cast<CScrollMultipleDigits*>(copy.get());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getDigitCount(), 3);
    EXPECT_EQ(d->getTag(), 42);
    EXPECT_EQ(d->getDigit(0), 3);
    EXPECT_EQ(d->getDigit(2), 1);
    EXPECT_EQ(rig.strips[0]->getNbReference(), refs);
    // Type checks go by name: the copy is a CScrollMultipleDigits and a CControl, but not a
    // CAnimSprite.
    EXPECT_TRUE(d->isTypeOf("CScrollMultipleDigits"));
    EXPECT_TRUE(d->isTypeOf("CControl"));
    EXPECT_FALSE(d->isTypeOf("CAnimSprite"));
}
