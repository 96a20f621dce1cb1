// The about box: clicks open and close it, a closing click in the link area
// opens the web page, and what it draws while open.
#include <algorithm>
#include <string>

#include "desktopservices.h"
#include "mycontrols_menu.h"
#include "guitest.h"

namespace {

// A 20 x 20 hot spot in the corner of the 400 x 300 window.
const CRect kClosed(360, 260, 380, 280);
// The open box, 320 x 200, the same size as the solid picture the rig makes.
const CRect kOpen(40, 50, 360, 250);
const CColor kPicture(0, 0, 128);
const char* const kSite = "https://www.kelvarin.example";

// An opaque bitmap of one colour. The caller holds the reference and forgets it.
CBitmap* solid(int w, int h, const CColor& c) {
    CBitmap* b = new CBitmap(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) b->setPixel(x, y, c);
    return b;
}

struct SplashRig {
    // desktop is declared before window, and the destructor body runs before any member is
    // destroyed, so the installed service never outlives its object. Mode 0 is the default here;
    // the splash-mode test switches to 1.
    explicit SplashRig(bool withPicture = true) : window(400, 300) {
        DesktopServices::install(&desktop);
        CBitmap* picture = withPicture ? solid(320, 200, kPicture) : nullptr;
        splash = new CMySplashScreen(kClosed, &heard, 100, picture, nullptr, kOpen, CPoint(0, 0));
        // The rig drops its own reference at once, yet the drawing tests still find the picture in
        // the open box.
        if (picture) picture->forget();
        splash->setSplashMode(0);
        window->addView(splash);
    }
    ~SplashRig() { DesktopServices::install(nullptr); }
    // What the editor's idle sets while the box is open.
    void linkTopBand() {
        splash->setClickableURL(true, kSite);
        splash->setClickableURLRect(CRect(kOpen.left, kOpen.top, kOpen.right, kOpen.top + 50));
    }
    // Down, then up at the same point with no buttons on the up. The down's result is the one
    // returned and checked.
    CMouseEventResult click(CCoord x, CCoord y, int32_t buttons = kLButton) {
        CMouseEventResult r = window.down(x, y, buttons);
        window.up(x, y);
        return r;
    }
    // A 100 x 100 strip, red above row 50 and green below, shown 40 pixels
    // high at (200, 100) of the open box. The caller forgets it.
    CBitmap* redOverGreenStrip() {
        // With a 40-pixel rectangle the strip has 60 pixels of travel. At position 0 the rectangle
        // shows rows 0 to 39, all red; at position 50 its top row is green.
        CBitmap* strip = new CBitmap(100, 100);
        for (int y = 0; y < 100; y++)
            for (int x = 0; x < 100; x++) strip->setPixel(x, y, y < 50 ? CColor(200, 0, 0) : CColor(0, 200, 0));
        splash->setScrollBitmap(strip);
        // The rectangle is in the open box's coordinates; the tests read it at kOpen plus (250,
        // 110).
        splash->setScrollRect(CRect(200, 100, 300, 140));
        return strip;
    }
    // A 280 x 13 band, 17 pixels in and 160 down the open box, where the version line is looked
    // for.
    CRect versionBox() const { return CRect(kOpen.left + 17, kOpen.top + 160, kOpen.left + 297, kOpen.top + 173); }

    ScriptedDesktop desktop;
    TestFrame window;
    RecordingListener heard;
    CMySplashScreen* splash;
};

// Pixels come packed as red, green, blue and alpha from the top byte down. A pixel with red and
// blue both above 200 cannot be the dark blue picture, so it marks drawn text.
bool anyBright(const std::vector<uint32_t>& pixels) {
    return std::any_of(pixels.begin(), pixels.end(), [](uint32_t p) { return (p >> 24) > 200 && ((p >> 8) & 255) > 200; });
}

}  // namespace

// Each case opens the box and then closes it with one more click. Only a closing click inside the
// link rectangle opens the page.
TEST(CMySplashScreen, ClicksOpenAndCloseAndTheLinkOpensOnlyInItsArea) {
    struct Case {
        const char* name;
        bool link;
        CPoint closingClick;
        bool opensPage;
    };
    const Case cases[] = {
        {"in the link band", true, CPoint(100, 70), true},
        {"below the band", true, CPoint(100, 150), false},
        {"link off", false, CPoint(100, 70), false},
    };
    for (const Case& c : cases) {
        SplashRig rig;
        if (c.link) rig.linkTopBand();
        // The opening click reports 1 to the listener and grows both the view and its mouse area
        // to the open rectangle.
        EXPECT_EQ(rig.click(370, 270), kMouseEventHandled) << c.name;
        EXPECT_TRUE(rig.splash->isWindowOpened()) << c.name;
        EXPECT_EQ(rig.splash->getViewSize(), kOpen) << c.name;
        EXPECT_EQ(rig.splash->getMouseableArea(), kOpen) << c.name;
        EXPECT_EQ(rig.heard.all(), std::vector<float>{1}) << c.name;

        rig.click(c.closingClick.x, c.closingClick.y);
        EXPECT_FALSE(rig.splash->isWindowOpened()) << c.name;
        EXPECT_EQ(rig.splash->getViewSize(), kClosed) << c.name;
        EXPECT_EQ(rig.splash->getMouseableArea(), kClosed) << c.name;
        // The closing click reports 0 and shrinks both back.
        EXPECT_EQ(rig.heard.all(), (std::vector<float>{1, 0})) << c.name;
        EXPECT_EQ(rig.desktop.opened, c.opensPage ? std::vector<std::string>{kSite} : std::vector<std::string>{})
            << c.name;
    }
    // The opening click never follows the link, even inside its rectangle.
    SplashRig rig;
    rig.linkTopBand();
    // The link rectangle is moved onto the hot spot itself, to show that the opening click ignores
    // it.
    rig.splash->setClickableURLRect(kClosed);
    rig.click(370, 270);
    EXPECT_TRUE(rig.desktop.opened.empty());
}

// Without the override only the left button toggles. A button that does not toggle leaves the down
// unhandled and the listener silent.
TEST(CMySplashScreen, OnlyTheLeftButtonTogglesUnlessOverridden) {
    struct Case {
        bool override;
        int32_t buttons;
        bool opens;
    };
    for (const Case& c : {Case{false, kLButton, true}, Case{false, kRButton, false}, Case{false, kMButton, false},
                          Case{true, kRButton, true}, Case{true, kMButton, true}}) {
        SplashRig rig;
        rig.splash->setOverride(c.override);
        CMouseEventResult r = rig.click(370, 270, c.buttons);
        EXPECT_EQ(r, c.opens ? kMouseEventHandled : kMouseEventNotHandled) << c.override << " " << c.buttons;
        EXPECT_EQ(rig.splash->isWindowOpened(), c.opens) << c.override << " " << c.buttons;
        EXPECT_EQ(rig.heard.all().size(), c.opens ? 1u : 0u);
    }
}

TEST(CMySplashScreen, DisplayHideAndTheScrollingStrip) {
    SplashRig rig;
    CBitmap* strip = solid(100, 100, CColor(200, 0, 0));
    rig.splash->setScrollBitmap(strip);
    rig.splash->setScrollRect(CRect(0, 0, 100, 40));  // 60 px of travel
    // 60 is exactly the travel, so it is kept. The idle tick that follows passes the end and
    // starts again at 0.
    rig.splash->scroll(60);
    EXPECT_EQ(rig.splash->getScrollPosition(), 60);
    rig.splash->idle();
    EXPECT_EQ(rig.splash->getScrollPosition(), 0) << "past the end it starts again";
    rig.splash->scroll(7);

    rig.splash->openWindow();  // from closed: back to the top
    EXPECT_EQ(rig.splash->getScrollPosition(), 0);
    EXPECT_TRUE(rig.splash->isWindowOpened());
    EXPECT_EQ(rig.splash->getViewSize(), kOpen);
    rig.splash->scroll(7);
    rig.splash->display();  // already open: keeps its place
    EXPECT_EQ(rig.splash->getScrollPosition(), 7);
    // Hiding also rewinds the strip to 0.
    rig.splash->hide();
    EXPECT_EQ(rig.splash->getScrollPosition(), 0);
    EXPECT_FALSE(rig.splash->isWindowOpened());
    EXPECT_EQ(rig.splash->getViewSize(), kClosed);
    EXPECT_TRUE(rig.heard.all().empty()) << "only clicks tell the listener";

    // Without a strip there is nothing to scroll, and the position stays at 0.
    rig.splash->setScrollBitmap(nullptr);
    rig.splash->scroll(5);
    EXPECT_EQ(rig.splash->getScrollPosition(), 0);
    strip->forget();
}

TEST(CMySplashScreen, DrawsThePictureOnlyWhileOpen) {
    SplashRig rig;
    rig.splash->setVersionString("v");
    EXPECT_EQ(rig.window.pixel(370, 270).alpha, 0) << "closed: an invisible hot spot";
    EXPECT_EQ(rig.window.pixel(100, 70).alpha, 0);
    rig.splash->openWindow();
    // (100, 70) and (355, 245) lie near opposite corners of the open box, so the picture fills it.
    EXPECT_TRUE(sameColour(rig.window.pixel(100, 70), kPicture));
    EXPECT_TRUE(sameColour(rig.window.pixel(355, 245), kPicture));
    EXPECT_TRUE(anyBright(rig.window.area(rig.versionBox()))) << "white version line";
    // pixel redraws the whole frame, which leaves the splash clean.
    EXPECT_FALSE(rig.splash->isDirty());

    // Without a picture even the version string is left undrawn: every pixel in the band keeps
    // alpha 0.
    SplashRig bare(false);
    bare.splash->setVersionString("v");
    bare.splash->openWindow();
    const std::vector<uint32_t> box = bare.window.area(bare.versionBox());
    EXPECT_TRUE(std::all_of(box.begin(), box.end(), [](uint32_t p) { return (p & 255) == 0; }))
        << "no picture, nothing drawn";
}

// An empty string draws exactly the pixels of versionStr, while a different string changes them.
TEST(CMySplashScreen, EmptyVersionShowsTheBuiltInOne) {
    auto versionPixels = [](const char* version) {
        SplashRig rig;
        rig.splash->setVersionString(version);
        rig.splash->openWindow();
        return rig.window.area(rig.versionBox());
    };
    const auto empty = versionPixels("");
    EXPECT_EQ(empty, versionPixels(versionStr));
    EXPECT_NE(empty, versionPixels("ZOX2 something else"));
    EXPECT_TRUE(anyBright(empty));
}

// In mode 1 the version and display strings that were set are ignored. The box then matches mode 0
// showing versionStr at (25, 160), so mode 1 draws the built-in version at that place.
TEST(CMySplashScreen, SplashModeShowsOnlyTheBuiltInVersion) {
    auto openBox = [](bool splashMode) {
        SplashRig rig;
        if (splashMode) {
            rig.splash->setSplashMode(1);
            rig.splash->setVersionString("not shown");
            rig.splash->setDisplayString("not shown either");
        } else {
            rig.splash->setVersionString(versionStr);
            rig.splash->setVersionXY(25, 160);
        }
        rig.splash->openWindow();
        return rig.window.area(kOpen);
    };
    EXPECT_EQ(openBox(true), openBox(false));
}

// The information line goes at (17, 20) of the open box, and the strip's top rows are red. Row 145
// is below the strip's rectangle, so the picture shows there. After scroll(50) the rectangle's top
// row is strip row 50, which is green.
TEST(CMySplashScreen, InformationLineAndStripDrawWhereTheyAreSet) {
    SplashRig rig;
    rig.splash->setDisplayString("information");
    rig.splash->setSplashInfoXY(17, 20);
    CBitmap* strip = rig.redOverGreenStrip();
    rig.splash->openWindow();
    const CRect info(kOpen.left + 17, kOpen.top + 20, kOpen.left + 297, kOpen.top + 33);
    EXPECT_TRUE(anyBright(rig.window.area(info)));
    EXPECT_TRUE(sameColour(rig.window.pixel(kOpen.left + 250, kOpen.top + 110), CColor(200, 0, 0)));
    EXPECT_TRUE(sameColour(rig.window.pixel(kOpen.left + 250, kOpen.top + 145), kPicture)) << "strip stays in its rect";
    rig.splash->scroll(50);
    rig.splash->invalid();
    EXPECT_TRUE(sameColour(rig.window.pixel(kOpen.left + 250, kOpen.top + 110), CColor(0, 200, 0)));
    // The strip is detached before the test forgets its reference.
    rig.splash->setScrollBitmap(nullptr);
    strip->forget();
}

// Row 49 is the last red row; one idle tick moves to 50, the first green one.
TEST(CMySplashScreen, TheWindowsIdleScrollsTheStripOnePixelATick) {
    SplashRig rig;
    CBitmap* strip = rig.redOverGreenStrip();
    rig.splash->openWindow();
    rig.splash->scroll(49);
    // The strip's row 49 shows at the top of its rectangle; one tick later row 50.
    const int x = int(kOpen.left) + 250, y = int(kOpen.top) + 100;
    EXPECT_TRUE(sameColour(rig.window.pixel(x, y), CColor(200, 0, 0)));
    EXPECT_TRUE(rig.splash->wantsIdle());
    rig.window->idle();
    EXPECT_EQ(rig.splash->getScrollPosition(), 50);
    // Read straight from the frame's bitmap with no redraw of the test's own, so the idle itself
    // must have drawn the new row.
    EXPECT_TRUE(sameColour(rig.window.platform->getBitmap()->getPixel(x, y), CColor(0, 200, 0)))
        << "the idle redraws the moved strip";
    rig.splash->setScrollBitmap(nullptr);
    strip->forget();
}

// Each text is cut to 255 characters. A copy keeps the open state, both rectangles, the link and
// the background.
TEST(CMySplashScreen, TextsAreCutAndCopiesKeepEverything) {
    SplashRig rig;
    const std::string longText(300, 'w');
    rig.splash->setDisplayString(longText.c_str());
    rig.splash->setVersionString(longText.c_str());
    rig.splash->setClickableURL(true, longText.c_str());
    EXPECT_EQ(std::string(rig.splash->getDisplayString()), longText.substr(0, 255));
    EXPECT_EQ(std::string(rig.splash->getVersionString()), longText.substr(0, 255));
    EXPECT_EQ(std::string(rig.splash->getClickableURL()), longText.substr(0, 255));

    rig.linkTopBand();
    rig.splash->openWindow();
    // newCopy returns a view that the test owns and forgets.
    auto* copy = static_cast<CMySplashScreen*>(rig.splash->newCopy());
    EXPECT_TRUE(copy->isTypeOf("CMySplashScreen"));
    EXPECT_TRUE(copy->isTypeOf("CControl"));
    EXPECT_TRUE(copy->isWindowOpened());
    EXPECT_EQ(copy->getOpenRect(), kOpen);
    EXPECT_EQ(copy->getClosedRect(), kClosed);
    EXPECT_STREQ(copy->getClickableURL(), kSite);
    EXPECT_EQ(copy->getBackground(), rig.splash->getBackground());
    copy->forget();
}
