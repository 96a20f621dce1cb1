// Counts heap allocations made on the current thread while an
// AllocationCounter lives: the audio path must make none.
#pragma once

class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    long count() const;

private:
    long start;
};
