/*
 * Checks how CBitmap loads files, bytes and built-in names, the PNG size limit, the PNG round
 * trip, reference counting, and drawing onto another CBitmap's surface through a CDrawContext.
 * Test pictures come from support helpers: blackPng builds PNG bytes of a given size, and
 * makeStrip builds a vertical film strip whose frame k is filled with red 10 * (k + 1).
 * TempDataFolder holds the files written along the way. Each check reads pixels back with
 * getPixel, and every bitmap the tests get by pointer is released with forget.
 */
#include <gtest/gtest.h>

#include <cairo.h>
#include <fstream>
#include <iterator>
#include <string>

#include "cbitmap.h"
#include "cbitmapex.h"
#include "pngfiles.h"
#include "cdrawcontext.h"
#include "testsupport.h"
#include "guitest.h"

TEST(CBitmapTest, MissingOrBadFileGivesEmptyBitmap) {
    // These are a missing path, an empty string and a null pointer; each must give a 0 x 0 bitmap
    // that is not loaded and can still be drawn and forgotten.
    for (const char* p : {"/nonexistent/dir/knob.png", "", static_cast<const char*>(nullptr)}) {
        CBitmap* b = new CBitmap(p);
        EXPECT_EQ(b->getWidth(), 0);
        EXPECT_EQ(b->getHeight(), 0);
        EXPECT_FALSE(b->isLoaded());
        // A fresh target is fully transparent, so alpha 0 at (1, 1) shows that the empty bitmap
        // drew nothing.
        CBitmap target(4, 4);
        CDrawContext ctx(target.getSurface());
        b->draw(&ctx, CRect(0, 0, 4, 4));  // draws nothing, no crash
        EXPECT_EQ(target.getPixel(1, 1).alpha, 0);
        b->forget();
    }
    // A file that is not a PNG.
    TempDataFolder tmp;
    // The .png name alone does not make this load: text content still gives width 0.
    tmp.write("junk.png", "not an image");
    CBitmap b(tmp.file("junk.png").c_str());
    EXPECT_EQ(b.getWidth(), 0);
}

// A PNG's size is read from its header before anything is decoded: one of
// more pixels than the toolkit holds loads as an unreadable one, whichever
// way it comes (a path, bytes, the older toolkit's bitmap).
TEST(CBitmapTest, APngTooLargeIsRefusedFromItsHeader) {
    long long w = 0, h = 0;
    const std::string small = blackPng(3, 5);
    // pngSize reports the 3 x 5 size of the small black PNG from its bytes, without decoding it.
    ASSERT_TRUE(CBitmap::pngSize(small.data(), small.size(), w, h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 5);
    // A PNG's height ends at byte 24 (8-byte signature, 4-byte chunk length, 4-byte type, 4-byte
    // width, 4-byte height), so 23 bytes cannot give the size and must fail.
    EXPECT_FALSE(CBitmap::pngSize(small.data(), 23, w, h));
    // 32 bytes of text have no PNG signature, so pngSize refuses them.
    EXPECT_FALSE(CBitmap::pngSize("not a picture at all, not at all", 32, w, h));

    static_assert(CBitmap::kMaxPngPixels % 4096 == 0, "the picture below is one row past the bound");
    // The picture is 4096 * (kMaxPngPixels / 4096 + 1) = kMaxPngPixels + 4096 pixels, exactly one
    // 4096-pixel row over the bound.
    const unsigned rows = (unsigned)(CBitmap::kMaxPngPixels / 4096) + 1;
    TempDataFolder tmp;
    tmp.write("small.png", small);
    tmp.write("large.png", blackPng(4096, rows));
    struct Way {
        const char* what;
        // Captureless lambdas convert to this plain function pointer. Each one returns the loaded
        // width, or 0 when loading fails, so a failure and an empty result are judged alike.
        CCoord (*width)(const std::string& path);  // of what loaded; 0: nothing
    } ways[] = {
        {"CBitmap from the path", [](const std::string& path) {
             CBitmap b(path.c_str());
             return b.getWidth();
         }},
        {"CBitmap from the bytes", [](const std::string& path) {
             std::ifstream in(path, std::ios::binary);
             const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
             // A bitmap comes back even for the refused data; its width is read before forget
             // releases it.
             CBitmap* b = CBitmap::newFromPngData(bytes.data(), bytes.size());
             const CCoord width = b->getWidth();
             b->forget();
             return width;
         }},
        {"CBitmapEx from the path", [](const std::string& path) {
             CBitmapEx b;
             return b.loadFromFile(path.c_str()) ? b.getWidth() : 0;
         }},
        {"CBitmapEx from the bytes", [](const std::string& path) {
             std::ifstream in(path, std::ios::binary);
             const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
             CBitmapEx b;
             return b.loadFromData(bytes.data(), bytes.size(), path.c_str()) ? b.getWidth() : 0;
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        EXPECT_EQ(way.width(tmp.file("small.png")), 3);
        EXPECT_EQ(way.width(tmp.file("large.png")), 0);
    }
}

// makeStrip(3, 2, 4) stacks four 3 x 2 frames into a 3 x 8 bitmap, so pixel (1, 3) lies in frame 1
// and stays red 20 after the round trip.
TEST(CBitmapTest, PngRoundTripKeepsSizeAndPixels) {
    CBitmap* src = makeStrip(3, 2, 4);
    src->setPixel(0, 0, CColor(1, 2, 3, 255));
    src->setPixel(2, 7, CColor(200, 100, 50, 128));
    TempDataFolder tmp;
    std::string p = tmp.file("roundtrip.png");
    ASSERT_TRUE(src->savePNG(p.c_str()));
    CBitmap* back = new CBitmap(p.c_str());
    EXPECT_EQ(back->getWidth(), 3);
    EXPECT_EQ(back->getHeight(), 8);
    EXPECT_EQ(back->getPixel(0, 0), CColor(1, 2, 3, 255));
    CColor c = back->getPixel(2, 7);
    EXPECT_EQ(c.alpha, 128);
    // At alpha 128, red is checked only to within 2, allowing for rounding on the way through the
    // file.
    EXPECT_NEAR(c.red, 200, 2);
    EXPECT_EQ(back->getPixel(1, 3), CColor(20, 0, 0));
    back->forget();
    src->forget();
}

TEST(CBitmapTest, ReferenceCountingDeletesOnLastForget) {
    CBitmap* b = new CBitmap(2, 2);
    EXPECT_EQ(b->getNbReference(), 1);
    b->remember();
    EXPECT_EQ(b->getNbReference(), 2);
    b->forget();
    EXPECT_EQ(b->getNbReference(), 1);
    b->forget();  // ASan reports a leak if this did not delete it
}

// Drawing a frame of a strip by source offset, clipped to the strip.
TEST(CBitmapTest, FilmStripDrawsBySourceOffsetAndClipsToSource) {
    // This strip has three 4 x 4 frames in a 4 x 12 bitmap, with reds 10, 20 and 30.
    CBitmap* strip = makeStrip(4, 4, 3);
    CBitmap target(20, 20);
    CDrawContext ctx(target.getSurface());
    struct Case { int frame; CColor expect; };
    for (const Case& c : {Case{0, CColor(10, 0, 0)}, Case{1, CColor(20, 0, 0)}, Case{2, CColor(30, 0, 0)}}) {
        ctx.clearRect(CRect(0, 0, 20, 20));
        // The source offset y = 4 * frame selects the frame. Corners (5, 6) and (8, 9) lie inside
        // the 4 x 4 destination, while (4, 6), (9, 9) and (5, 10) lie just outside it and must
        // stay clear.
        strip->draw(&ctx, CRect(5, 6, 9, 10), CPoint(0, 4 * c.frame));
        EXPECT_EQ(target.getPixel(5, 6), c.expect) << c.frame;
        EXPECT_EQ(target.getPixel(8, 9), c.expect) << c.frame;
        EXPECT_EQ(target.getPixel(4, 6).alpha, 0);
        EXPECT_EQ(target.getPixel(9, 9).alpha, 0);
        EXPECT_EQ(target.getPixel(5, 10).alpha, 0);
    }
    // A destination taller than what is left of the strip: only the strip shows.
    ctx.clearRect(CRect(0, 0, 20, 20));
    // Offset 8 leaves only source rows 8 to 11 (frame 2), so only destination rows 0 to 3 and
    // columns 0 to 3 get red 30; row 4 and column 4 stay transparent.
    strip->draw(&ctx, CRect(0, 0, 8, 10), CPoint(0, 8));
    EXPECT_EQ(target.getPixel(0, 3), CColor(30, 0, 0));
    EXPECT_EQ(target.getPixel(0, 4).alpha, 0);
    EXPECT_EQ(target.getPixel(4, 0).alpha, 0);
    strip->forget();
}

TEST(CBitmapTest, AlphaBlendsOverBackground) {
    CBitmap target(4, 4);
    CDrawContext ctx(target.getSurface());
    ctx.setFillColor(CColor(0, 0, 255));
    ctx.drawRect(CRect(0, 0, 4, 4), kDrawFilled);
    CBitmap half(4, 4);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) half.setPixel(x, y, CColor(255, 0, 0, 128));
    // Red at alpha 128 over opaque blue gives about 255 * 128 / 255 = 128 red and 255 - 128 = 127
    // blue, and the result stays opaque.
    half.draw(&ctx, CRect(0, 0, 4, 4));
    CColor c = target.getPixel(2, 2);
    EXPECT_NEAR(c.red, 128, 2);
    EXPECT_NEAR(c.blue, 127, 2);
    EXPECT_EQ(c.alpha, 255);
    // The draw call's alpha multiplies in.
    ctx.drawRect(CRect(0, 0, 4, 4), kDrawFilled);
    CBitmap solid(4, 4);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) solid.setPixel(x, y, CColor(255, 0, 0));
    // Opaque red drawn at alpha 0.25 over blue gives red of about 255 * 0.25 = 64.
    solid.draw(&ctx, CRect(0, 0, 4, 4), CPoint(), 0.25f);
    EXPECT_NEAR(target.getPixel(1, 1).red, 64, 2);
}

TEST(CBitmapTest, NamedImagesAreBuiltInOrEmpty) {
    CBitmap* knob = CBitmap::newFromResource("trimknob.png");
    EXPECT_GT(knob->getWidth(), 0);
    // The built-in knob image must be a vertical strip whose height is a whole multiple of its
    // width.
    EXPECT_EQ(static_cast<int>(knob->getHeight()) % static_cast<int>(knob->getWidth()), 0);
    knob->forget();
    // An unknown name still returns a bitmap, 0 wide, which must be forgotten like any other.
    CBitmap* none = CBitmap::newFromResource("splashscreen-not-shipped.png");
    EXPECT_EQ(none->getWidth(), 0);
    none->forget();
}
