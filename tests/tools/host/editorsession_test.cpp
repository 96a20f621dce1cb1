// zox2-host --editor as a musician meets it with a broken installation and
// with menus and dialogs up: each session runs in a virtual X server of its
// own, the host as a child process bounded by timeout(1).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "editorrig.h"
#include "virtualx.h"
#include "wavebuffer.h"

namespace fs = std::filesystem;

namespace {

bool haveImport()
{
    return runCommand("command -v import >/dev/null 2>&1").status == 0;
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
        const int outFd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int nullFd = open("/dev/null", O_WRONLY);
        if (outFd < 0 || nullFd < 0)
            _exit(127);
        dup2(outFd, 1);
        dup2(nullFd, 2);
        execvp(args[0], args.data());
        _exit(127);
    }
    if (asanBefore)
        setenv("ASAN_OPTIONS", asanSaved.c_str(), 1);
    else
        unsetenv("ASAN_OPTIONS");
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

}  // namespace
