/*
 * Replaces the pthread lock, condition-wait and semaphore functions for the whole program. Each
 * replacement counts the call when its thread is watching and then forwards it to the next
 * definition, found with dlsym(RTLD_NEXT). A ThreadLockCounter turns watching on for its thread
 * and reads how far the shared total has moved since it was made. Under ThreadSanitizer no
 * replacements are built and available() is false.
 */
#include "lockcount.h"

#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>

#include <atomic>

#if defined(__SANITIZE_THREAD__)
// GCC's mark of a ThreadSanitizer build; the test below is clang's.
#define ZOX2_LOCK_HOOKS 0
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZOX2_LOCK_HOOKS 0
#endif
#endif
#ifndef ZOX2_LOCK_HOOKS
// Neither test matched: the replacements are built.
#define ZOX2_LOCK_HOOKS 1
#endif

namespace {
// One total for the program: note() adds to it from every watching thread, and each counter reads
// its change since it was made.
std::atomic<long> locks{0};
// A count rather than a flag, so nested counters on one thread keep it watching until the
// outermost goes.
thread_local int watching = 0;

void note()
{
    // Relaxed: only the total matters, not its order against other memory.
    if (watching)
        locks.fetch_add(1, std::memory_order_relaxed);
}

// The next definition of name: the sanitizer's, else the C library's.
// Looked up at first use without a lock, which would call back in here.
template <typename F>
F next(std::atomic<void*>& cache, const char* name)
{
    void* f = cache.load(std::memory_order_acquire);
    if (!f) {
        // Two threads that race here both get the same address, so storing it twice does no harm.
        f = dlsym(RTLD_NEXT, name);
        cache.store(f, std::memory_order_release);
    }
    return reinterpret_cast<F>(f);
}
}  // namespace

#if ZOX2_LOCK_HOOKS
// Each replaces the C library's function for the whole program and forwards
// to it; the calls of shared libraries reach these too.
// The waits are cancellation points, declared without noexcept.
#define ZOX2_COUNTED_AS(ret, name, params, args, exceptions)  \
    extern "C" ret name params exceptions                     \
    {                                                         \
        static std::atomic<void*> real{nullptr};              \
        note();                                               \
        return next<ret(*) params>(real, #name) args;         \
    }
#define ZOX2_COUNTED(ret, name, params, args) ZOX2_COUNTED_AS(ret, name, params, args, noexcept)
#define ZOX2_COUNTED_WAIT(ret, name, params, args) ZOX2_COUNTED_AS(ret, name, params, args, )

// This expands to an extern "C" pthread_mutex_lock that calls note() and then the next
// pthread_mutex_lock found, with the pointer cached in a static of that function alone.
ZOX2_COUNTED(int, pthread_mutex_lock, (pthread_mutex_t * m), (m))
ZOX2_COUNTED(int, pthread_mutex_timedlock, (pthread_mutex_t * m, const struct timespec* t), (m, t))
ZOX2_COUNTED(int, pthread_mutex_clocklock, (pthread_mutex_t * m, clockid_t c, const struct timespec* t), (m, c, t))
ZOX2_COUNTED(int, pthread_rwlock_rdlock, (pthread_rwlock_t * l), (l))
ZOX2_COUNTED(int, pthread_rwlock_wrlock, (pthread_rwlock_t * l), (l))
ZOX2_COUNTED(int, pthread_rwlock_timedrdlock, (pthread_rwlock_t * l, const struct timespec* t), (l, t))
ZOX2_COUNTED(int, pthread_rwlock_timedwrlock, (pthread_rwlock_t * l, const struct timespec* t), (l, t))
ZOX2_COUNTED(int, pthread_rwlock_clockrdlock, (pthread_rwlock_t * l, clockid_t c, const struct timespec* t),
             (l, c, t))
ZOX2_COUNTED(int, pthread_rwlock_clockwrlock, (pthread_rwlock_t * l, clockid_t c, const struct timespec* t),
             (l, c, t))
ZOX2_COUNTED(int, pthread_spin_lock, (pthread_spinlock_t * l), (l))
ZOX2_COUNTED_WAIT(int, pthread_cond_wait, (pthread_cond_t * c, pthread_mutex_t* m), (c, m))
ZOX2_COUNTED_WAIT(int, pthread_cond_timedwait, (pthread_cond_t * c, pthread_mutex_t* m, const struct timespec* t),
             (c, m, t))
ZOX2_COUNTED_WAIT(int, pthread_cond_clockwait,
             (pthread_cond_t * c, pthread_mutex_t* m, clockid_t k, const struct timespec* t), (c, m, k, t))
ZOX2_COUNTED_WAIT(int, sem_wait, (sem_t * s), (s))
ZOX2_COUNTED_WAIT(int, sem_timedwait, (sem_t * s, const struct timespec* t), (s, t))
ZOX2_COUNTED_WAIT(int, sem_clockwait, (sem_t * s, clockid_t c, const struct timespec* t), (s, c, t))
#endif

ThreadLockCounter::ThreadLockCounter() : start(locks.load())
{
    ++watching;
}

ThreadLockCounter::~ThreadLockCounter()
{
    --watching;
}

long ThreadLockCounter::count() const
{
    return locks.load() - start;
}

bool ThreadLockCounter::available()
{
    // The build setting, 0 or 1, as a bool.
    return ZOX2_LOCK_HOOKS;
}
