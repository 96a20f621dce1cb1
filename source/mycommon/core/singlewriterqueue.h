// A fixed queue from one thread to another, such as the editor's requests
// to the audio thread: one thread pushes, one other thread takes, and
// neither ever locks, waits or allocates. An item is written whole before
// the count that shows it is released, and is taken only after it has been
// handled, so the writer sees the queue empty only once every item it
// pushed has had its effect.
//
// When full, push refuses the item and returns false: the writer learns at
// once that its request was not taken (the audio thread has not run for
// Capacity requests) and nothing already queued is overwritten. The writer
// can keep slots free for items it must be sure to push later.
//
// discardWaiting, from any thread, marks everything pushed so far as void:
// the taker passes over it without handling it, and the writer counts it
// handled at once. Only counters move, so it races with neither side.
#pragma once

#include <atomic>
#include <cstdint>

template <class T, int Capacity>
class SingleWriterQueue {
public:
    static_assert(Capacity > 0 && (Capacity & (Capacity - 1)) == 0, "a power of two");

    // The writing thread: refused unless keepFree slots stay free after it.
    bool push(const T& item, int keepFree = 0)
    {
        const uint32_t tail = pushed.load(std::memory_order_relaxed);
        if (keepFree < 0 || tail - taken.load(std::memory_order_acquire) + (uint32_t)keepFree >= (uint32_t)Capacity)
            return false;
        slots[tail & (Capacity - 1)] = item;
        pushed.store(tail + 1, std::memory_order_release);
        return true;
    }
    // The writing thread: true once everything pushed has been handled.
    bool handled() const
    {
        const uint32_t tail = pushed.load(std::memory_order_relaxed);
        return taken.load(std::memory_order_acquire) == tail || voidUpTo.load(std::memory_order_acquire) == tail;
    }

    // Any thread: what waits now is never handled.
    void discardWaiting() { voidUpTo.store(pushed.load(std::memory_order_acquire), std::memory_order_release); }

    // The taking thread: hands each queued item to handle, in order, and
    // counts it taken after handle returns; returns how many it handled.
    // Items discarded before are counted taken unhandled.
    template <class Handle>
    int takeAll(Handle handle)
    {
        // The mark first: the count read after it is at least the mark.
        const uint32_t mark = voidUpTo.load(std::memory_order_acquire);
        const uint32_t tail = pushed.load(std::memory_order_acquire);
        uint32_t head = taken.load(std::memory_order_relaxed);
        // A mark outside the waiting items is an old one, already passed.
        if (mark - head <= tail - head) {
            head = mark;
            taken.store(head, std::memory_order_release);
        }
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
    std::atomic<uint32_t> voidUpTo{0};
};
