#include "statelock.h"

#include "modalpass.h"

namespace {

// Plain thread-local tables (no constructors): the plug-in may be unloaded
// while host threads that used it live on.
constexpr int kMaxHeld = 4;      // locks one thread holds at once that a release lets go of
constexpr int kMaxReleases = 16; // releases nested on one thread that record what they let go of

struct Released {
    StateLock* lock;
    int depth;
};

thread_local StateLock* held[kMaxHeld];
thread_local int heldCount = 0;
thread_local Released released[kMaxReleases][kMaxHeld];
thread_local int releasedCount[kMaxReleases];
thread_local int releaseDepth = 0;  // releases not yet retaken on this thread, recorded or not
thread_local StateHold* innermostHold = nullptr;

void forget(StateLock* lock)
{
    for (int i = 0; i < heldCount; ++i)
        if (held[i] == lock) {
            for (int k = i + 1; k < heldCount; ++k)
                held[k - 1] = held[k];
            --heldCount;
            return;
        }
}

}  // namespace

StateLock::StateLock()
{
    modal::addLoopHooks(&StateLock::releaseHeld, &StateLock::retakeReleased);
}

StateLock::~StateLock()
{
    if (heldByThisThread()) {
        owner.store(std::thread::id(), std::memory_order_relaxed);
        depth = 0;
        mutex.unlock();
    }
    forget(this);
    for (int level = 0; level < releaseDepth && level < kMaxReleases; ++level)
        for (int i = 0; i < releasedCount[level]; ++i)
            if (released[level][i].lock == this)
                released[level][i].lock = nullptr;
    for (StateHold* h = innermostHold; h; h = h->outer)
        if (h->held == this)
            h->held = nullptr;
}

StateHold::StateHold(StateLock* lock) : held(lock), outer(innermostHold)
{
    innermostHold = this;
    if (held)
        held->lock();
}

StateHold::~StateHold()
{
    innermostHold = outer;
    if (held)
        held->unlock();
}

void StateLock::lock()
{
    if (heldByThisThread()) {
        ++depth;
        return;
    }
    mutex.lock();
    owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    depth = 1;
    // Beyond the table it is simply kept through a loop.
    if (heldCount < kMaxHeld)
        held[heldCount++] = this;
}

void StateLock::unlock()
{
    if (--depth > 0)
        return;
    forget(this);
    owner.store(std::thread::id(), std::memory_order_relaxed);
    mutex.unlock();
}

void StateLock::releaseHeld()
{
    const int level = releaseDepth++;
    if (level >= kMaxReleases)
        return;  // nested too deep to record: lets go of nothing more
    releasedCount[level] = heldCount;
    for (int i = heldCount - 1; i >= 0; --i) {
        StateLock* l = held[i];
        released[level][i] = {l, l->depth};
        l->depth = 0;
        l->owner.store(std::thread::id(), std::memory_order_relaxed);
        l->mutex.unlock();
    }
    heldCount = 0;
}

void StateLock::retakeReleased()
{
    if (releaseDepth == 0)
        return;
    const int level = --releaseDepth;
    if (level >= kMaxReleases)
        return;
    for (int i = 0; i < releasedCount[level]; ++i) {
        const Released& r = released[level][i];
        if (!r.lock)
            continue;  // gone while let go of
        r.lock->mutex.lock();
        r.lock->owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
        r.lock->depth = r.depth;
        if (heldCount < kMaxHeld)
            held[heldCount++] = r.lock;
    }
}
