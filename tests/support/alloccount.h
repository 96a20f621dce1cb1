// Counts heap allocations made on any thread while an AllocationCounter
// lives: malloc, calloc, realloc, the aligned forms and every operator new.
// The audio path must make none.
#pragma once

class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    long count() const;

private:
    long start;
};

// Counts only what the thread that makes it allocates, until destroyed
// there; any thread may read the count.
class ThreadAllocationCounter {
public:
    ThreadAllocationCounter();
    ~ThreadAllocationCounter();
    ThreadAllocationCounter(const ThreadAllocationCounter&) = delete;
    ThreadAllocationCounter& operator=(const ThreadAllocationCounter&) = delete;
    long count() const;

private:
    long start;
};
