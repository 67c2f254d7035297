#pragma once

#include <atomic>
#include <cstddef>

/** While an AllocationGuard::Scoped lives on a thread, every heap allocation or release on
    that thread is counted as a violation (the test binary replaces operator new/delete). */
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
};
