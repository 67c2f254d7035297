#pragma once

#include <atomic>
#include <cstddef>

/** While an AllocationGuard::Scoped lives on a thread, every heap allocation or release on
    that thread is counted as a violation, and so is every mutex it locks unless the mutex
    lies in memory that a test has declared as holding an allowed lock (the test binary
    replaces the C allocator and the pthread lock calls). */
class AllocationGuard
{
public:
    struct Scoped
    {
        Scoped();
        ~Scoped();
        Scoped (const Scoped&) = delete;
        Scoped& operator= (const Scoped&) = delete;
    };

    static std::size_t getViolations();
    static void resetViolations();

    static bool isActiveOnThisThread();
    static void recordViolation();

    /** Of the violations, how many were locks, and how many allocations or releases. */
    static std::size_t getLockViolations();
    static std::size_t getAllocationViolations() { return getViolations() - getLockViolations(); }

    /** Declares [object, object + size) as memory whose mutexes a guarded thread may lock:
        the objects that own the locks the audio thread is designed to take. Up to 256 ranges;
        call from the test's thread while no guarded thread runs. */
    static void allowLocksWithin (const void* object, std::size_t size);
    template <typename T>
    static void allowLocksWithin (const T& object) { allowLocksWithin (&object, sizeof (T)); }
    static void clearAllowedLocks();
};
