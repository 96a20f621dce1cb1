// The Core Graphics subset, judged by the pixels cairo leaves.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>

#include "cgcontext.h"

using namespace carbon;

namespace {

struct Surface {
    Surface(int w, int h) : s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)), cr(cairo_create(s))
    {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    }
    ~Surface()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(s);
    }
    // 0xAARRGGBB
    uint32_t at(int x, int y)
    {
        // Flushing pushes any pending drawing into the image memory before its bytes are read
        // directly.
        cairo_surface_flush(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        uint32_t v;
        // Cairo keeps ARGB32 pixels as native 32-bit words, so copying four bytes at row y times
        // stride plus 4x yields 0xAARRGGBB.
        std::memcpy(&v, data + y * cairo_image_surface_get_stride(s) + 4 * x, 4);
        return v;
    }
    bool inked(int x, int y) { return (at(x, y) & 0xff) < 128; }  // blue channel darkened
    cairo_surface_t* s;
    cairo_t* cr;
};

// Rows holding ink, and the row with the most ink.
struct Ink {
    // Minus one in each field means no inked row was found.
    int top = -1, bottom = -1, widestRow = -1;
};

Ink inkOf(Surface& s, int w, int h)
{
    Ink ink;
    int widest = 0;
    for (int y = 0; y < h; y++) {
        int n = 0;
        for (int x = 0; x < w; x++) n += s.inked(x, y);
        if (!n) continue;
        if (ink.top < 0) ink.top = y;
        ink.bottom = y;
        // Only a strictly wider row replaces the record, so ties keep the upper row.
        if (n > widest) widest = n, ink.widestRow = y;
    }
    return ink;
}

}  // namespace

TEST(CGContext, PathsStrokeInTheViewsCoordinatesInsideItsClip)
{
    Surface s(100, 100);
    {
        // The view sits at (20, 30) and is 50 by 40, so view point (5, 10.5) lands at surface (25,
        // 40.5), and anything past x 70 is clipped.
        CGContext cg(s.cr, 20, 30, 50, 40);
        EXPECT_DOUBLE_EQ(cg.getBounds().width, 50);
        cg.setRGBStrokeColor(1, 0, 0, 1);
        cg.beginPath();
        cg.moveToPoint(0, 10.5);
        cg.addLineToPoint(200, 10.5);
        cg.strokePath();
        cg.setRGBFillColor(0, 0, 1, 0.5);
        // This covers surface x 20 to 30 and y 50 to 60; half-opaque blue over white leaves blue
        // at 255 and red near 127.
        cg.fillRect({0, 20, 10, 10});
    }
    EXPECT_EQ(s.at(25, 40), 0xffff0000u);  // (5, 10.5) of the view
    EXPECT_EQ(s.at(69, 40), 0xffff0000u);
    EXPECT_EQ(s.at(75, 40), 0xffffffffu);  // clipped
    const uint32_t half = s.at(25, 55);    // half-opaque blue over white
    EXPECT_NEAR(int(half >> 16 & 0xff), 127, 2);
    EXPECT_EQ(half & 0xff, 0xffu);
    // The context put cairo's state back.
    double x = 1, y = 1;
    // An identity mapping here shows the context restored the transform it had applied.
    cairo_user_to_device(s.cr, &x, &y);
    EXPECT_DOUBLE_EQ(x, 1);
    EXPECT_DOUBLE_EQ(y, 1);
}

TEST(CGContext, TextIsUprightOnlyWithTheFlippedTextMatrix)
{
    struct Case {
        CGAffineTransform matrix;
        bool upright;
    } cases[] = {{{1, 0, 0, -1, 0, 0}, true}, {{1, 0, 0, 1, 0, 0}, false}};
    for (const Case& c : cases) {
        Surface s(80, 80);
        {
            CGContext cg(s.cr, 0, 0, 80, 80);
            cg.selectFont("Arial", 36);
            cg.setTextDrawingMode(kCGTextFillStroke);
            cg.setRGBFillColor(0, 0, 0, 1);
            cg.setRGBStrokeColor(0, 0, 0, 1);
            cg.setTextMatrix(c.matrix);
            cg.showTextAtPoint(20, 40, "T", 1);
        }
        const Ink ink = inkOf(s, 80, 80);
        ASSERT_GE(ink.top, 0) << "nothing drawn";
        if (c.upright) {
            // The glyph's baseline is at y 40, so a bottom of 41 allows one row below it.
            EXPECT_LE(ink.bottom, 41) << "an upright glyph stands on its baseline";
            EXPECT_LT(ink.widestRow, ink.top + 6) << "the bar of the T is at its top";
        } else {
            EXPECT_GE(ink.top, 39) << "an unflipped glyph hangs below the baseline";
            EXPECT_GT(ink.widestRow, ink.bottom - 6) << "the bar of the T is at its bottom";
        }
    }
}

TEST(CGContext, InvisibleAndEmptyTextDrawNothing)
{
    Surface s(40, 40);
    {
        CGContext cg(s.cr, 0, 0, 40, 40);
        cg.setTextMatrix({1, 0, 0, -1, 0, 0});
        cg.setTextDrawingMode(kCGTextInvisible);
        cg.showTextAtPoint(5, 30, "W", 1);
        cg.setTextDrawingMode(kCGTextFill);
        cg.showTextAtPoint(5, 30, "", 0);
        // A null string with a nonzero count must also draw nothing.
        cg.showTextAtPoint(5, 30, nullptr, 3);
    }
    EXPECT_EQ(inkOf(s, 40, 40).top, -1);
}
