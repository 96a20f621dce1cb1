// The pixel bridge of the draw context: pixel words in and out of a rectangle
// that respects the offset, the clip and the surface, with an exact round trip
// through cairo's premultiplied pixels; and beginDraw/endDraw.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <vector>

#include "cdrawcontext.h"
#include "cpixelword.h"

namespace {

TEST(PixelBridge, WordsRoundTripEveryPremultipliedPixel) {
    for (uint32_t a = 0; a < 256; a++)
        for (uint32_t c = 0; c <= a; c++) {
            const uint32_t p = (a << 24) | (c << 16) | ((a - c) << 8) | (c / 2);
            ASSERT_EQ(cairoFromPixelWord(pixelWordFromCairo(p)), a ? p : 0u) << a << " " << c;
        }
    EXPECT_EQ(pixelWordFromCairo(0xFF102030), 0x102030FFu);
    EXPECT_EQ(pixelWordFromCairo(0x80400000), 0x80000080u);
    EXPECT_EQ(cairoFromPixelWord(0x10203000), 0u);  // alpha 0 holds no colour
}

TEST(PixelBridge, ReadsAndWritesInsideOffsetClipAndSurface) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10, 8);
    CDrawContext ctx(s);
    ctx.setOffset(CPoint(3, 2));
    ctx.setClipRect(CRect(-1, 0, 4, 3));  // surface x 2..6, y 2..4
    std::vector<uint32_t> words(6 * 8, 0x112233FF);
    // A 6 x 8 rectangle at (-2, -1): surface x 1..6, y 1..8.
    EXPECT_EQ(ctx.writePixels(-2, -1, 6, 8, words.data(), 6), 5 * 3);
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 10; x++) {
            uint32_t p;
            std::memcpy(&p, data + y * stride + x * 4, 4);
            EXPECT_EQ(p, (x >= 2 && x <= 6 && y >= 2 && y <= 4) ? 0xFF112233u : 0u) << x << "," << y;
        }
    std::vector<uint32_t> back(6 * 8, 7);
    ctx.resetClipRect();
    EXPECT_EQ(ctx.readPixels(-2, -1, 6, 8, back.data(), 6), 6 * 7);  // the last row is below the surface
    EXPECT_EQ(back[0], 0u);                 // surface (1, 1): transparent
    EXPECT_EQ(back[2 * 6 + 1], 0x112233FFu);  // surface (2, 3)
    EXPECT_EQ(back[7 * 6 + 0], 7u);           // outside the surface: left as it was
    EXPECT_EQ(ctx.readPixels(20, 20, 4, 4, back.data(), 4), 0);
    EXPECT_EQ(ctx.readPixels(0, 0, 4, 4, back.data(), 3), 0);  // a stride shorter than a row
    cairo_surface_destroy(s);
}

TEST(DrawContext, EndDrawPutsBackWhatBeginDrawFound) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 20);
    CDrawContext ctx(s);
    ctx.setOffset(CPoint(2, 3));
    ctx.setClipRect(CRect(0, 0, 5, 5));
    ctx.setLineWidth(1);
    ctx.setFrameColor(kRedCColor);
    ctx.beginDraw();
    ctx.setLineWidth(4);
    ctx.setFrameColor(kBlueCColor);
    ctx.setDrawMode(kAntiAliasing);
    ctx.setOffset(CPoint(0, 0));
    ctx.setClipRect(CRect(0, 0, 20, 20));
    ctx.endDraw();
    CRect clip;
    EXPECT_EQ(ctx.getLineWidth(), 1);
    EXPECT_EQ(ctx.getFrameColor(), kRedCColor);
    EXPECT_EQ(ctx.getDrawMode(), kAliasing);
    EXPECT_EQ(ctx.getOffset(), CPoint(2, 3));
    EXPECT_EQ(ctx.getClipRect(clip), CRect(0, 0, 5, 5));
    ctx.endDraw();  // unpaired: nothing to put back
    EXPECT_EQ(ctx.getLineWidth(), 1);
    cairo_surface_destroy(s);
}

}  // namespace
