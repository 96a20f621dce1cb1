// A thread's run loop, as far as our layers need one. Work that must happen
// on one thread (a listener's calls, say) is a source added to that thread's
// loop; any thread signals it without waiting or allocating, and the loop's
// thread performs it the next time it runs its loop: the main thread's event
// loop does on every pass, another thread by calling runSignalledSources.
//
// A signalled source is performed once however often it was signalled since
// the last time. Loops live as long as the process.
#pragma once

#include <atomic>

namespace runloop {

struct Loop;

// The calling thread's loop, made on its first use.
Loop* currentLoop();
bool isCurrentLoop(const Loop* loop);

class Source {
public:
    using Perform = void (*)(void* info);
    Source(Perform perform, void* info) : perform(perform), info(info) {}
    ~Source();  // leaves its loop
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    // Joins loop (one loop at a time; null leaves the one it is in).
    void addTo(Loop* loop);
    Loop* getLoop() const { return loop; }
    // Any thread: the loop's thread performs the source when it next runs
    // its loop. The caller keeps the source alive while it signals.
    void signal() { signalled.store(true, std::memory_order_release); }

private:
    friend void runSignalledSources();
    Perform perform;
    void* info;
    std::atomic<bool> signalled{false};
    Loop* loop = nullptr;
};

// Performs the signalled sources of the calling thread's loop, each once, in
// the order they joined. A perform may add, remove, delete or signal sources.
void runSignalledSources();

}  // namespace runloop
