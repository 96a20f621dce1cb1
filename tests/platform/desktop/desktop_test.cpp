// Alerts, questions, panels and openers: the scripted form answers what the
// test says; the desktop form is run against stand-in programs to show that
// every path and address reaches them as one literal argument.
#include "desktopservices.h"
#include "macdialogs.h"
#include "modalpass.h"
#include "mydialogs.h"
#include "programrecorder.h"
#include "testsupport.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace {

struct Scripted {
    ScriptedDesktop desktop;
    Scripted() { DesktopServices::install(&desktop); }
    ~Scripted() { DesktopServices::install(nullptr); }
};

TEST(Dialogs, AlertsAndQuestionsAnswerAsScripted)
{
    Scripted s;
    myAlertBox("Could not save patch.", "Kelvarin Zox 2");
    ASSERT_EQ(s.desktop.calls.size(), 1u);
    EXPECT_EQ(s.desktop.calls[0].kind, "alert");
    EXPECT_EQ(s.desktop.calls[0].title, "Kelvarin Zox 2");
    EXPECT_EQ(s.desktop.calls[0].text, "Could not save patch.");

    struct Case {
        int button;
        int expected;
    };
    for (Case c : {Case{0, 1}, Case{1, 2}, Case{2, 3}, Case{-1, 2}}) {
        s.desktop.answers.push_back(c.button);
        EXPECT_EQ(OKCancelAlert("Clear?", "Kelvarin Zox 2"), c.expected) << c.button;
    }
    s.desktop.answers.push_back(0);
    EXPECT_TRUE(myOkCancelBox("Sure?", "t"));
    EXPECT_FALSE(myOkCancelBox("Sure?", "t")) << "no answer left: closed";
}

TEST(Dialogs, PanelsReturnScriptedPathsAndCancelLeavesBuffersAlone)
{
    Scripted s;
    char result[32] = "untouched";
    s.desktop.chosenPaths.push_back({});
    EXPECT_FALSE(mySaveSingleFile("/tmp", "pat", "Save Pattern", result, sizeof(result)));
    EXPECT_STREQ(result, "untouched");

    s.desktop.chosenPaths.push_back({"/home/u/acid"});
    EXPECT_TRUE(mySaveSingleFile("/tmp", "pat", "Save Pattern", result, sizeof(result)));
    EXPECT_STREQ(result, "/home/u/acid.pat") << "the extension is kept";

    s.desktop.chosenPaths.push_back({"/a/very/long/path/that/does/not/fit/into/the/buffer.wav"});
    const char* exts[] = {"wav", "aif", nullptr};
    EXPECT_TRUE(myOpenSingleFile("", exts, "Open", result, 16));
    EXPECT_STREQ(result, "/a/very/long/pa") << "cut to fit, terminated";
    EXPECT_EQ(s.desktop.calls.back().text, "|wav,aif");

    std::vector<std::string> many;
    for (int i = 0; i < 200; ++i)
        many.push_back("/p/" + std::to_string(i) + ".pat");
    s.desktop.chosenPaths.push_back(many);
    myFilenameSet set;
    ASSERT_TRUE(myOpenMultipleFiles("/p", "pat", "Import", &set));
    EXPECT_EQ(set.count, 128);
    EXPECT_STREQ(set.names[0], "/p/0.pat");
    EXPECT_STREQ(set.names[127], "/p/127.pat");
}

TEST(Dialogs, OnlyWebAddressesOpenAndUpdateQueriesAreEncoded)
{
    Scripted s;
    myOpenURL("https://example.org/manual");
    myOpenURL("file:///etc/passwd");
    myOpenURL("javascript:alert(1)");
    myOpenURL("HTTP://example.org");
    setenv("ZOX2_WEBSITE", "https://updates.example", 1);
    checkForUpdate("ZOX2.9.2.4 beta&x=1");
    unsetenv("ZOX2_WEBSITE");
    ASSERT_EQ(s.desktop.opened.size(), 3u);
    EXPECT_EQ(s.desktop.opened[0], "https://example.org/manual");
    EXPECT_EQ(s.desktop.opened[1], "HTTP://example.org");
    EXPECT_EQ(s.desktop.opened[2], "https://updates.example/checkUpdate.php?version=ZOX2.9.2.4%20beta%26x%3D1");
}

TEST(Desktop, PathsAndAddressesReachTheProgramAsOneLiteralArgument)
{
    TempDataFolder dir;
    const std::string argsFile = dir.file("args");
    setenv("ARGS_OUT", argsFile.c_str(), 1);
    ZenityDesktop desk;
    desk.openerProgram = makeRecorder(dir.path());
    const std::string nasty = dir.path() + "it's a \"song\" $(touch " + dir.path() + "pwned) `touch " +
                              dir.path() + "pwned2`; rm -rf x.pat";
    EXPECT_TRUE(desk.openFile(nasty));
    EXPECT_EQ(openerArgs(argsFile), std::vector<std::string>{nasty});
    EXPECT_TRUE(desk.openFile("-n"));
    EXPECT_EQ(openerArgs(argsFile), std::vector<std::string>{"./-n"}) << "never read as an option";
    const std::string url = "https://example.org/a b?q='$(id)'&r=`id`";
    EXPECT_TRUE(desk.openURL(url));
    EXPECT_EQ(openerArgs(argsFile), std::vector<std::string>{url});
    EXPECT_FALSE(dir.exists("pwned"));
    EXPECT_FALSE(dir.exists("pwned2"));
    unsetenv("ARGS_OUT");
}

// Without a desktop session the opener runs the browser in the foreground:
// the call must come back while it still runs, and leave no zombie once it ends.
TEST(Desktop, OpenersReturnWhileTheProgramRunsAndLeaveNoZombie)
{
    TempDataFolder dir;
    const std::string opener = dir.file("browser.sh");
    std::ofstream(opener) << "#!/bin/sh\n"
                             ": > \"$OPENER_DIR/started\"\n"
                             "i=0\n"
                             "while [ ! -e \"$OPENER_DIR/release\" ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done\n"
                             ": > \"$OPENER_DIR/ended\"\n";
    chmod(opener.c_str(), 0755);
    setenv("OPENER_DIR", dir.path().c_str(), 1);
    ZenityDesktop desk;
    desk.openerProgram = opener;

    for (bool url : {true, false}) {
        SCOPED_TRACE(url ? "openURL" : "openFile");
        std::remove(dir.file("started").c_str());
        std::remove(dir.file("release").c_str());
        std::remove(dir.file("ended").c_str());
        EXPECT_TRUE(url ? desk.openURL("https://example.org/") : desk.openFile(dir.file("song.pat")));
        EXPECT_FALSE(dir.exists("ended")) << "the call waited for the program";
        EXPECT_TRUE(waitForFile(dir.file("started")));
        dir.write("release", "");
        ASSERT_TRUE(waitForFile(dir.file("ended")));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // let it exit
        errno = 0;
        EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "a child of ours is left";
        EXPECT_EQ(errno, ECHILD);
    }

    // A program that cannot start is a failure, at once.
    desk.openerProgram = dir.file("no-such-opener");
    EXPECT_FALSE(desk.openURL("https://example.org/"));
    std::ofstream(dir.file("not-executable")) << "#!/bin/sh\n";
    desk.openerProgram = dir.file("not-executable");
    EXPECT_FALSE(desk.openFile(dir.file("song.pat")));
    desk.openerProgram = "zox2-no-such-program-on-the-path";
    EXPECT_FALSE(desk.openFile(dir.file("song.pat")));
    unsetenv("OPENER_DIR");
}

TEST(Desktop, ZenityAnswersAreReadBack)
{
    TempDataFolder dir;
    const std::string argsFile = dir.file("args");
    setenv("ARGS_OUT", argsFile.c_str(), 1);
    ZenityDesktop desk;

    desk.dialogProgram = makeRecorder(dir.path(), "Don't ask again", 1);
    EXPECT_EQ(desk.question("T", "Q", {"OK", "Cancel", "Don't ask again"}), 2);
    auto args = recordedArgs(argsFile);
    EXPECT_NE(std::find(args.begin(), args.end(), "--extra-button=Don't ask again"), args.end());

    desk.dialogProgram = makeRecorder(dir.path(), "", 1);
    EXPECT_EQ(desk.question("T", "Q", {"OK", "Cancel"}), 1);

    desk.dialogProgram = makeRecorder(dir.path(), dir.path() + "bass line", 0);
    std::string path;
    EXPECT_TRUE(desk.saveFile(dir.path(), "pat", "Save", path));
    EXPECT_EQ(path, dir.path() + "bass line.pat");

    desk.dialogProgram = makeRecorder(dir.path(), "/x/a.wav", 0);
    std::vector<std::string> paths;
    EXPECT_TRUE(desk.openFiles("", {"wav", "aif"}, "Open", false, paths));
    EXPECT_EQ(paths, std::vector<std::string>{"/x/a.wav"});

    desk.dialogProgram = dir.path() + "no-such-program";
    EXPECT_FALSE(desk.openFiles("", {}, "Open", true, paths)) << "missing program: cancelled";
    EXPECT_EQ(desk.question("T", "Q", {"OK", "Cancel"}), -1);
    unsetenv("ARGS_OUT");
}

// What a file panel shows, read from its --file-filter argument the way
// zenity reads it ("NAME | PATTERN PATTERN", patterns split at each blank)
// and matched as GTK's glob filter matches a name (fnmatch, no flags).
struct PanelFilter {
    std::string name;
    std::vector<std::string> patterns;
    bool shows(const std::string& file) const
    {
        for (const std::string& p : patterns)
            if (!p.empty() && fnmatch(p.c_str(), file.c_str(), 0) == 0)
                return true;
        return false;
    }
};

// The panel's filter; its name is empty when there was no filter or more than one.
PanelFilter filterOf(const std::vector<std::string>& args)
{
    const std::string option = "--file-filter=";
    PanelFilter f;
    int found = 0;
    for (const std::string& a : args)
        if (a.compare(0, option.size(), option) == 0) {
            ++found;
            const std::string value = a.substr(option.size());
            const size_t bar = value.find('|');
            f.name = value.substr(0, bar == std::string::npos ? 0 : value.find_last_not_of(' ', bar - 1) + 1);
            const size_t first = bar == std::string::npos ? 0 : value.find_first_not_of(' ', bar + 1);
            std::istringstream words(first == std::string::npos ? std::string() : value.substr(first));
            for (std::string w; std::getline(words, w, ' ');)
                f.patterns.push_back(w);
        }
    return found == 1 ? f : PanelFilter{};
}

// Extensions compare without case: every panel of both editors, through each
// dialog layer, shows its files whatever the case of their extension, and
// hides files with any other extension.
TEST(Desktop, FilePanelsShowTheirExtensionsInAnyCase)
{
    TempDataFolder dir;
    const std::string argsFile = dir.file("args");
    setenv("ARGS_OUT", argsFile.c_str(), 1);
    ZenityDesktop desk;
    desk.dialogProgram = makeRecorder(dir.path(), "", 1);  // every panel cancelled
    DesktopServices::install(&desk);
    char result[256];
    myFilenameSet set;
    std::string path;
    const char* audio[] = {"wav", "aif", nullptr};
    struct Case {
        const char* panel;
        std::function<void()> open;
        const char* name;
        std::vector<std::string> shown, hidden;
    };
    const Case cases[] = {
        {"64-bit open, two extensions", [&] { myOpenSingleFile(dir.path().c_str(), audio, "Load Audio", result, 256); },
         "*.wav *.aif", {"lower.wav", "take.WAV", "loop.aif", "Loop.AIF", "mixed.wAv", "a b.Wav"},
         {"song.aiff", "notes.txt", "take.wav.bak", "wav", "takewav", "take.wa", "take.WAVE", "aif.txt"}},
        {"64-bit several files", [&] { myOpenMultipleFiles(dir.path().c_str(), "pat", "Load Pattern", &set); },
         "*.pat", {"acid.pat", "ACID.PAT", "Acid.Pat"}, {"acid.path", "acid.pa", "pat", "acid.pat~"}},
        {"64-bit save", [&] { mySaveSingleFile(dir.path().c_str(), "map", "Save MidiCC map", result, 256); },
         "*.map", {"MidiCC.map", "MIDICC.MAP"}, {"MidiCC.mapx", "MidiCC.ini"}},
        {"32-bit open, extension list", [&] { MacOpenSingleFile(dir.path().c_str(), "rbs;ph", "Import", result, 256); },
         "*.rbs *.ph", {"song.rbs", "SONG.RBS", "bank.ph", "BANK.PH", "bank.pH"},
         {"bank.php", "song.rb", "bank.phx", "song.rbs.txt"}},
        {"32-bit several files",
         [&] { MacOpenMultipleFiles(dir.path().c_str(), "pat", "Select Pattern", 256, &set); }, "*.pat",
         {"one.pat", "TWO.PAT"}, {"three.pad"}},
        {"desktop save", [&] { desk.saveFile(dir.path(), "mid", "Export", path); }, "*.mid",
         {"Pattern.mid", "PATTERN.MID"}, {"Pattern.midi"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        std::remove(argsFile.c_str());
        c.open();
        const PanelFilter filter = filterOf(recordedArgs(argsFile));
        EXPECT_EQ(filter.name, c.name);
        for (const std::string& f : c.shown)
            EXPECT_TRUE(filter.shows(f)) << f << " is hidden";
        for (const std::string& f : c.hidden)
            EXPECT_FALSE(filter.shows(f)) << f << " is shown";
    }

    // A character the glob syntax or the filter's own would read stands for
    // itself only as any character: the files still show, nothing breaks apart.
    const PanelFilter odd = filterOf({"--file-filter=" + fileFilterArgument({"a b", "x|y", "[z]", "c*"})});
    EXPECT_EQ(odd.patterns.size(), 4u);
    for (const char* f : {"1.A B", "2.x|y", "3.[Z]", "4.c*", "5.C?"})
        EXPECT_TRUE(odd.shows(f)) << f;
    EXPECT_FALSE(odd.shows("6.cd*"));
    EXPECT_EQ(fileFilterArgument({}), "");
    DesktopServices::install(nullptr);
    unsetenv("ARGS_OUT");
}

// While zenity is up the thread that waits for it keeps servicing the
// windows (the toolkit repaints them there), for every kind of dialog, and
// the answer still comes back.
int gServicePasses = 0;
void countPass() { ++gServicePasses; }

TEST(Desktop, WaitingForADialogServicesTheWindowsUntilItAnswers)
{
    TempDataFolder dir;
    const std::string program = dir.file("slow-zenity.sh");
    std::ofstream(program) << "#!/bin/sh\nsleep 0.3\nprintf '%s\\n' \"$ANSWER\"\n";
    chmod(program.c_str(), 0755);
    setenv("ANSWER", (dir.path() + "song.pat").c_str(), 1);
    ZenityDesktop desk;
    desk.dialogProgram = program;
    DesktopServices::setDialogWait(&countPass, nullptr);
    struct Case {
        const char* kind;
        std::function<bool()> ask;
    };
    std::string path;
    std::vector<std::string> paths;
    const Case cases[] = {
        {"alert", [&] { desk.alert("T", "Saved."); return true; }},
        {"question", [&] { return desk.question("T", "Clear?", {"OK", "Cancel"}) == 0; }},
        {"save", [&] { return desk.saveFile(dir.path(), "pat", "Save", path) && path == dir.path() + "song.pat"; }},
        {"open", [&] {
             return desk.openFiles(dir.path(), {"pat"}, "Open", true, paths) &&
                    paths == std::vector<std::string>{dir.path() + "song.pat"};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        gServicePasses = 0;
        EXPECT_TRUE(c.ask());
        EXPECT_GE(gServicePasses, 5) << "0.3 s of waiting, a pass at least every "
                                     << DesktopServices::kDialogWaitPassMs << " ms";
    }
    // Programs that are no dialog wait as before, without servicing.
    gServicePasses = 0;
    EXPECT_EQ(::runProgram(std::vector<std::string>{program}, static_cast<std::string*>(nullptr)), 0);
    EXPECT_EQ(gServicePasses, 0);
    DesktopServices::setDialogWait(nullptr, nullptr);
    unsetenv("ANSWER");
}

// Whether the process has gone; one that was killed or is exiting may take a
// moment, one left running does not go.
bool goesSoon(const std::function<bool()>& gone)
{
    for (int i = 0; i < 500 && !gone(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return gone();
}

// The host's modal pass that ends the dialog once the file is there.
bool endOnceThere(void* file)
{
    return ::access(static_cast<const std::string*>(file)->c_str(), F_OK) == 0;
}

// A dialog program that runs the real dialog as its child (a launcher
// without exec), or that answers and leaves a child behind, the child
// holding the output, heeding SIGTERM or not: ended by the host, or once it
// answered, the call comes back without waiting for the child, and nothing
// of the dialog runs on.
TEST(Desktop, NothingOfADialogRunsOnOnceItIsOver)
{
    TempDataFolder dir;
    const std::string child = dir.file("child.sh"), panel = dir.file("zenity");
    // The child tells it runs (from then on ignoring SIGTERM if asked) and
    // holds the output for half a minute, then marks its end.
    std::ofstream(child) << "#!/bin/sh\n[ -z \"$CHILD_IGNORES_TERM\" ] || trap '' TERM\n"
                            "echo $$ > \"$PANEL_DIR/child.part\"\n"
                            "mv \"$PANEL_DIR/child.part\" \"$PANEL_DIR/child.pid\"\ni=0\n"
                            "while [ $i -lt 300 ]; do sleep 0.1; i=$((i+1)); done\n"
                            ": > \"$PANEL_DIR/finished\"\n";
    std::ofstream(panel) << "#!/bin/sh\necho $$ > \"$PANEL_DIR/panel.pid\"\n"
                            "\"$PANEL_DIR/child.sh\" &\ni=0\n"
                            "while [ ! -e \"$PANEL_DIR/child.pid\" ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done\n"
                            "if [ -n \"$PANEL_ANSWER\" ]; then printf '%s\\n' \"$PANEL_ANSWER\"; else wait; fi\n";
    chmod(child.c_str(), 0755);
    chmod(panel.c_str(), 0755);
    setenv("PANEL_DIR", dir.path().c_str(), 1);
    ZenityDesktop desk;
    desk.dialogProgram = panel;
    std::string childStarted = dir.file("child.pid");
    std::vector<std::string> paths;
    struct Case {
        const char* what;
        const char* answer;  // none: the host ends the dialog once its child runs
        std::function<bool()> ask;
    };
    const Case cases[] = {
        {"file panel ended by the host", nullptr,
         [&] { return !desk.openFiles(dir.path(), {"pat"}, "Import", true, paths) && paths.empty(); }},
        {"alert ended by the host", nullptr, [&] { desk.alert("T", "Saved."); return true; }},
        {"file panel that answered", "/x/song.pat",
         [&] {
             return desk.openFiles(dir.path(), {"pat"}, "Import", true, paths) &&
                    paths == std::vector<std::string>{"/x/song.pat"};
         }},
    };
    for (bool childIgnoresTerm : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (childIgnoresTerm ? ", its child ignoring SIGTERM" : ""));
            for (const char* f : {"panel.pid", "child.pid", "finished"})
                std::remove(dir.file(f).c_str());
            paths.clear();
            if (childIgnoresTerm)
                setenv("CHILD_IGNORES_TERM", "1", 1);
            if (c.answer)
                setenv("PANEL_ANSWER", c.answer, 1);
            else
                modal::addHostPass(&endOnceThere, &childStarted);
            EXPECT_TRUE(c.ask());
            modal::removeHostPass(&endOnceThere, &childStarted);
            unsetenv("PANEL_ANSWER");
            unsetenv("CHILD_IGNORES_TERM");

            EXPECT_FALSE(dir.exists("finished")) << "the call waited for the dialog's child";
            const pid_t panelPid = (pid_t)std::atoi(dir.read("panel.pid").c_str());
            const pid_t childPid = (pid_t)std::atoi(dir.read("child.pid").c_str());
            ASSERT_GT(panelPid, 0);
            ASSERT_GT(childPid, 0);
            EXPECT_FALSE(processRuns(panelPid));
            EXPECT_TRUE(goesSoon([&] { return !processRuns(childPid); })) << "the dialog's child runs on";
            EXPECT_TRUE(groupEndsWithin(panelPid, 10000));
            if (processRuns(childPid))
                ::kill(-panelPid, SIGKILL);
        }
    unsetenv("PANEL_DIR");
}

// What fd 2 gets meanwhile, into a file.
class StderrCapture {
public:
    explicit StderrCapture(const std::string& file) : file(file)
    {
        std::fflush(stderr);
        saved = ::dup(STDERR_FILENO);
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    ~StderrCapture() { restore(); }
    std::string text()
    {
        restore();
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    void restore()
    {
        if (saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
        saved = -1;
    }
    std::string file;
    int saved = -1;
};

// The host's modal pass once its session is over.
bool sessionOver(void*)
{
    return true;
}

// An alert's or a question's text goes to stderr when no dialog could show
// it; one that was up until the host ended it, or that never came up because
// the host's session was over, is not repeated there.
TEST(Desktop, TheTextGoesToStderrOnlyWhenNoDialogCouldShowIt)
{
    TempDataFolder dir;
    const std::string panel = dir.file("zenity");
    std::ofstream(panel) << "#!/bin/sh\n: > \"$PANEL_DIR/up\"\nexec sleep 30\n";
    chmod(panel.c_str(), 0755);
    setenv("PANEL_DIR", dir.path().c_str(), 1);
    std::string up = dir.file("up");
    ZenityDesktop desk;
    enum Way { kEndedByTheHost, kNoProgram, kSessionOver };
    const struct {
        Way way;
        const char* what;
    } ways[] = {{kEndedByTheHost, "ended"}, {kNoProgram, "no program"}, {kSessionOver, "session over"}};
    for (bool question : {false, true})
        for (const auto& w : ways) {
            SCOPED_TRACE(std::string(question ? "question, " : "alert, ") + w.what);
            std::remove(up.c_str());
            desk.dialogProgram = w.way == kNoProgram ? dir.file("no-such-zenity") : panel;
            if (w.way == kEndedByTheHost)
                modal::addHostPass(&endOnceThere, &up);
            if (w.way == kSessionOver) {
                modal::addHostPass(&sessionOver, nullptr);
                ASSERT_TRUE(modal::runPass());
            }
            StderrCapture capture(dir.file("stderr"));
            if (question)
                EXPECT_EQ(desk.question("Kelvarin Zox 2", "Clear the pattern?", {"OK", "Cancel"}), -1);
            else
                desk.alert("Kelvarin Zox 2", "Clear the pattern?");
            const std::string printed = capture.text();
            modal::removeHostPass(&endOnceThere, &up);
            modal::removeHostPass(&sessionOver, nullptr);
            EXPECT_EQ(printed.find("Clear the pattern?") != std::string::npos, w.way == kNoProgram) << printed;
            EXPECT_EQ(dir.exists("up"), w.way == kEndedByTheHost);
        }
    unsetenv("PANEL_DIR");
}

}  // namespace
