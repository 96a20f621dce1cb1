#include "desktopservices.h"
#include "modalpass.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {
ZenityDesktop defaultDesktop;
DesktopServices* installed = nullptr;

bool hasExtension(const std::string& path, const std::string& ext)
{
    const std::string suffix = "." + ext;
    if (path.size() < suffix.size())
        return false;
    for (size_t i = 0; i < suffix.size(); ++i)
        if (std::tolower((unsigned char)path[path.size() - suffix.size() + i]) != std::tolower((unsigned char)suffix[i]))
            return false;
    return true;
}

bool fileExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string folderArgument(const std::string& startFolder)
{
    if (startFolder.empty())
        return {};
    return startFolder.back() == '/' ? startFolder : startFolder + "/";
}

// dialog: the program is a dialog the user answers; the windows are
// serviced while it is up (setDialogWait). *ended tells whether the host's
// modal pass ended it (or it never came up, the session being over).
int spawnAndWait(const std::vector<std::string>& args, const std::string* input, std::string* out,
                 bool dialog = false, bool* ended = nullptr);

int runDialogProgram(const std::vector<std::string>& args, std::string* out = nullptr, bool* ended = nullptr)
{
    return spawnAndWait(args, nullptr, out, true, ended);
}

// zenity's save panel: filename (may be empty) fills the panel, filter (a
// fileFilterArgument, may be empty) narrows it; the first line it prints is the path.
bool runSavePanel(const std::string& program, const std::string& prompt, const std::string& filename,
                  const std::string& filter, std::string& chosen)
{
    std::vector<std::string> args = {program, "--file-selection", "--save", "--confirm-overwrite", "--title=" + prompt};
    if (!filename.empty())
        args.push_back("--filename=" + filename);
    if (!filter.empty())
        args.push_back("--file-filter=" + filter);
    std::string out;
    if (runDialogProgram(args, &out) != 0)
        return false;
    auto lines = splitLines(out);
    if (lines.empty())
        return false;
    chosen = lines[0];
    return true;
}
}  // namespace

DesktopServices& DesktopServices::current()
{
    return installed ? *installed : defaultDesktop;
}

void DesktopServices::install(DesktopServices* services)
{
    installed = services;
}

namespace {
void (*gWaitService)() = nullptr;
void (*gWaitDescriptors)(std::vector<int>&) = nullptr;

// One pass of waiting for a dialog: the registered windows are serviced and
// the host's modal pass runs, then the thread sleeps until one of fds or of
// the windows' descriptors has input, or the pass is over. fds get their
// revents. True when the host wants the dialog ended.
bool dialogWaitPass(std::vector<pollfd>& fds)
{
    if (gWaitService)
        gWaitService();
    if (modal::runPass()) {
        for (pollfd& p : fds)
            p.revents = 0;
        return true;
    }
    std::vector<int> windows;
    if (gWaitDescriptors)
        gWaitDescriptors(windows);
    std::vector<pollfd> all = fds;
    for (int fd : windows)
        all.push_back({fd, POLLIN, 0});
    int n;
    while ((n = ::poll(all.data(), all.size(), DesktopServices::kDialogWaitPassMs)) < 0 && errno == EINTR) {
    }
    for (size_t i = 0; i < fds.size(); ++i)
        fds[i].revents = n > 0 ? all[i].revents : 0;
    return false;
}

// The file a program name stands for: a name with a slash as it is, any
// other the first executable of that name along PATH.
std::string findProgram(const std::string& name)
{
    if (name.empty() || name.find('/') != std::string::npos)
        return name;
    const char* env = std::getenv("PATH");
    const std::string path = env ? env : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos)
            end = path.size();
        std::string dir = path.substr(start, end - start);
        start = end + 1;
        const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
        struct stat st;
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

// How long what is left of a dialog's process group gets to go (its output
// to end, SIGTERM to be heeded) before SIGKILL ends it.
constexpr int kDialogEndGraceMs = 1000;

// True once the process has ended. It is left a zombie, so that its id, the
// id of its process group as well, is given to no other process meanwhile.
bool processEnded(pid_t pid)
{
    siginfo_t info;
    std::memset(&info, 0, sizeof info);
    if (waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return errno != EINTR;  // not ours to wait for any more
    return info.si_pid == pid;
}

// Reads what the pipe has (after poll said so); false at its end.
bool readOutput(int fd, std::string* out)
{
    char buf[4096];
    const ssize_t n = ::read(fd, buf, sizeof(buf));
    if (n > 0 && out)
        out->append(buf, (size_t)n);
    return n > 0 || (n < 0 && errno == EINTR);
}

// The dialog is over: it ended by itself, or the host ended it (its output
// is then of no use). A launcher that runs the real dialog as its child, or
// a child the dialog leaves behind, may hold the output open or run on: the
// dialog's process group gets SIGTERM once the grace for its output is over
// (at once when ended), and SIGKILL once the grace for that is over too.
// Whatever of the group is still there then is killed before the dialog is
// reaped: nothing of it is left running.
int finishDialog(pid_t pid, int fd, bool ended, std::string* out)
{
    using Clock = std::chrono::steady_clock;
    bool terminated = false;
    auto deadline = Clock::now();
    auto terminate = [&] {
        ::kill(-pid, SIGTERM);
        terminated = true;
        deadline = Clock::now() + std::chrono::milliseconds(kDialogEndGraceMs);
    };
    if (ended)
        terminate();
    else
        deadline += std::chrono::milliseconds(kDialogEndGraceMs);
    while (fd >= 0 || !processEnded(pid)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            if (terminated)
                break;
            terminate();
            continue;
        }
        if (gWaitService)
            gWaitService();
        pollfd output = {fd, POLLIN, 0};
        const int n = ::poll(&output, fd >= 0 ? 1 : 0,
                             (int)std::min<long long>(left, DesktopServices::kDialogWaitPassMs));
        if (n > 0 && !readOutput(fd, ended ? nullptr : out)) {
            ::close(fd);
            fd = -1;
        }
    }
    ::kill(-pid, SIGKILL);
    if (fd >= 0)
        ::close(fd);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    if (ended)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Waits for a dialog, servicing the windows and running the host's modal
// pass, until it ends or the host ends it.
int waitForDialog(pid_t pid, int fd, std::string* out, bool* endedOut)
{
    bool ended = false;
    while (!processEnded(pid)) {
        std::vector<pollfd> answer;
        if (fd >= 0)
            answer.push_back({fd, POLLIN, 0});
        if (dialogWaitPass(answer)) {
            ended = true;
            break;
        }
        if (fd >= 0 && answer[0].revents && !readOutput(fd, out)) {
            ::close(fd);
            fd = -1;
        }
    }
    if (endedOut)
        *endedOut = ended;
    return finishDialog(pid, fd, ended, out);
}

// Runs the program and waits for it. With input, the program reads it from
// its standard input (a memory file, so a program that stops reading early
// cannot stall or signal us) and its output and errors go nowhere unless out
// collects the output.
int spawnAndWait(const std::vector<std::string>& args, const std::string* input, std::string* out, bool dialog,
                 bool* ended)
{
    if (ended)
        *ended = false;
    if (args.empty())
        return -1;
    // The host has ended its session: no dialog comes up any more.
    if (dialog && modal::endRequested()) {
        if (ended)
            *ended = true;
        return -1;
    }
    modal::Loop modalLoop(modal::Shows::kOwnWindow, dialog);
    // Looked up here: where the spawn cannot report a failed exec (under an
    // emulator) a missing program would look like one that exited with 127.
    const std::string program = findProgram(args[0]);
    if (program.empty() || ::access(program.c_str(), X_OK) != 0)
        return -1;
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int inputFd = -1;
    if (input) {
        inputFd = memfd_create("zox2-input", MFD_CLOEXEC);
        if (inputFd < 0)
            return -1;
        size_t done = 0;
        while (done < input->size()) {
            const ssize_t n = ::write(inputFd, input->data() + done, input->size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ::close(inputFd);
                return -1;
            }
            done += (size_t)n;
        }
        ::lseek(inputFd, 0, SEEK_SET);
    }
    int pipeFds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input) {
        posix_spawn_file_actions_adddup2(&actions, inputFd, STDIN_FILENO);
        if (!out)
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    if (out) {
        if (pipe2(pipeFds, O_CLOEXEC) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            if (inputFd >= 0)
                ::close(inputFd);
            return -1;
        }
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (dialog) {
        // A process group of its own, so that ending the dialog reaches what
        // it started; SIGTERM ends it whatever the host blocks or ignores.
        sigset_t none, defaults;
        sigemptyset(&none);
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGTERM);
        posix_spawnattr_setpgroup(&attributes, 0);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    pid_t pid = 0;
    const int err = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (inputFd >= 0)
        ::close(inputFd);
    if (out)
        ::close(pipeFds[1]);
    if (err != 0) {
        if (out)
            ::close(pipeFds[0]);
        return -1;
    }
    if (dialog)
        return waitForDialog(pid, out ? pipeFds[0] : -1, out, ended);
    if (out) {
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(pipeFds[0], buf, sizeof(buf));
            if (n > 0)
                out->append(buf, (size_t)n);
            else if (n == 0 || errno != EINTR)
                break;
        }
        ::close(pipeFds[0]);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) != pid)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

int runProgram(const std::vector<std::string>& args, std::string* out)
{
    return spawnAndWait(args, nullptr, out);
}

int runProgramWithInput(const std::vector<std::string>& args, const std::string& input, std::string* out)
{
    return spawnAndWait(args, &input, out);
}


bool startProgram(const std::vector<std::string>& args)
{
    if (args.empty())
        return false;
    // Everything the children need is made here: between fork and exec only
    // async-signal-safe calls are allowed, the host has threads of its own.
    const std::string program = findProgram(args[0]);
    if (program.empty())
        return false;
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    // The grandchild reports a failed exec through this pipe; a successful
    // exec closes it.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        // The middle process exits at once; the program it starts is handed
        // to init, which reaps it whenever it ends.
        ::close(report[0]);
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            execve(program.c_str(), argv.data(), environ);
        }
        if (grandchild <= 0) {
            const int err = errno;
            ssize_t ignored = ::write(report[1], &err, sizeof err);
            (void)ignored;
        }
        _exit(grandchild < 0 ? 1 : grandchild == 0 ? 127 : 0);
    }
    ::close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int err = 0;
    ssize_t n;
    while ((n = ::read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    return n == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

namespace {
void (*gBeforeDialog)() = nullptr;
}

void DesktopServices::setBeforeDialog(void (*hook)())
{
    gBeforeDialog = hook;
}

void DesktopServices::beforeDialog()
{
    if (gBeforeDialog)
        gBeforeDialog();
}

void DesktopServices::setDialogWait(void (*service)(), void (*descriptors)(std::vector<int>& fds))
{
    gWaitService = service;
    gWaitDescriptors = descriptors;
}

bool DesktopServices::saveFileAs(const std::string& startFolder, const std::string&, const std::string& prompt,
                                 std::string& path)
{
    return saveFile(startFolder, "", prompt, path);
}

std::string caseFreePattern(const std::string& extension)
{
    std::string pattern = "*.";
    for (unsigned char c : extension) {
        if (std::isalpha(c)) {
            pattern += '[';
            pattern += (char)std::tolower(c);
            pattern += (char)std::toupper(c);
            pattern += ']';
        } else if (std::strchr("*?[]\\ |", c)) {
            // What the glob or zenity's filter syntax would read as its own
            // stands for itself only as any character.
            pattern += '?';
        } else {
            pattern += (char)c;
        }
    }
    return pattern;
}

std::string fileFilterArgument(const std::vector<std::string>& extensions)
{
    std::string name, patterns;
    for (const std::string& e : extensions) {
        if (e.empty())
            continue;
        name += name.empty() ? "*." : " *.";
        for (char c : e)
            name += c == '|' ? '?' : c;  // the name ends at the first bar
        patterns += (patterns.empty() ? "" : " ") + caseFreePattern(e);
    }
    return name.empty() ? std::string() : name + " | " + patterns;
}

bool isWebAddress(const std::string& url)
{
    auto starts = [&](const char* scheme) {
        const size_t n = std::strlen(scheme);
        if (url.size() <= n)
            return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower((unsigned char)url[i]) != scheme[i])
                return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

std::string percentEncode(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += (char)c;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

void ZenityDesktop::alert(const std::string& title, const std::string& text)
{
    beforeDialog();
    // The text goes to stderr only when no dialog could show it.
    bool ended = false;
    if (runDialogProgram({dialogProgram, "--info", "--no-markup", "--title=" + title, "--text=" + text}, nullptr,
                         &ended) < 0 &&
        !ended)
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
}

int ZenityDesktop::question(const std::string& title, const std::string& text,
                            const std::vector<std::string>& buttons)
{
    beforeDialog();
    std::vector<std::string> args = {dialogProgram, "--question", "--no-markup", "--title=" + title,
                                      "--text=" + text};
    if (!buttons.empty())
        args.push_back("--ok-label=" + buttons[0]);
    if (buttons.size() > 1)
        args.push_back("--cancel-label=" + buttons[1]);
    for (size_t i = 2; i < buttons.size(); ++i)
        args.push_back("--extra-button=" + buttons[i]);
    std::string out;
    bool ended = false;
    const int status = runDialogProgram(args, &out, &ended);
    if (status < 0) {
        if (!ended)
            std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
        return -1;
    }
    if (status == 0)
        return 0;
    // An extra button prints its label and exits like Cancel.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    for (size_t i = 2; i < buttons.size(); ++i)
        if (out == buttons[i])
            return (int)i;
    return status == 1 && buttons.size() > 1 ? 1 : -1;
}

bool ZenityDesktop::saveFile(const std::string& startFolder, const std::string& extension, const std::string& prompt,
                             std::string& path)
{
    beforeDialog();
    std::string chosen;
    if (!runSavePanel(dialogProgram, prompt, startFolder.empty() ? "" : folderArgument(startFolder),
                      extension.empty() ? "" : fileFilterArgument({extension}), chosen))
        return false;
    if (!extension.empty() && !hasExtension(chosen, extension)) {
        // The panel only confirmed the name as typed; the saved file gets the extension.
        chosen += "." + extension;
        if (fileExists(chosen) &&
            question(prompt, "\"" + chosen + "\" already exists. Do you want to replace it?", {"Replace", "Cancel"}) != 0)
            return false;
    }
    path = chosen;
    return true;
}

bool ZenityDesktop::saveFileAs(const std::string& startFolder, const std::string& proposedName,
                               const std::string& prompt, std::string& path)
{
    beforeDialog();
    return runSavePanel(dialogProgram, prompt, folderArgument(startFolder) + proposedName, "", path);
}

bool ZenityDesktop::openFiles(const std::string& startFolder, const std::vector<std::string>& extensions,
                              const std::string& prompt, bool multiple, std::vector<std::string>& paths)
{
    beforeDialog();
    std::vector<std::string> args = {dialogProgram, "--file-selection", "--title=" + prompt};
    if (!startFolder.empty())
        args.push_back("--filename=" + folderArgument(startFolder));
    if (!extensions.empty())
        args.push_back("--file-filter=" + fileFilterArgument(extensions));
    if (multiple) {
        args.push_back("--multiple");
        args.push_back("--separator=\n");
    }
    std::string out;
    if (runDialogProgram(args, &out) != 0)
        return false;
    auto lines = splitLines(out);
    if (lines.empty())
        return false;
    if (!multiple)
        lines.resize(1);
    paths = lines;
    return true;
}

bool ZenityDesktop::openURL(const std::string& url)
{
    if (!isWebAddress(url))
        return false;
    return startProgram({openerProgram, url});
}

bool ZenityDesktop::openFile(const std::string& path)
{
    if (path.empty())
        return false;
    // A leading '-' would read as an option; an absolute or ./ path cannot.
    const std::string arg = path[0] == '-' ? "./" + path : path;
    return startProgram({openerProgram, arg});
}

bool ScriptedDesktop::stayOpen()
{
    // Each dialog is a modal loop, however short.
    modal::Loop modalLoop(modal::Shows::kOwnWindow);
    if (!holdOpen)
        return false;
    std::vector<pollfd> nothing;
    while (!dialogWaitPass(nothing) && holdOpen()) {
    }
    return modal::endRequested();
}

void ScriptedDesktop::alert(const std::string& title, const std::string& text)
{
    beforeDialog();
    calls.push_back({"alert", title, text});
    stayOpen();
}

int ScriptedDesktop::question(const std::string& title, const std::string& text, const std::vector<std::string>&)
{
    beforeDialog();
    calls.push_back({"question", title, text});
    if (stayOpen())
        return -1;
    if (answers.empty())
        return -1;
    const int a = answers.front();
    answers.pop_front();
    return a;
}

bool ScriptedDesktop::takeChoice(std::vector<std::string>& chosen)
{
    if (chosenPaths.empty())
        return false;
    chosen = chosenPaths.front();
    chosenPaths.pop_front();
    return !chosen.empty();
}

bool ScriptedDesktop::saveFile(const std::string& startFolder, const std::string& extension, const std::string& prompt,
                               std::string& path)
{
    beforeDialog();
    calls.push_back({"save", prompt, startFolder + "|" + extension});
    if (stayOpen())
        return false;
    std::vector<std::string> chosen;
    if (!takeChoice(chosen))
        return false;
    path = chosen[0];
    if (!extension.empty() && !hasExtension(path, extension))
        path += "." + extension;
    return true;
}

bool ScriptedDesktop::saveFileAs(const std::string& startFolder, const std::string& proposedName,
                                 const std::string& prompt, std::string& path)
{
    beforeDialog();
    calls.push_back({"saveAs", prompt, startFolder + "|" + proposedName});
    if (stayOpen())
        return false;
    std::vector<std::string> chosen;
    if (!takeChoice(chosen))
        return false;
    path = chosen[0].empty() ? folderArgument(startFolder) + proposedName : chosen[0];
    return !path.empty();
}

bool ScriptedDesktop::openFiles(const std::string& startFolder, const std::vector<std::string>& extensions,
                                const std::string& prompt, bool multiple, std::vector<std::string>& paths)
{
    beforeDialog();
    std::string exts;
    for (const auto& e : extensions)
        exts += (exts.empty() ? "" : ",") + e;
    calls.push_back({multiple ? "openMultiple" : "open", prompt, startFolder + "|" + exts});
    if (stayOpen())
        return false;
    std::vector<std::string> chosen;
    if (!takeChoice(chosen))
        return false;
    if (!multiple)
        chosen.resize(1);
    paths = chosen;
    return true;
}

bool ScriptedDesktop::openURL(const std::string& url)
{
    if (!isWebAddress(url))
        return false;
    opened.push_back(url);
    return true;
}

bool ScriptedDesktop::openFile(const std::string& path)
{
    opened.push_back(path);
    return true;
}
