// The skin the editor picks, its fallback, and windows built from skins that
// lack most of what a skin has.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cbitmap.h"
#include "editorrig.h"
#include "mycontrols.h"
#include "skin.h"
#include "virtualx.h"
#include "vstgui.h"

namespace {

void writePicture(const TempDataFolder& folder, const std::string& name, int w, int h)
{
    folder.write(name, "");
    CBitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.setPixel(x, y, CColor(40, 60, 80));
    ASSERT_TRUE(b.savePNG(folder.file(name).c_str()));
}

TEST(SkinChoice, NamesWithAPathOrMissingFilesFallBackToTheDefault)
{
    InstalledData data;
    // A usable skin of another size that only a path could reach.
    data.folder.write("sub/Small.skn", "BACKGROUND \"BeautifulScreen2/background.png\", 0, 0, 300, 200\n");
    data.folder.write("Small.skn", "BACKGROUND \"BeautifulScreen2/background.png\", 0, 0, 300, 200\n");
    struct Row {
        const char* requested;
        int width;
    } rows[] = {
        {"Small", 300}, {"sub/Small", 820}, {"../Small", 820}, {"..", 820}, {"sub\\Small", 820},
        {"", 820},      {"Missing", 820},   {"BeautifulScreen2", 820},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.requested);
        data.folder.write("Gui.ini", std::string("Skin = \"") + r.requested + "\"\n");
        Zuz303Gui gui(nullptr);
        EXPECT_TRUE(gui.isSkinLoaded());
        EXPECT_EQ(gui.getWindowWidth(), r.width);
        // The name asked for is kept and written back as it was.
        EXPECT_STREQ(gui.getSkinName(), r.requested);
    }
}

// A skin that includes itself without end, or whose picture is too large to
// hold, is unreadable: the plug-in loads and opens its editor with the
// default skin, keeping the name asked for.
TEST(SkinChoice, UnreadableSkinsFallBackToTheDefault)
{
    VirtualX x("1024x768x24");
    if (!x.running())
        GTEST_SKIP() << "no Xvfb on this machine";
    for (const UnreadableSkin& skin : kUnreadableSkins) {
        SCOPED_TRACE(skin.what);
        InstalledData data;
        skin.choose(data);
        std::string out;
        ASSERT_EQ(runEditorHostWithin(120, {ZOX2_SO_PATH, "--editor", "--seconds", "1"}, &out), 0) << out;
        EXPECT_NE(out.find("editor open: 820x440"), std::string::npos) << out;

        Zuz303Gui gui(nullptr);
        EXPECT_TRUE(gui.isSkinLoaded());
        EXPECT_EQ(gui.getWindowWidth(), 820);
        EXPECT_STREQ(gui.getSkinName(), skin.name);
        EXPECT_EQ(gui.getSkin()->getBitmap(0)->getWidth(), 820);
    }
}

TEST(SkinChoice, NoUsableSkinOrNoSettingsOpensNoWindow)
{
    struct Row {
        const char* name;
        bool removeSkin, removeGuiIni;
    } rows[] = {{"no skin at all", true, false}, {"no Gui.ini", false, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        InstalledData data;
        if (r.removeSkin)
            std::remove(data.folder.file("BeautifulScreen2.skn").c_str());
        if (r.removeGuiIni)
            std::remove(data.folder.file("Gui.ini").c_str());
        auto e = makeEditorEngine();
        EXPECT_FALSE(e->gui()->open(nullptr));
        EXPECT_EQ(e->gui()->getFrame(), nullptr);
        ASSERT_EQ(data.desktop.calls.size(), 1u);
        EXPECT_EQ(data.desktop.calls[0].text, "This plug-in needs to be reinstalled for this user account");
        EXPECT_EQ(data.desktop.calls[0].title, "Kelvarin Zox 2");
        // The host still learns a size it can use for nothing: no window came.
        EXPECT_EQ(e->call(effEditOpen, nullptr), 0);
    }
}

TEST(SkinChoice, ABackgroundOnlySkinBuildsTheFixedControls)
{
    InstalledData data;
    writePicture(data.folder, "bare/bg.png", 200, 100);
    data.folder.write("Bare.skn", "BACKGROUND \"bare/bg.png\", 0, 0, 200, 100\n");
    data.folder.write("Gui.ini", "Skin = \"Bare\"\n");
    auto e = makeEditorEngine();
    Zuz303Gui* gui = e->gui();
    ASSERT_TRUE(gui->open(nullptr));
    EXPECT_EQ(gui->getFrame()->getWidth(), 200);
    EXPECT_EQ(gui->getFrame()->getHeight(), 100);
    for (int tag : {110, 112, 111, 114, 2016, 100})
        EXPECT_NE(gui->getControl(tag), nullptr) << tag;
    for (int tag : {201, 212, 400, 300, 105, 10000, 104, 10001, 700, 108, 115})
        EXPECT_EQ(gui->getControl(tag), nullptr) << tag;
    EXPECT_STREQ(dynamic_cast<CTextDisplay*>(gui->getControl(110))->getText(), "Test");
    EXPECT_FALSE(gui->getBugSprite()->isWindowOpened());
    ASSERT_EQ(gui->getLearnTable().size(), 55u);
    for (const auto& entry : gui->getLearnTable()) {
        EXPECT_EQ(entry.control, nullptr);
        EXPECT_EQ(entry.overlay, nullptr);
    }
    // The patch menu pops up at (-3, 20) when the skin places no patch display.
    EXPECT_EQ(gui->getPatchMenu()->getViewSize().left, -3);
    EXPECT_EQ(gui->getPatchMenu()->getViewSize().top, 20);
    const auto pixels = offscreenPixels(gui);
    ASSERT_EQ(pixels.size(), 200u * 100u);
    EXPECT_EQ(pixels[50 * 200 + 150], 0x283C50u);
    gui->close();
}

TEST(SkinChoice, MissingPicturesBuildWithoutThem)
{
    InstalledData data;
    // The default skin's text, but none of its pictures.
    std::string text = data.defaultSkinText();
    for (size_t at; (at = text.find("BeautifulScreen2/")) != std::string::npos;)
        text.replace(at, 17, "gone/");
    data.folder.write("Ghost.skn", text);
    data.folder.write("Gui.ini", "Skin = \"Ghost\"\n");
    auto e = makeEditorEngine();
    Zuz303Gui* gui = e->gui();
    ASSERT_TRUE(gui->open(nullptr));
    EXPECT_EQ(gui->getWindowWidth(), 820);
    EXPECT_EQ(gui->getControl(202), nullptr);
    EXPECT_EQ(gui->getControl(108), nullptr);
    EXPECT_NE(gui->getControl(110), nullptr);
    EXPECT_EQ(offscreenPixels(gui).size(), 820u * 440u);
    for (int i = 0; i < 3; ++i)
        gui->idle();
    gui->close();
}

TEST(SkinChoice, StepDigitsFromTheDisplayWhenOneDigitLacksAPicture)
{
    InstalledData data;
    std::string text = data.defaultSkinText();
    // Drop STEPSDIGITS1: both length digits then come from STEPSDIGITS, side by side.
    const size_t at = text.find("\nSTEPSDIGITS1 ");
    ASSERT_NE(at, std::string::npos);
    text.erase(at + 1, text.find('\n', at + 1) - at);
    data.folder.write("Split.skn", text);
    data.folder.write("Gui.ini", "Skin = \"Split\"\n");
    auto e = makeEditorEngine();
    Zuz303Gui* gui = e->gui();
    ASSERT_TRUE(gui->open(nullptr));
    auto* steps = dynamic_cast<CScrollMultipleDigits*>(gui->getControl(500));
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(steps->getDigitCount(), 2);
    gui->close();
}

}  // namespace

namespace {

// A data folder far longer than a skin's own names still gives its skin.
TEST(SkinChoice, ALongDataFolderKeepsItsSkin)
{
    InstalledData data;
    std::string deep = data.folder.path();
    for (int i = 0; i < 8; ++i)
        deep += std::string(40, (char)('a' + i)) + "/";
    std::filesystem::create_directories(deep);
    for (const char* item : {"BeautifulScreen2.skn", "BeautifulScreen2", "Resources", "Gui.ini"})
        std::filesystem::copy(data.folder.file(item), deep + item, std::filesystem::copy_options::recursive);
    ASSERT_GT(deep.size(), 300u);
    setenv("ZOX2_DATA_FOLDER", deep.c_str(), 1);  // the fixture puts the old value back
    auto e = makeEditorEngine();
    EXPECT_TRUE(e->gui()->isSkinLoaded());
    ASSERT_TRUE(e->gui()->open(nullptr));
    EXPECT_NE(e->gui()->getControl(202), nullptr);
    e->gui()->close();
    e.reset();
    setenv("ZOX2_DATA_FOLDER", data.folder.path().c_str(), 1);
}

}  // namespace
