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

    Method: x = 2^e m with m in [1, 2). A table over the top eight mantissa bits gives for
    m's 1/256 slice a factor k (a float near 1 / m) and -log10 k; r = m k - 1 is exact in
    double (a 24-bit by 24-bit product near 1) and |r| < 2^-8, so log10 (1 + r) needs only
    the series log10 (e) (r - r^2/2 + ... - r^6/6), whose remainder is below 1e-15 relative:
    no division. log10 x = e log10 (2) - log10 k + log10 (1 + r). The slices next to 1 use
    k = 1 and k = 1/2 exactly, so levels near full scale (where the result goes through 0)
    lose nothing to cancellation. Levels below 2^-17 (-102 dB) read -100 without it, which
    also keeps denormals away from the exponent split.

    The scalar function, the block function and the block function's AVX2 copy compute the
    same double operations in the same order for every sample, so they agree to the bit. */
namespace LevelDecibels
{
namespace detail
{
constexpr double log10OfE = 0.43429448190325182765;
constexpr double log10OfTwo = 0.30102999566398119521;
constexpr std::uint32_t smallestLevelBits = 0x37000000u; // 2^-17: 20 log10 is -102.4 dB
constexpr std::uint32_t infinityBits = 0x7f800000u;
constexpr int tableBits = 8;
constexpr int tableSize = 1 << tableBits;
constexpr int tableShift = 23 - tableBits;

// log10 (1 + r) = r (c1 + r (c2 + ... + r c6)), ck = (-1)^(k+1) log10 (e) / k.
constexpr double c1 = log10OfE, c2 = -log10OfE / 2.0, c3 = log10OfE / 3.0, c4 = -log10OfE / 4.0,
                 c5 = log10OfE / 5.0, c6 = -log10OfE / 6.0;

struct LogTable
{
    double factor[tableSize];       // k: a float value near 1 / m for the slice
    double minusLog10Factor[tableSize]; // -log10 (k)
};

inline LogTable makeLogTable() noexcept
{
    LogTable t {};
    for (int i = 0; i < tableSize; ++i)
    {
        const double centre = 1.0 + (i + 0.5) / tableSize;
        const float k = i == 0 ? 1.0f : (i == tableSize - 1 ? 0.5f : (float) (1.0 / centre));
        t.factor[i] = (double) k;
        t.minusLog10Factor[i] = i == 0 ? 0.0 : (double) -std::log10 ((long double) k);
    }
    // Exactly the constant the exponent is multiplied by, so that just below 1 the two cancel to 0.
    t.minusLog10Factor[tableSize - 1] = log10OfTwo;
    return t;
}

// Filled when the library is loaded, read-only afterwards.
inline const LogTable logTable = makeLogTable();

/** log10 (2^exponent m) from the slice's table entries; the same operations as the block copy. */
inline double log10OfSplit (double exponent, double m, double factor, double minusLog10Factor) noexcept
{
    const double r = m * factor - 1.0;
    double p = r * c6 + c5;
    p = p * r + c4;
    p = p * r + c3;
    p = p * r + c2;
    p = p * r + c1;
    return (exponent * log10OfTwo + minusLog10Factor) + r * p;
}
} // namespace detail

/** log10 of a finite float of at least 2^-17, rounded to float. */
inline float log10OfNormalLevel (float x) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    const std::uint32_t mantissa = bits & 0x7fffffu;
    const int exponent = (int) (bits >> 23) - 127;
    const std::uint32_t reducedBits = mantissa | 0x3f800000u;
    const std::uint32_t slice = mantissa >> detail::tableShift;
    float reduced;
    std::memcpy (&reduced, &reducedBits, sizeof (reduced));
    return (float) detail::log10OfSplit ((double) exponent, (double) reduced, detail::logTable.factor[slice],
                                         detail::logTable.minusLog10Factor[slice]);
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
typedef Simd::Vec<double, 4> Doubles4;
typedef Simd::Vec<float, 4> Floats4;
typedef Simd::Vec<float, 8> Floats8;
typedef Simd::Vec<std::int32_t, 8> Ints8;
typedef Simd::Vec<std::uint32_t, 8> Bits8;

/** log10OfSplit of four lanes. */
__attribute__ ((always_inline)) inline Floats4 log10OfSplit4 (Floats4 exponent, Floats4 reduced, const std::uint32_t* slice) noexcept
{
    const Doubles4 factor { logTable.factor[slice[0]], logTable.factor[slice[1]], logTable.factor[slice[2]],
                            logTable.factor[slice[3]] };
    const Doubles4 minusLog { logTable.minusLog10Factor[slice[0]], logTable.minusLog10Factor[slice[1]],
                              logTable.minusLog10Factor[slice[2]], logTable.minusLog10Factor[slice[3]] };
    const Doubles4 r = __builtin_convertvector (reduced, Doubles4) * factor - 1.0;
    Doubles4 p = r * c6 + c5;
    p = p * r + c4;
    p = p * r + c3;
    p = p * r + c2;
    p = p * r + c1;
    const Doubles4 lg = (__builtin_convertvector (exponent, Doubles4) * log10OfTwo + minusLog) + r * p;
    return __builtin_convertvector (lg, Floats4);
}

/** fromLevel of eight levels, lane by lane the operations of the scalar version. */
__attribute__ ((always_inline)) inline Floats8 fromLevels8 (Floats8 level) noexcept
{
    Bits8 bits;
    std::memcpy (&bits, &level, sizeof (bits));
    const Bits8 mantissa = bits & 0x7fffffu;
    const Bits8 reducedBits = mantissa | 0x3f800000u;
    const Bits8 slice = mantissa >> tableShift;
    // The exponent as a float: exact (|e| < 256), and converts to double like the int does.
    const Floats8 exponent = __builtin_convertvector ((Ints8) (bits >> 23) - 127, Floats8);
    Floats8 reduced;
    std::memcpy (&reduced, &reducedBits, sizeof (reduced));

    std::uint32_t slices[8];
    std::memcpy (slices, &slice, sizeof (slices));
    Floats4 exponentLow, exponentHigh, reducedLow, reducedHigh;
    std::memcpy (&exponentLow, &exponent, sizeof (exponentLow));
    std::memcpy (&exponentHigh, reinterpret_cast<const char*> (&exponent) + 16, sizeof (exponentHigh));
    std::memcpy (&reducedLow, &reduced, sizeof (reducedLow));
    std::memcpy (&reducedHigh, reinterpret_cast<const char*> (&reduced) + 16, sizeof (reducedHigh));
    const Floats4 low = log10OfSplit4 (exponentLow, reducedLow, slices);
    const Floats4 high = log10OfSplit4 (exponentHigh, reducedHigh, slices + 4);
    Floats8 lg;
    std::memcpy (&lg, &low, sizeof (low));
    std::memcpy (reinterpret_cast<char*> (&lg) + 16, &high, sizeof (high));

    const Floats8 db = lg * 20.0f;
    const Floats8 floor = Floats8 {} - 100.0f;
    Floats8 result = db > -100.0f ? db : floor;

    // Tiny, zero, negative and NaN levels read -100, +inf reads +inf.
    const Ints8 outside = (Ints8) ((bits < smallestLevelBits) | (bits > infinityBits));
    const Ints8 infinite = (Ints8) (bits == infinityBits);
    result = outside ? floor : result;
    const Floats8 inf = Floats8 {} + std::numeric_limits<float>::infinity();
    result = infinite ? inf : result;
    return result;
}

/** The loop of fromPairPeaks: eight pairs at a time loaded as vectors, the peak formed as
    std::max (std::abs (left), std::abs (right)) forms it (the sign bit cleared; the right
    one only where the left one is smaller, so a NaN on the left stays). */
__attribute__ ((always_inline)) inline void fromPairPeaksLoop (const float* left, const float* right, float* out, int n) noexcept
{
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        Bits8 leftBits, rightBits;
        std::memcpy (&leftBits, left + i, sizeof (leftBits));
        std::memcpy (&rightBits, right + i, sizeof (rightBits));
        leftBits &= 0x7fffffffu;
        rightBits &= 0x7fffffffu;
        Floats8 leftMagnitude, rightMagnitude;
        std::memcpy (&leftMagnitude, &leftBits, sizeof (leftMagnitude));
        std::memcpy (&rightMagnitude, &rightBits, sizeof (rightMagnitude));
        const Floats8 level = leftMagnitude < rightMagnitude ? rightMagnitude : leftMagnitude;
        const Floats8 db = fromLevels8 (level);
        std::memcpy (out + i, &db, sizeof (db));
    }
    for (; i < n; ++i)
        out[i] = fromLevel (std::max (std::abs (left[i]), std::abs (right[i])));
}
} // namespace detail

struct FromPairPeaks
{
    template <int>
    static VORLAN_SIMD_INLINE void run (const float* left, const float* right, float* out, int n) noexcept
    {
        detail::fromPairPeaksLoop (left, right, out, n);
    }
};

/** out[i] = fromLevel (max (|left[i]|, |right[i]|)) for n samples, in the copy compiled for
    path (every copy gives the same result to the bit). out may be the same array as left
    or right (element by element). */
inline void fromPairPeaks (Simd::Path path, const float* left, const float* right, float* out, int n) noexcept
{
    Simd::run<FromPairPeaks> (path, left, right, out, n);
}

/** The same in the fastest copy this processor runs. */
inline void fromPairPeaks (const float* left, const float* right, float* out, int n) noexcept
{
    fromPairPeaks (Simd::fastest(), left, right, out, n);
}
} // namespace LevelDecibels
