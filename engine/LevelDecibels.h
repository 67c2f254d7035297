#pragma once

#include "engine/SimdDispatch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

/** Level to decibels for the per-sample level followers (gate, compressor, output limiter):
    20 log10 (level), floored at -100 dB (0, negative and NaN levels read -100), as
    AudioMath::levelToDb defines it, but with an own base-10 logarithm that can run on a whole
    block at once in vector registers.

    The logarithm is worked out in double precision and rounded once to float, so it is the
    correctly rounded log10 of the float (or one ulp from it when the double result lies
    within a hair of a rounding boundary): the follower sees the same value the library's
    log10f gives, up to float rounding. The decibel value is then formed in float exactly as
    AudioMath::levelToDb forms it (20 x the float logarithm, then the floor).

    Method: x = 2^e m with m in [1/sqrt 2, sqrt 2); ln m = 2 atanh (s), s = (m - 1) / (m + 1),
    |s| < 0.1716, from the series 2 (s + s^3/3 + ... + s^15/15), whose remainder is below
    3e-14 relative; ln x = e ln 2 + ln m. Levels below 2^-17 (-102 dB) read -100 without it,
    which also keeps denormals away from the exponent split.

    The scalar function, the block function and the block function's AVX2 copy compute the
    same double operations in the same order for every sample, so they agree to the bit. */
namespace LevelDecibels
{
namespace detail
{
constexpr double ln2 = 0.69314718055994530942;
constexpr double log10OfE = 0.43429448190325182765;
constexpr std::uint32_t smallestLevelBits = 0x37000000u; // 2^-17: 20 log10 is -102.4 dB
constexpr std::uint32_t infinityBits = 0x7f800000u;
constexpr std::uint32_t sqrt2MantissaBits = 0x3504f3u; // mantissa field of sqrt 2 (rounded down)

/** ln m for m in [1/sqrt 2, sqrt 2), in double. */
inline double logOfReduced (double m) noexcept
{
    const double s = (m - 1.0) / (m + 1.0);
    const double z = s * s;
    double p = 1.0 / 15.0;
    p = p * z + 1.0 / 13.0;
    p = p * z + 1.0 / 11.0;
    p = p * z + 1.0 / 9.0;
    p = p * z + 1.0 / 7.0;
    p = p * z + 1.0 / 5.0;
    p = p * z + 1.0 / 3.0;
    p = p * z + 1.0;
    return (s + s) * p;
}
} // namespace detail

/** log10 of a finite float of at least 2^-17, rounded to float. */
inline float log10OfNormalLevel (float x) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    const std::uint32_t mantissa = bits & 0x7fffffu;
    int exponent = (int) (bits >> 23) - 127;
    std::uint32_t reducedBits = mantissa | 0x3f800000u;
    if (mantissa > detail::sqrt2MantissaBits)
    {
        reducedBits = mantissa | 0x3f000000u;
        exponent += 1;
    }
    float reduced;
    std::memcpy (&reduced, &reducedBits, sizeof (reduced));
    const double lnX = (double) exponent * detail::ln2 + detail::logOfReduced ((double) reduced);
    return (float) (lnX * detail::log10OfE);
}

/** 20 log10 (level) floored at -100; -100 for 0, negative or NaN levels, +inf for +inf. */
inline float fromLevel (float level) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &level, sizeof (bits));
    if (bits < detail::smallestLevelBits || bits > detail::infinityBits) // tiny, zero, negative or NaN
        return -100.0f;
    if (bits == detail::infinityBits)
        return std::numeric_limits<float>::infinity();
    return std::max (20.0f * log10OfNormalLevel (level), -100.0f);
}

namespace detail
{
typedef double Doubles4 __attribute__ ((vector_size (32)));
typedef float Floats4 __attribute__ ((vector_size (16)));
typedef std::int32_t Ints4 __attribute__ ((vector_size (16)));
typedef std::uint32_t Bits4 __attribute__ ((vector_size (16)));
typedef std::int64_t Longs4 __attribute__ ((vector_size (32)));

/** fromLevel of four levels, lane by lane the operations of the scalar version. */
__attribute__ ((always_inline)) inline Floats4 fromLevels4 (Floats4 level) noexcept
{
    Bits4 bits;
    std::memcpy (&bits, &level, sizeof (bits));
    const Bits4 mantissa = bits & 0x7fffffu;
    const Bits4 above = (Bits4) (mantissa > sqrt2MantissaBits); // all ones where m > sqrt 2
    const Bits4 reducedBits = mantissa | (0x3f800000u - (above & 0x00800000u));
    const Ints4 exponent = (Ints4) (bits >> 23) - 127 + (Ints4) (above & 1u);
    Floats4 reduced;
    std::memcpy (&reduced, &reducedBits, sizeof (reduced));

    const Doubles4 m = __builtin_convertvector (reduced, Doubles4);
    const Doubles4 s = (m - 1.0) / (m + 1.0);
    const Doubles4 z = s * s;
    Doubles4 p = z * (1.0 / 15.0) + 1.0 / 13.0;
    p = p * z + 1.0 / 11.0;
    p = p * z + 1.0 / 9.0;
    p = p * z + 1.0 / 7.0;
    p = p * z + 1.0 / 5.0;
    p = p * z + 1.0 / 3.0;
    p = p * z + 1.0;
    const Doubles4 lnX = __builtin_convertvector (exponent, Doubles4) * ln2 + (s + s) * p;
    const Floats4 lg = __builtin_convertvector (lnX * log10OfE, Floats4);
    const Floats4 db = lg * 20.0f;
    Floats4 result = db > -100.0f ? db : Floats4 { -100.0f, -100.0f, -100.0f, -100.0f };

    // Tiny, zero, negative and NaN levels read -100, +inf reads +inf.
    const Ints4 outside = (Ints4) ((bits < smallestLevelBits) | (bits > infinityBits));
    const Ints4 infinite = (Ints4) (bits == infinityBits);
    result = outside ? Floats4 { -100.0f, -100.0f, -100.0f, -100.0f } : result;
    const float inf = std::numeric_limits<float>::infinity();
    result = infinite ? Floats4 { inf, inf, inf, inf } : result;
    return result;
}

template <typename Level>
__attribute__ ((always_inline)) inline void fromLevelsLoop (float* out, int n, Level&& levelAt) noexcept
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const Floats4 level { levelAt (i), levelAt (i + 1), levelAt (i + 2), levelAt (i + 3) };
        const Floats4 db = fromLevels4 (level);
        std::memcpy (out + i, &db, sizeof (db));
    }
    for (; i < n; ++i)
        out[i] = fromLevel (levelAt (i));
}
} // namespace detail

/** out[i] = fromLevel (max (|left[i]|, |right[i]|)) for n samples: the plain copy. */
inline void fromPairPeaksPlain (const float* left, const float* right, float* out, int n) noexcept
{
    detail::fromLevelsLoop (out, n, [=] (int i) { return std::max (std::abs (left[i]), std::abs (right[i])); });
}

#if VORLAN_HAS_AVX2_PATH
/** fromPairPeaksPlain compiled for AVX2: the same result to the bit. */
VORLAN_TARGET_AVX2 inline void fromPairPeaksAvx2 (const float* left, const float* right, float* out, int n) noexcept
{
    detail::fromLevelsLoop (out, n, [=] (int i) { return std::max (std::abs (left[i]), std::abs (right[i])); });
}
#endif

/** out[i] = fromLevel (max (|left[i]|, |right[i]|)) for n samples, with the widest copy the
    processor runs. out may be the same array as left or right (element by element). */
inline void fromPairPeaks (const float* left, const float* right, float* out, int n) noexcept
{
#if VORLAN_HAS_AVX2_PATH
    if (SimdDispatch::useAvx2())
    {
        fromPairPeaksAvx2 (left, right, out, n);
        return;
    }
#endif
    fromPairPeaksPlain (left, right, out, n);
}
} // namespace LevelDecibels
