// The engine's state lock: taken again by the thread that holds it, let go
// of for the length of a modal loop (and of a gap around a host call) and
// taken back to the same depth afterwards, nested loops included.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "modalpass.h"
#include "statelock.h"

namespace {

// Another thread takes and leaves the lock; true when it did so while this
// thread waited (a bounded wait: false when the lock stayed held).
bool anotherThreadGetsIt(StateLock& lock, std::thread& other)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    other = std::thread([&lock, done] {
        lock.lock();
        lock.unlock();
        done->store(true);
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done->load() && std::chrono::steady_clock::now() < end)
        std::this_thread::yield();
    return done->load();
}

TEST(StateLock, TheHoldingThreadTakesItAgainAndOthersWait)
{
    StateLock lock;
    EXPECT_FALSE(lock.heldByThisThread());
    lock.lock();
    lock.lock();
    EXPECT_TRUE(lock.heldByThisThread());
    lock.unlock();
    EXPECT_TRUE(lock.heldByThisThread());
    std::atomic<bool> got{false};
    std::thread other([&] {
        EXPECT_FALSE(lock.heldByThisThread());
        lock.lock();
        got.store(true);
        lock.unlock();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(got.load());
    lock.unlock();
    other.join();
    EXPECT_TRUE(got.load());
    EXPECT_FALSE(lock.heldByThisThread());
}

TEST(StateLock, AModalLoopLetsGoOfItAndTakesItBackAtTheSameDepth)
{
    StateLock a, b;
    a.lock();
    a.lock();
    b.lock();
    std::thread otherA, otherB, inner;
    {
        modal::Loop loop(modal::Shows::kMenu);
        EXPECT_FALSE(a.heldByThisThread());
        EXPECT_FALSE(b.heldByThisThread());
        EXPECT_TRUE(anotherThreadGetsIt(a, otherA));
        // Taken and left inside the loop, then a loop inside that one.
        a.lock();
        {
            modal::Loop nested(modal::Shows::kOwnWindow);
            EXPECT_FALSE(a.heldByThisThread());
            EXPECT_TRUE(anotherThreadGetsIt(a, inner));
        }
        EXPECT_TRUE(a.heldByThisThread());
        a.unlock();
        EXPECT_TRUE(anotherThreadGetsIt(b, otherB));
    }
    EXPECT_TRUE(a.heldByThisThread());
    EXPECT_TRUE(b.heldByThisThread());
    b.unlock();
    a.unlock();
    EXPECT_TRUE(a.heldByThisThread());
    a.unlock();
    EXPECT_FALSE(a.heldByThisThread());
    otherA.join();
    otherB.join();
    inner.join();
}

TEST(StateLock, AGapAroundAHostCallLetsGoOfItAsALoopDoes)
{
    StateLock lock;
    std::thread other;
    {
        StateHold hold(&lock);
        StateLockGap gap;
        EXPECT_FALSE(lock.heldByThisThread());
        EXPECT_TRUE(anotherThreadGetsIt(lock, other));
    }
    EXPECT_FALSE(lock.heldByThisThread());
    other.join();
    // Without a lock held, a gap or a loop changes nothing.
    {
        modal::Loop loop(modal::Shows::kMenu);
        StateLockGap gap;
    }
    StateHold none(nullptr);
    lock.lock();
    EXPECT_TRUE(lock.heldByThisThread());
    lock.unlock();
}

}  // namespace
