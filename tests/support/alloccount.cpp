#include "alloccount.h"

#include <cstdlib>
#include <new>

namespace {
thread_local long allocations = 0;
thread_local int watching = 0;

void* allocate(std::size_t size)
{
    if (watching)
        ++allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

AllocationCounter::AllocationCounter() : start(allocations)
{
    ++watching;
}

AllocationCounter::~AllocationCounter()
{
    --watching;
}

long AllocationCounter::count() const
{
    return allocations - start;
}
