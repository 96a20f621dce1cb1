// zox2au.so's own view as zox2-host --au --editor shows it: the bundle loaded
// by the host, the view opened through ZOX2AUViewEntry in the host's window
// and idled by its own timer, judged against the 32-bit editor's own drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "skin.h"
#include "variantgui.h"
#include "wavebuffer.h"
#include "virtualx.h"
#include "vstgui.h"

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

// Whether a top-level window of that name holds a mapped child (the view's
// pane) and has the editor's size. The host opens its window smaller and
// sizes it to the editor once the view has built it, which under a slow
// emulator may take a while: a press before that falls outside the window.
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
        XWindowAttributes top;
        Window* inner = nullptr;
        unsigned n = 0;
        if (named && XGetWindowAttributes(dpy, children[i], &top) && top.width == 820 && top.height == 440 &&
            XQueryTree(dpy, children[i], &root, &parent, &inner, &n)) {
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

// zox2-host running args in a thread of its own, and this test's connection
// to the X server once the view's pane shows; the host's window is at the
// screen's top left, so window points are screen points.
class HostedView {
public:
    HostedView(const VirtualX& x, std::vector<std::string> args)
        : host([this, args] { status = runEditorHostWithin(120, args, &out); })
    {
        // The host's windows may go while this looks at them.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        dpy = XOpenDisplay(x.display().c_str());
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (dpy && !paneShown(dpy, "zox2au.so") && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        shown = dpy && paneShown(dpy, "zox2au.so");
    }
    ~HostedView() { finish(); }
    // Waits for the session's end.
    void finish()
    {
        if (host.joinable())
            host.join();
        if (dpy)
            XCloseDisplay(dpy);
        dpy = nullptr;
    }
    void moveTo(const CPoint& p)
    {
        XTestFakeMotionEvent(dpy, DefaultScreen(dpy), (int)p.x, (int)p.y, CurrentTime);
        XFlush(dpy);
    }
    void button(bool down)
    {
        XTestFakeButtonEvent(dpy, 1, down ? True : False, CurrentTime);
        XFlush(dpy);
    }
    static void pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

    Display* dpy = nullptr;
    bool shown = false;
    int status = -1;
    std::string out;

private:
    std::thread host;
};

CPoint centre(const CRect& r)
{
    return CPoint(r.left + r.getWidth() / 2, r.top + r.getHeight() / 2);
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
    // The session's time runs from before the view opens, which a busy machine
    // may take seconds over: ample room for the hold after it shows.
    HostedView view(x, {"--au", ZOX2AU_SO_PATH, "--editor", "--seconds", "10", "--quiet", "--out", wav});
    const double held = 1.5;
    if (view.shown) {
        HostedView::pause(500);
        view.moveTo(centre(r));
        view.button(true);
        HostedView::pause((int)(held * 1000));
        view.button(false);
    }
    view.finish();
    ASSERT_TRUE(view.shown) << view.out;
    ASSERT_EQ(view.status, 0) << view.out;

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

// The view's timer idles the editor while a control is held, as the older
// toolkit's idle runs its event loop: LEN+ held for a second adds a step at
// once and then one every 50 ms from about 350 ms on. The host's last
// screenshot shows the length the steps display reads.
TEST(AudioUnitViewInTheHost, LengthUpHeldKeepsAddingSteps)
{
    VirtualX x("1024x768x24");
    if (!x.running())
        GTEST_SKIP() << "no Xvfb on this machine";
    VariantGui g;
    g.makeOpen();
    idleUntilSettled(g.gui.get());
    const CRect key = g.gui->getControl(722)->getViewSize();
    const CRect display = g.gui->getControl(500)->getViewSize();
    ASSERT_EQ(g.engine->getCurrentPatternPtr()->getLength(), 16);
    const std::string shot = g.data.folder.file("length.png");
    HostedView view(x, {"--au", ZOX2AU_SO_PATH, "--editor", "--seconds", "8", "--quiet", "--screenshot", shot});
    if (view.shown) {
        HostedView::pause(500);
        view.moveTo(centre(key));
        view.button(true);
        HostedView::pause(1000);
        view.button(false);
    }
    view.finish();
    ASSERT_TRUE(view.shown) << view.out;
    ASSERT_EQ(view.status, 0) << view.out;

    int w = 0;
    const auto picture = pngPixels(shot, &w);
    ASSERT_EQ(w, 820);
    const auto shown = pixelsIn(picture, w, display);
    int length = 0;
    for (int n = 16; n <= 64 && !length; ++n) {
        g.engine->getCurrentPatternPtr()->setLength(n);
        g.gui->UpdateGUI();
        if (pixelsIn(offscreenPixels(g.gui.get()), 820, display) == shown)
            length = n;
    }
    g.gui->close();
    ASSERT_NE(length, 0) << "the steps display shows no length from 16 to 64";
    EXPECT_GT(length, 17);
}

// Screenshots that fall due while a control is held are taken one a pass, so
// the control follows the pointer between them: a knob turned to its end
// while a dozen of them are due, and held there until two more are written,
// shows its end in the host's last screenshot.
TEST(AudioUnitViewInTheHost, AKnobTurnedUnderFrequentScreenshotsReachesItsEnd)
{
    VirtualX x("1024x768x24");
    if (!x.running())
        GTEST_SKIP() << "no Xvfb on this machine";
    VariantGui g;
    g.makeOpen();
    idleUntilSettled(g.gui.get());
    CControl* knob = g.gui->getControl(202);
    const CRect r = knob->getViewSize();
    const auto atStart = pixelsIn(offscreenPixels(g.gui.get()), 820, r);
    knob->setValue(knob->getMax());
    knob->invalid();
    const auto atEnd = pixelsIn(offscreenPixels(g.gui.get()), 820, r);
    g.gui->close();
    ASSERT_NE(atStart, atEnd);

    const int kDue = 12;
    std::vector<std::string> args = {"--au", ZOX2AU_SO_PATH, "--editor", "--seconds", "8", "--quiet"};
    for (int i = 0; i < kDue; ++i)
        args.insert(args.end(), {"--screenshot", g.data.folder.file("due" + std::to_string(i) + ".png") + "@1"});
    const std::string last = g.data.folder.file("last.png");
    args.insert(args.end(), {"--screenshot", last});
    auto written = [&] {
        int n = 0;
        for (int i = 0; i < kDue; ++i)
            n += g.data.folder.exists("due" + std::to_string(i) + ".png");
        return n;
    };
    auto waitFor = [&](int count) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (written() < count && std::chrono::steady_clock::now() < limit)
            HostedView::pause(5);
        return written() >= count;
    };
    HostedView view(x, args);
    bool shotsCame = false;
    if (view.shown) {
        // Straight knobs ("Gui.ini"): up and right raise, 200 pixels the whole range.
        const CPoint at = centre(r);
        HostedView::pause(300);
        view.moveTo(at);
        view.button(true);
        HostedView::pause(100);
        view.moveTo(CPoint(at.x, at.y - 20));
        shotsCame = waitFor(1);
        view.moveTo(CPoint(at.x + 150, at.y - 150));
        shotsCame = shotsCame && waitFor(std::min(written() + 2, kDue));
        view.button(false);
    }
    view.finish();
    ASSERT_TRUE(view.shown) << view.out;
    ASSERT_EQ(view.status, 0) << view.out;
    ASSERT_TRUE(shotsCame) << "the screenshots due were not written";

    int w = 0;
    const auto shown = pngPixels(last, &w);
    ASSERT_EQ(w, 820);
    EXPECT_EQ(pixelsIn(shown, w, r), atEnd) << "the knob stopped short of its end";
}

}  // namespace
