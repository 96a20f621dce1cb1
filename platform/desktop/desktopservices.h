// The operating system's standard dialogs and services as the editor needs
// them: alerts, questions, file panels, opening web pages and files. Two
// forms: the desktop one (zenity and xdg-open, started with an argument
// vector, never through a shell) and a scripted one for tests.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

class DesktopServices {
public:
    virtual ~DesktopServices() = default;

    virtual void alert(const std::string& title, const std::string& text) = 0;
    // Returns the index of the chosen button, or -1 when the dialog was closed.
    virtual int question(const std::string& title, const std::string& text,
                         const std::vector<std::string>& buttons) = 0;
    // Save panel; false when cancelled. extension without the dot.
    virtual bool saveFile(const std::string& startFolder, const std::string& extension, const std::string& prompt,
                          std::string& path) = 0;
    // Open panel for one or several files with one of the extensions.
    virtual bool openFiles(const std::string& startFolder, const std::vector<std::string>& extensions,
                           const std::string& prompt, bool multiple, std::vector<std::string>& paths) = 0;
    // Save panel that opens at startFolder with proposedName filled in (either
    // may be empty); the path comes back as confirmed, no extension added.
    virtual bool saveFileAs(const std::string& startFolder, const std::string& proposedName,
                            const std::string& prompt, std::string& path);
    virtual bool openURL(const std::string& url) = 0;
    virtual bool openFile(const std::string& path) = 0;

    // The services in use; the desktop form unless a test installed another.
    static DesktopServices& current();
    // Installs services (not owned); nullptr goes back to the desktop form.
    static void install(DesktopServices* services);

    // Runs before an alert, question or file panel shows, and before a dialog
    // window of ours does (beforeDialog), so that the windows under it are
    // drawn as they stand (a menu just closed is gone from them).
    static void setBeforeDialog(void (*hook)());
    static void beforeDialog();

    // What the waiting thread goes on doing while an alert, question or file
    // panel is up: the toolkit draws again what gets exposed of its windows
    // and leaves their input alone (and the host's modal pass runs; when the
    // host asks the modal loops to end, the dialog ends as if cancelled). descriptors adds what to wake for (the
    // windows' display connections); service runs on every pass of the wait,
    // after a wake and at least every kDialogWaitPassMs. Either may be null.
    static void setDialogWait(void (*service)(), void (*descriptors)(std::vector<int>& fds));
    static constexpr int kDialogWaitPassMs = 20;
};

// Runs a program with exactly these arguments (argv[0] searched in PATH),
// without a shell. Returns its exit status, or -1 when it could not start.
// Standard output is collected when out is given.
int runProgram(const std::vector<std::string>& argv, std::string* out = nullptr);
// The same with input given to the program on its standard input; standard
// output and error go nowhere unless out collects the output.
int runProgramWithInput(const std::vector<std::string>& argv, const std::string& input, std::string* out = nullptr);

// Starts a program with exactly these arguments (argv[0] searched in PATH),
// without a shell, and returns without waiting for it: it runs on by itself
// and leaves no zombie behind. False when it could not be started.
bool startProgram(const std::vector<std::string>& argv);

class ZenityDesktop : public DesktopServices {
public:
    void alert(const std::string& title, const std::string& text) override;
    int question(const std::string& title, const std::string& text, const std::vector<std::string>& buttons) override;
    bool saveFile(const std::string& startFolder, const std::string& extension, const std::string& prompt,
                  std::string& path) override;
    bool saveFileAs(const std::string& startFolder, const std::string& proposedName, const std::string& prompt,
                    std::string& path) override;
    bool openFiles(const std::string& startFolder, const std::vector<std::string>& extensions,
                   const std::string& prompt, bool multiple, std::vector<std::string>& paths) override;
    // Return once the opener has started: a browser in the foreground must
    // not hold up the caller until it is closed.
    bool openURL(const std::string& url) override;
    bool openFile(const std::string& path) override;

    // The programs used; tests point these at stand-ins. A dialog runs in a
    // process group of its own: once it is over, answered or ended by the
    // host, nothing of that group runs on. An alert's or a question's text
    // goes to stderr only when no dialog could be started.
    std::string dialogProgram = "zenity";
    std::string openerProgram = "xdg-open";
};

// Answers from queues the test fills; records what was asked.
class ScriptedDesktop : public DesktopServices {
public:
    void alert(const std::string& title, const std::string& text) override;
    int question(const std::string& title, const std::string& text, const std::vector<std::string>& buttons) override;
    bool saveFile(const std::string& startFolder, const std::string& extension, const std::string& prompt,
                  std::string& path) override;
    // An entry of one empty string keeps the proposed folder and name.
    bool saveFileAs(const std::string& startFolder, const std::string& proposedName, const std::string& prompt,
                    std::string& path) override;
    bool openFiles(const std::string& startFolder, const std::vector<std::string>& extensions,
                   const std::string& prompt, bool multiple, std::vector<std::string>& paths) override;
    bool openURL(const std::string& url) override;
    bool openFile(const std::string& path) override;

    // While set, each alert, question or panel stays up, its caller waiting
    // as for the desktop form's dialogs, until this returns false; it is
    // asked after every pass of the wait. One the modal pass ends is
    // cancelled, as the desktop form's are.
    std::function<bool()> holdOpen;

    // An empty entry (or an empty queue) means the user cancelled.
    std::deque<int> answers;
    std::deque<std::vector<std::string>> chosenPaths;

    struct Call {
        std::string kind, title, text;
    };
    std::vector<Call> calls;
    std::vector<std::string> opened;  // addresses and files

private:
    // The next queued choice; false when none is left or it is a cancel.
    bool takeChoice(std::vector<std::string>& chosen);
    // True when the modal pass ended the dialog.
    bool stayOpen();
};

// Extensions compare without case, but a panel's glob patterns do not: this
// gives the pattern of files with the extension (without the dot) in any
// case, "*.[wW][aA][vV]" for "wav".
std::string caseFreePattern(const std::string& extension);
// zenity's --file-filter value for every panel: the filter named by the
// extensions as given, "*.wav *.aif | *.[wW][aA][vV] *.[aA][iI][fF]". Empty
// when no extension is given.
std::string fileFilterArgument(const std::vector<std::string>& extensions);

// True for addresses the browser may be asked to open: http and https only.
bool isWebAddress(const std::string& url);
// Percent-encodes everything but unreserved characters, for query values.
std::string percentEncode(const std::string& text);
