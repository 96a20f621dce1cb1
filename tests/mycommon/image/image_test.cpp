// Pixel buffers, the run-length packer and light-map files.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <random>

#include "image.h"
#include "imagetest.h"
#include "testsupport.h"

namespace {

// Sizes the buffer to the worst case RLECompressBound allows, then trims it to the byte count
// RLECompress returns.
std::vector<uint8_t> pack(const std::vector<uint8_t>& src) {
    std::vector<uint8_t> out(size_t(RLECompressBound(int(src.size()))));
    out.resize(size_t(RLECompress(out.data(), src.data(), int(src.size()))));
    return out;
}

// The cases show the packet form: a control byte n from 1 to 127 repeats the next byte n times,
// and a negative byte -n is followed by n literal bytes. So 200 equal bytes become a run of 127
// and a run of 73, and {1, 2, 3, 3, 3} becomes a literal of two followed by a run of three.
TEST(RunLength, PacketsFollowTheRules) {
    struct Case {
        std::vector<uint8_t> in, out;
    } cases[] = {
        {std::vector<uint8_t>(200, 9), {127, 9, 73, 9}},
        {{1, 2, 3, 3, 3}, {uint8_t(-2), 1, 2, 3, 3}},
        {{1, 2, 2, 3}, {uint8_t(-4), 1, 2, 2, 3}},  // two equal bytes stay in the literal
        {{5}, {uint8_t(-1), 5}},
        {{4, 4}, {2, 4}},
        {{}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(pack(c.in), c.out);
}

TEST(RunLength, RoundTripsWithinTheBound) {
    std::mt19937 rng(22);
    // The lengths sit around the 127-byte packet limit and its multiples. Small alphabets give
    // long runs; the 256-symbol one gives mostly literals.
    for (int len : {1, 2, 3, 126, 127, 128, 129, 254, 255, 1000, 5000}) {
        for (int alphabet : {1, 2, 3, 256}) {
            std::vector<uint8_t> src(static_cast<size_t>(len));
            for (uint8_t& b : src) b = uint8_t(rng() % alphabet);
            const std::vector<uint8_t> packed = pack(src);
            ASSERT_LE(int(packed.size()), RLECompressBound(len));
            std::vector<uint8_t> back(src.size());
            // The wanted length and the packed size are passed separately, so the unpacker must
            // stop at whichever ends first.
            ASSERT_TRUE(RLEUncompress(back.data(), len, packed.data(), packed.size())) << len;
            EXPECT_EQ(back, src) << len << " " << alphabet;
        }
    }
}

// A zero control byte produces nothing and is skipped. A run or literal that overshoots len is cut
// at len, and once len bytes are written the rest of the source is not read. A source that ends
// before len bytes are written makes the call fail.
TEST(RunLength, UnpackerStaysInsideBothBuffers) {
    struct Case {
        const char* what;
        std::vector<uint8_t> src;
        int len;
        bool ok;
        std::vector<uint8_t> out;
    } cases[] = {
        {"zero bytes are skipped", {0, 3, 7, 0, uint8_t(-1), 8}, 4, true, {7, 7, 7, 8}},
        {"run with its byte missing", {3}, 3, false, {}},
        {"literal cut short", {uint8_t(-4), 1, 2}, 4, false, {}},
        {"run past the end is cut there", {5, 7}, 4, true, {7, 7, 7, 7}},
        {"literal past the end is cut there", {uint8_t(-3), 1, 2, 3}, 2, true, {1, 2}},
        {"its unused tail may be missing", {1, 9, uint8_t(-3), 1}, 2, true, {9, 1}},
        {"source ends early", {2, 7}, 4, false, {}},
        {"empty source", {}, 1, false, {}},
        {"nothing wanted", {}, 0, true, {}},
    };
    for (const Case& c : cases) {
        // Exactly sized heap buffers, so any read or write outside shows.
        std::vector<uint8_t> src(c.src), dst(size_t(c.len));
        // An empty source is passed as a null pointer; with len 0 the call must still succeed.
        EXPECT_EQ(RLEUncompress(dst.data(), c.len, src.empty() ? nullptr : src.data(), src.size()), c.ok)
            << c.what;
        if (c.ok) {
            EXPECT_EQ(dst, c.out) << c.what;
        }
    }
}

// Each pixel holds base plus its own index, so every pixel in an image differs and a misplaced
// copy shows.
Image_t filled(int w, int h, uint32_t base) {
    Image_t img(w, h);
    for (int i = 0; i < w * h; i++) img.getData()[i] = base + uint32_t(i);
    return img;
}

// Compares the sizes first and then every pixel word; for a zero-area image only the sizes are
// compared.
bool same(const Image_t& a, const Image_t& b) {
    return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight() &&
           (a.getWidth() * a.getHeight() == 0 ||
            std::memcmp(a.getData(), b.getData(), size_t(a.getWidth()) * a.getHeight() * 4) == 0);
}

TEST(Image, SoftenAveragesTowardRightAndDown) {
    Image_t img(2, 2);
    uint32_t* p = img.getData();
    p[0] = 0xFF0000;
    p[1] = 0x00FF00;
    p[2] = 0x0000FF;
    p[3] = 0xFFFFFF;
    // The top-left pixel becomes the per-channel mean of its 2 x 2 block, for example red (255 + 0
    // + 0 + 255) / 4 = 127. Pixels in the last row or column stay as they were.
    img.soften();
    EXPECT_EQ(p[0], 0x7F7F7Fu);
    EXPECT_EQ(p[1], 0x00FF00u);
    EXPECT_EQ(p[2], 0x0000FFu);
    EXPECT_EQ(p[3], 0xFFFFFFu);
}

TEST(Image, ChannelArithmetic) {
    Image_t img(2, 1);
    img.getData()[0] = 0x10C864;  // 16, 200, 100
    img.getData()[1] = 0xFF0001;
    EXPECT_TRUE(img.scale(1.5f, 2.0f, 0.5f));
    EXPECT_EQ(img.getData()[0], 0x18FF32u);  // 24, 400 -> 255, 50
    EXPECT_EQ(img.getData()[1], 0xFF0000u);  // 0.5 truncates to 0
    const Image_t before = img;
    // A non-finite factor makes scale return false and leaves every pixel unchanged.
    for (float bad : {NAN, INFINITY, -INFINITY}) {
        EXPECT_FALSE(img.scale(1.f, bad, 1.f));
        EXPECT_TRUE(same(img, before));
    }
    // Finite extremes are clamped instead: red 24 * -1 becomes 0, green 255 * 1e30 becomes 255,
    // and blue stays 0x32.
    EXPECT_TRUE(img.scale(-1.f, 1e30f, 1.f));
    EXPECT_EQ(img.getData()[0], 0x00FF32u);

    Image_t rgb(1, 1);
    rgb.getData()[0] = 0x112233;
    // Each argument names the source channel for red, green and blue in turn, where 0 is red, 1
    // green and 2 blue. So 0x112233 becomes 0x331122, and an index outside 0..2 is refused with
    // the pixel left as it was.
    EXPECT_TRUE(rgb.shift_rgb(2, 0, 1));
    EXPECT_EQ(rgb.getData()[0], 0x331122u);
    EXPECT_FALSE(rgb.shift_rgb(3, 0, 1));
    EXPECT_FALSE(rgb.shift_rgb(0, -1, 1));
    EXPECT_EQ(rgb.getData()[0], 0x331122u);

    Image_t a(1, 1), b(1, 1);
    a.getData()[0] = 0xF01080;
    b.getData()[0] = 0x2020FF;
    Image_t sum = a, diff = a;
    // Channels saturate. Red 0xF0 + 0x20 clamps to 0xFF in the sum, and green 0x10 - 0x20 clamps
    // to 0 in the difference.
    EXPECT_TRUE(sum.add(&b));
    EXPECT_EQ(sum.getData()[0], 0xFF30FFu);
    EXPECT_TRUE(diff.sub(&b));
    EXPECT_EQ(diff.getData()[0], 0xD00000u);
    // Images of other sizes change nothing instead of stopping the host.
    Image_t wide(2, 1);
    EXPECT_FALSE(sum.add(&wide));
    EXPECT_FALSE(sum.sub(&wide));
    EXPECT_FALSE(sum.add(nullptr));
    EXPECT_EQ(sum.getData()[0], 0xFF30FFu);
}

TEST(Image, FlipReversesTheRows) {
    // Heights 1 to 4 cover a single row, even counts, and an odd middle row that must stay in
    // place.
    for (int h : {1, 2, 3, 4}) {
        Image_t img = filled(3, h, 0), flipped = img;
        flipped.flip_y();
        for (int y = 0; y < h; y++)
            for (int x = 0; x < 3; x++) EXPECT_EQ(flipped.pixel(x, y), img.pixel(x, h - 1 - y));
    }
}

// What a blit must leave, pixel by pixel, found without any clipping logic.
Image_t referenceBlit(const Image_t& dst, const Image_t& src, int64_t dx, int64_t dy, int64_t sx1, int64_t sy1,
                      int64_t sx2, int64_t sy2) {
    Image_t out = dst;
    for (int y = 0; y < dst.getHeight(); y++)
        for (int x = 0; x < dst.getWidth(); x++) {
            // Each destination pixel is mapped back to a source position and copied only if that
            // position lies in both the half-open source rectangle and the source image. The
            // 64-bit sums keep the INT_MIN and INT_MAX cases exact.
            const int64_t sx = sx1 + (x - dx), sy = sy1 + (y - dy);
            if (sx >= sx1 && sx < sx2 && sy >= sy1 && sy < sy2 && sx >= 0 && sy >= 0 && sx < src.getWidth() &&
                sy < src.getHeight())
                out.getData()[y * dst.getWidth() + x] = src.pixel(int(sx), int(sy));
        }
    return out;
}

TEST(Image, BlitsFillsAndCopiesClipToBothImages) {
    const Image_t src = filled(6, 5, 0x100);
    std::mt19937 rng(4101);
    auto r = [&](int lo, int hi) { return lo + int(rng() % uint32_t(hi - lo + 1)); };
    // Each case is dx, dy, sx1, sy1, sx2, sy2. The fixed cases cover an exact copy, negative and
    // off-image placements, a source rectangle larger than the image, extreme ints, and an
    // inverted rectangle from (4, 4) to (2, 2) that must copy nothing.
    std::vector<std::array<int, 6>> cases = {
        {0, 0, 0, 0, 6, 5},        {-3, -2, 0, 0, 6, 5},         {5, 3, 0, 0, 6, 5},
        {2, 1, -4, -4, 20, 20},    {INT_MIN, 0, 0, 0, INT_MAX, 5}, {0, 0, INT_MIN, INT_MIN, INT_MAX, INT_MAX},
        {INT_MAX, INT_MAX, 0, 0, 6, 5}, {1, 1, 4, 4, 2, 2},
    };
    // Two hundred random cases in a small range around both images catch off-by-one clipping.
    for (int i = 0; i < 200; i++) cases.push_back({r(-8, 8), r(-8, 8), r(-8, 8), r(-8, 8), r(-8, 12), r(-8, 12)});
    for (const auto& c : cases) {
        Image_t dst = filled(7, 4, 0xA00000);
        const Image_t want = referenceBlit(dst, src, c[0], c[1], c[2], c[3], c[4], c[5]);
        dst.blit(&src, c[0], c[1], c[2], c[3], c[4], c[5]);
        EXPECT_TRUE(same(dst, want)) << c[0] << " " << c[1] << " " << c[2] << " " << c[3] << " " << c[4] << " " << c[5];

        // The C interface gets the same pixels and must leave the same result as the Image_t
        // method.
        image_t pd = new_image(7, 4), ps = new_image(6, 5);
        for (int k = 0; k < 28; k++) pd.pixels[k] = 0xA00000 + uint32_t(k);
        std::memcpy(ps.pixels, src.getData(), 30 * 4);
        blit_image(&pd, &ps, c[0], c[1], c[2], c[3], c[4], c[5]);
        EXPECT_EQ(std::memcmp(pd.pixels, want.getData(), 28 * 4), 0);
        delete_image(&pd);
        delete_image(&ps);
    }

    Image_t dst = filled(7, 4, 0xA00000);
    Image_t want = referenceBlit(dst, src, 4, -1, 0, 0, 6, 5);
    // copy places the whole source at (4, -1), so the reference is a blit of the full 6 x 5
    // rectangle.
    dst.copy(&src, 4, -1);
    EXPECT_TRUE(same(dst, want));

    // A blit within one image reads the picture as it was.
    Image_t self = filled(5, 5, 0);
    want = referenceBlit(self, self, 1, 1, 0, 0, 4, 4);
    self.blit(&self, 1, 1, 0, 0, 4, 4);
    EXPECT_TRUE(same(self, want));

    Image_t f(4, 3);
    // The first rectangle is clipped to columns 0 and 1 and to rows 1 and 2. The second spans only
    // column INT_MIN and so changes nothing.
    f.fill_rect(-5, 1, 2, 99, 7);
    f.fill_rect(INT_MIN, INT_MIN, INT_MIN + 1, INT_MAX, 9);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 4; x++) EXPECT_EQ(f.pixel(x, y), (x < 2 && y >= 1) ? 7u : 0u);
    image_t pf = new_image(4, 3);
    blit_fill(&pf, -5, 1, 2, 99, 7);
    EXPECT_EQ(std::memcmp(pf.pixels, f.getData(), 12 * 4), 0);
    // After the flip, row 0 holds the old row 2, which is filled with 7, and row 2 holds the old
    // row 0, which is empty.
    flip_image_y(&pf);
    EXPECT_EQ(pf.pixels[0], 7u);
    EXPECT_EQ(pf.pixels[2 * 4], 0u);
    delete_image(&pf);
    EXPECT_EQ(pf.pixels, nullptr);

    // Negative, zero and very large sizes must all give an image with no pixels and zero width,
    // and fill, soften and flip on it must do nothing.
    for (auto wh : {std::pair<int, int>{-1, 5}, {0, 3}, {65536, 65536}, {INT_MAX, 2}}) {
        image_t none = new_image(wh.first, wh.second);
        EXPECT_EQ(none.pixels, nullptr);
        EXPECT_EQ(none.xres, 0);
        blit_fill(&none, 0, 0, 5, 5, 1);
        Image_t empty(wh.first, wh.second);
        EXPECT_EQ(empty.getWidth() * empty.getHeight(), 0);
        empty.fill_rect(0, 0, 5, 5, 1);
        empty.soften();
        empty.flip_y();
    }
}

// A light-map header in fields of the given width (8 bytes in the 64-bit
// build's files, 4 in the 32-bit one's).
std::vector<uint8_t> lmapHeader(uint64_t magic, uint64_t w, uint64_t h, uint64_t packed, size_t field = 8) {
    std::vector<uint8_t> out;
    for (uint64_t v : {magic, w, h, uint64_t(0), packed})
        for (size_t i = 0; i < field; i++) out.push_back(uint8_t(v >> (8 * i)));
    return out;
}

std::vector<uint8_t> with(std::vector<uint8_t> head, const std::vector<uint8_t>& body) {
    head.insert(head.end(), body.begin(), body.end());
    return head;
}

const uint64_t kMagic = 0x50414D4C;

TEST(LightMap, KeepsTheRedChannelInThisBuildsHeaderForm) {
    const std::string dir = makeTempDir("lmap");
    Image_t img(300, 7);
    std::mt19937 rng(5);
    for (int i = 0; i < 300 * 7; i++) img.getData()[i] = (i % 50 < 30) ? 0xAB1234u : (rng() & 0xFFFFFF);
    ASSERT_TRUE(img.SaveLMAP((dir + "a.lmap").c_str()));
    const std::vector<uint8_t> bytes = readFileBytes(dir + "a.lmap");
    // Native longs: 40 header bytes in 64 bits, 20 in 32.
    const size_t field = sizeof(long);
    ASSERT_GE(bytes.size(), 5 * field);
    // The packed-size field must equal the file's length after the header.
    std::vector<uint8_t> head = lmapHeader(kMagic, 300, 7, bytes.size() - 5 * field, field);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(5 * field)), head);

    Image_t back;
    ASSERT_TRUE(back.LoadLMAP((dir + "a.lmap").c_str()));
    ASSERT_EQ(back.getWidth(), 300);
    ASSERT_EQ(back.getHeight(), 7);
    // Only the red channel survives the round trip; green and blue read back as zero.
    for (int i = 0; i < 300 * 7; i++) ASSERT_EQ(back.getData()[i], img.getData()[i] & 0xFF0000u) << i;

    // Loading fails for a missing file, and saving fails for an empty image or for a folder that
    // does not exist.
    EXPECT_FALSE(back.LoadLMAP((dir + "missing.lmap").c_str()));
    EXPECT_FALSE(Image_t().SaveLMAP((dir + "empty.lmap").c_str()));
    EXPECT_FALSE(img.SaveLMAP((dir + "no/such/folder.lmap").c_str()));
}

TEST(LightMap, EitherBuildsFormReadsInThisOne) {
    // A 3 x 2 map packed as a run of 4, a literal of 1 and a last run of 5
    // that ends 4 bytes past the map: those are dropped.
    const std::vector<uint8_t> body = {4, 0x11, uint8_t(-1), 0x22, 5, 0x33};
    const std::string dir = makeTempDir("lmapforms");
    for (size_t field : {size_t(4), size_t(8)}) {
        writeFileBytes(dir + "m.lmap", with(lmapHeader(kMagic, 3, 2, body.size(), field), body));
        Image_t img;
        ASSERT_TRUE(img.LoadLMAP((dir + "m.lmap").c_str())) << 5 * field << "-byte header";
        ASSERT_EQ(img.getWidth(), 3);
        ASSERT_EQ(img.getHeight(), 2);
        // The run of 4 fills pixels 0 to 3 with 0x11, the literal gives pixel 4 0x22, and the run
        // of 5 gives pixel 5 0x33. Each byte lands in the red channel.
        const uint32_t expect[6] = {0x110000, 0x110000, 0x110000, 0x110000, 0x220000, 0x330000};
        for (int i = 0; i < 6; i++) EXPECT_EQ(img.getData()[i], expect[i]) << 5 * field << "-byte header, " << i;
    }
}

TEST(LightMap, RefusesWhatItCannotReadWhole) {
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    } cases[] = {
        {"short header", std::vector<uint8_t>(39, 0)},
        {"wrong magic", with(lmapHeader(0x50414D4D, 2, 2, 2), {4, 9})},
        {"magic in the high half", with(lmapHeader(kMagic | (uint64_t(1) << 40), 2, 2, 2), {4, 9})},
        {"packed size past the file", with(lmapHeader(kMagic, 2, 2, 3), {4, 9})},
        {"short form, packed size past the file", with(lmapHeader(kMagic, 2, 2, 3, 4), {4, 9})},
        {"packed size near 2^64", with(lmapHeader(kMagic, 2, 2, ~uint64_t(0) - 10), {4, 9})},
        {"too few pixels", with(lmapHeader(kMagic, 2, 2, 2), {3, 9})},
        {"short form, too few pixels", with(lmapHeader(kMagic, 2, 2, 2, 4), {3, 9})},
        {"zero width", with(lmapHeader(kMagic, 0, 2, 2), {4, 9})},
        {"short form, zero height", with(lmapHeader(kMagic, 2, 0, 2, 4), {4, 9})},
        {"65535 x 65535 with a tiny body", with(lmapHeader(kMagic, 65535, 65535, 2), {127, 9})},
        {"short form, 65535 x 65535", with(lmapHeader(kMagic, 65535, 65535, 2, 4), {127, 9})},
        {"width near 2^64", with(lmapHeader(kMagic, ~uint64_t(0), 1, 2), {4, 9})},
        {"product wraps to 4", with(lmapHeader(kMagic, uint64_t(1) << 32 | 2, uint64_t(1) << 31 | 2, 2), {4, 9})},
    };
    const std::string dir = makeTempDir("lmapbad");
    // Each bad file must make LoadLMAP fail and leave the existing 1 x 1 image, size and pixel,
    // untouched.
    for (const Case& c : cases) {
        Image_t img(1, 1);
        img.getData()[0] = 0x123456;
        writeFileBytes(dir + "bad.lmap", c.file);
        EXPECT_FALSE(img.LoadLMAP((dir + "bad.lmap").c_str())) << c.what;
        EXPECT_EQ(img.getWidth(), 1) << c.what;
        EXPECT_EQ(img.getData()[0], 0x123456u) << c.what;
    }
    // The good form of the same file reads.
    Image_t img;
    const std::vector<uint8_t> good = with(lmapHeader(kMagic, 2, 2, 2), {4, 9});
    // readLMAP parses bytes already in memory. Here one run of four 9s fills the 2 x 2 map, so red
    // is 9 at (1, 1).
    ASSERT_TRUE(img.readLMAP(good.data(), good.size()));
    EXPECT_EQ(img.pixel(1, 1), 0x090000u);
}

}  // namespace
