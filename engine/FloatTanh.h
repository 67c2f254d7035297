#pragma once

#include "engine/PowerOfTwoSteps.h"
#include "engine/SimdDispatch.h"

#include <cmath>
#include <cstdint>
#include <cstring>

/** Hyperbolic tangent of a float, worked out in double precision and rounded once, so the
    result is the correctly rounded tanh (or one ulp from it when the double result lies
    within a hair of a rounding boundary). Unlike the library's it is written so that a
    loop over samples can run it in vector registers; the scalar and the vector form do the
    same double operations in the same order, so they agree to the bit.

    Method: below |x| = 1/16 the odd Taylor series to x^9 (remainder below 1e-15 relative);
    above, tanh |x| = 1 - 2 / (e^(2|x|) + 1) with e^u = 2^(k/32) e^r, k = round (32 u / ln 2),
    r = u - k ln 2 / 32 (ln 2 in two parts), |r| <= ln 2 / 64, 2^(k/32) = 2^(k div 32) times
    a table entry 2^(j/32) (j = k mod 32), e^r from its Taylor series to r^5 (remainder below
    3e-15). 2|x| is capped at 40, where the result is 1 in double already. The sign comes back
    by symmetry; NaN stays NaN. */
namespace FloatTanh
{
namespace detail
{
constexpr double ln2Hi = 6.93147180369123816490e-01; // ln 2 with its low bits cleared
constexpr double ln2Lo = 1.90821492927058770002e-10; // ln 2 - ln2Hi
constexpr double invLn2 = 1.44269504088896338700;
constexpr int tableSize = PowerOfTwoSteps::tableSize;
// The reduction's constants for steps of ln 2 / 32 (scaled by a power of two: exact; ln2Hi's
// cleared low bits keep k ln2Hi / 32 exact for every k the capped input gives).
constexpr double invLn2Scaled = invLn2 * tableSize;
constexpr double ln2HiScaled = 6.93147180369123816490e-01 / tableSize;
constexpr double ln2LoScaled = 1.90821492927058770002e-10 / tableSize;

using PowerOfTwoSteps::roundingShift;
constexpr double smallLimit = 0.0625, largestDoubled = 40.0;

template <typename D>
__attribute__ ((always_inline)) inline D expSeries (D r) noexcept
{
    D p = r * (1.0 / 120.0) + 1.0 / 24.0;
    p = p * r + 1.0 / 6.0;
    p = p * r + 0.5;
    p = p * r + 1.0;
    return p * r + 1.0;
}

template <typename D>
__attribute__ ((always_inline)) inline D smallSeries (D x) noexcept
{
    const D z = x * x;
    D p = z * (62.0 / 2835.0) - 17.0 / 315.0;
    p = p * z + 2.0 / 15.0;
    p = p * z - 1.0 / 3.0;
    return x * (p * z + 1.0);
}
} // namespace detail

inline float tanh (float x) noexcept
{
    if (! (x == x))
        return x;
    const double d = (double) x;
    const double a = d < 0.0 ? -d : d;
    if (a < detail::smallLimit)
        return (float) detail::smallSeries (d);

    const double u = a + a < detail::largestDoubled ? a + a : detail::largestDoubled;
    const double k = (u * detail::invLn2Scaled + detail::roundingShift) - detail::roundingShift;
    const double r = (u - k * detail::ln2HiScaled) - k * detail::ln2LoScaled;
    const double e = PowerOfTwoSteps::scale (detail::expSeries (r), (std::int64_t) k);
    const double t = 1.0 - 2.0 / (e + 1.0);
    return (float) (d < 0.0 ? -t : t);
}

namespace detail
{
using PowerOfTwoSteps::Doubles4;
using PowerOfTwoSteps::Longs4;
typedef Simd::Vec<float, 4> Floats4;
typedef Simd::Vec<std::int32_t, 4> Ints4;

/** tanh of four floats, lane by lane the operations of the scalar version. */
__attribute__ ((always_inline)) inline Floats4 tanh4 (Floats4 x) noexcept
{
    const Doubles4 d = __builtin_convertvector (x, Doubles4);
    const Doubles4 zero {};
    const Doubles4 a = d < zero ? -d : d;
    const Doubles4 smallLimits { smallLimit, smallLimit, smallLimit, smallLimit };
    const Longs4 isSmall = (Longs4) (a < smallLimits);
    // Each form only where some lane needs it (whole blocks of quiet or of loud samples are common).
    const bool anySmall = (isSmall[0] | isSmall[1] | isSmall[2] | isSmall[3]) != 0;
    const bool allSmall = (isSmall[0] & isSmall[1] & isSmall[2] & isSmall[3]) != 0;
    Doubles4 small {}, big {};
    if (anySmall)
        small = smallSeries (d);
    if (! allSmall)
    {
        const Doubles4 twice = a + a;
        const Doubles4 largest { largestDoubled, largestDoubled, largestDoubled, largestDoubled };
        const Doubles4 u = twice < largest ? twice : largest;
        const Doubles4 shifted = u * invLn2Scaled + roundingShift;
        const Doubles4 k = shifted - roundingShift;
        const Doubles4 r = (u - k * ln2HiScaled) - k * ln2LoScaled;
        // k as an integer: the low bits of the shifted value hold it (NaN lanes were capped to 40).
        const Doubles4 e = PowerOfTwoSteps::scale (expSeries (r), PowerOfTwoSteps::stepsOf (shifted));
        const Doubles4 t = 1.0 - 2.0 / (e + 1.0);
        big = d < zero ? -t : t;
    }
    const Floats4 result = __builtin_convertvector (isSmall ? small : big, Floats4);
    return (Ints4) (x == x) ? result : x;
}

typedef Simd::Vec<float, 8> Floats8;

/** tanh of eight floats: tanh4 on each half. */
__attribute__ ((always_inline)) inline Floats8 tanh8 (Floats8 x) noexcept
{
    Floats4 low, high;
    std::memcpy (&low, &x, sizeof (low));
    std::memcpy (&high, reinterpret_cast<const char*> (&x) + sizeof (low), sizeof (high));
    low = tanh4 (low);
    high = tanh4 (high);
    Floats8 result;
    std::memcpy (&result, &low, sizeof (low));
    std::memcpy (reinterpret_cast<char*> (&result) + sizeof (low), &high, sizeof (high));
    return result;
}

__attribute__ ((always_inline)) inline void tanhInPlace (float* x, int n) noexcept
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        Floats4 v;
        std::memcpy (&v, x + i, sizeof (v));
        v = tanh4 (v);
        std::memcpy (x + i, &v, sizeof (v));
    }
    for (; i < n; ++i)
        x[i] = FloatTanh::tanh (x[i]);
}
} // namespace detail

/** x[i] = tanh (x[i]) for n samples, four at a time. */
struct TanhInPlace
{
    template <int>
    static VORLAN_SIMD_INLINE void run (float* x, int n) noexcept { detail::tanhInPlace (x, n); }
};

/** In the copy compiled for path: every copy gives the same result to the bit. */
inline void tanhInPlace (Simd::Path path, float* x, int n) noexcept { Simd::run<TanhInPlace> (path, x, n); }

/** In the fastest copy this processor runs. */
inline void tanhInPlace (float* x, int n) noexcept { tanhInPlace (Simd::fastest(), x, n); }
} // namespace FloatTanh
