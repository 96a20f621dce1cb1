/*
 * Support for the engine's tests. A VST host callback records automation, edit gestures, time
 * requests and MIDI for the TestHost that owns the engine. An optional HostLock wraps each
 * callback and runs a watcher that aborts the test when a callback waits too long. makeEngine ties
 * an engine to its host, before construction through a thread-local and afterwards through the
 * effect's resvd1. The rest are temporary folders, environment overrides, a file-size limit,
 * rendering, and starting, waiting for and inspecting processes through /proc.
 */
#include "testsupport.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace {
// Set only while makeEngine constructs an engine, so callbacks the constructor makes, before
// resvd1 is set, still find their host.
thread_local TestHost* constructingHost = nullptr;
}

void failAsDeadlock(const std::string& what)
{
    // Flushed before abort(), so the failure and earlier output reach the log.
    ADD_FAILURE() << "Deadlock: " << what;
    std::fflush(stdout);
    std::fflush(stderr);
    std::abort();
}

HostLock::HostLock()
    : watcher([this] {
          // Sleeps in short steps rather than on a condition variable, whose
          // timed waits not every sanitizer follows.
          const auto step = std::chrono::milliseconds(100);
          // The watcher checks every 100 ms, so the limit is counted in tenths of a second.
          const int limit = kDeadlockSeconds * 10;
          int stuck = 0;
          unsigned served = callbacksServed.load();
          while (!stopWatching.load()) {
              std::this_thread::sleep_for(step);
              const unsigned now = callbacksServed.load();
              // Counts consecutive checks where some callback waits and none was served; any
              // served callback or no waiter starts it again at 0.
              stuck = callbacksWaiting.load() > 0 && now == served ? stuck + 1 : 0;
              served = now;
              if (stuck >= limit)
                  failAsDeadlock("a host callback has waited " + std::to_string(kDeadlockSeconds) +
                                 " s for the host's lock, which a host thread holds while it waits inside "
                                 "the plug-in: the plug-in called the host with a lock of its own held");
          }
      })
{
}

HostLock::~HostLock()
{
    stopWatching.store(true);
    watcher.join();
}

std::string makeTempDir(const std::string& prefix)
{
    const char* base = std::getenv("ZOX2_TEST_TMP");
    // A non-empty ZOX2_TEST_TMP takes the place of the system's temporary folder.
    std::string root = (base && *base) ? base : std::filesystem::temp_directory_path().string();
    std::filesystem::create_directories(root);
    std::string templ = root + "/" + prefix + "-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so it needs a writable, NUL-terminated copy.
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back(0);
    if (!mkdtemp(buf.data()))
        throw std::runtime_error("mkdtemp failed");
    // The trailing slash lets callers append file names straight on.
    return std::string(buf.data()) + "/";
}

TempDataFolder::TempDataFolder() : dir(makeTempDir("zox2data"))
{
    // Kept so the destructor can put back the value, or its absence, as it found it.
    if (const char* p = std::getenv("ZOX2_DATA_FOLDER")) {
        previous = p;
        hadPrevious = true;
    }
    setenv("ZOX2_DATA_FOLDER", dir.c_str(), 1);
}

TempDataFolder::~TempDataFolder()
{
    if (hadPrevious)
        setenv("ZOX2_DATA_FOLDER", previous.c_str(), 1);
    else
        unsetenv("ZOX2_DATA_FOLDER");
    std::error_code ec;
    // The error_code form, so a failed removal does not throw from the destructor.
    std::filesystem::remove_all(dir, ec);
}

void TempDataFolder::write(const std::string& name, const std::string& content) const
{
    // A name with folders in it gets them made first.
    std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path());
    std::ofstream out(file(name), std::ios::binary);
    out << content;
}

std::string TempDataFolder::read(const std::string& name) const
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(file(name), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool TempDataFolder::exists(const std::string& name) const
{
    return std::filesystem::exists(file(name));
}

VstIntPtr TestHost::callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr /*value*/, void* ptr,
                             float opt)
{
    // An engine tied to its host through resvd1 finds it there; during construction the
    // thread-local one is used.
    TestHost* host = (effect && effect->resvd1) ? (TestHost*)effect->resvd1 : constructingHost;
    // Answered before the host check, so even an engine without a host gets the version.
    if (opcode == audioMasterVersion)
        return kVstVersion;
    if (!host)
        return 0;
    // With a HostLock, every case below runs between lockInCallback() and unlock(); Release
    // unlocks on every return path.
    if (host->lock)
        host->lock->lockInCallback();
    struct Release {
        HostLock* lock;
        ~Release()
        {
            if (lock)
                lock->unlock();
        }
    } release{host->lock};
    switch (opcode) {
    case audioMasterAutomate:
        host->automated.emplace_back(index, opt);
        return 0;
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
        // true for a begin, false for an end.
        host->gestures.emplace_back(index, opcode == audioMasterBeginEdit);
        return 1;
    case audioMasterGetTime:
        host->timeRequests++;
        // A null answer tells the engine there is no time information.
        return host->answerTime ? (VstIntPtr)&host->time : 0;
    case audioMasterProcessEvents: {
        auto* events = (VstEvents*)ptr;
        // Null lists and null or non-MIDI events are skipped; only the three MIDI bytes and the
        // delta are kept.
        for (int i = 0; events && i < events->numEvents; ++i) {
            auto* e = (VstMidiEvent*)events->events[i];
            if (!e || e->type != kVstMidiType)
                continue;
            Event r;
            r.deltaFrames = e->deltaFrames;
            std::memcpy(r.data, e->midiData, 3);
            host->sent.push_back(r);
        }
        return 1;
    }
    default:
        return 0;
    }
}

std::unique_ptr<Zuz303> makeEngine(TestHost& host)
{
    constructingHost = &host;
    std::unique_ptr<Zuz303> engine(new Zuz303(TestHost::callback));
    constructingHost = nullptr;
    // From here on, callbacks find the host through the effect rather than the thread-local.
    engine->getAeffect()->resvd1 = (VstIntPtr)&host;
    return engine;
}

std::vector<size_t> sentByStateChangesInARow(Zuz303& engine, TestHost& host)
{
    void* saved = nullptr;
    // Whole-bank chunk (isPreset false), copied out at once.
    const VstInt32 size = engine.getChunk(&saved, false);
    const std::vector<char> chunk(static_cast<const char*>(saved), static_cast<const char*>(saved) + size);
    std::vector<char> restored;
    auto restore = [&] {
        // Each restore starts again from the same saved bytes.
        restored = chunk;
        engine.setChunk(restored.data(), (VstInt32)restored.size(), false);
    };
    // Programs 3 and 5, restore, 3, restore, 7: the result holds one MIDI count per change, in
    // this order.
    const std::function<void()> changes[] = {
        [&] { engine.setProgram(3); }, [&] { engine.setProgram(5); }, restore,
        [&] { engine.setProgram(3); }, restore,                       [&] { engine.setProgram(7); },
    };
    std::vector<size_t> sent;
    for (const auto& change : changes) {
        // Cleared first, so each count holds only what that change sent.
        host.sent.clear();
        change();
        sent.push_back(host.sent.size());
    }
    return sent;
}

std::vector<float> render(Zuz303& engine, int frames, int block)
{
    std::vector<float> out;
    out.reserve((size_t)frames);
    std::vector<float> left((size_t)block), right((size_t)block);
    float* outs[2] = {left.data(), right.data()};
    // Blocks of at most block frames, the last one shorter: 1000 frames in blocks of 256 run 256,
    // 256, 256 and 232. Only the left channel is kept.
    while ((int)out.size() < frames) {
        const int n = std::min(block, frames - (int)out.size());
        engine.processReplacing(nullptr, outs, n);
        out.insert(out.end(), left.begin(), left.begin() + n);
    }
    return out;
}

FileSizeLimit::FileSizeLimit(unsigned long bytes)
{
    // Ignoring SIGXFSZ makes a write past the limit fail with EFBIG instead of ending the process.
    previousHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit r{};
    getrlimit(RLIMIT_FSIZE, &r);
    // Only the soft limit changes; a request above the hard limit fails and throws.
    previousSoft = r.rlim_cur;
    r.rlim_cur = bytes;
    if (setrlimit(RLIMIT_FSIZE, &r) != 0)
        throw std::runtime_error("cannot limit the file size");
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit r{};
    getrlimit(RLIMIT_FSIZE, &r);
    r.rlim_cur = previousSoft;
    setrlimit(RLIMIT_FSIZE, &r);
    signal(SIGXFSZ, previousHandler);
}

std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // The error_code form: a missing folder gives an empty list. Names are sorted so the lists
    // compare.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

CommandRun runCommand(const std::string& command)
{
    CommandRun r;
    // Only the command's standard output is read; runHost adds 2>&1 to get its errors too.
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), p)) > 0)
        r.output.append(buf, n);
    // A wait status as waitpid gives it, not the exit code itself.
    r.status = pclose(p);
    return r;
}

CommandRun runHost(const std::string& arguments)
{
    return runCommand(std::string(ZOX2_HOST_COMMAND) + " " + arguments + " 2>&1");
}

std::vector<std::string> launched(std::vector<std::string> argv)
{
    // An empty launcher string means the program runs unwrapped.
    if (*ZOX2_TEST_LAUNCHER)
        argv.insert(argv.begin(), ZOX2_TEST_LAUNCHER);
    return argv;
}

std::vector<std::string> hostArguments(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv{ZOX2_HOST_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return launched(argv);
}

pid_t startProgram(const std::vector<std::string>& argv, const std::string& stdoutPath)
{
    if (argv.empty())
        return -1;
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // Flushed before fork, so buffered output is not written twice, once by the child.
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        // A test run started in the background ignores ^C, and would pass that on.
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        // Standard output goes to the file or to /dev/null; standard error always goes to
        // /dev/null.
        const int out = stdoutPath.empty() ? open("/dev/null", O_WRONLY)
                                           : open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int null = open("/dev/null", O_WRONLY);
        if (out >= 0)
            dup2(out, 1);
        if (null >= 0)
            dup2(null, 2);
        // execv does no PATH search, so argv[0] must be a path; the child exits with 127 if it
        // cannot run it.
        execv(args[0], args.data());
        _exit(127);
    }
    return pid;
}

bool runProgram(const std::vector<std::string>& argv, const std::string& stdoutPath)
{
    const pid_t pid = startProgram(argv, stdoutPath);
    int status = 0;
    // Only a normal exit with status 0 counts as success; a signal or a failed start is false.
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

namespace {
struct ProcessState {
    bool runs = false;
    pid_t group = 0;
};

ProcessState processState(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    // The command name stands in parentheses and may hold spaces or ')', so the fields start after
    // the last ')'.
    const size_t name = stat.rfind(')');
    if (name == std::string::npos)
        return {};
    std::istringstream fields(stat.substr(name + 1));
    char state = 0;
    long parent = 0, group = 0;
    // The fields after the name are state, parent and process group.
    fields >> state >> parent >> group;
    // Zombie and dead states count as not running; an unreadable stat file gives the default, not
    // running.
    return {state != 0 && state != 'Z' && state != 'X', (pid_t)group};
}
}  // namespace

bool processRuns(pid_t pid)
{
    return processState(pid).runs;
}

std::vector<pid_t> runningInGroup(pid_t group)
{
    std::vector<pid_t> found;
    DIR* proc = opendir("/proc");
    if (!proc)
        return found;
    while (const dirent* e = readdir(proc)) {
        // Entries that are not numbers give 0 and are skipped.
        const pid_t pid = (pid_t)std::atoi(e->d_name);
        const ProcessState p = pid > 0 ? processState(pid) : ProcessState{};
        if (p.runs && p.group == group)
            found.push_back(pid);
    }
    closedir(proc);
    return found;
}

bool groupEndsWithin(pid_t group, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // Checks every 20 ms until no process of the group runs or the time is up.
    while (!runningInGroup(group).empty()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::vector<uint8_t> readFileBytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    // The whole file as bytes; a file that cannot be opened gives an empty vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
