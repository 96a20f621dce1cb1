/*
 * Each thread gets one Loop on its first call to currentLoop, and that Loop is kept in a
 * process-wide registry that is never freed. Sources join a loop's list under that loop's mutex.
 * runSignalledSources collects the signalled ones under the mutex and calls their performs only
 * after releasing it.
 */
#include "runloop.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace runloop {

struct Loop {
    std::mutex lock;  // the list of sources
    std::vector<Source*> sources;
};

namespace {

struct Loops {
    std::mutex lock;
    std::vector<std::unique_ptr<Loop>> all;
};

Loops& loops()
{
    static Loops* l = new Loops;  // outlives every thread and static
    return *l;
}

thread_local Loop* tCurrent = nullptr;

void leave(Source* source, Loop* loop)
{
    if (!loop)
        return;
    std::lock_guard<std::mutex> hold(loop->lock);
    auto& s = loop->sources;
    s.erase(std::remove(s.begin(), s.end(), source), s.end());
}

}  // namespace

Loop* currentLoop()
{
    if (!tCurrent) {
        Loops& l = loops();
        std::lock_guard<std::mutex> hold(l.lock);
        // The registry, not the thread, owns the Loop, so a Source can still leave a loop whose
        // thread has exited.
        l.all.push_back(std::make_unique<Loop>());
        tCurrent = l.all.back().get();
    }
    return tCurrent;
}

bool isCurrentLoop(const Loop* loop)
{
    return loop && loop == tCurrent;
}

Source::~Source()
{
    leave(this, loop);
}

void Source::addTo(Loop* to)
{
    // Joining the loop it is already in returns early, so a loop's list never holds the same
    // source twice.
    if (to == loop)
        return;
    leave(this, loop);
    loop = to;
    if (loop) {
        std::lock_guard<std::mutex> hold(loop->lock);
        loop->sources.push_back(this);
    }
}

void runSignalledSources()
{
    Loop* loop = tCurrent;
    if (!loop)
        return;
    // Taken under the lock, performed outside it: a perform may change the
    // list or delete its own source.
    std::vector<std::pair<Source::Perform, void*>> due;
    {
        std::lock_guard<std::mutex> hold(loop->lock);
        // exchange clears the flag in the same step that reads it, so a signal that arrives after
        // this read is kept for the next run instead of being lost.
        for (Source* s : loop->sources)
            if (s->signalled.exchange(false, std::memory_order_acq_rel))
                due.push_back({s->perform, s->info});
    }
    for (const auto& d : due)
        d.first(d.second);
}

}  // namespace runloop
