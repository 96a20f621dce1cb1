/*
 * Tests CFloatingDisplay, a label that draws nothing until openWindow and then paints one image of
 * its background strip at alpha 180, an opaque overlay, a one-pixel frame and white text. LabelRig
 * puts a 40 x 24 label at (60, 60) in a black 200 x 100 frame, with a strip of a pure green image
 * and a pure blue image, so the background alpha shows as one channel's level. The tests cover
 * opening and closing, selection colour, overlay and pixmap stepping, and that the label never
 * takes mouse or focus. They also check moves clamped to the frame, sizeToFit, long names, and
 * copies with their reference counts.
 */
#include "guitest.h"
#include "mycontrols_display.h"

#include <cstring>
#include <string>

namespace {

// Black lets the translucent background read directly as one channel: alpha 180 of pure green over
// black gives green near 180.
const CColor kBackdrop(0, 0, 0);

// Returns a new bitmap the caller must forget.
CBitmap* solid(int w, int h, const CColor& c) {
    CBitmap* b = new CBitmap(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) b->setPixel(x, y, c);
    return b;
}

// Thresholds accept colours near white or red, not only exact values.
bool isWhite(const CColor& c) { return c.red > 200 && c.green > 200 && c.blue > 200; }
bool isRed(const CColor& c) { return c.red > 200 && c.green < 60 && c.blue < 60; }

// A 40 x 24 label at (60, 60) in a 200 x 100 frame; its background is a strip
// of two 40 x 24 images, pure green then pure blue.
struct LabelRig {
    explicit LabelRig(CBitmap* over = nullptr) : frame(200, 100) {
        frame->setBackgroundColor(kBackdrop);
        // 40 x 48: rows 0..23 hold the green image and rows 24..47 the blue one.
        strip = new CBitmap(40, 48);
        for (int y = 0; y < 48; y++)
            for (int x = 0; x < 40; x++) strip->setPixel(x, y, y < 24 ? CColor(0, 255, 0) : CColor(0, 0, 255));
        // Two images, 24 pixels apart: value 0 shows the green one and value 24 the blue one, as
        // the pixmap tests read back.
        label = new CFloatingDisplay(CRect(60, 60, 100, 84), nullptr, 0, 2, 24, strip, over);
        frame->addView(label);
    }
    ~LabelRig() {
        frame->removeAll(true);
        // The strip is released only after the views are removed.
        strip->forget();
    }
    TestFrame frame;
    CBitmap* strip;
    CFloatingDisplay* label;
};

}  // namespace

TEST(CFloatingDisplayTest, StartsClosedAndDrawsNothingWhateverItsValue) {
    LabelRig rig;
    EXPECT_FALSE(rig.label->isWindowOpened());
    rig.label->setDisplayName("Cutoff");
    // Neither a name nor a pixmap step draws anything while the window is closed.
    rig.label->nextPixmap();
    EXPECT_EQ(rig.frame.pixel(62, 70), kBackdrop);
    EXPECT_EQ(rig.frame.pixel(60, 60), kBackdrop);
    EXPECT_FALSE(rig.label->wasDrawn());
    // Open, then closed again: the backdrop comes back.
    rig.label->openWindow();
    EXPECT_NE(rig.frame.pixel(62, 70), kBackdrop);
    EXPECT_TRUE(rig.label->wasDrawn());
    rig.label->closeWindow();
    EXPECT_EQ(rig.frame.pixel(62, 70), kBackdrop);
    EXPECT_EQ(rig.frame.pixel(60, 60), kBackdrop);
}

TEST(CFloatingDisplayTest, TranslucentBackgroundWhiteFrameAndText) {
    LabelRig rig;
    rig.label->setDisplayName("MMM");
    rig.label->openWindow();
    // 180 / 255 of green over black, away from the text and the frame.
    CColor c = rig.frame.pixel(62, 80);
    EXPECT_EQ(c.red, 0);
    EXPECT_NEAR(c.green, 180, 2);
    EXPECT_EQ(c.blue, 0);
    // The one-pixel frame is the view's own edge, crisp and white.
    for (auto p : {CPoint(60, 60), CPoint(99, 60), CPoint(60, 83), CPoint(99, 83), CPoint(80, 60), CPoint(60, 70)})
        EXPECT_EQ(rig.frame.pixel(int(p.x), int(p.y)), kWhiteCColor) << p.x << "," << p.y;
    // One pixel in, at (61, 61), the background already shows, so the frame is one pixel wide.
    EXPECT_NEAR(rig.frame.pixel(61, 61).green, 180, 2);
    // White text centred in the first 12-pixel line.
    int white = 0, left = 200, right = 0;
    // The first line covers rows 61..71; the white span's midpoint should be near 80, the middle
    // of 60..100.
    for (int y = 61; y < 72; y++)
        for (int x = 61; x < 99; x++)
            if (isWhite(rig.frame.pixel(x, y))) {
                white++;
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_GT(white, 10);
    EXPECT_NEAR((left + right) / 2.0, 80, 3);
}

TEST(CFloatingDisplayTest, SelectedGetsRedFrameAndKeepsWhiteText) {
    LabelRig rig;
    rig.label->setDisplayName("MMM");
    rig.label->openWindow();
    rig.label->setSelected(true);
    // invalid is called so the next pixel read repaints with the new selection state.
    rig.label->invalid();
    for (auto p : {CPoint(60, 60), CPoint(99, 83), CPoint(80, 83)})
        EXPECT_TRUE(isRed(rig.frame.pixel(int(p.x), int(p.y)))) << p.x << "," << p.y;
    int white = 0;
    for (int y = 61; y < 72; y++)
        for (int x = 61; x < 99; x++) white += isWhite(rig.frame.pixel(x, y));
    EXPECT_GT(white, 10);
    // Not selected again: white frame.
    rig.label->setSelected(false);
    rig.label->invalid();
    EXPECT_EQ(rig.frame.pixel(60, 60), kWhiteCColor);
}

TEST(CFloatingDisplayTest, OverlayIsOpaqueAndBackgroundFollowsTheFrameStep) {
    CBitmap* over = solid(6, 6, CColor(250, 0, 250));
    LabelRig rig(over);
    // Two references: the test's own and the one the label took.
    EXPECT_EQ(over->getNbReference(), 2);
    rig.label->openWindow();
    // The overlay pixel is exact, so it is drawn opaque over the translucent background.
    EXPECT_EQ(rig.frame.pixel(63, 63), CColor(250, 0, 250));
    EXPECT_NEAR(rig.frame.pixel(62, 80).green, 180, 2);
    rig.label->nextPixmap();  // the blue image
    CColor c = rig.frame.pixel(62, 80);
    EXPECT_EQ(c.green, 0);
    EXPECT_NEAR(c.blue, 180, 2);
    EXPECT_EQ(rig.frame.pixel(63, 63), CColor(250, 0, 250));
    rig.label->nextPixmap();  // wraps to the green image
    // Two steps from 0 wrap back to 0, and previousPixmap from 0 wraps to 24.
    EXPECT_FLOAT_EQ(rig.label->getValue(), 0);
    EXPECT_NEAR(rig.frame.pixel(62, 80).green, 180, 2);
    rig.label->previousPixmap();
    EXPECT_FLOAT_EQ(rig.label->getValue(), 24);
    rig.frame->removeAll(true);
    // Removing the label gives back its reference, leaving only the test's.
    EXPECT_EQ(over->getNbReference(), 1);
    over->forget();
}

TEST(CFloatingDisplayTest, WithoutBitmapsStillDrawsFrameAndText) {
    TestFrame frame(200, 100);
    frame->setBackgroundColor(kBackdrop);
    // Built with no strip and no overlay, it still draws a white frame and text, and the backdrop
    // shows where the background would be.
    auto* label = new CFloatingDisplay(CRect(10, 10, 50, 34), nullptr, 0, 1, 24, nullptr, nullptr);
    frame->addView(label);
    label->setDisplayName("MMM");
    label->openWindow();
    EXPECT_EQ(frame.pixel(10, 10), kWhiteCColor);
    EXPECT_EQ(frame.pixel(12, 30), kBackdrop);
    int white = 0;
    for (int y = 11; y < 22; y++)
        for (int x = 11; x < 49; x++) white += isWhite(frame.pixel(x, y));
    EXPECT_GT(white, 10);
}

TEST(CFloatingDisplayTest, NeverTakesMouseOrFocus) {
    LabelRig rig;
    rig.label->openWindow();
    EXPECT_FALSE(rig.label->getMouseEnabled());
    EXPECT_FALSE(rig.label->wantsFocus());
    // The mouse area is empty, so hit tests, presses and wheel events all pass it by, and focus
    // stays unset.
    EXPECT_TRUE(rig.label->getMouseableArea().isEmpty());
    EXPECT_FALSE(rig.label->hitTest(CPoint(70, 70)));
    EXPECT_EQ(rig.frame.down(70, 70), kMouseEventNotHandled);
    rig.frame.up(70, 70);
    EXPECT_FALSE(rig.frame.wheel(70, 70, 1));
    EXPECT_EQ(rig.frame->getFocusView(), nullptr);
    // Moving it keeps the mouse area empty.
    rig.label->move(5, 5);
    EXPECT_TRUE(rig.label->getMouseableArea().isEmpty());
}

// moveTo clamps the left edge to 0..159 and the top to 0..75, e.g. x 190 or 160 gives 159, one
// less than 200 - 40, so the right edge stays one pixel inside; the size never changes.
TEST(CFloatingDisplayTest, MoveToStaysInsideTheFrame) {
    struct Case {
        const char* name;
        CCoord x, y;
        int32_t left, top;
    };
    // The frame is 200 x 100 and the label 40 x 24.
    const Case cases[] = {
        {"inside", 30, 20, 30, 20},
        {"above and left", -10, -10, 0, 0},
        {"past the right edge", 190, 10, 159, 10},
        {"right edge on the frame's", 160, 10, 159, 10},
        {"right edge one inside", 159, 10, 159, 10},
        {"past the bottom right", 500, 500, 159, 75},
    };
    for (const Case& c : cases) {
        LabelRig rig;
        rig.label->moveTo(c.x, c.y);
        EXPECT_EQ(rig.label->getxpos(), c.left) << c.name;
        EXPECT_EQ(rig.label->getypos(), c.top) << c.name;
        EXPECT_EQ(rig.label->getWidth(), 40) << c.name;
        EXPECT_EQ(rig.label->getHeight(), 24) << c.name;
    }
}

TEST(CFloatingDisplayTest, MoveRedrawsBothPlaces) {
    LabelRig rig;
    rig.label->openWindow();
    EXPECT_NE(rig.frame.pixel(62, 80), kBackdrop);
    // move is relative: (60, 60) plus (-50, -40) is (10, 20), where the white frame corner now
    // shows while the old place shows the backdrop.
    rig.label->move(-50, -40);
    EXPECT_EQ(rig.label->getxpos(), 10);
    EXPECT_EQ(rig.label->getypos(), 20);
    EXPECT_EQ(rig.frame.pixel(62, 80), kBackdrop);
    EXPECT_EQ(rig.frame.pixel(10, 20), kWhiteCColor);
}

TEST(CFloatingDisplayTest, SizeToFitCentresOnTheOldLeftEdge) {
    struct Case {
        const char* text;
        int32_t width;
    };
    // Expected widths: 40 for three or zero characters, 60 for ten and 66 for eleven, with a
    // height of 13; the left edge becomes 60 - width / 2, e.g. 30 for width 60, and the top stays
    // 60.
    for (const Case& c : {Case{"abc", 40}, Case{"abcdefghij", 60}, Case{"", 40}, Case{"abcdefghijk", 66}}) {
        LabelRig rig;
        rig.label->setDisplayName(c.text);
        // Without a draw context the measured width is just the character count.
        EXPECT_EQ(rig.label->getMaxLineWidth(nullptr), int32_t(std::strlen(c.text)));
        EXPECT_TRUE(rig.label->sizeToFit());
        EXPECT_EQ(rig.label->getWidth(), c.width) << c.text;
        EXPECT_EQ(rig.label->getHeight(), 13) << c.text;
        EXPECT_EQ(rig.label->getxpos(), 60 - c.width / 2) << c.text;
        EXPECT_EQ(rig.label->getypos(), 60) << c.text;
    }
}

TEST(CFloatingDisplayTest, LongNameIsCutAndMeasured) {
    LabelRig rig;
    std::string longName(300, 'x');
    rig.label->setDisplayName(longName.c_str());
    EXPECT_EQ(std::string(rig.label->getLine(0)), longName.substr(0, 255));
    EXPECT_STREQ(rig.label->getLine(1), "");
    rig.label->setDisplayName(nullptr);
    EXPECT_STREQ(rig.label->getLine(0), "");
    // Measured with a context, the widest line is its drawn width.
    rig.label->setDisplayName("Resonance");
    rig.label->openWindow();
    rig.frame.image();
    // The context wraps the frame's surface after image() has drawn it, so the width is measured
    // in the label's small font.
    CDrawContext context(rig.frame.platform->getSurface());
    context.setFont(kNormalFontSmaller);
    int32_t measured = rig.label->getMaxLineWidth(&context);
    EXPECT_GT(measured, 9);
    EXPECT_EQ(rig.label->getLastTextWidth(), 0);  // the empty second line was drawn last
}

// The copy takes its own overlay reference (2 to 3) and gives it back on forget, and it keeps the
// name, selection, open state, pixmap value 24, alpha and line count.
TEST(CFloatingDisplayTest, CopyTakesItsOwnReferenceAndKeepsEveryField) {
    CBitmap* over = solid(4, 4, CColor(1, 2, 3));
    LabelRig rig(over);
    rig.label->setDisplayName("Env Mod");
    rig.label->setSelected(true);
    rig.label->openWindow();
    rig.label->nextPixmap();
    CBaseObject* copy = rig.label->newCopy();
    EXPECT_EQ(over->getNbReference(), 3);
    auto* l = dynamic_cast<CFloatingDisplay*>(copy);
    ASSERT_NE(l, nullptr);
    EXPECT_STREQ(l->getLine(0), "Env Mod");
    EXPECT_TRUE(l->isSelected());
    EXPECT_TRUE(l->isWindowOpened());
    EXPECT_FLOAT_EQ(l->getValue(), 24);
    EXPECT_EQ(l->getOverlay(), over);
    EXPECT_EQ(l->getAlpha(), 180);
    EXPECT_EQ(l->getLineCount(), 2);
    EXPECT_TRUE(l->isTypeOf("CFloatingDisplay"));
    EXPECT_TRUE(l->isTypeOf("CControl"));
    EXPECT_FALSE(l->isTypeOf("CAnimSprite"));
    copy->forget();
    EXPECT_EQ(over->getNbReference(), 2);
    rig.frame->removeAll(true);
    over->forget();
}
