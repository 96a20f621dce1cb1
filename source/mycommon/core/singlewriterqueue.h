// A fixed queue from one thread to another, such as the editor's requests
// to the audio thread: one thread pushes, one other thread takes, and
// neither ever locks, waits or allocates. An item is written whole before
// the count that shows it is released, and is taken only after it has been
// handled, so the writer sees the queue empty only once every item it
// pushed has had its effect.
//
// When full, push refuses the item and returns false: the writer learns at
// once that its request was not taken (the audio thread has not run for
// Capacity requests) and nothing already queued is overwritten.
#pragma once

#include <atomic>
#include <cstdint>

template <class T, int Capacity>
class SingleWriterQueue {
public:
    static_assert(Capacity > 0 && (Capacity & (Capacity - 1)) == 0, "a power of two");

    // The writing thread.
    bool push(const T& item)
    {
        const uint32_t tail = pushed.load(std::memory_order_relaxed);
        if (tail - taken.load(std::memory_order_acquire) >= (uint32_t)Capacity)
            return false;
        slots[tail & (Capacity - 1)] = item;
        pushed.store(tail + 1, std::memory_order_release);
        return true;
    }
    // The writing thread: true once everything pushed has been handled.
    bool handled() const { return taken.load(std::memory_order_acquire) == pushed.load(std::memory_order_relaxed); }

    // The taking thread: hands each queued item to handle, in order, and
    // counts it taken after handle returns; returns how many.
    template <class Handle>
    int takeAll(Handle handle)
    {
        const uint32_t tail = pushed.load(std::memory_order_acquire);
        uint32_t head = taken.load(std::memory_order_relaxed);
        int n = 0;
        for (; head != tail; ++head, ++n) {
            handle(slots[head & (Capacity - 1)]);
            taken.store(head + 1, std::memory_order_release);
        }
        return n;
    }

private:
    T slots[Capacity] = {};
    std::atomic<uint32_t> pushed{0};
    std::atomic<uint32_t> taken{0};
};
