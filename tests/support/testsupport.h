// Helpers shared by the tests: a temporary data folder, an engine made with a
// recording host callback, and a few audio measurements.
#pragma once

#include "zuz303.h"
#include "zuz303probe.h"

#include <sys/types.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A fresh data folder for one test; ZOX2_DATA_FOLDER points at it while the
// object lives (and back to the previous value afterwards).
class TempDataFolder {
public:
    TempDataFolder();
    ~TempDataFolder();
    const std::string& path() const { return dir; }
    std::string file(const std::string& name) const { return dir + name; }
    void write(const std::string& name, const std::string& content) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;

private:
    std::string dir;
    std::string previous;
    bool hadPrevious = false;
};

// Ends the test program at once with a failure that names what deadlocked:
// a test whose threads wait for each other fails, it does not hang.
[[noreturn]] void failAsDeadlock(const std::string& what);

// A lock of a host's own: its callbacks take it (lockInCallback), and its
// threads hold it around their calls into the plug-in (lock). A callback
// waiting for it goes before a host thread's next lock, so a host thread
// calling in a loop never starves it. A plug-in that calls the host with a
// lock of its own held, which a host thread inside the lock waits for, holds
// a callback here for good: when no waiting callback has got the lock for
// kDeadlockSeconds, a watcher ends the program as a deadlock. The callbacks
// still block in the lock itself, so ThreadSanitizer sees the lock order.
class HostLock {
public:
    static constexpr int kDeadlockSeconds = 30;
    HostLock();
    ~HostLock();
    HostLock(const HostLock&) = delete;
    HostLock& operator=(const HostLock&) = delete;
    void lock()
    {
        while (callbacksWaiting.load() > 0)
            std::this_thread::yield();
        mutex.lock();
    }
    void unlock() { mutex.unlock(); }
    void lockInCallback()
    {
        ++callbacksWaiting;
        mutex.lock();
        ++callbacksServed;
        --callbacksWaiting;
    }

private:
    std::recursive_mutex mutex;  // the plug-in may call back on the thread that holds it
    std::atomic<int> callbacksWaiting{0};
    std::atomic<unsigned> callbacksServed{0};
    std::atomic<bool> stopWatching{false};
    std::thread watcher;
};

// Stands in for a host around an engine built directly in the test.
struct TestHost {
    struct Event {
        VstInt32 deltaFrames;
        unsigned char data[3];
    };
    std::vector<Event> sent;  // what the engine sent with sendVstEventsToHost
    std::vector<std::pair<int, float>> automated;
    std::vector<std::pair<int, bool>> gestures;  // {parameter, true} begin, {parameter, false} end
    VstTimeInfo time{};
    bool answerTime = false;
    int timeRequests = 0;
    HostLock* lock = nullptr;  // taken by the callback (none: no lock)

    static VstIntPtr VSTCALLBACK callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                          void* ptr, float opt);
};

// Builds an engine whose host callback records into host. The engine reads
// its files from whatever ZOX2_DATA_FOLDER says at that moment.
std::unique_ptr<Zuz303> makeEngine(TestHost& host);

// The host's state changes in a row, each on engine as it stands after the
// last: program 3, program 5, a restore of the state first saved, program 3
// again, the same restore again, program 7. How many MIDI messages each sent
// the host (its knob echo when MIDI out and the knob echo are on).
std::vector<size_t> sentByStateChangesInARow(Zuz303& engine, TestHost& host);

// Renders frames of mono audio (left output) with processReplacing in blocks.
std::vector<float> render(Zuz303& engine, int frames, int block = 512);

// Creates a unique temporary folder (with a final '/').
std::string makeTempDir(const std::string& prefix = "zox2test");

// While it lives, the process cannot grow a file beyond bytes: writes past the
// limit fail with EFBIG instead of raising SIGXFSZ. Makes a save fail halfway
// on any disk, also for root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long long previousSoft;
    void (*previousHandler)(int);
};

// The names in a folder, sorted; empty when it does not exist.
std::vector<std::string> folderEntries(const std::string& folder);

// What a program run through the shell printed on its standard output, and
// its wait status (-1 when it could not be started).
struct CommandRun {
    int status = -1;
    std::string output;
};
CommandRun runCommand(const std::string& command);
// zox2-host with the given arguments, its errors folded into the output.
CommandRun runHost(const std::string& arguments);
// An argument vector of one of our programs behind the launcher the test
// programs run under (qemu-i386 in the 32-bit build).
std::vector<std::string> launched(std::vector<std::string> argv);
// zox2-host with the given arguments as a launched argument vector.
std::vector<std::string> hostArguments(const std::vector<std::string>& arguments);
// Runs argv[0] with the arguments and no shell, so no path needs quoting;
// standard output goes to stdoutPath when given, else with standard error
// nowhere. True when it exits with status 0.
bool runProgram(const std::vector<std::string>& argv, const std::string& stdoutPath = "");
// The same started, not waited for: its pid, -1 when it could not be started.
// ^C and SIGTERM have their default effect on it, also where the test run
// ignores them (started in the background).
pid_t startProgram(const std::vector<std::string>& argv, const std::string& stdoutPath = "");
// Whether a process runs (one that has ended, a zombie, does not), by /proc.
bool processRuns(pid_t pid);
// The processes of a process group that run.
std::vector<pid_t> runningInGroup(pid_t group);
// Whether nothing of the group runs within the time: what was just killed or
// is exiting may take a moment, what is left running does not go.
bool groupEndsWithin(pid_t group, int milliseconds);
// Whole files as bytes.
std::vector<uint8_t> readFileBytes(const std::string& path);
void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
