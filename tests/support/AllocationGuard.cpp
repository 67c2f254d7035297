#include "support/AllocationGuard.h"

#include <cstdlib>
#include <malloc.h>

// The test binary interposes the C allocator: operator new, JUCE's HeapBlock and
// every library call that allocates end up here, so a guarded thread that allocates
// or frees anything is caught.

extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);
}

namespace
{
thread_local int guardDepth = 0;
std::atomic<std::size_t> violations { 0 };

inline void check()
{
    if (guardDepth > 0)
        violations.fetch_add (1, std::memory_order_relaxed);
}
} // namespace

AllocationGuard::Scoped::Scoped()  { ++guardDepth; }
AllocationGuard::Scoped::~Scoped() { --guardDepth; }

std::size_t AllocationGuard::getViolations()   { return violations.load(); }
void AllocationGuard::resetViolations()        { violations = 0; }
bool AllocationGuard::isActiveOnThisThread()   { return guardDepth > 0; }
void AllocationGuard::recordViolation()        { violations.fetch_add (1); }

#if ! VORLAN_SANITIZER_BUILD
// Sanitizer builds bring their own allocator; the guard counts nothing there.
extern "C"
{
void* malloc (std::size_t size)                     { check(); return __libc_malloc (size); }
void* calloc (std::size_t n, std::size_t size)      { check(); return __libc_calloc (n, size); }
void* realloc (void* p, std::size_t size)           { check(); return __libc_realloc (p, size); }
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
}
#endif
