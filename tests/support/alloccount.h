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
