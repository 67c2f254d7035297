/*
 * Adds the bin-by-bin product of two complex spectra onto an accumulator, in whole vectors first
 * and then singly for the bins left over. The path given to run picks the compiled copy through
 * Simd::run, while oneByOne sends the whole range through the same scalar loop that finishes the
 * vector version.
 */
#include "engine/SpectrumMultiplyAccumulate.h"

namespace SpectrumMultiplyAccumulate
{
namespace
{
template <typename Floats>
VORLAN_SIMD_INLINE void bins (const float* xr, const float* xi, const float* hr, const float* hi, float* ar, float* ai, int k) noexcept
{
    const auto a = Simd::load<Floats> (xr + k), b = Simd::load<Floats> (xi + k);
    const auto c = Simd::load<Floats> (hr + k), d = Simd::load<Floats> (hi + k);
    // Same products and same order of additions as scalarBins; regrouping either one alone could
    // change the rounding and break the bit-for-bit match.
    const Floats re = a * c - b * d;
    const Floats im = a * d + b * c;
    Simd::store (ar + k, Simd::load<Floats> (ar + k) + re);
    Simd::store (ai + k, Simd::load<Floats> (ai + k) + im);
}

inline void scalarBins (const float* xr, const float* xi, const float* hr, const float* hi,
                        float* ar, float* ai, int start, int n) noexcept
{
    for (int k = start; k < n; ++k)
    {
        const float re = xr[k] * hr[k] - xi[k] * hi[k];
        const float im = xr[k] * hi[k] + xi[k] * hr[k];
        ar[k] = ar[k] + re;
        ai[k] = ai[k] + im;
    }
}

struct MultiplyAccumulate
{
    template <int L>
    static VORLAN_SIMD_INLINE void run (const float* xr, const float* xi, const float* hr, const float* hi,
                                        float* ar, float* ai, int n) noexcept
    {
        int k = 0;
        // A vector is taken while it fits whole: with L = 8 and n = 1025, bins 0 to 1023 go here
        // and bin 1024 to scalarBins. With n below L everything is scalar.
        for (; k + L <= n; k += L)
            bins<Simd::Floats<L>> (xr, xi, hr, hi, ar, ai, k);
        scalarBins (xr, xi, hr, hi, ar, ai, k, n);
    }
};
} // namespace

void run (Simd::Path path, const float* xr, const float* xi, const float* hr, const float* hi, float* ar, float* ai, int n) noexcept
{
    Simd::run<MultiplyAccumulate> (path, xr, xi, hr, hi, ar, ai, n);
}

void oneByOne (const float* xr, const float* xi, const float* hr, const float* hi, float* ar, float* ai, int n) noexcept
{
    scalarBins (xr, xi, hr, hi, ar, ai, 0, n);
}
} // namespace SpectrumMultiplyAccumulate
