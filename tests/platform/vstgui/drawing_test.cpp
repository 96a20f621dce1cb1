/*
 * Checks what reaches the pixels when views and draw contexts paint: film-strip frames, clipping
 * by view rectangles, containers and clip rects, alpha blending, stroke and fill geometry, text
 * placement and measuring, and PNG round trips. Some tests render through TestFrame and read its
 * pixels after idle. Others draw straight into a CBitmap through a CDrawContext and read back with
 * getPixel. In every test a pixel with alpha 0 counts as untouched.
 */
#include "guitest.h"

#include "testsupport.h"

TEST(DrawingTest, FilmStripKnobDrawsTheFrameOfItsValueInPlace) {
    TestFrame frame(60, 40);
    CBitmap* strip = makeStrip(10, 10, 3);
    // The test expects the strip's three 10 x 10 frames to be solid reds. Values 0, 0.5 and 1
    // select frames 0, 1 and 2, showing red 10, 20 and 30.
    auto* knob = new CAnimKnob(CRect(20, 15, 30, 25), nullptr, 0, 3, 10, strip);
    strip->forget();
    frame->addView(knob);
    struct Case { float value; uint8_t red; };
    for (const Case& c : {Case{0.f, 10}, Case{0.5f, 20}, Case{1.f, 30}}) {
        knob->setValue(c.value);
        frame->idle();
        EXPECT_EQ(frame.pixel(20, 15), CColor(c.red, 0, 0)) << c.value;
        EXPECT_EQ(frame.pixel(29, 24), CColor(c.red, 0, 0)) << c.value;
        // Nothing outside the knob's rectangle.
        for (auto p : {CPoint(19, 15), CPoint(30, 24), CPoint(20, 14), CPoint(29, 25)})
            EXPECT_EQ(frame.pixel(int(p.x), int(p.y)).alpha, 0) << c.value;
    }
}

TEST(DrawingTest, ChildDrawingIsClippedToItsRectangleAndContainer) {
    TestFrame frame(100, 100);
    // The painter fills far beyond itself and clears its own dirty flag. Its rectangle is relative
    // to the box: 40..80 becomes 50..90 in the frame and is cut to 50..60 by the box. So (55, 55)
    // is green, (49, 49) keeps the box's blue, and x or y of 60 shows nothing.
    struct Painter : CView {
        using CView::CView;
        void draw(CDrawContext* c) override {
            c->setFillColor(CColor(0, 200, 0));
            c->drawRect(CRect(-1000, -1000, 1000, 1000), kDrawFilled);  // far beyond itself
            setDirty(false);
        }
    };
    auto* box = new CViewContainer(CRect(10, 10, 60, 60));
    box->setBackgroundColor(CColor(0, 0, 200));
    box->addView(new Painter(CRect(40, 40, 80, 80)));  // sticks out of the box
    frame->addView(box);
    frame->idle();
    EXPECT_EQ(frame.pixel(55, 55), CColor(0, 200, 0));  // the painter, inside the box
    EXPECT_EQ(frame.pixel(49, 49), CColor(0, 0, 200));  // the box, left of the painter
    EXPECT_EQ(frame.pixel(60, 55).alpha, 0);            // right of the box
    EXPECT_EQ(frame.pixel(55, 60).alpha, 0);
    EXPECT_EQ(frame.pixel(9, 9).alpha, 0);
}

TEST(DrawingTest, HiddenViewsAndAlphaAndBackgroundBitmap) {
    TestFrame frame(40, 40);
    CBitmap* bg = makeStrip(40, 40, 1);
    // The outer container draws the one-frame strip, red 10, as its background, and the blue top
    // container covers its upper-left 20 x 20.
    auto* box = new CViewContainer(CRect(0, 0, 40, 40), frame.get(), bg);
    bg->forget();
    auto* top = new CViewContainer(CRect(0, 0, 20, 20));
    top->setBackgroundColor(CColor(0, 0, 255));
    box->addView(top);
    frame->addView(box);
    EXPECT_EQ(frame.pixel(30, 30), CColor(10, 0, 0));
    EXPECT_EQ(frame.pixel(5, 5), CColor(0, 0, 255));
    top->setAlphaValue(0.5f);
    frame->idle();
    // At alpha 0.5, blue 255 over red 10 blends to about blue 128 and red 5.
    CColor half = frame.pixel(5, 5);
    EXPECT_NEAR(half.blue, 128, 2);
    EXPECT_NEAR(half.red, 5, 2);
    top->setVisible(false);
    EXPECT_EQ(frame.pixel(5, 5), CColor(10, 0, 0));
}

TEST(DrawingTest, ShapesLinesAndClipping) {
    CBitmap target(40, 40);
    CDrawContext ctx(target.getSurface());
    ctx.setFrameColor(CColor(255, 0, 0));
    ctx.setLineWidth(1);
    ctx.drawLine(CPoint(0, 5), CPoint(39, 5));
    EXPECT_EQ(target.getPixel(20, 5), CColor(255, 0, 0));
    EXPECT_EQ(target.getPixel(20, 4).alpha, 0);
    EXPECT_EQ(target.getPixel(20, 6).alpha, 0);
    // A stroked rectangle lies inside its bounds, a filled one covers them.
    ctx.setFrameColor(CColor(0, 255, 0));
    // A 1 px stroke of (10, 10)-(20, 20) inks 10..19 on each side, so the centre and the pixel at
    // (20, 20) stay empty.
    ctx.drawRect(CRect(10, 10, 20, 20), kDrawStroked);
    EXPECT_EQ(target.getPixel(10, 10), CColor(0, 255, 0));
    EXPECT_EQ(target.getPixel(19, 19), CColor(0, 255, 0));
    EXPECT_EQ(target.getPixel(15, 15).alpha, 0);
    EXPECT_EQ(target.getPixel(20, 20).alpha, 0);
    ctx.setLineWidth(3);
    ctx.setDrawMode(kAntiAliasing);
    // A 3 px anti-aliased line at y 30 fully covers the rows just above and below it.
    ctx.drawLine(CPoint(0, 30), CPoint(39, 30));
    EXPECT_EQ(target.getPixel(20, 29).green, 255);
    EXPECT_EQ(target.getPixel(20, 31).green, 255);
    // Ellipses fill their rectangle's centre, not its corners.
    ctx.setFillColor(CColor(0, 0, 255));
    ctx.drawEllipse(CRect(22, 10, 38, 26), kDrawFilled);
    EXPECT_EQ(target.getPixel(30, 18), CColor(0, 0, 255));
    EXPECT_EQ(target.getPixel(22, 10).alpha, 0);
    // The clip keeps drawing inside it; the offset moves both.
    ctx.setOffset(CPoint(1, 1));
    ctx.setClipRect(CRect(0, 0, 5, 5));
    CRect clip;
    EXPECT_EQ(ctx.getClipRect(clip), CRect(0, 0, 5, 5));
    ctx.setFillColor(CColor(9, 9, 9));
    ctx.drawRect(CRect(-10, -10, 100, 100), kDrawFilled);
    EXPECT_EQ(target.getPixel(1, 1), CColor(9, 9, 9));
    EXPECT_EQ(target.getPixel(5, 5), CColor(9, 9, 9));
    EXPECT_EQ(target.getPixel(0, 0).alpha, 0);
    EXPECT_EQ(target.getPixel(6, 6).alpha, 0);
}

TEST(DrawingTest, TextDrawsInsideItsBoxAndMeasures) {
    CBitmap target(120, 30);
    CDrawContext ctx(target.getSurface());
    CFontDesc verdana("Verdana", 12);
    EXPECT_FALSE(verdana.getPlatformFamily().empty());
    ctx.setFont(&verdana);
    CCoord wide = ctx.getStringWidth("WWWW");
    CCoord narrow = ctx.getStringWidth("iiii");
    EXPECT_GT(wide, narrow);
    EXPECT_GT(narrow, 0);
    EXPECT_EQ(ctx.getStringWidth(""), 0);
    EXPECT_NEAR(ctx.getStringWidth("ab"), ctx.getStringWidth("a") + ctx.getStringWidth("b"), 1.0);
    // Bigger fonts measure wider.
    ctx.setFont(&verdana, 24);
    EXPECT_GT(ctx.getStringWidth("WWWW"), wide * 1.5);
    ctx.setFont(&verdana);

    ctx.setFontColor(CColor(255, 255, 255));
    CRect box(10, 5, 110, 25);
    ctx.drawString("Hello", box, kLeftText);
    int inked = 0, outside = 0, right = 0;
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 120; x++) {
            if (target.getPixel(x, y).alpha == 0) continue;
            inked++;
            if (!box.pointInside(CPoint(x, y))) outside++;
            if (x > 10 + wide + 10) right++;
        }
    EXPECT_GT(inked, 20);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(right, 0);  // left-aligned text stays near the left
    // Right alignment moves the ink to the right end.
    CBitmap t2(120, 30);
    CDrawContext c2(t2.getSurface());
    c2.setFont(&verdana);
    c2.setFontColor(CColor(255, 255, 255));
    c2.drawString("Hello", box, kRightText);
    int leftInk = 0;
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 60; x++) leftInk += t2.getPixel(x, y).alpha != 0;
    EXPECT_EQ(leftInk, 0);
}

TEST(DrawingTest, OffscreenFrameSavesItsImage) {
    // The image is saved into a temporary folder, then loaded back to compare its width and its
    // last pixel's colour.
    TempDataFolder tmp;
    TestFrame frame(30, 20);
    auto* box = new CViewContainer(CRect(0, 0, 30, 20));
    box->setBackgroundColor(CColor(1, 2, 3));
    frame->addView(box);
    std::string path = tmp.file("frame.png");
    ASSERT_TRUE(frame.image()->savePNG(path.c_str()));
    CBitmap back(path.c_str());
    EXPECT_EQ(back.getWidth(), 30);
    EXPECT_EQ(back.getPixel(29, 19), CColor(1, 2, 3));
}

TEST(CBitmapPixelAccessTest, ReadsWritesAndRefusesOutside) {
    CBitmap* b = new CBitmap(3, 2);
    CBitmapPixelAccess* a = CBitmapPixelAccess::create(b);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->setPosition(2, 1));
    a->setColor(CColor(7, 8, 9));
    CColor c;
    a->getColor(c);
    EXPECT_EQ(c, CColor(7, 8, 9));
    // Position 3 is one past the last column of a 3-wide bitmap, and the refused call leaves x at
    // 2.
    EXPECT_FALSE(a->setPosition(3, 0));
    EXPECT_EQ(a->getX(), 2u);
    b->forget();  // the access keeps the bitmap alive
    a->getColor(c);
    EXPECT_EQ(c, CColor(7, 8, 9));
    a->forget();
    // create returns null for a bitmap loaded from a path that does not exist.
    CBitmap empty("/no/such.png");
    EXPECT_EQ(CBitmapPixelAccess::create(&empty), nullptr);
}

TEST(DrawingTest, LabelsDrawBackTextAndFrameUnlessTransparent) {
    TestFrame frame(100, 40);
    auto* solid = new CTextLabel(CRect(0, 0, 100, 20), "MMMM");
    solid->setBackColor(CColor(40, 40, 40));
    solid->setFrameColor(CColor(60, 60, 60));
    solid->setFontColor(CColor(255, 255, 255));
    auto* clear = new CTextLabel(CRect(0, 20, 100, 40), "");
    clear->setBackColor(kTransparentCColor);
    clear->setFrameColor(kTransparentCColor);
    frame->addView(solid);
    frame->addView(clear);
    // The 60 grey frame is on the outermost pixel and the 40 grey back just inside it. The
    // transparent, empty label paints nothing.
    EXPECT_EQ(frame.pixel(0, 0), CColor(60, 60, 60));   // frame
    EXPECT_EQ(frame.pixel(2, 2), CColor(40, 40, 40));   // back
    EXPECT_EQ(frame.pixel(50, 30).alpha, 0);            // nothing at all
    int white = 0;
    // x 30..70 is the middle of the 100 px label, so more than 10 bright pixels there show white
    // text drawn over the back.
    for (int x = 30; x < 70; x++)
        for (int y = 4; y < 16; y++) white += frame.pixel(x, y).red > 200;
    EXPECT_GT(white, 10);  // the centred text
}
