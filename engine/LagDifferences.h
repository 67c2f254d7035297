#pragma once

#include "engine/SimdDispatch.h"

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
/** One plain loop over the data for all lanes: the reference. */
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

/** L / 2 lags per vector of doubles; every lane takes exactly the steps of sumPlain. */
template <int step, int lanes>
struct Sum
{
    template <int L>
    static VORLAN_SIMD_INLINE void run (const float* x, int count, int lag, double (&sums)[lanes]) noexcept
    {
        constexpr int width = L / 2, groups = lanes / width;
        static_assert (lanes % width == 0, "whole groups of lags");
        typedef Simd::Doubles<width> Doubles;
        Doubles acc[groups];
        for (auto& a : acc)
            a = Simd::splat<Doubles> (0.0);
        for (int i = 0; i < count; ++i)
        {
            const auto* here = x + step * i;
            const double a = *here;
            const auto* lagged = here - lag - (lanes - 1);
#pragma GCC unroll 16
            for (int q = 0; q + 2 <= groups; q += 2)
            {
                // L floats, widened half by half.
                const auto floats = Simd::load<Simd::Floats<L>> (lagged + width * q);
                const Doubles low = a - Simd::lowerToDoubles (floats);
                const Doubles high = a - Simd::upperToDoubles (floats);
                acc[q] = acc[q] + low * low;
                acc[q + 1] = acc[q + 1] + high * high;
            }
            if constexpr (groups % 2 == 1)
            {
                const auto floats = Simd::load<Simd::Floats<width>> (lagged + width * (groups - 1));
                const Doubles diff = a - __builtin_convertvector (floats, Doubles);
                acc[groups - 1] = acc[groups - 1] + diff * diff;
            }
        }
        for (int q = 0; q < groups; ++q)
            for (int k = 0; k < width; ++k)
                sums[lanes - 1 - width * q - k] = acc[q][k];
    }
};

/** In the copy compiled for path; the results are the same to the bit on every path. */
template <int step, int lanes>
void sum (Simd::Path path, const float* x, int count, int lag, double (&sums)[lanes]) noexcept
{
    static_assert (lanes % 4 == 0, "whole groups of four lags");
    Simd::run<Sum<step, lanes>> (path, x, count, lag, sums);
}

/** The fastest copy this processor runs. */
template <int step, int lanes>
void sum (const float* x, int count, int lag, double (&sums)[lanes]) noexcept
{
    sum<step> (Simd::fastest(), x, count, lag, sums);
}
} // namespace LagDifferences
