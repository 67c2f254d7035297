#pragma once

#include "engine/SimdDispatch.h"

/** The correlation a grain search needs: for every candidate position p in 0 .. positions-1,
    dots[p] = sum over k of window[p + k] * tail[k], each product taken in double and summed
    from k = 0 upwards. window holds positions + tailLength - 1 samples, already widened to
    double (each is read by many positions, so it is converted once, not at every read).

    Several positions are summed side by side (eight vectors of doubles, enough independent
    sums to keep the adders busy), each lane keeping its own sum in exactly that order, so
    every result equals the one-position loop's bit for bit while the additions no longer
    wait on one another. */
namespace TailCorrelation
{
/** One position at a time, from position p on: the reference, and the rest after the vectors. */
inline void correlateFrom (int p, const double* window, const float* tail, int tailLength, int positions, double* dots) noexcept
{
    for (; p < positions; ++p)
    {
        double dot = 0.0;
        for (int k = 0; k < tailLength; ++k)
            dot += window[p + k] * (double) tail[k];
        dots[p] = dot;
    }
}

struct Correlate
{
    /** Eight vectors of L / 2 doubles: 4 L positions at a time. */
    template <int L>
    static VORLAN_SIMD_INLINE void run (const double* window, const float* tail, int tailLength, int positions,
                                        double* dots) noexcept
    {
        typedef Simd::Doubles<L / 2> Doubles;
        constexpr int width = L / 2, registers = 8;
        int p = 0;
        for (; p + width * registers <= positions; p += width * registers)
        {
            Doubles acc[registers];
            for (auto& a : acc)
                a = Simd::splat<Doubles> (0.0);
            const double* x = window + p;
            for (int k = 0; k < tailLength; ++k)
            {
                const double t = (double) tail[k];
                for (int r = 0; r < registers; ++r)
                    acc[r] = acc[r] + Simd::load<Doubles> (x + k + width * r) * t;
            }
            for (int r = 0; r < registers; ++r)
                Simd::store (dots + p + width * r, acc[r]);
        }
        correlateFrom (p, window, tail, tailLength, positions, dots);
    }
};

/** In the copy compiled for path; the results are the same to the bit on every path. */
inline void correlate (Simd::Path path, const double* window, const float* tail, int tailLength, int positions,
                       double* dots) noexcept
{
    Simd::run<Correlate> (path, window, tail, tailLength, positions, dots);
}

/** The fastest copy this processor runs. */
inline void correlate (const double* window, const float* tail, int tailLength, int positions, double* dots) noexcept
{
    correlate (Simd::fastest(), window, tail, tailLength, positions, dots);
}
} // namespace TailCorrelation
