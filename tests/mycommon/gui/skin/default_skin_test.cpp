// The generated default skin: every element the window builder makes a
// control for has a rectangle and a bitmap of the film-strip shape that
// control reads, and the pictures the editor loads by name exist.
#include "cbitmap.h"
#include "skin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

const std::string kDir = ZOX2_SKIN_DIR;

class DefaultSkin : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        skin = new Skin;
        skin->set_token_tab(token_tab, token_count);
        skin->set_base_dir(kDir.c_str());
        parsed = skin->Parse((kDir + "BeautifulScreen2.skn").c_str());
        if (parsed)
            skin->loadBitmaps(kDir.c_str());
    }
    static void TearDownTestSuite()
    {
        delete skin;
        skin = nullptr;
    }
    static Skin* skin;
    static int parsed;
};
Skin* DefaultSkin::skin = nullptr;
int DefaultSkin::parsed = 0;

std::vector<int> range(int from, int to)
{
    std::vector<int> v;
    for (int i = from; i <= to; ++i)
        v.push_back(i);
    return v;
}

TEST_F(DefaultSkin, ParsesCleanlyWithABackgroundTheDialogsFit)
{
    ASSERT_EQ(parsed, 1);
    EXPECT_EQ(skin->getProblemCount(), 0) << skin->getProblem();
    CBitmap* bg = skin->getBitmap(0);
    ASSERT_NE(bg, nullptr);
    const CRect r = skin->getRect(0);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_GE(r.getWidth(), 708);
    EXPECT_GE(r.getHeight(), 362);
    EXPECT_EQ(bg->getWidth(), r.getWidth());
    EXPECT_EQ(bg->getHeight(), r.getHeight());
    // every element lies inside the window
    for (int i = 0; i < skin->getElementCount(); ++i) {
        const skin_entry_t* e = skin->getElement(i);
        if (e->id == 113)
            continue;  // the learn label's picture goes wherever a label opens
        EXPECT_GE(e->x, 0) << e->id;
        EXPECT_GE(e->y, 0) << e->id;
        EXPECT_LE(e->x + e->w, r.right) << e->id;
        EXPECT_LE(e->y + e->h, r.bottom) << e->id;
    }
}

// The window adds the kicks of F1, F2 and TRIPLET after the lit keys, so one
// placed over a lit key would hide its light.
TEST_F(DefaultSkin, NoLateKickCoversALitKey)
{
    ASSERT_EQ(parsed, 1);
    std::vector<int> keys = range(700, 712);
    for (int id : range(714, 724))
        keys.push_back(id);
    keys.push_back(726);
    for (int kick : {725, 800, 801}) {
        if (skin->findSkinIndex(kick) < 0 || !skin->getBitmap(kick))
            continue;
        const CRect k = skin->getRect(kick);
        for (int key : keys) {
            const CRect r = skin->getRect(key);
            const bool overlap = k.left < r.right && r.left < k.right && k.top < r.bottom && r.top < k.bottom;
            EXPECT_FALSE(overlap) << "kick " << kick << " over lit key " << key;
        }
    }
}

TEST_F(DefaultSkin, EveryControlHasItsFilmStrip)
{
    ASSERT_EQ(parsed, 1);
    struct Family {
        const char* what;
        std::vector<int> ids;
        int frames;        // images the control reads from the strip; 0: at least 32
        bool stripByRect;  // frame height is the element's height, else bitmap height / frames
        bool atLeast;      // more images may follow (a kick button over a lit key's strip)
    };
    std::vector<int> kicks = range(300, 315);
    for (int id : range(317, 323))
        kicks.push_back(id);
    kicks.push_back(112);
    std::vector<int> keys = range(700, 712);
    for (int id : range(714, 724))
        keys.push_back(id);
    keys.push_back(726);
    std::vector<int> knobs = range(201, 209);
    knobs.push_back(212);
    const Family families[] = {
        {"knob", knobs, 0, true, true},
        {"LED", range(400, 420), 2, true, false},
        {"kick button", kicks, 2, true, true},
        {"lit key", keys, 4, true, false},
        {"two-state light", {101, 802, 803}, 2, false, false},
        {"rocker", {107, 109, 501}, 3, false, false},
        {"on/off switch", {102, 103, 200, 210, 211}, 2, true, false},
        {"menu button", {104, 105}, 2, false, false},
        {"skin splash", {115}, 1, true, false},
        {"learn label", {113}, 1, true, false},
        {"patch display", {110}, 1, true, false},
    };
    for (const Family& f : families) {
        for (int id : f.ids) {
            SCOPED_TRACE(std::string(f.what) + " " + std::to_string(id));
            ASSERT_GE(skin->findSkinIndex(id), 0);
            CBitmap* b = skin->getBitmap(id);
            ASSERT_NE(b, nullptr);
            const CRect r = skin->getRect(id);
            const int h = (int)r.getHeight(), bh = (int)b->getHeight();
            EXPECT_EQ(b->getWidth(), r.getWidth());
            if (f.frames == 0) {
                // knobs: a smooth strip, every image whole
                EXPECT_EQ(bh % h, 0);
                EXPECT_GE(bh / h, 32);
            } else if (f.atLeast) {
                EXPECT_EQ(bh % h, 0);
                EXPECT_GE(bh / h, f.frames);
            } else if (f.stripByRect) {
                EXPECT_EQ(bh, f.frames * h);
            } else {
                EXPECT_EQ(bh % f.frames, 0);
                EXPECT_EQ(bh / f.frames, h);
            }
        }
    }
    // Areas without a picture still need their rectangles.
    for (int id : {100, 600, 601}) {
        const CRect r = skin->getRect(id);
        EXPECT_GT(r.getWidth(), 0) << id;
        EXPECT_GT(r.getHeight(), 0) << id;
    }
}

TEST_F(DefaultSkin, DigitDisplaysHoldAllTheirDigits)
{
    ASSERT_EQ(parsed, 1);
    struct Display {
        int id;
        std::vector<int> digits;
    };
    const Display displays[] = {
        {500, {1200, 1201}}, {502, {1202, 1203}}, {106, {1204, 1205, 1206}}, {108, {1207, 1208, 1209}}};
    for (const Display& d : displays) {
        SCOPED_TRACE(d.id);
        CBitmap* strip = skin->getBitmap(d.id);
        ASSERT_NE(strip, nullptr);
        const CRect box = skin->getRect(d.id);
        // the builder's fallback: the display's bitmap repeated to the right
        EXPECT_EQ(strip->getHeight(), 10 * box.getHeight());
        EXPECT_LE(d.digits.size() * strip->getWidth(), box.getWidth());
        for (size_t k = 0; k < d.digits.size(); ++k) {
            CBitmap* b = skin->getBitmap(d.digits[k]);
            ASSERT_NE(b, nullptr);
            const CRect r = skin->getRect(d.digits[k]);
            EXPECT_EQ((int)b->getHeight() % 10, 0);
            EXPECT_EQ(b->getHeight() / 10, r.getHeight());
            EXPECT_EQ(b->getWidth(), r.getWidth());
            // inside the display, where the fallback would put that digit
            EXPECT_EQ(r.left, box.left + k * strip->getWidth());
            EXPECT_EQ(r.top, box.top);
            EXPECT_LE(r.right, box.right);
        }
    }
}

bool bright(const CColor& c)
{
    return c.alpha > 200 && c.red > 200 && c.green > 200 && c.blue > 200;
}

bool red(const CColor& c)
{
    return c.alpha > 200 && c.red > 200 && c.green < 120;
}

TEST_F(DefaultSkin, ImagesShowTheStateTheyStandFor)
{
    ASSERT_EQ(parsed, 1);
    // Knobs: the pointer stands where the value says, from -135 degrees
    // (value 0) clockwise to +135 (value 1); the opposite side stays dark.
    CBitmap* knob = skin->getBitmap(202);
    ASSERT_NE(knob, nullptr);
    const int h = (int)skin->getRect(202).getHeight();
    const int frames = (int)knob->getHeight() / h;
    for (int k : {0, frames / 2, frames - 1}) {
        SCOPED_TRACE(k);
        const double v = k / double(frames - 1);
        const double a = (-135.0 + 270.0 * v) * 3.14159265358979 / 180.0;
        const double c = h / 2.0, r = 9;
        auto at = [&](double angle) {
            return knob->getPixel((int)(c + std::sin(angle) * r), k * h + (int)(c - std::cos(angle) * r));
        };
        EXPECT_TRUE(bright(at(a)));
        EXPECT_FALSE(bright(at(a + 3.14159265358979)));
    }
    // Lights: the second image is lit.
    CBitmap* led = skin->getBitmap(400);
    ASSERT_NE(led, nullptr);
    const int lh = (int)skin->getRect(400).getHeight();
    EXPECT_FALSE(red(led->getPixel(lh / 2, lh / 2)));
    EXPECT_TRUE(red(led->getPixel(lh / 2, lh + lh / 2)));
    // Lit keys: images 2 and 3 light the window, 0 and 1 do not.
    CBitmap* key = skin->getBitmap(700);
    ASSERT_NE(key, nullptr);
    const int kh = (int)skin->getRect(700).getHeight(), kw = (int)key->getWidth();
    for (int f = 0; f < 4; ++f)
        EXPECT_EQ(red(key->getPixel(kw / 2, f * kh + 8)), f >= 2) << f;
    // Digits: image d shows d; the top bar is lit for all but 1 and 4.
    CBitmap* digits = skin->getBitmap(1209);
    ASSERT_NE(digits, nullptr);
    const int dh = (int)digits->getHeight() / 10, dw = (int)digits->getWidth();
    for (int d = 0; d < 10; ++d)
        EXPECT_EQ(red(digits->getPixel(dw / 2 + 1, d * dh + 5)), d != 1 && d != 4) << d;
}

TEST_F(DefaultSkin, PicturesTheEditorLoadsByNameAndThePreviewExist)
{
    CBitmap splash((kDir + "Resources/splashscreen.png").c_str());
    CBitmap bug((kDir + "Resources/bug.png").c_str());
    CBitmap stomp((kDir + "Resources/stompboxes.png").c_str());
    ASSERT_NE(skin, nullptr);
    const CRect window = skin->getRect(0);
    EXPECT_GT(splash.getWidth(), 0);
    EXPECT_LE(splash.getWidth(), window.getWidth());
    EXPECT_LE(splash.getHeight(), window.getHeight());
    EXPECT_GT(bug.getHeight(), 0);
    EXPECT_EQ((int)bug.getHeight() % 3, 0);
    // the effect panel holds its 17 knobs, the last of which ends at 673, 67
    EXPECT_GE(stomp.getWidth(), 673);
    EXPECT_GE(stomp.getHeight(), 67);
    EXPECT_LE(stomp.getWidth() + 4, window.getWidth());

    CBitmap preview((kDir + "preview.png").c_str());
    EXPECT_EQ(preview.getWidth(), window.getWidth());
    EXPECT_EQ(preview.getHeight(), window.getHeight());
}

}  // namespace
