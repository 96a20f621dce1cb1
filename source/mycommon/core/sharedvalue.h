// A value one thread writes while another reads it, such as an engine field
// the audio thread moves and the editor shows. Every access is a relaxed
// atomic one: the reader gets a whole value, old or new, never a torn one,
// and the code using it reads as with a plain field. Lock-free wherever we
// build, so the audio thread may touch it.
#pragma once

#include <atomic>

template <class T>
class SharedValue {
public:
    static_assert(std::atomic<T>::is_always_lock_free, "the audio thread never locks");

    SharedValue(T v = T()) : value(v) {}
    SharedValue(const SharedValue& o) : value(o.load()) {}
    SharedValue& operator=(const SharedValue& o)
    {
        store(o.load());
        return *this;
    }
    SharedValue& operator=(T v)
    {
        store(v);
        return *this;
    }
    operator T() const { return load(); }

    T load() const { return value.load(std::memory_order_relaxed); }
    void store(T v) { value.store(v, std::memory_order_relaxed); }
    T exchange(T v) { return value.exchange(v, std::memory_order_relaxed); }
    // Read, change, write back: each access whole, the three not one step.
    // Where two threads change a value this way the later write wins, as it
    // would with a plain field.
    SharedValue& operator+=(T v)
    {
        store(load() + v);
        return *this;
    }
    SharedValue& operator%=(T v)
    {
        store(load() % v);
        return *this;
    }

private:
    std::atomic<T> value;
};
