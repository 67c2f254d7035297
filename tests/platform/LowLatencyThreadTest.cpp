// The short scheduler slice an audio thread asks for when it has no real-time priority.

#include "platform/LowLatencyThread.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

TEST (LowLatencyThreadTest, SliceFollowsThePeriodWithinTheKernelsRange)
{
    struct Case { int frames; double rate; std::int64_t slice; };
    const Case cases[] {
        { 32, 48000.0, 666'667 },  // the period itself
        { 64, 48000.0, 1'000'000 },  // 1.33 ms: capped
        { 1024, 44100.0, 1'000'000 },
        { 2, 48000.0, 100'000 },   // 42 us: the kernel's shortest
        { 0, 48000.0, 1'000'000 }, // nonsense from a server: still a valid request
        { 64, 0.0, 1'000'000 },
        { 64, -1.0, 1'000'000 },
        { 1 << 30, 1.0e-300, 1'000'000 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (LowLatencyThread::sliceForPeriod (c.frames, c.rate), c.slice) << c.frames << " frames at " << c.rate;
}

TEST (LowLatencyThreadTest, ANormalThreadGetsItsSliceAndKeepsItsNiceValueAndPolicy)
{
    // On a thread of its own, made nicer first: asking for the slice must not ask for a
    // better nice value too (refused without privileges, and not ours to take with them).
    struct Seen { bool requested = false; std::int64_t slice = -1; int nice = 0, policy = -1; } seen;
    std::thread ([&]
    {
        const auto self = (id_t) syscall (SYS_gettid);
        setpriority (PRIO_PROCESS, self, 7);
        seen.requested = LowLatencyThread::requestSlice (500'000);
        seen.slice = LowLatencyThread::sliceOf();
        errno = 0;
        seen.nice = getpriority (PRIO_PROCESS, self);
        seen.policy = sched_getscheduler (0);
    }).join();

    EXPECT_TRUE (seen.requested);
    // 0 where the kernel has no slice per thread (before Linux 6.12): the request is then ignored.
    EXPECT_TRUE (seen.slice == 500'000 || seen.slice == 0) << seen.slice;
    EXPECT_EQ (seen.nice, 7);
    EXPECT_EQ (seen.policy, SCHED_OTHER);

    // The slice belongs to that thread alone.
    const auto mine = LowLatencyThread::sliceOf();
    EXPECT_NE (mine, 500'000);
}

TEST (LowLatencyThreadTest, OtherPoliciesAreLeftAlone)
{
    struct Seen { bool requested = true; int policy = -1; } seen;
    std::thread ([&]
    {
        sched_param param {};
        ASSERT_EQ (sched_setscheduler (0, SCHED_BATCH, &param), 0);
        seen.requested = LowLatencyThread::requestSlice (500'000);
        seen.policy = sched_getscheduler (0);
    }).join();

    EXPECT_FALSE (seen.requested);
    EXPECT_EQ (seen.policy, SCHED_BATCH);
}
