// The software renderer: exact pixel words for each drawing operation, and
// its round trip through a draw context's pixels.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <cstring>
#include <random>

#include "cdrawcontext.h"
#include "image.h"
#include "mycontext.h"

namespace {

constexpr uint32_t W(uint32_t r, uint32_t g, uint32_t b) { return (r << 24) | (g << 16) | (b << 8) | 0xFF; }
uint32_t px(const myContext& c, int x, int y) { return uint32_t(c.getPixel(x, y)); }

// A renderer for a rectangle at (left, top) whose buffer is one colour.
myContext filledContext(int left, int top, int w, int h, uint32_t colour) {
    myContext c(nullptr, CRect(left, top, left + w, top + h));
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) c.setPixel(x, y, int(colour));
    return c;
}

TEST(MyContext, ProductTable) {
    myContext c(nullptr, CRect(0, 0, 1, 1));
    ASSERT_TRUE(myContext::multable_initialized);
    EXPECT_EQ(myContext::multable[255 * 256 + 255], 254);
    EXPECT_EQ(myContext::multable[128 * 256 + 128], 64);
    for (int i = 0; i < 256; i++)
        for (int j = 0; j < 256; j++) ASSERT_EQ(myContext::multable[j * 256 + i], (i * j) >> 8);
}

TEST(MyContext, PixelsStayInsideTheBuffer) {
    myContext c(nullptr, CRect(10.7, 20.2, 14.9, 23.5));  // truncated to 4 x 3 at (10, 20)
    EXPECT_EQ(c.getWidth(), 4);
    EXPECT_EQ(c.getHeight(), 3);
    EXPECT_EQ(c.getLeft(), 10);
    EXPECT_EQ(c.getTop(), 20);
    c.setPixel(3, 2, 0x12345678);
    c.setPixel(4, 0, 1);
    c.setPixel(-1, 0, 1);
    EXPECT_EQ(px(c, 3, 2), 0x12345678u);
    EXPECT_EQ(c.getPixel(4, 0), 0);
    EXPECT_EQ(c.getPixel(0, -1), 0);
    myContext empty(nullptr, CRect(5, 5, 2, 2));
    EXPECT_EQ(empty.getWidth(), 0);
    empty.setPixel(0, 0, 1);
    EXPECT_EQ(empty.getPixel(0, 0), 0);
}

TEST(MyContext, DrawBitsBlendsThroughTheMask) {
    // 2 x 1 picture at frame (11, 21): buffer (1, 1) and (2, 1).
    const uint8_t rgb[] = {255, 128, 0, 10, 20, 30};
    const uint8_t opaque[] = {255, 255, 255, 0, 0, 0};
    const uint8_t half[] = {128, 128, 128, 128, 128, 128};
    myContext c = filledContext(10, 20, 4, 3, W(200, 100, 50));
    c.drawBits(CRect(11, 21, 13, 22), rgb, 2, 1, nullptr);
    EXPECT_EQ(px(c, 1, 1), W(254, 127, 0));
    EXPECT_EQ(px(c, 2, 1), W(9, 19, 29));
    EXPECT_EQ(px(c, 0, 1), W(200, 100, 50));
    c.drawBits(CRect(11, 21, 13, 22), rgb, 2, 1, opaque);
    EXPECT_EQ(px(c, 1, 1), W(254, 127, 0));
    EXPECT_EQ(px(c, 2, 1), W(9 * 255 >> 8, 19 * 255 >> 8, 29 * 255 >> 8));  // mask 0: old * 255 >> 8
    c.drawBits(CRect(11, 21, 13, 22), rgb, 2, 1, half);
    EXPECT_EQ(px(c, 1, 1), W((254 * 127 + 255 * 128) >> 8, (127 * 127 + 128 * 128) >> 8, 0));
    // Parts outside the buffer are skipped.
    myContext d = filledContext(10, 20, 4, 3, W(1, 2, 3));
    d.drawBits(CRect(13, 22, 15, 23), rgb, 2, 1, nullptr);
    d.drawBits(CRect(8, 19, 10, 20), rgb, 2, 1, nullptr);
    EXPECT_EQ(px(d, 3, 2), W(254, 127, 0));
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 4; x++) {
            if (x != 3 || y != 2) {
                EXPECT_EQ(px(d, x, y), W(1, 2, 3));
            }
        }

    // The socket picture lands through its mask: corners keep the backdrop.
    myContext s = filledContext(0, 0, 15, 15, W(0, 0, 255));
    s.drawBits(CRect(0, 0, 15, 15), socket15x15, 15, 15, socket15x15alpha);
    EXPECT_EQ(px(s, 0, 0), W(0, 0, 254));
    EXPECT_NE(px(s, 7, 7), W(0, 0, 254));
    EXPECT_EQ(socket15x15alpha[3 * (7 * 15 + 7)], 255);
}

TEST(MyContext, DrawBits32ReplacesOnePixelInward) {
    const uint8_t data[] = {255, 0, 128, 99, 10, 20, 30, 0};
    myContext c = filledContext(50, 50, 4, 3, W(7, 7, 7));
    c.drawBits32(CRect(0, 0, 2, 1), data, 2, 1);  // buffer coordinates plus one
    EXPECT_EQ(px(c, 1, 1), W(254, 0, 127));
    EXPECT_EQ(px(c, 2, 1), W(9, 19, 29));
    EXPECT_EQ(px(c, 0, 0), W(7, 7, 7));
    c.drawBits32(CRect(2, 1, 4, 2), data, 2, 1);  // lands at (3, 2); (4, 2) is outside
    EXPECT_EQ(px(c, 3, 2), W(254, 0, 127));
}

TEST(MyContext, AddBitsLeavesTheLastRowAndColumnAndZeroBytes) {
    const uint8_t full[9] = {255, 255, 255, 255, 255, 255, 255, 255, 255};
    myContext c = filledContext(100, 100, 4, 4, 0x10203012);
    c.addBits(CRect(0, 0, 3, 3), full, 3, 3, 255, 128, 0);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++)
            EXPECT_EQ(px(c, x, y), (x < 2 && y < 2) ? W(255, 0x20 + 127, 0x30) : 0x10203012u) << x << y;
    const uint8_t holes[4] = {0, 200, 0, 0};
    myContext d = filledContext(0, 0, 2, 2, 0xF0F0F012);
    d.addBits(CRect(0, 0, 2, 2), holes, 2, 2, 255, 255, 255);
    EXPECT_EQ(px(d, 0, 0), 0xF0F0F012u);  // byte 0: the word as it was, low byte included
    const uint8_t one[4] = {200, 0, 0, 0};
    d.addBits(CRect(0, 0, 2, 2), one, 2, 2, 255, 255, 255);
    EXPECT_EQ(px(d, 0, 0), W(255, 255, 255));
    // At a buffer offset, partly outside.
    myContext e = filledContext(0, 0, 3, 3, W(0, 0, 0));
    e.addBits(CRect(2, 2, 4, 4), full, 3, 3, 100, 100, 100);
    EXPECT_EQ(px(e, 2, 2), W(99, 99, 99));
    EXPECT_EQ(px(e, 1, 1), W(0, 0, 0));
}

TEST(MyContext, AlphaBlobsDarkenInsideTheRectangleOnly) {
    const int xs[] = {8}, ys[] = {18};
    // A 4 x 4 box at (8, 18) over a rectangle starting at (10, 20): only the
    // 2 x 2 part inside changes.
    myContext c = filledContext(10, 20, 4, 4, W(255, 128, 0));
    c.alphaBlob(0, xs, ys, 1, 4, 4);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) EXPECT_EQ(px(c, x, y), (x < 2 && y < 2) ? W(254, 127, 0) : W(255, 128, 0));
    c.alphaBlob(int(W(255, 255, 255)), xs, ys, 1, 4, 4);
    EXPECT_EQ(px(c, 1, 1), W(0, 0, 0));
    // Two boxes over one pixel darken it twice; a box past the right and
    // bottom edges is shortened.
    const int xs2[] = {12, 13}, ys2[] = {22, 23};
    myContext d = filledContext(10, 20, 4, 4, W(200, 200, 200));
    d.alphaBlob(int(W(128, 0, 0)), xs2, ys2, 2, 5, 5);
    EXPECT_EQ(px(d, 2, 2), W(200 * 127 >> 8, 199, 199));
    EXPECT_EQ(px(d, 3, 3), W((200 * 127 >> 8) * 127 >> 8, 198, 198));
    EXPECT_EQ(px(d, 1, 1), W(200, 200, 200));

    // The smoothing form: a 2 x 2 box filter of the picture as it was.
    myContext s(nullptr, CRect(0, 0, 3, 3));
    const uint32_t pic[9] = {W(0, 0, 0), W(255, 0, 0), W(0, 0, 0), W(0, 255, 0), W(0, 0, 255), W(0, 0, 0),
                             W(0, 0, 0), W(0, 0, 0), W(9, 9, 9)};
    for (int i = 0; i < 9; i++) s.setPixel(i % 3, i / 3, int(pic[i]));
    const int zx[] = {0}, zy[] = {0};
    s.alphaBlob2(0, zx, zy, 1, 3, 3);
    EXPECT_EQ(px(s, 0, 0), W(255 * 255 >> 10, 255 * 255 >> 10, 255 * 255 >> 10));
    EXPECT_EQ(px(s, 1, 0), W(255 * 255 >> 10, 0, 255 * 255 >> 10));
    EXPECT_EQ(px(s, 1, 1), W(2, 2, 63 + 2));
    EXPECT_EQ(px(s, 2, 0), W(0, 0, 0));  // last column stays
    EXPECT_EQ(px(s, 2, 2), W(9, 9, 9));
}

TEST(MyContext, LinesAreTwoPixelsThickAndAllOrNothing) {
    const int colour = 0x11223344;
    myContext c(nullptr, CRect(10, 20, 30, 30));
    c.line(10, 20, 20, 23, colour);
    int set = 0;
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 20; x++) {
            const bool on = px(c, x, y) == uint32_t(colour);
            set += on;
            if (x <= 10) {
                const int yi = (x * (3 * 65536 / 10)) >> 16;
                EXPECT_EQ(on, y == yi || y == yi + 1) << x << "," << y;
            } else {
                EXPECT_FALSE(on);
            }
        }
    EXPECT_EQ(set, 22);  // 11 columns of two

    myContext v(nullptr, CRect(0, 0, 10, 10));
    v.line(2, 9, 4, 1, colour);  // steep, drawn upward
    for (int y = 1; y <= 9; y++) {
        const int xi = 2 + (((y - 1) * 65536 * -2 / 8) >> 16) + 2;  // from (4, 1) down to (2, 9)
        EXPECT_EQ(px(v, xi, y), uint32_t(colour)) << y;
        EXPECT_EQ(px(v, xi + 1, y), uint32_t(colour)) << y;
    }

    myContext n(nullptr, CRect(10, 20, 30, 30));
    n.line(9, 20, 15, 25, colour);    // one pixel left of the rectangle
    n.line(10, 20, 15, 31, colour);   // one pixel below
    n.line(15, 25, 15, 25, colour);   // no length
    n.antialiasedLine(9, 22, 20, 22, colour);
    n.antialiasedLineF(10.f, 22.f, 30.5f, 22.f, colour);
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 20; x++) EXPECT_EQ(n.getPixel(x, y), 0);
    // The far edges count as inside: a line on the right edge draws, and the
    // column outside the buffer is skipped.
    n.line(30, 20, 30, 29, colour);
    EXPECT_EQ(px(n, 19, 5), 0u);
}

TEST(MyContext, AntialiasedLinesWeighTheirNeighbours) {
    const uint32_t colour = W(200, 100, 0);
    myContext c = filledContext(0, 0, 12, 8, W(40, 80, 120));
    c.antialiasedLine(1, 3, 9, 3, int(colour));  // f = 0 all along
    for (int x = 1; x <= 9; x++) {
        EXPECT_EQ(px(c, x, 3), colour);
        EXPECT_EQ(px(c, x, 4), W(0 + (40 * 255 >> 8), 0 + (80 * 255 >> 8), 0 + (120 * 255 >> 8)));
        EXPECT_EQ(px(c, x, 2), W((200 * 255 >> 8) + 0, (100 * 255 >> 8) + 0, 0));
    }
    EXPECT_EQ(px(c, 0, 3), W(40, 80, 120));
    EXPECT_EQ(px(c, 10, 3), W(40, 80, 120));

    // Half way between rows: f = 128.
    myContext h = filledContext(0, 0, 8, 8, W(0, 0, 0));
    h.antialiasedLine(1, 3, 3, 4, int(colour));  // slope 0.5: x=2 has yi 3, f 128
    EXPECT_EQ(px(h, 2, 3), colour);
    EXPECT_EQ(px(h, 2, 4), W(200 * 128 >> 8, 100 * 128 >> 8, 0));
    EXPECT_EQ(px(h, 2, 2), W(200 * 127 >> 8, 100 * 127 >> 8, 0));

    // Along the top row there is no pixel above: nothing is drawn.
    myContext t = filledContext(0, 0, 8, 8, W(1, 1, 1));
    t.antialiasedLine(0, 0, 7, 0, int(colour));
    t.antialiasedLineF(0.f, 0.f, 7.f, 0.f, int(colour));
    t.antialiasedLine(0, 7, 7, 7, int(colour));  // nor along the bottom one
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) EXPECT_EQ(px(t, x, y), W(1, 1, 1));

    // The float form: plain products; y = 3.5 gives f = 127.
    myContext f = filledContext(0, 0, 8, 8, W(0, 0, 0));
    f.antialiasedLineF(1.f, 3.5f, 6.f, 3.5f, int(colour));
    for (int x = 1; x <= 6; x++) {
        EXPECT_EQ(px(f, x, 3), colour) << x;
        EXPECT_EQ(px(f, x, 4), W(200 * 127 >> 8, 100 * 127 >> 8, 0));
        EXPECT_EQ(px(f, x, 2), W(200 * 128 >> 8, 100 * 128 >> 8, 0));
    }
    // Steep: the right neighbour takes f.
    myContext s = filledContext(0, 0, 8, 8, W(0, 0, 0));
    s.antialiasedLine(3, 1, 3, 6, int(colour));
    EXPECT_EQ(px(s, 3, 4), colour);
    EXPECT_EQ(px(s, 4, 4), W(0, 0, 0));
    EXPECT_EQ(px(s, 2, 4), W(199, 99, 0));
}

TEST(MyContext, AddScaledImageKeepsChannelsAndRowLength) {
    // An image wider than the buffer's rectangle: rows must follow the image.
    Image_t img(6, 2);
    img.getData()[0] = 0x640000;     // red 100
    img.getData()[1] = 0x000000;     // nothing
    img.getData()[6] = 0x0000FF;     // second row, blue 255
    img.getData()[7] = 0x00C800;     // green 200
    myContext c = filledContext(30, 40, 3, 2, W(200, 10, 20));
    c.setPixel(1, 0, 0x01020300);
    c.addScaledImage(CRect(30, 40, 33, 42), &img, 255, 255, 255, 255);
    EXPECT_EQ(px(c, 0, 0), W(255, 10, 20));       // red 200 + 99 saturates
    EXPECT_EQ(px(c, 1, 0), 0x01020300u);          // a zero word leaves the word as it was
    EXPECT_EQ(px(c, 0, 1), W(200, 10, 255));  // blue stays blue
    EXPECT_EQ(px(c, 1, 1), W(200, 10 + 199, 20));
    EXPECT_EQ(px(c, 2, 1), W(200, 10, 20));
    // The factors scale each channel; an image smaller than the rectangle
    // is read only where it exists.
    Image_t small(1, 1);
    small.getData()[0] = 0x808080;
    myContext d = filledContext(0, 0, 3, 3, W(0, 0, 0));
    d.addScaledImage(CRect(0, 0, 3, 3), &small, 128, 0, 512, 7);
    EXPECT_EQ(px(d, 0, 0), W(64, 0, 127));
    EXPECT_EQ(px(d, 1, 1), W(0, 0, 0));
}

// A surface whose pixels are random premultiplied colours, some transparent.
cairo_surface_t* randomSurface(int w, int h, uint32_t seed) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    std::mt19937 rng(seed);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const uint32_t a = (rng() % 4 == 0) ? rng() % 256 : 255;
            auto c = [&]() { return a ? rng() % (a + 1) : 0; };
            const uint32_t p = (a << 24) | (c() << 16) | (c() << 8) | c();
            std::memcpy(data + y * stride + x * 4, &p, 4);
        }
    cairo_surface_mark_dirty(s);
    return s;
}

std::vector<uint8_t> surfaceBytes(cairo_surface_t* s) {
    cairo_surface_flush(s);
    const unsigned char* d = cairo_image_surface_get_data(s);
    return std::vector<uint8_t>(d, d + cairo_image_surface_get_stride(s) * cairo_image_surface_get_height(s));
}

TEST(MyContext, CopyOutAndBackChangesNothing) {
    cairo_surface_t* surface = randomSurface(40, 30, 7);
    const std::vector<uint8_t> before = surfaceBytes(surface);
    {
        CDrawContext ctx(surface);
        ctx.setOffset(CPoint(5, 4));
        for (const CRect& clip : {CRect(-5, -4, 35, 26), CRect(3, 2, 11, 9)}) {
            ctx.setClipRect(clip);
            // A rectangle reaching past the surface's right and bottom edges.
            const CRect r(-2, 1, 40, 30);
            myContext c(&ctx, r);
            c.copyFrom(&ctx, r);
            c.copyTo(&ctx, r);
        }
    }
    EXPECT_EQ(surfaceBytes(surface), before);
    cairo_surface_destroy(surface);
}

TEST(MyContext, DrawsOnlyInsideTheClipAndTheSameTwice) {
    cairo_surface_t* surfaces[2] = {randomSurface(40, 30, 9), randomSurface(40, 30, 9)};
    const std::vector<uint8_t> before = surfaceBytes(surfaces[0]);
    for (cairo_surface_t* s : surfaces) {
        CDrawContext ctx(s);
        ctx.setOffset(CPoint(10, 10));
        ctx.setClipRect(CRect(0, 0, 5, 5));  // surface pixels 10..14
        const CRect r(-2, -2, 12, 12);       // surface pixels 8..19
        myContext c(&ctx, r);
        c.copyFrom(&ctx, r);
        // Pixels outside the clip were not fetched.
        EXPECT_EQ(c.getPixel(0, 0), 0);
        const int xs[] = {-2}, ys[] = {-2};
        c.alphaBlob(int(W(255, 255, 255)), xs, ys, 1, 14, 14);
        c.line(-2, 0, 11, 0, int(W(255, 0, 0)));
        c.copyTo(&ctx, r);
    }
    const std::vector<uint8_t> a = surfaceBytes(surfaces[0]), b = surfaceBytes(surfaces[1]);
    EXPECT_EQ(a, b);
    const int stride = cairo_image_surface_get_stride(surfaces[0]);
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 40; x++) {
            uint32_t p, q;
            std::memcpy(&p, a.data() + y * stride + x * 4, 4);
            std::memcpy(&q, before.data() + y * stride + x * 4, 4);
            const bool inClip = x >= 10 && x < 15 && y >= 10 && y < 15;
            if (!inClip) {
                EXPECT_EQ(p, q) << x << "," << y;
            } else if (y == 10 || y == 11) {
                EXPECT_EQ(p, 0xFFFF0000u) << x;  // the red line, opaque
            } else {
                EXPECT_EQ(p, 0xFF000000u) << x << "," << y;  // the blob made it black
            }
        }
    for (cairo_surface_t* s : surfaces) cairo_surface_destroy(s);
}

}  // namespace

namespace {

// The pixels of a white polyline on black: drawn by CMyDrawContext, or by
// cairo directly with round caps and joins.
cairo_surface_t* blackSurface(int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return s;
}

int channel(cairo_surface_t* s, int x, int y) {
    cairo_surface_flush(s);
    return cairo_image_surface_get_data(s)[y * cairo_image_surface_get_stride(s) + x * 4 + 1];
}

}  // namespace

TEST(MyDrawContext, CappedPolylineMatchesRoundCapsAndJoinsDrawnElsewhere) {
    // A sharp zigzag, so the joins and the caps both show.
    const CPoint points[] = {CPoint(20, 20), CPoint(80, 60), CPoint(30, 70), CPoint(90, 100)};
    const int w = 120, h = 120;
    for (double width : {6.0, 9.0}) {
        cairo_surface_t* ours = blackSurface(w, h);
        cairo_surface_t* butt = blackSurface(w, h);
        cairo_surface_t* judge = blackSurface(w, h);
        {
            CMyDrawContext c(ours);
            c.setFrameColor(CColor(255, 255, 255));
            c.setLineWidth(width);
            c.setDrawMode(kAntiAliasing);
            c.drawCappedLines(points, 4);
            EXPECT_EQ(c.getLineCap(), kLineCapButt);
            EXPECT_EQ(c.getLineJoin(), kLineJoinMiter);
            CMyDrawContext plain(butt);
            plain.setFrameColor(CColor(255, 255, 255));
            plain.setLineWidth(width);
            plain.setDrawMode(kAntiAliasing);
            plain.drawLines(points, 4);
        }
        // The toolkit puts odd widths on pixel centres.
        const double half = int(width) % 2 ? 0.5 : 0;
        cairo_t* cr = cairo_create(judge);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, width);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_move_to(cr, points[0].x + half, points[0].y + half);
        for (int i = 1; i < 4; i++) cairo_line_to(cr, points[i].x + half, points[i].y + half);
        cairo_stroke(cr);
        cairo_destroy(cr);

        int off = 0, painted = 0, capOnly = 0;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const int a = channel(ours, x, y), b = channel(judge, x, y);
                off += std::abs(a - b) > 8;
                painted += b > 128;
                capOnly += b > 128 && channel(butt, x, y) < 64;
            }
        EXPECT_LE(off * 200, painted) << width << ": " << off << " of " << painted << " pixels differ";
        // The round ends and corners are really there: the butt-ended,
        // mitred form lacks them.
        EXPECT_GT(capOnly, int(width)) << width;
        // Half a width behind the first point, on the line's axis, lies cap.
        EXPECT_GT(channel(ours, 20 - int(width * 0.3), 20 - int(width * 0.2)), 128) << width;
        for (cairo_surface_t* s : {ours, butt, judge}) cairo_surface_destroy(s);
    }
}
