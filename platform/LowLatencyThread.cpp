#include "platform/LowLatencyThread.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
/** The kernel's struct sched_attr (first version, 48 bytes); glibc has no wrapper. */
struct SchedAttr
{
    std::uint32_t size;
    std::uint32_t policy;
    std::uint64_t flags;
    std::int32_t nice;
    std::uint32_t priority;
    std::uint64_t runtime; // the slice, for the normal policy
    std::uint64_t deadline;
    std::uint64_t period;
};
static_assert (sizeof (SchedAttr) == 48);

constexpr std::int64_t shortestSlice = 100'000;  // the kernel's lower bound
constexpr std::int64_t longestSlice = 1'000'000; // shorter than the kernel's default
} // namespace

std::int64_t LowLatencyThread::sliceForPeriod (int periodFrames, double sampleRate) noexcept
{
    if (periodFrames <= 0 || ! (sampleRate > 0.0))
        return longestSlice;
    const auto period = (double) periodFrames / sampleRate * 1.0e9;
    return std::clamp ((std::int64_t) std::llround (std::min (period, 1.0e12)), shortestSlice, longestSlice);
}

bool LowLatencyThread::requestSlice (std::int64_t sliceNanoseconds) noexcept
{
    const auto self = (pid_t) syscall (SYS_gettid);
    if (sched_getscheduler (self) != SCHED_OTHER)
        return false;

    // The nice value goes with the request: left out, it would ask for nice 0.
    errno = 0;
    const int nice = getpriority (PRIO_PROCESS, (id_t) self);
    if (nice == -1 && errno != 0)
        return false;

    SchedAttr attr {};
    attr.size = sizeof (attr);
    attr.policy = SCHED_OTHER;
    attr.nice = nice;
    attr.runtime = (std::uint64_t) std::clamp (sliceNanoseconds, shortestSlice, longestSlice * 100);
    return syscall (SYS_sched_setattr, self, &attr, 0u) == 0;
}

std::int64_t LowLatencyThread::sliceOf (pid_t threadId) noexcept
{
    SchedAttr attr {};
    if (syscall (SYS_sched_getattr, threadId, &attr, (unsigned) sizeof (attr), 0u) != 0)
        return 0;
    return attr.policy == SCHED_OTHER ? (std::int64_t) attr.runtime : 0;
}
