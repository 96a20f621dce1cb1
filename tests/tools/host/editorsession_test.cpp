// zox2-host --editor as a musician meets it with a broken installation, with
// menus and dialogs up, and with its window hidden or destroyed while a
// press waits: each session runs in a virtual X server of its own, the host
// as a child process bounded in time.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "editorrig.h"
#include "virtualx.h"
#include "vstgui.h"
#include "wavebuffer.h"

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace fs = std::filesystem;

namespace {

bool haveImport()
{
    return runCommand("command -v import >/dev/null 2>&1").status == 0;
}

// Starts argv with its standard output into outPath; its standard error
// there too when it runs as a process group of its own, or dropped.
pid_t startHost(const std::vector<std::string>& argv, const std::string& outPath, bool ownGroup)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // The host keeps its font caches until it ends (as runEditorHost says).
    const char* asanBefore = std::getenv("ASAN_OPTIONS");
    const std::string asanSaved = asanBefore ? asanBefore : "";
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        if (ownGroup)
            setpgid(0, 0);
        const int outFd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFd = ownGroup ? outFd : open("/dev/null", O_WRONLY);
        if (outFd < 0 || errFd < 0)
            _exit(127);
        dup2(outFd, 1);
        dup2(errFd, 2);
        execvp(args[0], args.data());
        _exit(127);
    }
    if (asanBefore)
        setenv("ASAN_OPTIONS", asanSaved.c_str(), 1);
    else
        unsetenv("ASAN_OPTIONS");
    if (pid > 0 && ownGroup)
        setpgid(pid, pid);
    return pid;
}

// The host runs with these arguments (bounded by timeout(1)); once the file
// shotPath appears, `import` captures the screen's top-left w x h pixels
// into capturePath while the session goes on. The host's exit status.
int runHostCapturingTheScreen(const std::vector<std::string>& arguments, const std::string& shotPath,
                              const std::string& capturePath, int w, int h, std::string* out)
{
    std::vector<std::string> argv = {"timeout", "120"};
    const std::vector<std::string> host = hostArguments(arguments);
    argv.insert(argv.end(), host.begin(), host.end());
    const std::string outPath = capturePath + ".out";
    const pid_t pid = startHost(argv, outPath, false);
    if (pid < 0)
        return -1;
    int status = 0;
    bool captured = false;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done < 0)
            return -1;
        if (!captured && fs::exists(shotPath)) {
            captured = true;
            const std::string geometry = std::to_string(w) + "x" + std::to_string(h) + "+0+0";
            const std::vector<std::string> import = {"import", "-window", "root", "-crop", geometry, "+repage",
                                                     "PNG24:" + capturePath};
            runProgram(import, static_cast<std::string*>(nullptr));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ifstream in(outPath);
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Without "Gui.ini", or without any readable skin, the editor shows its
// reinstall alert as it opens (a stand-in zenity nobody answers). The
// session goes on through it and ends at its time, the alert ended with it,
// and writes what it played.
TEST(HostEditorSession, AnAlertAtOpeningEndsWithTheSession)
{
    VirtualX x("1024x768x24");
    if (!x.running())
        GTEST_SKIP() << "no Xvfb on this machine";
    const struct {
        const char* what;
        std::vector<const char*> removed;
    } cases[] = {
        {"no Gui.ini", {"Gui.ini"}},
        {"no readable skin", {"BeautifulScreen2.skn", "BeautifulScreen2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InstalledData data;
        for (const char* name : c.removed)
            fs::remove_all(data.folder.file(name));
        const std::string bin = installStandInZenity(data.folder);
        const std::string wav = data.folder.file("session.wav");
        std::string out;
        // A minute, far beyond the session's two seconds: 124 means it hung,
        // waiting for the alert (or its child); -1, that something of the
        // alert ran on.
        EXPECT_EQ(runEditorHostWithin(60, {ZOX2_SO_PATH, "--editor", "--seconds", "2", "--out", wav}, &out, bin), 0)
            << out;
        std::vector<std::string> running;
        const auto calls = standInZenityCalls(data.folder, &running);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_NE(calls[0].find("This plug-in needs to be reinstalled for this user account"), std::string::npos)
            << calls[0];
        EXPECT_TRUE(running.empty()) << "the session left its alert up";
        WaveBuffer wave;
        ASSERT_TRUE(wave.load(wav.c_str()));
        EXPECT_NEAR(wave.getLength(), 2 * wave.getSampleRate(), 512);
    }
}

// A screenshot taken with a menu (ZOX2's pattern menu) or a dialog (the
// 32-bit editor's pattern analyzer) up over the editor is what the screen
// shows there, as ImageMagick's capture of the screen has it; the shot at
// the session's end, with them gone, shows the panel alone.
TEST(HostEditorSession, ScreenshotsShowMenusAndDialogsOverTheEditor)
{
    VirtualX x("1024x768x24");
    if (!x.running())
        GTEST_SKIP() << "no Xvfb on this machine";
    if (!haveImport())
        GTEST_SKIP() << "no ImageMagick import on this machine";
    InstalledData data;
    // Both editors place the pattern menu alike.
    auto reference = makeEditorEngine();
    ASSERT_TRUE(reference->gui()->open(nullptr));
    Zuz303Gui* gui = reference->gui();
    const std::string patternButton = clickOn(gui->getControl(105), 2.5);
    const std::string analyze = clickOnEntry(gui->getPatternMenu(), 26, 7, 4.0);
    gui->close();

    const struct {
        const char* what;
        std::vector<std::string> args;
    } cases[] = {
        {"a menu", {ZOX2_SO_PATH, "--editor", "--seconds", "8", "--click", patternButton}},
        {"a 32-bit dialog", {"--au", ZOX2AU_SO_PATH, "--editor", "--seconds", "8", "--click", patternButton,
                             "--click", analyze}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string up = data.folder.file("up.png"), after = data.folder.file("after.png"),
                          screen = data.folder.file("screen.png");
        for (const std::string& f : {up, after, screen})
            fs::remove(f);
        std::vector<std::string> args = c.args;
        for (const std::string& a : {std::string("--screenshot"), up + "@5.5", std::string("--screenshot"), after})
            args.push_back(a);
        std::string out;
        ASSERT_EQ(runHostCapturingTheScreen(args, up, screen, 820, 440, &out), 0) << out;
        int w = 0, screenW = 0, afterW = 0;
        const auto shot = pngPixels(up, &w);
        const auto captured = pngPixels(screen, &screenW);
        const auto panel = pngPixels(after, &afterW);
        ASSERT_EQ(w, 820);
        ASSERT_EQ(screenW, 820);
        ASSERT_EQ(shot.size(), captured.size());
        EXPECT_EQ(differingPixels(shot, captured), 0u);
        ASSERT_EQ(panel.size(), shot.size());
        EXPECT_GT(differingPixels(shot, panel), 1000u) << "nothing was up over the editor";
    }
}

// The host with these arguments in a process group of its own, its standard
// output and error into *out; meanwhile, during(group) runs. Its exit status,
// or -1 when it did not end by itself within limitSeconds (then killed).
int runHostAsAGroup(int limitSeconds, const std::vector<std::string>& arguments, const std::string& outPath,
                    const std::function<void(pid_t)>& during, std::string* out)
{
    const pid_t pid = startHost(hostArguments(arguments), outPath, true);
    if (pid < 0)
        return -1;
    during(pid);
    kill(-pid, SIGCONT);  // whatever during left
    int status = 0;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    pid_t done = 0;
    while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (done != pid) {
        kill(-pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    groupEndsWithin(pid, 5000);
    std::ifstream in(outPath);
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (done != pid)
        *out += "\n[the host did not end within " + std::to_string(limitSeconds) + " s]\n";
    return done == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The window under w (w too) that is shown and takes presses, 0 if none.
Window shownTakingPresses(Display* dpy, Window w)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, w, &a) || a.map_state != IsViewable)
        return 0;
    if (a.all_event_masks & ButtonPressMask)
        return w;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(dpy, w, &root, &parent, &children, &count))
        for (unsigned i = 0; i < count && !found; ++i)
            found = shownTakingPresses(dpy, children[i]);
    if (children)
        XFree(children);
    return found;
}

// The host's top-level window once the editor's window in it is shown and
// takes presses (0 when that does not come within the time), and the
// top-level's child that holds it.
Window shownEditor(Display* dpy, int seconds, Window* editor)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < limit) {
        Window root, parent, *tops = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &tops, &count)) {
            for (unsigned i = 0; i < count && !found; ++i) {
                Window* inner = nullptr;
                unsigned n = 0;
                if (!XQueryTree(dpy, tops[i], &root, &parent, &inner, &n))
                    continue;
                for (unsigned k = 0; k < n && !found; ++k)
                    if (shownTakingPresses(dpy, inner[k])) {
                        found = tops[i];
                        *editor = inner[k];
                    }
                if (inner)
                    XFree(inner);
            }
            if (tops)
                XFree(tops);
        }
        if (found)
            return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

}  // namespace

// The host's thread is busy (stopped) while the user presses on the patch
// name, the field that takes the keyboard focus, and lets go; then the host
// hides its window, or destroys the editor's; then it reads on. The editor's
// requests for that press (the focus, the pointer grab) are refused by the
// server: the session goes on and ends as usual, with no X error. Both
// editors (zox2.so, and zox2au.so's view in its pane) place the field alike;
// the 32-bit editor gives no control the focus, but grabs the pointer.
TEST(HostEditorSession, APressReadAfterTheHostHidOrDestroyedTheWindowEndsNothing)
{
    VirtualX x("1024x768x24");
    if (!x.running())
        GTEST_SKIP() << "no Xvfb on this machine";
    InstalledData data;
    auto reference = makeEditorEngine();
    ASSERT_TRUE(reference->gui()->open(nullptr));
    const CRect field = reference->gui()->getControl(110)->getViewSize();
    reference->gui()->close();
    const int fieldX = int(field.left + field.getWidth() / 2), fieldY = int(field.top + field.getHeight() / 2);

    Display* dpy = XOpenDisplay(x.display().c_str());
    ASSERT_NE(dpy, nullptr);
    const struct {
        const char* what;
        std::vector<std::string> plugin;
        bool destroy;  // the editor's window, else hide the host's
    } cases[] = {
        {"zox2.so, host's window hidden", {ZOX2_SO_PATH}, false},
        {"zox2.so, editor's window destroyed", {ZOX2_SO_PATH}, true},
        {"zox2au.so, the view's pane destroyed", {"--au", ZOX2AU_SO_PATH}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.plugin;
        for (const char* a : {"--editor", "--seconds", "8"})
            args.push_back(a);
        bool pressed = false;
        std::string out;
        const int status = runHostAsAGroup(120, args, data.folder.file("host.out"), [&](pid_t group) {
            Window editor = 0;
            const Window top = shownEditor(dpy, 90, &editor);
            if (!top)
                return;
            // Its window is made as the editor opens: let it finish opening.
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            int rootX = 0, rootY = 0;
            Window child;
            XTranslateCoordinates(dpy, top, DefaultRootWindow(dpy), 0, 0, &rootX, &rootY, &child);
            kill(-group, SIGSTOP);
            XTestFakeMotionEvent(dpy, -1, rootX + fieldX, rootY + fieldY, CurrentTime);
            XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
            XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
            XSync(dpy, False);  // the press waits on the stopped editor's connection
            if (c.destroy)
                XDestroyWindow(dpy, editor);
            else
                XUnmapWindow(dpy, top);
            XSync(dpy, False);
            pressed = processRuns(group);
        }, &out);
        EXPECT_TRUE(pressed) << "the editor never showed, or its session was over: " << out;
        EXPECT_EQ(status, 0) << out;
        EXPECT_EQ(out.find("X Error"), std::string::npos) << out;
    }
    XCloseDisplay(dpy);
}
