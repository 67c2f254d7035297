/*
 * Counts the heap and lock calls a thread makes while its guard depth is above zero. The replaced
 * functions check that per-thread depth, add to counters shared by the whole process, then forward
 * to the C library, so a counted call still does its work. Locks are first compared with a shared
 * table of allowed address ranges, which a test fills before guarded code runs. With
 * VORLAN_SANITIZER_BUILD set the replacements are compiled out, and only recordViolation still
 * counts.
 */
#include "support/AllocationGuard.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <malloc.h>
#include <pthread.h>

// The test binary interposes the C allocator: operator new, JUCE's HeapBlock and
// every library call that allocates end up here, so a guarded thread that allocates
// or frees anything is caught.

extern "C"
{
// The C library's own entry points under their internal names. Calling malloc from the replacement
// below would recurse into itself.
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);
}

namespace
{
// A depth rather than a flag: with two nested guards it goes 1, 2, 1, 0, so the thread stays
// guarded until the outer one ends.
thread_local int guardDepth = 0;
std::atomic<std::size_t> violations { 0 }, lockViolations { 0 };

// Runs inside malloc and free, so it must not allocate or lock. Relaxed order is enough because
// the count publishes no other data.
inline void check()
{
    if (guardDepth > 0)
        violations.fetch_add (1, std::memory_order_relaxed);
}

struct AllowedRange
{
    std::uintptr_t begin = 0, end = 0;
};
// Fixed storage, so that reading it from within a lock call never touches the heap.
std::array<AllowedRange, 256> allowedRanges;
std::atomic<int> allowedCount { 0 };

// A lock outside the ranges raises both counters, since the header derives allocations as the
// difference. With a range [0x1000, 0x1040), a mutex at 0x1040 is counted.
[[maybe_unused]] inline void checkLock (const void* mutex)
{
    if (guardDepth <= 0)
        return;
    const auto address = reinterpret_cast<std::uintptr_t> (mutex);
    const int count = allowedCount.load (std::memory_order_acquire);
    for (int i = 0; i < count; ++i)
        if (address >= allowedRanges[(size_t) i].begin && address < allowedRanges[(size_t) i].end)
            return;
    violations.fetch_add (1, std::memory_order_relaxed);
    lockViolations.fetch_add (1, std::memory_order_relaxed);
}
} // namespace

AllocationGuard::Scoped::Scoped()  { ++guardDepth; }
AllocationGuard::Scoped::~Scoped() { --guardDepth; }

std::size_t AllocationGuard::getViolations()     { return violations.load(); }
std::size_t AllocationGuard::getLockViolations() { return lockViolations.load(); }
void AllocationGuard::resetViolations()          { violations = 0; lockViolations = 0; }
bool AllocationGuard::isActiveOnThisThread()   { return guardDepth > 0; }
// Counts whatever the guard depth is, and as an allocation, since the lock counter stays as it
// was.
void AllocationGuard::recordViolation()        { violations.fetch_add (1); }

void AllocationGuard::allowLocksWithin (const void* object, std::size_t size)
{
    const int count = allowedCount.load();
    if (count >= (int) allowedRanges.size())
        std::abort(); // more allowed lock owners than a test should ever need
    const auto begin = reinterpret_cast<std::uintptr_t> (object);
    allowedRanges[(size_t) count] = { begin, begin + size };
    // The entry is written before the count grows, so a thread that reads the new count also sees
    // the range.
    allowedCount.store (count + 1, std::memory_order_release);
}

void AllocationGuard::clearAllowedLocks() { allowedCount.store (0, std::memory_order_release); }

#if ! VORLAN_SANITIZER_BUILD
// Sanitizer builds bring their own allocator; the guard counts nothing there.
extern "C"
{
void* malloc (std::size_t size)                     { check(); return __libc_malloc (size); }
void* calloc (std::size_t n, std::size_t size)      { check(); return __libc_calloc (n, size); }
void* realloc (void* p, std::size_t size)           { check(); return __libc_realloc (p, size); }
// Freeing null releases nothing, so it is not a violation.
void free (void* p)                                 { if (p != nullptr) check(); __libc_free (p); }
void* memalign (std::size_t a, std::size_t size)    { check(); return __libc_memalign (a, size); }
void* aligned_alloc (std::size_t a, std::size_t size) { check(); return __libc_memalign (a, size); }

int posix_memalign (void** out, std::size_t a, std::size_t size)
{
    check();
    auto* p = __libc_memalign (a, size);
    if (p == nullptr)
        return 12; // ENOMEM
    *out = p;
    return 0;
}

// Locks: juce::CriticalSection, std::mutex and JUCE's reader-writer locks all come down to
// these calls. The replacements forward to the C library's own functions, looked up once
// before main (and on first use, should a static constructor lock something earlier).
}

namespace
{
template <typename Fn>
Fn lookUp (std::atomic<Fn>& slot, const char* name) noexcept
{
    auto fn = slot.load (std::memory_order_acquire);
    if (fn == nullptr)
    {
        // RTLD_NEXT searches past this binary's own definition; finding the replacement again
        // would recurse without end. Threads that race here store the same pointer.
        fn = reinterpret_cast<Fn> (dlsym (RTLD_NEXT, name));
        if (fn == nullptr)
            std::abort();
        slot.store (fn, std::memory_order_release);
    }
    return fn;
}

using MutexFn = int (*) (pthread_mutex_t*);
using RwLockFn = int (*) (pthread_rwlock_t*);
std::atomic<MutexFn> realMutexLock { nullptr }, realMutexTryLock { nullptr };
std::atomic<RwLockFn> realReadLock { nullptr }, realWriteLock { nullptr };

// Priority 101 runs before constructors of default priority. Resolving the names this early keeps
// dlsym, which may allocate, out of guarded code.
[[maybe_unused]] __attribute__ ((constructor (101))) void lookUpLockFunctions()
{
    lookUp (realMutexLock, "pthread_mutex_lock");
    lookUp (realMutexTryLock, "pthread_mutex_trylock");
    lookUp (realReadLock, "pthread_rwlock_rdlock");
    lookUp (realWriteLock, "pthread_rwlock_wrlock");
}

template <typename Lock>
int guardedLock (std::atomic<int (*) (Lock*)>& real, const char* name, Lock* lock) noexcept
{
    // Checked before the attempt, so a trylock that fails is counted too.
    checkLock (lock);
    return lookUp (real, name) (lock);
}
} // namespace

extern "C"
{
int pthread_mutex_lock (pthread_mutex_t* m) noexcept     { return guardedLock (realMutexLock, "pthread_mutex_lock", m); }
int pthread_mutex_trylock (pthread_mutex_t* m) noexcept  { return guardedLock (realMutexTryLock, "pthread_mutex_trylock", m); }
int pthread_rwlock_rdlock (pthread_rwlock_t* l) noexcept { return guardedLock (realReadLock, "pthread_rwlock_rdlock", l); }
int pthread_rwlock_wrlock (pthread_rwlock_t* l) noexcept { return guardedLock (realWriteLock, "pthread_rwlock_wrlock", l); }
}
#endif
