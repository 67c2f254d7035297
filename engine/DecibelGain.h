#pragma once

#include "engine/PowerOfTwoSteps.h"
#include "engine/SimdDispatch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

/** Decibels to a gain factor for the per-sample gain computers (compressor, output limiter,
    air band): 10^(dB/20), and 0 at -100 dB and below (NaN too), as
    AudioMath::gainFactorFromDb defines it, but with an own power of ten that can run on a
    whole stretch at once in vector registers.

    dB/20 is formed in float exactly as gainFactorFromDb forms it; the power is worked out
    in double precision and rounded once to float, so the result is the correctly rounded
    10^(dB/20) of that float quotient (or one ulp from it when the double result lies within
    a hair of a rounding boundary). Large values overflow to +inf as the library's powf does.

    Method: t = q log2 (10), split into k / 32 (k an integer, 32 t rounded to nearest) and
    f = t - k / 32 (exact), |f| <= 1/64; 2^f = e^u with u = f ln 2, |u| <= 0.0109, from the
    Taylor series to u^6 (remainder below 1e-16 relative); 2^(k/32) is a table entry
    2^(j/32) (j = k mod 32) with 2^(k div 32) put straight into the exponent field.

    The scalar function, the block function and the block function's AVX2 copy compute the
    same double operations in the same order for every value, so they agree to the bit. */
namespace DecibelGain
{
namespace detail
{
constexpr double log2Of10 = 3.32192809488736234787;
constexpr double ln2 = 0.69314718055994530942;
using PowerOfTwoSteps::roundingShift;
constexpr double largestPower = 200.0; // far beyond a float's range, within a double's
constexpr int tableSize = PowerOfTwoSteps::tableSize;
constexpr double tableStep = 1.0 / tableSize;

/** e^u for |u| <= 0.011. */
template <typename Real>
__attribute__ ((always_inline)) inline Real expOfReduced (Real u) noexcept
{
    Real p = u * (1.0 / 720.0) + 1.0 / 120.0;
    p = p * u + 1.0 / 24.0;
    p = p * u + 1.0 / 6.0;
    p = p * u + 0.5;
    p = p * u + 1.0;
    p = p * u + 1.0;
    return p;
}
} // namespace detail

/** 10^(db/20); 0 for db <= -100 or NaN. */
inline float fromDb (float db) noexcept
{
    if (! (db > -100.0f))
        return 0.0f;
    const float q = db / 20.0f;
    const double t = std::min ((double) q * detail::log2Of10, detail::largestPower);
    const double shifted = t * detail::tableSize + detail::roundingShift;
    const double k = shifted - detail::roundingShift;
    const double p = detail::expOfReduced ((t - k * detail::tableStep) * detail::ln2);
    return (float) PowerOfTwoSteps::scale (p, PowerOfTwoSteps::stepsOf (shifted));
}

namespace detail
{
using PowerOfTwoSteps::Doubles4;
typedef Simd::Vec<float, 4> Floats4;
typedef Simd::Vec<std::int32_t, 4> Ints4;

/** fromDb of four values, lane by lane the operations of the scalar version. */
__attribute__ ((always_inline)) inline Floats4 fromDb4 (Floats4 db) noexcept
{
    const Floats4 q = db / 20.0f;
    Doubles4 t = __builtin_convertvector (q, Doubles4) * log2Of10;
    t = t < largestPower ? t : Doubles4 { largestPower, largestPower, largestPower, largestPower };
    // Lanes that read 0 (at or below -100 dB, NaN) get a harmless power on the way.
    t = t > -largestPower ? t : Doubles4 { -largestPower, -largestPower, -largestPower, -largestPower };
    const Doubles4 shifted = t * tableSize + roundingShift;
    const Doubles4 k = shifted - roundingShift;
    const Doubles4 p = expOfReduced ((t - k * tableStep) * ln2);
    const Floats4 gain = __builtin_convertvector (PowerOfTwoSteps::scale (p, PowerOfTwoSteps::stepsOf (shifted)), Floats4);
    const Ints4 audible = (Ints4) (db > -100.0f);
    return audible ? gain : Floats4 {};
}

__attribute__ ((always_inline)) inline void fromDbsLoop (const float* db, float* out, int n) noexcept
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        Floats4 v;
        std::memcpy (&v, db + i, sizeof (v));
        const Floats4 g = fromDb4 (v);
        std::memcpy (out + i, &g, sizeof (g));
    }
    for (; i < n; ++i)
        out[i] = fromDb (db[i]);
}
} // namespace detail

struct FromDbs
{
    template <int>
    static VORLAN_SIMD_INLINE void run (const float* db, float* out, int n) noexcept { detail::fromDbsLoop (db, out, n); }
};

/** out[i] = fromDb (db[i]) for n values (out may be db), in the copy compiled for path:
    every copy gives the same result to the bit. */
inline void fromDbs (Simd::Path path, const float* db, float* out, int n) noexcept { Simd::run<FromDbs> (path, db, out, n); }

/** The same in the fastest copy this processor runs. */
inline void fromDbs (const float* db, float* out, int n) noexcept { fromDbs (Simd::fastest(), db, out, n); }
} // namespace DecibelGain
