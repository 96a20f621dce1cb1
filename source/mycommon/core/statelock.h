// The lock of an engine's state between the host's state calls (saving and
// restoring the chunk, selecting a program) on whatever thread the host
// uses, and the editor's work on the main thread that reads or writes the
// same state. The audio thread never takes it.
//
// A thread may take it again while it holds it (a host restoring state from
// the main thread, within the editor's own call). No modal loop of ours keeps
// it: as a loop starts (a menu, a dialog, a desktop panel) its thread lets go
// of every StateLock it holds, and takes each back to the same depth as the
// loop ends, so a host thread never waits for the length of a menu, and the
// host's pass inside the loop may call us on any of its threads.
//
// A lock that goes (its engine closed by the host from inside such a pass)
// is forgotten by everything of its thread that still names it: the loops
// that let go of it do not take it back, and the holds on the stack do not
// let go of it again.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

class StateLock {
public:
    StateLock();
    // On the thread whose loops and holds may name it.
    ~StateLock();
    StateLock(const StateLock&) = delete;
    StateLock& operator=(const StateLock&) = delete;

    void lock();
    void unlock();
    bool heldByThisThread() const { return owner.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

    // Lets go of every StateLock this thread holds, and takes back what the
    // matching release let go of: what a modal loop does on its thread as it
    // starts and as it ends (nested pairs nest).
    static void releaseHeld();
    static void retakeReleased();

private:
    friend class StateHold;
    std::mutex mutex;
    std::atomic<std::thread::id> owner{};
    int depth = 0;  // the owner's alone
};

// Lets go of what this thread holds for a scope, as a modal loop does:
// around a call into the host, which may wait on a lock of its own that a
// host thread holds while it waits for ours.
class StateLockGap {
public:
    StateLockGap() { StateLock::releaseHeld(); }
    ~StateLockGap() { StateLock::retakeReleased(); }
    StateLockGap(const StateLockGap&) = delete;
    StateLockGap& operator=(const StateLockGap&) = delete;
};

// Holds an engine's lock for a scope; nothing when there is no lock (or
// once the lock went).
class StateHold {
public:
    explicit StateHold(StateLock* lock);
    ~StateHold();
    StateHold(const StateHold&) = delete;
    StateHold& operator=(const StateHold&) = delete;

private:
    friend class StateLock;
    StateLock* held;
    StateHold* outer;  // the hold this thread took before, still alive
};
