/*
 * Counts heap allocations for tests. Under AddressSanitizer or ThreadSanitizer it installs the
 * sanitizer's malloc hook; otherwise it replaces malloc and its relatives with versions that
 * forward to the C library's internal functions. Every operator new and delete is routed through
 * malloc, aligned_alloc and free, so each allocation passes note() exactly once. Both counter
 * classes read a running total that only grows while something is watching: they record the total
 * when constructed and subtract it in count().
 */
#include "alloccount.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZOX2_ALLOC_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZOX2_ALLOC_HOOKS 1
#endif
#endif

namespace {
// Grows only while watching is nonzero. watching is a depth rather than a flag, so nested or
// overlapping AllocationCounters each keep counting until the last one is destroyed.
std::atomic<long> allocations{0};
std::atomic<int> watching{0};
std::atomic<long> threadAllocations{0};
// A per-thread depth that decides whether that thread's allocations go into the shared
// threadAllocations total.
thread_local int threadWatching = 0;

// Every allocation path calls this. Relaxed ordering is enough here because only the totals are
// read.
void note()
{
    if (watching.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
    if (threadWatching)
        threadAllocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

#ifdef ZOX2_ALLOC_HOOKS
// The sanitizer owns malloc and its relatives; it reports every allocation
// it makes, whichever function and thread asked for it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*));

namespace {
void onMalloc(const volatile void*, std::size_t) { note(); }
// Frees are not counted; a hook is still passed because the sanitizer installs both hooks
// together.
void onFree(const volatile void*) {}
// Installs the hooks during static initialization, before any test runs.
const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
}  // namespace
#else
// Without a sanitizer the C allocation functions are replaced here and
// forward to the C library's own.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void* __libc_valloc(std::size_t);
void* __libc_pvalloc(std::size_t);
void __libc_free(void*);

void* malloc(std::size_t size)
{
    note();
    return __libc_malloc(size);
}

void* calloc(std::size_t n, std::size_t size)
{
    note();
    return __libc_calloc(n, size);
}

void* realloc(void* p, std::size_t size)
{
    note();
    return __libc_realloc(p, size);
}

// Frees are not counted, so free is forwarded without calling note().
void free(void* p) { __libc_free(p); }

void* memalign(std::size_t alignment, std::size_t size)
{
    note();
    return __libc_memalign(alignment, size);
}

// Counted like the others, then served by the same memalign call that memalign itself uses.
void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    note();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size)
{
    // Rejects an alignment smaller than a pointer or one that is not a power of two before
    // counting, so a rejected call is not counted; for example, 24 & 23 = 16, which is nonzero, so
    // 24 gives EINVAL. *out is left untouched on any failure.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)))
        return EINVAL;
    note();
    void* p = __libc_memalign(alignment, size);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}

void* valloc(std::size_t size)
{
    note();
    return __libc_valloc(size);
}

void* pvalloc(std::size_t size)
{
    note();
    return __libc_pvalloc(size);
}
}
#endif

// Every form of operator new goes through malloc or aligned_alloc, so it is
// counted once, where the C functions are.
namespace {
void* allocate(std::size_t size)
{
    // A zero-byte request is served as 1 byte so that new still returns a distinct non-null
    // pointer.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    std::size_t a = (std::size_t)alignment;
    // An alignment below pointer size is raised to pointer size; for example, 4 becomes 8 on a
    // 64-bit target.
    if (a < sizeof(void*))
        a = sizeof(void*);
    // aligned_alloc needs the size to be a multiple of the alignment, so size is rounded up: 10
    // bytes at alignment 16 gives (10+15)/16*16 = 16. A size of 0 becomes one alignment unit.
    std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded ? rounded : a))
        return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
// The nothrow forms return malloc's null instead of throwing.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void* operator new(std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    try {
        return allocateAligned(size, a);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t& t) noexcept
{
    return operator new(size, a, t);
}
// Every form calls free, because every new came from malloc or aligned_alloc; the size and
// alignment arguments are not needed.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

// The start total is taken before ++watching, so count() covers only what happens afterwards.
AllocationCounter::AllocationCounter() : start(allocations.load())
{
#ifdef ZOX2_ALLOC_HOOKS
    (void)hooksInstalled;
#endif
    ++watching;
}

AllocationCounter::~AllocationCounter()
{
    --watching;
}

long AllocationCounter::count() const
{
    // Includes allocations on every thread for as long as any AllocationCounter is alive.
    return allocations.load() - start;
}

ThreadAllocationCounter::ThreadAllocationCounter() : start(threadAllocations.load())
{
#ifdef ZOX2_ALLOC_HOOKS
    (void)hooksInstalled;
#endif
    // threadWatching is thread_local, so the destructor has to run on the same thread for the
    // decrement to undo this increment.
    ++threadWatching;
}

ThreadAllocationCounter::~ThreadAllocationCounter()
{
    --threadWatching;
}

long ThreadAllocationCounter::count() const
{
    return threadAllocations.load() - start;
}
