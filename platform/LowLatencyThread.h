#pragma once

#include <cstdint>
#include <sys/types.h>

/** Scheduling for an audio thread that runs without real-time priority.

    Without real-time privileges a JACK server and its clients run under the normal (fair)
    scheduler. Its default time slice is a few milliseconds, and a thread woken while
    another runs on its core may wait out the rest of that thread's slice: longer than a
    period of 64 or 32 frames (1.3 or 0.7 ms), so the cycle comes too late. Linux (6.12 and
    later) lets any thread ask for a shorter slice of its own, without privileges; a thread
    that asks for one is then run at once when it wakes. The nice value and the policy stay
    as they are; a real-time or batch thread is left alone. Older kernels ignore the request.

    Only system calls: safe to call on the audio thread (no allocation, no lock, no I/O). */
class LowLatencyThread
{
public:
    /** The slice an audio thread asks for with a period of this length: the period itself,
        within the range the kernel takes (0.1 ms) and at most 1 ms. */
    static std::int64_t sliceForPeriod (int periodFrames, double sampleRate) noexcept;

    /** Asks for this slice for the calling thread. True when the kernel took the request
        (also a kernel that then ignores it); false for a thread that is not under the
        normal policy, or when the request was refused. */
    static bool requestSlice (std::int64_t sliceNanoseconds) noexcept;

    /** A thread's slice in nanoseconds as the kernel reports it (0: the calling thread),
        or 0 where the kernel has no slice of its own per thread or cannot say. */
    static std::int64_t sliceOf (pid_t threadId = 0) noexcept;
};
