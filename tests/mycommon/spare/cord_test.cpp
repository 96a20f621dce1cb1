// The patch cord: its spring, its points, the bounds its view follows, the
// strands' order across the tube, and the integer line it draws in software.
#include "guitest.h"
#include "mycontext.h"
#include "sparecord.h"

#include <climits>
#include <cmath>
#include <memory>

namespace {

// Exercises the patch cord through its public calls. The tests check where the curve rests and how
// its control point swings back there. They check how many points the cord keeps, how its view
// size tracks the bounds only while the window is open, and which palette shades lie beside the
// centre line on each drawing path. They also check how the integer line routine covers pixels and
// handles extreme or null arguments. The local helper builds a cord on a 10 by 10 rect and sets
// its two ends.
std::unique_ptr<CPatchCord> cord(CPoint a, CPoint b) {
    std::unique_ptr<CPatchCord> c(new CPatchCord(CRect(0, 0, 10, 10), nullptr, 9, nullptr, nullptr));
    c->setEnds(a, b);
    return c;
}

TEST(PatchCord, RestsBelowTheMiddleOfItsEnds) {
    auto c = cord(CPoint(0, 0), CPoint(100, 0));
    // A cord fresh from setEnds reports 15 points; the first UpdateCord rebuilds the list to 17
    // for these ends at the default length factor.
    EXPECT_EQ(c->getPointCount(), 15);
    c->UpdateCord(false);
    EXPECT_EQ(c->getControlPoint(), CPoint(55, 200));
    EXPECT_EQ(c->getPointCount(), 17);
    // UpdateCord(false) places the control point at rest directly and leaves the cord still.
    EXPECT_FALSE(c->isMoving());
    // Point 8 is the middle of 17, and its expected place is a quarter of each end plus half the
    // control point: x = 0.5 × 55 + 0.25 × 100 = 52.5 and y = 0.5 × 200 = 100, so the curve sags
    // only halfway to the control point.
    EXPECT_NEAR(c->getPoint(8).x, 52.5, 1e-4);
    EXPECT_NEAR(c->getPoint(8).y, 100, 1e-4);
    // The ends are kept exactly, and y peaks at 100, so the points span 0 to 100 on both axes,
    // which the margin turns into -20 to 120.
    EXPECT_EQ(c->getPoint(0), CPoint(0, 0));
    EXPECT_EQ(c->getPoint(16), CPoint(100, 0));
    // The bounds hold every point, 20 pixels to spare.
    EXPECT_EQ(c->getBounds(), CRect(-20, -20, 120, 120));
}

TEST(PatchCord, SwingsLikeADampedSpringAndSettles) {
    auto c = cord(CPoint(0, 0), CPoint(100, 0));
    // The control point starts 200 short of its rest at y 200, so the spring pulls it toward the
    // rest.
    c->setControlPoint(CPoint(55, 0));
    c->UpdateCord(true);
    EXPECT_NEAR(c->getControlSpeed().y, 12, 1e-5);  // 200 * 0.06
    // The position moves by the new speed times the same 0.06: 12 × 0.06 = 0.72.
    EXPECT_NEAR(c->getControlPoint().y, 0.72, 1e-5);
    EXPECT_EQ(c->getControlSpeed().x, 0);
    EXPECT_TRUE(c->isMoving());
    int steps = 1;
    double lowest = 0;
    // The 5000 cap stops a cord that never settles from hanging the test; the checks below want
    // fewer than 2000 steps.
    while (c->isMoving() && steps < 5000) {
        c->UpdateCord(true);
        lowest = std::max(lowest, double(c->getControlPoint().y));
        steps++;
    }
    EXPECT_FALSE(c->isMoving());
    EXPECT_EQ(c->getControlPoint(), CPoint(55, 200));
    EXPECT_GT(lowest, 200);  // it overshoots before settling
    EXPECT_LT(steps, 2000);
}

TEST(PatchCord, KeepsBetweenTwoAndTwentyPoints) {
    struct Case {
        float factor;
        int points;
    } cases[] = {{1.f, 17}, {2.f, 20}, {1.1f, 18}, {0.1f, 2}, {0.f, 2}, {-3.f, 2}, {NAN, 2}, {INFINITY, 20}};
    // Each case checks that the count stays between 2 and 20. A factor of 1 gives 17 and 1.1 gives
    // 18, while 2 and infinity stop at 20. A factor of 0.1, zero, a negative factor and NaN all
    // fall to 2.
    for (const Case& k : cases) {
        auto c = cord(CPoint(10, 10), CPoint(50, 30));
        c->setLengthFactor(k.factor);
        c->UpdateCord(false);
        EXPECT_EQ(c->getPointCount(), k.points) << k.factor;
        EXPECT_EQ(c->getPoint(0), CPoint(10, 10));
        EXPECT_EQ(c->getPoint(k.points - 1), CPoint(50, 30));
        // A physics step on the clamped counts, NaN factor included, must not leave NaN in the
        // points.
        c->updatePhysics(true);
        EXPECT_FALSE(std::isnan(c->getPoint(1).x));
    }
}

TEST(PatchCord, ViewFollowsTheCurveWhileOpen) {
    TestFrame frame(400, 400);
    auto* c = new CPatchCord(CRect(0, 0, 10, 10), nullptr, 1, nullptr, frame.get());
    frame->addView(c);
    c->setEnds(CPoint(100, 50), CPoint(300, 70));
    c->UpdateCord(false);
    EXPECT_EQ(c->getViewSize(), CRect(0, 0, 10, 10));  // closed: the view stays
    c->openWindow();
    EXPECT_TRUE(c->isWindowOpened());
    c->UpdateCord(false);
    // Once the window is open, UpdateCord makes the view size equal the bounds.
    EXPECT_EQ(c->getViewSize(), c->getBounds());
    // The start at x 100 less the 20-pixel margin gives 80.
    EXPECT_EQ(c->getxpos(), 80);
    const CRect before = c->getBounds();
    frame.image();  // drawing remembers the bounds
    c->move(30, -10);
    c->UpdateCord(false);
    c->updatePhysics(false);
    // After a drawn frame, moving the cord grows the view to the union of the bounds remembered at
    // drawing and the new bounds.
    EXPECT_EQ(c->getViewSize(), UnionRect(before, c->getBounds()));
    // move(30, -10) shifted the ends to (130, 40) and (330, 60). moveTo(100, 50) puts the start
    // there and shifts the end by the same (-30, +10), back to (300, 70).
    c->moveTo(100, 50);
    EXPECT_EQ(c->getStart(), CPoint(100, 50));
    EXPECT_EQ(c->getEnd(), CPoint(300, 70));
    c->closeWindow();
    EXPECT_FALSE(c->isWindowOpened());
    EXPECT_TRUE(c->isTypeOf("CPatchCord"));
    // The copy is owned here by the unique_ptr and keeps the same bounds.
    std::unique_ptr<CPatchCord> copy(static_cast<CPatchCord*>(c->newCopy()));
    EXPECT_EQ(copy->getBounds(), c->getBounds());
}

TEST(PatchCord, PaletteAndUnion) {
    auto c = cord(CPoint(), CPoint());
    CColor p[8];
    c->palette(p);
    EXPECT_EQ(p[2], CColor(250, 125, 75));
    EXPECT_EQ(p[7], CColor(30, 15, 9));
    // With components 0, 1 and 2, shade 2 becomes (0, 250, 250): the component of 2 reads back no
    // higher than the component of 1.
    c->setColor(0.f, 1.f, 2.f, 1.f);
    c->palette(p);
    EXPECT_EQ(p[2], CColor(0, 250, 250));
    // The union takes the smaller left and top and the larger right and bottom.
    EXPECT_EQ(UnionRect(CRect(10, 10, 20, 20), CRect(15, 5, 30, 12)), CRect(10, 5, 30, 20));
}

TEST(PatchCord, HighlightKeepsItsSideWhicheverWayItPoints) {
    for (bool rightward : {true, false}) {
        TestFrame frame(200, 100);
        frame->setBackgroundColor(CColor(0, 0, 0));
        auto* c = new CPatchCord(CRect(0, 0, 10, 10), nullptr, 1, nullptr, frame.get());
        frame->addView(c);
        c->setSag(0);  // a straight cord along y = 50
        // The ends swap between runs, so the cord points right and then left, yet the expected
        // shades stay the same.
        c->setEnds(rightward ? CPoint(20, 50) : CPoint(180, 50), rightward ? CPoint(180, 50) : CPoint(20, 50));
        c->openWindow();
        c->UpdateCord(false);
        frame->invalid();
        // Mid-segment, away from the round joins: the highlight one pixel
        // above the centre line, darker shades further out.
        EXPECT_EQ(frame.pixel(95, 49), CColor(250, 125, 75)) << rightward;
        EXPECT_EQ(frame.pixel(95, 48), CColor(150, 75, 45)) << rightward;
        EXPECT_EQ(frame.pixel(95, 50), CColor(130, 65, 39)) << rightward;
        // Ten rows below the line is outside the tube, so the black background shows.
        EXPECT_EQ(frame.pixel(95, 60), CColor(0, 0, 0));
    }
}

TEST(PatchCord, OlderToolkitDrawsEachStrandAsOneRoundCappedPolyline) {
    struct Recorder : CMyDrawContext {
        using CMyDrawContext::CMyDrawContext;
        void drawLines(const CPoint* points, int count) override {
            // For each call, this records the point count and whether caps and joins were both
            // round.
            calls.push_back({count, getLineCap() == kLineCapRound && getLineJoin() == kLineJoinRound});
            CMyDrawContext::drawLines(points, count);
        }
        std::vector<std::pair<int, bool>> calls;  // points, round caps and joins
    };
    for (bool older : {false, true}) {
        TestFrame frame(200, 100);
        frame->setBackgroundColor(CColor(0, 0, 0));
        // A frame that polls the mouse stands for the older toolkit here.
        frame->setPollingMouse(older);
        auto* c = new CPatchCord(CRect(0, 0, 10, 10), nullptr, 1, nullptr, frame.get());
        frame->addView(c);
        c->setSag(0);
        c->setEnds(CPoint(20, 50), CPoint(180, 50));
        c->openWindow();
        c->UpdateCord(false);
        Recorder context(frame.platform->getSurface());
        c->draw(&context);
        if (older) {
            // One call per strand: seven polylines of all 17 points, each with round caps and
            // joins.
            EXPECT_EQ(context.calls, (std::vector<std::pair<int, bool>>(7, {17, true})));
        } else {
            EXPECT_TRUE(context.calls.empty()) << "the newer toolkit's cord draws segment by segment";
        }
        // Whichever path ran, draw leaves the context's line cap at butt.
        EXPECT_EQ(context.getLineCap(), kLineCapButt);
        // Either way the same tube: the highlight beside the centre line.
        frame->invalid();
        EXPECT_EQ(frame.pixel(95, 49), CColor(250, 125, 75)) << older;
        EXPECT_EQ(frame.pixel(95, 48), CColor(150, 75, 45)) << older;
        EXPECT_EQ(frame.pixel(95, 60), CColor(0, 0, 0)) << older;
    }
}

TEST(PatchCord, SoftwareTubeDrawsInThePalette) {
    TestFrame frame(200, 100);
    frame->setBackgroundColor(CColor(0, 0, 0));
    frame.image();
    auto* c = new CPatchCord(CRect(0, 0, 10, 10), nullptr, 1, nullptr, frame.get());
    frame->addView(c);
    c->setSag(0);
    c->setEnds(CPoint(20, 50), CPoint(180, 50));
    c->openWindow();
    c->UpdateCord(false);
    CDrawContext ctx(frame.platform->getSurface());
    c->drawAntiAliased(&ctx);
    // Each strand three pixels thick, later strands over earlier ones.
    EXPECT_EQ(frame.platform->getBitmap()->getPixel(95, 47), CColor(100, 50, 30));
    // At y 49 the software tube shows (150, 75, 45), where the vector path shows (250, 125, 75).
    EXPECT_EQ(frame.platform->getBitmap()->getPixel(95, 49), CColor(150, 75, 45));
    EXPECT_EQ(frame.platform->getBitmap()->getPixel(95, 60), CColor(0, 0, 0));
    c->drawUsingBitmap(&ctx);
    // The only requirement is that the bitmap path changes the pixel at (190, 10), 40 rows above
    // the line, from black.
    EXPECT_NE(frame.platform->getBitmap()->getPixel(190, 10), CColor(0, 0, 0));
}

TEST(CordLine, ThreePixelsAcrossEveryStep) {
    CBitmap* bitmap = new CBitmap(8, 8);
    CBitmapPixelAccess* access = CBitmapPixelAccess::create(bitmap);
    // The line runs 4 in x but 2 in y, so it steps along x and paints three rows per column,
    // centred on 1 + x / 2. For example, x = 3 covers rows 1 to 3. Nothing is painted past x = 4,
    // and untouched pixels stay fully transparent.
    antialiasedLine(access, 0, 1, 4, 3, 255, 0, 0);
    for (int x = 0; x < 8; x++)
        for (int y = 0; y < 8; y++) {
            const int yi = 1 + x / 2;
            const bool on = x <= 4 && y >= yi - 1 && y <= yi + 1;
            EXPECT_EQ(bitmap->getPixel(x, y), on ? CColor(255, 0, 0) : CColor(0, 0, 0, 0)) << x << "," << y;
        }
    CBitmap* diagonal = new CBitmap(8, 8);
    CBitmapPixelAccess* d = CBitmapPixelAccess::create(diagonal);
    // With both spans equal to 2, row y is painted from x = 1 + y to 3 + y.
    antialiasedLine(d, 2, 0, 4, 2, 0, 255, 0);  // steps along y: three across x
    for (int y = 0; y <= 2; y++)
        for (int x = 0; x < 8; x++)
            EXPECT_EQ(diagonal->getPixel(x, y).green, (x >= 1 + y && x <= 3 + y) ? 255 : 0) << x << "," << y;
    // Coordinates from the ends of int are clamped and computed in 64 bits.
    CBitmap* far = new CBitmap(8, 8);
    CBitmapPixelAccess* f = CBitmapPixelAccess::create(far);
    // Row 4 away from the diagonal gets only this line, so reading 255 for the asked 300 shows
    // that blue is held at 255.
    antialiasedLine(f, INT_MIN, 4, INT_MAX, 4, 0, 0, 300);
    antialiasedLine(f, 3, INT_MIN, 3, INT_MAX, 0, 0, 255);
    antialiasedLine(f, INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, 255);
    for (int x = 0; x < 8; x++) EXPECT_EQ(far->getPixel(x, 4), CColor(0, 0, 255));
    for (int y = 0; y < 8; y++) EXPECT_EQ(far->getPixel(3, y), CColor(0, 0, 255));
    // The only requirement is that a null pixel access does not bring the call down.
    antialiasedLine(nullptr, 0, 0, 5, 5, 1, 1, 1);
    // Each object made here is released with forget, accesses before their bitmaps.
    for (CBaseObject* o : std::initializer_list<CBaseObject*>{access, d, f, bitmap, diagonal, far}) o->forget();
}

}  // namespace
