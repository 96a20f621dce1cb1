// zox2au.so's own view as zox2-host --au --editor shows it: the bundle loaded
// by the host, the view opened through ZOX2AUViewEntry in the host's window
// and idled by its own timer, judged against the 32-bit editor's own drawing.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "skin.h"
#include "variantgui.h"
#include "wavebuffer.h"
#include "virtualx.h"
#include "vstgui.h"

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

// Whether a top-level window of that name holds a mapped child (the view's pane).
bool paneShown(Display* dpy, const char* name)
{
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    bool shown = false;
    if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count))
        return false;
    for (unsigned i = 0; i < count && !shown; ++i) {
        char* title = nullptr;
        if (!XFetchName(dpy, children[i], &title) || !title)
            continue;
        const bool named = std::string(title) == name;
        XFree(title);
        Window* inner = nullptr;
        unsigned n = 0;
        if (named && XQueryTree(dpy, children[i], &root, &parent, &inner, &n)) {
            for (unsigned k = 0; k < n && !shown; ++k) {
                XWindowAttributes a;
                shown = XGetWindowAttributes(dpy, inner[k], &a) && a.map_state == IsViewable;
            }
            if (inner)
                XFree(inner);
        }
    }
    if (children)
        XFree(children);
    return shown;
}

TEST(AudioUnitViewInTheHost, ShowsTheWholePanel)
{
    VirtualX x("1024x768x24");
    if (!x.running())
        GTEST_SKIP() << "no Xvfb on this machine";
    VariantGui g;
    const std::string shot = g.data.folder.file("view.png");
    std::string out;
    // As long and as many idles as the panel below settles with; the view's
    // timer idles the editor on every second or third of them.
    ASSERT_EQ(runEditorHost({"--au", ZOX2AU_SO_PATH, "--editor", "--seconds", "2", "--idles", "120", "--screenshot",
                             shot},
                            &out),
              0)
        << out;
    EXPECT_NE(out.find("editor open: 820x440"), std::string::npos) << out;

    int w = 0;
    const auto shown = pngPixels(shot, &w);
    g.makeOpen();
    idleUntilSettled(g.gui.get());
    const auto drawn = offscreenPixels(g.gui.get());
    g.gui->close();
    EXPECT_EQ(w, 820);
    EXPECT_EQ(differingPixels(shown, drawn), 0u);
    keepPicture(shown, w, 440, "ZOX2_EDITOR_SHOTS", "zox2au-host-view.png");
}

// The view's editor reads the skin Gui.ini names as zox2.so's does: one that
// includes itself without end, or whose picture is too large to hold, is
// unreadable, and the view opens with the default skin.
TEST(AudioUnitViewInTheHost, UnreadableSkinsFallBackToTheDefault)
{
    VirtualX x("1024x768x24");
    if (!x.running())
        GTEST_SKIP() << "no Xvfb on this machine";
    for (const UnreadableSkin& skin : kUnreadableSkins) {
        SCOPED_TRACE(skin.what);
        VariantGui g;
        skin.choose(g.data);
        std::string out;
        ASSERT_EQ(runEditorHostWithin(120, {"--au", ZOX2AU_SO_PATH, "--editor", "--seconds", "1"}, &out), 0)
            << out;
        EXPECT_NE(out.find("editor open: 820x440"), std::string::npos) << out;

        g.make();
        EXPECT_TRUE(g.gui->isSkinLoaded());
        EXPECT_EQ(g.gui->getWindowWidth(), 820);
        EXPECT_STREQ(g.gui->getSkinName(), skin.name);
        EXPECT_EQ(g.gui->getSkin()->getBitmap(0)->getWidth(), 820);
    }
}

// The host renders while the view is open, answering the unit's tempo
// questions: in sync mode the view shows the host's tempo, and a held key
// runs the sequencer, whose run light blinks.
TEST(AudioUnitViewInTheHost, ShowsWhatTheHostPlays)
{
    VirtualX x("1024x768x24");
    if (!x.running())
        GTEST_SKIP() << "no Xvfb on this machine";
    VariantGui g;
    // The unit reads "Config.ini" last.
    g.data.folder.write("Config.ini", "SyncMode = 1\n");
    g.makeOpen();
    idleUntilSettled(g.gui.get());
    const RunningLooks looks = runningLooks(g.gui.get(), g.engine.get(), 93);
    g.gui->close();
    expectEditorShowsWhatTheHostPlays({"--au", ZOX2AU_SO_PATH}, g.data.folder, looks, 93);
}

// The session's timeline goes on through the view's modal loops: a click
// opens the pattern menu, the next picks "Analyze Pattern...", whose window
// (the first dialog of the process, cascaded to 40,40) is up at the first
// screenshot and goes with a click on its Cancel; then a click opens the
// option menu, up at the second screenshot and when the session's time is
// over. The session ends by itself and writes its files.
TEST(AudioUnitViewInTheHost, TheSessionGoesOnThroughItsMenusAndDialogs)
{
    VirtualX x("1024x768x24");
    if (!x.running())
        GTEST_SKIP() << "no Xvfb on this machine";
    VariantGui g;
    g.makeOpen();
    idleUntilSettled(g.gui.get());
    const auto drawn = offscreenPixels(g.gui.get());
    Zuz303Gui* gui = g.gui.get();
    const CRect patternButton = gui->getControl(105)->getViewSize();
    const CRect optionButton = gui->getControl(104)->getViewSize();
    const std::string dialogShot = g.data.folder.file("dialog.png"), menuShot = g.data.folder.file("menu.png");
    const std::string wav = g.data.folder.file("session.wav");
    const CRect dialog(40, 40, 40 + 720, 40 + 600), cancel(480, 560, 580, 584);
    const std::string cancelClick = std::to_string((int)(dialog.left + cancel.left + cancel.getWidth() / 2)) + "," +
                                    std::to_string((int)(dialog.top + cancel.top + cancel.getHeight() / 2)) + "@6.5";
    const std::vector<std::string> args = {"--au", ZOX2AU_SO_PATH, "--editor", "--seconds", "10.5", "--quiet",
                                           "--click", clickOn(gui->getControl(105), 2.5),
                                           "--click", clickOnEntry(gui->getPatternMenu(), 26, 7, 4.0),
                                           "--screenshot", dialogShot + "@5.5",
                                           "--click", cancelClick,
                                           "--click", clickOn(gui->getControl(104), 7.5),
                                           "--screenshot", menuShot + "@9", "--out", wav};
    g.gui->close();
    std::string out;
    EXPECT_EQ(runEditorHostWithin(120, args, &out), 0) << out;

    // With the dialog up: outside it the panel as it stands, no menu left on
    // it and its button up.
    int w = 0;
    const auto withDialog = pngPixels(dialogShot, &w);
    ASSERT_EQ(w, 820);
    ASSERT_EQ(withDialog.size(), drawn.size());
    size_t differ = 0;
    for (size_t i = 0; i < drawn.size(); ++i) {
        const int px = int(i % 820), py = int(i / 820);
        const bool underDialog = px >= dialog.left && px < dialog.right && py >= dialog.top && py < dialog.bottom;
        differ += !underDialog && withDialog[i] != drawn[i];
    }
    EXPECT_EQ(differ, 0u);
    // Cancel closed it: the option menu's button took the next click and
    // shows its menu up.
    const auto withMenu = pngPixels(menuShot, &w);
    ASSERT_EQ(withMenu.size(), drawn.size());
    EXPECT_NE(pixelsIn(withMenu, w, optionButton), pixelsIn(drawn, w, optionButton));
    EXPECT_EQ(pixelsIn(withMenu, w, patternButton), pixelsIn(drawn, w, patternButton));
    WaveBuffer wave;
    ASSERT_TRUE(wave.load(wav.c_str()));
    EXPECT_NEAR(wave.getLength(), 10.5 * wave.getSampleRate(), 512);
}

// A key of the view held with the pointer while the host renders sounds
// from the press to the release: the session renders on while the key's
// press holds the thread.
TEST(AudioUnitViewInTheHost, AKeyHeldInTheViewSoundsUntilItsRelease)
{
    VirtualX x("1024x768x24");
    if (!x.running())
        GTEST_SKIP() << "no Xvfb on this machine";
    VariantGui g;
    g.makeOpen();
    const CControl* key = g.gui->getControl(700);
    ASSERT_NE(key, nullptr);
    const CRect r = key->getViewSize();
    g.gui->close();
    const std::string wav = g.data.folder.file("held.wav");
    int status = -1;
    std::string out;
    std::thread host([&] {
        status = runEditorHostWithin(120, {"--au", ZOX2AU_SO_PATH, "--editor", "--seconds", "5", "--quiet", "--out",
                                           wav},
                                     &out);
    });
    Display* dpy = XOpenDisplay(x.display().c_str());
    ASSERT_NE(dpy, nullptr);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!paneShown(dpy, "zox2au.so") && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const bool shown = paneShown(dpy, "zox2au.so");
    // The host's window is at the screen's top left.
    const double held = 1.5;
    if (shown) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        XTestFakeMotionEvent(dpy, DefaultScreen(dpy), (int)(r.left + r.right) / 2, (int)(r.top + r.bottom) / 2,
                             CurrentTime);
        XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
        XFlush(dpy);
        std::this_thread::sleep_for(std::chrono::milliseconds((int)(held * 1000)));
        XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
        XFlush(dpy);
    }
    XCloseDisplay(dpy);
    host.join();
    ASSERT_TRUE(shown) << out;
    ASSERT_EQ(status, 0) << out;

    WaveBuffer wave;
    ASSERT_TRUE(wave.load(wav.c_str()));
    int first = -1, last = -1;
    for (int i = 0; i < wave.getLength(); ++i)
        if (std::fabs(wave.Fetch(i)) > 0.01f) {
            if (first < 0)
                first = i;
            last = i;
        }
    ASSERT_GE(first, 0) << "no sound";
    // The whole hold sounds, and nothing else does; under a slow emulator the
    // session may render less than the wall clock's time.
    const double sounded = (double)(last - first) / wave.getSampleRate();
    EXPECT_GT(sounded, held * 0.6);
    EXPECT_LT(sounded, held + 0.5);
}

}  // namespace
