#pragma once

/** Run-time choice of the widest instruction set a hot loop may use.

    The build targets plain x86-64 (SSE2), so a program built here runs on any 64-bit PC.
    Loops that pay for wider vectors get a second copy compiled for AVX2 with
    VORLAN_TARGET_AVX2 and are picked when the processor has it. Such a copy must compute
    exactly what the plain copy computes (the same operations in the same order on each
    lane; the target enables AVX2 only, not FMA, so the compiler cannot fuse a multiply
    and an add), so the output never depends on the machine; each one has a test that runs
    both copies and compares them bit for bit.

    The answer is read once, when the library is loaded, so the audio thread only reads a
    bool. */
namespace SimdDispatch
{
#if defined(__x86_64__) || defined(__i386__)
 #define VORLAN_TARGET_AVX2 __attribute__ ((target ("avx2")))
 #define VORLAN_HAS_AVX2_PATH 1

inline bool detectAvx2() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
}

inline const bool avx2Available = detectAvx2();
#else
 #define VORLAN_TARGET_AVX2
 #define VORLAN_HAS_AVX2_PATH 0
inline const bool avx2Available = false;
#endif

/** Whether hot loops take their AVX2 copy. */
inline bool useAvx2() noexcept { return avx2Available; }
} // namespace SimdDispatch
