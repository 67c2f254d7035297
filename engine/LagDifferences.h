#pragma once

#include "engine/SimdDispatch.h"

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif
#if VORLAN_HAS_AVX2_PATH
 #include <immintrin.h>
#endif

/** Sums of squared differences between a signal and several lagged copies of it, the core
    of the pitch detector's period search.

    For j = 0..lanes-1: sums[j] = the sum over i < count of (x[step i] - x[step i - lag - j])^2,
    in double, each sum added in the same order as a plain loop over i would add it (so the
    results are those of one such loop per lag, to the bit). Several lags share one pass
    over the data, and their independent sums keep the pipeline full instead of waiting on
    one chain of additions. step is +1 (forwards from x) or -1 (backwards from x); the
    samples read reach back to x[step (count - 1) - lag - lanes + 1]. */
namespace LagDifferences
{
/** One plain loop over the data for all lanes: the reference, and the path wherever SSE2
    is missing. */
template <int step, int lanes>
void sumPlain (const float* x, int count, int lag, double (&sums)[lanes]) noexcept
{
    double acc[lanes] {};
    for (int i = 0; i < count; ++i)
    {
        const auto* here = x + step * i;
        const double a = *here;
        // Oldest first, so the lagged samples load as one run: lagged[j] is lag + lanes - 1 - j.
        const auto* lagged = here - lag - (lanes - 1);
        for (int j = 0; j < lanes; ++j)
        {
            const double diff = a - (double) lagged[j];
            acc[j] += diff * diff;
        }
    }
    for (int j = 0; j < lanes; ++j)
        sums[lanes - 1 - j] = acc[j];
}

#if defined(__SSE2__)
/** Two lags per SSE2 register; every lane takes exactly the steps of sumPlain. */
template <int step, int lanes>
void sumSse2 (const float* x, int count, int lag, double (&sums)[lanes]) noexcept
{
    static_assert (lanes % 4 == 0, "whole groups of four lags");
    constexpr int pairs = lanes / 2;
    __m128d acc[pairs];
    for (auto& a : acc)
        a = _mm_setzero_pd();
    for (int i = 0; i < count; ++i)
    {
        const auto* here = x + step * i;
        const auto a = _mm_set1_pd ((double) *here);
        const auto* lagged = here - lag - (lanes - 1);
        for (int q = 0; q < lanes / 4; ++q)
        {
            const auto four = _mm_loadu_ps (lagged + 4 * q);
            const auto low = _mm_sub_pd (a, _mm_cvtps_pd (four));
            const auto high = _mm_sub_pd (a, _mm_cvtps_pd (_mm_movehl_ps (four, four)));
            acc[2 * q] = _mm_add_pd (acc[2 * q], _mm_mul_pd (low, low));
            acc[2 * q + 1] = _mm_add_pd (acc[2 * q + 1], _mm_mul_pd (high, high));
        }
    }
    for (int p = 0; p < pairs; ++p)
    {
        double two[2];
        _mm_storeu_pd (two, acc[p]);
        sums[lanes - 1 - 2 * p] = two[0];
        sums[lanes - 2 - 2 * p] = two[1];
    }
}
#endif

#if VORLAN_HAS_AVX2_PATH
/** Four lags per AVX register, the same steps per lane as sumPlain (no fused multiply-add:
    the target does not enable FMA). Only for processors that have AVX2. */
template <int step, int lanes>
VORLAN_TARGET_AVX2 void sumAvx2 (const float* x, int count, int lag, double (&sums)[lanes]) noexcept
{
    static_assert (lanes % 4 == 0, "whole groups of four lags");
    constexpr int quads = lanes / 4;
    __m256d acc[quads];
    for (auto& a : acc)
        a = _mm256_setzero_pd();
    for (int i = 0; i < count; ++i)
    {
        const auto* here = x + step * i;
        const auto a = _mm256_set1_pd ((double) *here);
        const auto* lagged = here - lag - (lanes - 1);
        for (int q = 0; q < quads; ++q)
        {
            const auto diff = _mm256_sub_pd (a, _mm256_cvtps_pd (_mm_loadu_ps (lagged + 4 * q)));
            acc[q] = _mm256_add_pd (acc[q], _mm256_mul_pd (diff, diff));
        }
    }
    for (int q = 0; q < quads; ++q)
    {
        double four[4];
        _mm256_storeu_pd (four, acc[q]);
        for (int k = 0; k < 4; ++k)
            sums[lanes - 1 - 4 * q - k] = four[k];
    }
}
#endif

/** The widest copy this processor runs; the results are the same to the bit on every path. */
template <int step, int lanes>
void sum (const float* x, int count, int lag, double (&sums)[lanes]) noexcept
{
    static_assert (lanes % 4 == 0, "whole groups of four lags");
#if VORLAN_HAS_AVX2_PATH
    if (SimdDispatch::useAvx2())
    {
        sumAvx2<step> (x, count, lag, sums);
        return;
    }
#endif
#if defined(__SSE2__)
    sumSse2<step> (x, count, lag, sums);
#else
    sumPlain<step> (x, count, lag, sums);
#endif
}
} // namespace LagDifferences
