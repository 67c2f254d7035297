#pragma once

#include "engine/SimdDispatch.h"

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #define VORLAN_TAIL_CORRELATION_SSE 1
#else
 #define VORLAN_TAIL_CORRELATION_SSE 0
#endif
#if VORLAN_HAS_AVX2_PATH
 #include <immintrin.h>
#endif

/** The correlation a grain search needs: for every candidate position p in 0 .. positions-1,
    dots[p] = sum over k of window[p + k] * tail[k], each product taken in double and summed
    from k = 0 upwards. window holds positions + tailLength - 1 samples.

    Several positions are summed side by side (eight in four SSE2 vectors, or sixteen in four
    AVX ones), each lane keeping its own sum in exactly that order, so every result equals the
    one-position loop's bit for bit while the additions no longer wait on one another. */
namespace TailCorrelation
{
/** The plain SSE2 copy (eight positions at a time), then one position at a time for the rest. */
inline void correlateFrom (int p, const float* window, const float* tail, int tailLength, int positions, double* dots) noexcept
{
#if VORLAN_TAIL_CORRELATION_SSE
    for (; p + 8 <= positions; p += 8)
    {
        __m128d acc0 = _mm_setzero_pd(), acc1 = _mm_setzero_pd(), acc2 = _mm_setzero_pd(), acc3 = _mm_setzero_pd();
        const float* x = window + p;
        for (int k = 0; k < tailLength; ++k)
        {
            const __m128d t = _mm_set1_pd ((double) tail[k]);
            const __m128 lo = _mm_loadu_ps (x + k), hi = _mm_loadu_ps (x + k + 4);
            acc0 = _mm_add_pd (acc0, _mm_mul_pd (_mm_cvtps_pd (lo), t));
            acc1 = _mm_add_pd (acc1, _mm_mul_pd (_mm_cvtps_pd (_mm_movehl_ps (lo, lo)), t));
            acc2 = _mm_add_pd (acc2, _mm_mul_pd (_mm_cvtps_pd (hi), t));
            acc3 = _mm_add_pd (acc3, _mm_mul_pd (_mm_cvtps_pd (_mm_movehl_ps (hi, hi)), t));
        }
        _mm_storeu_pd (dots + p, acc0);
        _mm_storeu_pd (dots + p + 2, acc1);
        _mm_storeu_pd (dots + p + 4, acc2);
        _mm_storeu_pd (dots + p + 6, acc3);
    }
#endif
    for (; p < positions; ++p)
    {
        double dot = 0.0;
        for (int k = 0; k < tailLength; ++k)
            dot += (double) window[p + k] * (double) tail[k];
        dots[p] = dot;
    }
}

inline void correlatePlain (const float* window, const float* tail, int tailLength, int positions, double* dots) noexcept
{
    correlateFrom (0, window, tail, tailLength, positions, dots);
}

#if VORLAN_HAS_AVX2_PATH
/** Sixteen positions at a time in four AVX registers, every lane summing as above (the
    target has no fused multiply-add), then the plain copy for the rest. Only for processors
    that have AVX2. */
VORLAN_TARGET_AVX2 inline void correlateAvx2 (const float* window, const float* tail, int tailLength, int positions,
                                              double* dots) noexcept
{
    int p = 0;
    for (; p + 16 <= positions; p += 16)
    {
        __m256d acc0 = _mm256_setzero_pd(), acc1 = _mm256_setzero_pd(), acc2 = _mm256_setzero_pd(),
                acc3 = _mm256_setzero_pd();
        const float* x = window + p;
        for (int k = 0; k < tailLength; ++k)
        {
            const __m256d t = _mm256_set1_pd ((double) tail[k]);
            acc0 = _mm256_add_pd (acc0, _mm256_mul_pd (_mm256_cvtps_pd (_mm_loadu_ps (x + k)), t));
            acc1 = _mm256_add_pd (acc1, _mm256_mul_pd (_mm256_cvtps_pd (_mm_loadu_ps (x + k + 4)), t));
            acc2 = _mm256_add_pd (acc2, _mm256_mul_pd (_mm256_cvtps_pd (_mm_loadu_ps (x + k + 8)), t));
            acc3 = _mm256_add_pd (acc3, _mm256_mul_pd (_mm256_cvtps_pd (_mm_loadu_ps (x + k + 12)), t));
        }
        _mm256_storeu_pd (dots + p, acc0);
        _mm256_storeu_pd (dots + p + 4, acc1);
        _mm256_storeu_pd (dots + p + 8, acc2);
        _mm256_storeu_pd (dots + p + 12, acc3);
    }
    correlateFrom (p, window, tail, tailLength, positions, dots);
}
#endif

/** The widest copy this processor runs; the results are the same to the bit on every path. */
inline void correlate (const float* window, const float* tail, int tailLength, int positions, double* dots) noexcept
{
#if VORLAN_HAS_AVX2_PATH
    if (SimdDispatch::useAvx2())
    {
        correlateAvx2 (window, tail, tailLength, positions, dots);
        return;
    }
#endif
    correlatePlain (window, tail, tailLength, positions, dots);
}
} // namespace TailCorrelation
