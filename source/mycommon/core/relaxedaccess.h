// A plain field one thread writes while another reads it, such as a pattern
// step the editor programs while the sequencer plays it: each access is a
// relaxed atomic one, so the reader gets the whole old or the whole new
// value. The field keeps its type and layout (files and chunks store it
// raw); it must be naturally aligned and at most 8 bytes, so every access is
// a single lock-free load or store.
#pragma once

#include <type_traits>

template <class T>
inline T relaxedLoad(const T& field)
{
    static_assert(std::is_trivially_copyable<T>::value && sizeof(T) <= 8 && alignof(T) == sizeof(T),
                  "one lock-free access");
    T value;
    __atomic_load(&field, &value, __ATOMIC_RELAXED);
    return value;
}

template <class T>
inline void relaxedStore(T& field, T value)
{
    static_assert(std::is_trivially_copyable<T>::value && sizeof(T) <= 8 && alignof(T) == sizeof(T),
                  "one lock-free access");
    __atomic_store(&field, &value, __ATOMIC_RELAXED);
}
