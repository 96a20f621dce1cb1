// Counts the locks a thread takes and the waits it begins while a
// ThreadLockCounter lives on it: pthread mutexes, read-write and spin locks,
// condition variables and semaphores, whoever calls them (our code, the C++
// library's). An audio thread must take none. Unavailable under
// ThreadSanitizer, which owns those functions.
#pragma once

class ThreadLockCounter {
public:
    // Counts on the calling thread, until destroyed there.
    ThreadLockCounter();
    ~ThreadLockCounter();
    ThreadLockCounter(const ThreadLockCounter&) = delete;
    ThreadLockCounter& operator=(const ThreadLockCounter&) = delete;
    long count() const;  // from any thread

    static bool available();

private:
    long start;
};
