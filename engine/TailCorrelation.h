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
    from k = 0 upwards. window holds positions + tailLength - 1 samples, already widened to
    double (each is read by many positions, so it is converted once, not at every read).

    Several positions are summed side by side (eight in four SSE2 vectors, or thirty-two in
    eight AVX ones), each lane keeping its own sum in exactly that order, so every result equals the
    one-position loop's bit for bit while the additions no longer wait on one another. */
namespace TailCorrelation
{
/** The plain SSE2 copy (eight positions at a time), then one position at a time for the rest. */
inline void correlateFrom (int p, const double* window, const float* tail, int tailLength, int positions, double* dots) noexcept
{
#if VORLAN_TAIL_CORRELATION_SSE
    for (; p + 8 <= positions; p += 8)
    {
        __m128d acc0 = _mm_setzero_pd(), acc1 = _mm_setzero_pd(), acc2 = _mm_setzero_pd(), acc3 = _mm_setzero_pd();
        const double* x = window + p;
        for (int k = 0; k < tailLength; ++k)
        {
            const __m128d t = _mm_set1_pd ((double) tail[k]);
            acc0 = _mm_add_pd (acc0, _mm_mul_pd (_mm_loadu_pd (x + k), t));
            acc1 = _mm_add_pd (acc1, _mm_mul_pd (_mm_loadu_pd (x + k + 2), t));
            acc2 = _mm_add_pd (acc2, _mm_mul_pd (_mm_loadu_pd (x + k + 4), t));
            acc3 = _mm_add_pd (acc3, _mm_mul_pd (_mm_loadu_pd (x + k + 6), t));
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
            dot += window[p + k] * (double) tail[k];
        dots[p] = dot;
    }
}

inline void correlatePlain (const double* window, const float* tail, int tailLength, int positions, double* dots) noexcept
{
    correlateFrom (0, window, tail, tailLength, positions, dots);
}

#if VORLAN_HAS_AVX2_PATH
/** Thirty-two positions at a time in eight AVX registers (enough independent sums to keep
    the adders busy), every lane summing as above (the target has no fused multiply-add),
    then the plain copy for the rest. Only for processors that have AVX2. */
VORLAN_TARGET_AVX2 inline void correlateAvx2 (const double* window, const float* tail, int tailLength, int positions,
                                              double* dots) noexcept
{
    constexpr int registers = 8;
    int p = 0;
    for (; p + 4 * registers <= positions; p += 4 * registers)
    {
        __m256d acc[registers];
        for (auto& a : acc)
            a = _mm256_setzero_pd();
        const double* x = window + p;
        for (int k = 0; k < tailLength; ++k)
        {
            const __m256d t = _mm256_set1_pd ((double) tail[k]);
            for (int r = 0; r < registers; ++r)
                acc[r] = _mm256_add_pd (acc[r], _mm256_mul_pd (_mm256_loadu_pd (x + k + 4 * r), t));
        }
        for (int r = 0; r < registers; ++r)
            _mm256_storeu_pd (dots + p + 4 * r, acc[r]);
    }
    correlateFrom (p, window, tail, tailLength, positions, dots);
}
#endif

/** The widest copy this processor runs; the results are the same to the bit on every path. */
inline void correlate (const double* window, const float* tail, int tailLength, int positions, double* dots) noexcept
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
