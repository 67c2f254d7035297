#pragma once

#include <cstdint>
#include <cstring>

/** Hyperbolic tangent of a float, worked out in double precision and rounded once, so the
    result is the correctly rounded tanh (or one ulp from it when the double result lies
    within a hair of a rounding boundary). Unlike the library's it is written so that a
    loop over samples can run it in vector registers; the scalar and the vector form do the
    same double operations in the same order, so they agree to the bit.

    Method: below |x| = 1/16 the odd Taylor series to x^9 (remainder below 1e-15 relative);
    above, tanh |x| = 1 - 2 / (e^(2|x|) + 1) with e^u = 2^k e^r, k = round (u / ln 2),
    r = u - k ln 2 (ln 2 in two parts), |r| <= ln 2 / 2, e^r from its Taylor series to r^11
    (remainder below 1e-14). 2|x| is capped at 40, where the result is 1 in double already.
    The sign comes back by symmetry; NaN stays NaN. */
namespace FloatTanh
{
namespace detail
{
constexpr double ln2Hi = 6.93147180369123816490e-01; // ln 2 with its low bits cleared
constexpr double ln2Lo = 1.90821492927058770002e-10; // ln 2 - ln2Hi
constexpr double invLn2 = 1.44269504088896338700;
constexpr double roundingShift = 6755399441055744.0;  // 1.5 x 2^52: adding it rounds to an integer
constexpr double smallLimit = 0.0625, largestDoubled = 40.0;

template <typename D>
inline D expSeries (D r) noexcept
{
    D p = r * (1.0 / 39916800.0) + 1.0 / 3628800.0;
    p = p * r + 1.0 / 362880.0;
    p = p * r + 1.0 / 40320.0;
    p = p * r + 1.0 / 5040.0;
    p = p * r + 1.0 / 720.0;
    p = p * r + 1.0 / 120.0;
    p = p * r + 1.0 / 24.0;
    p = p * r + 1.0 / 6.0;
    p = p * r + 0.5;
    p = p * r + 1.0;
    return p * r + 1.0;
}

template <typename D>
inline D smallSeries (D x) noexcept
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
    const double k = (u * detail::invLn2 + detail::roundingShift) - detail::roundingShift;
    const double r = (u - k * detail::ln2Hi) - k * detail::ln2Lo;
    const std::int64_t scaleBits = ((std::int64_t) k + 1023) << 52;
    double scale;
    std::memcpy (&scale, &scaleBits, sizeof (scale));
    const double e = detail::expSeries (r) * scale;
    const double t = 1.0 - 2.0 / (e + 1.0);
    return (float) (d < 0.0 ? -t : t);
}
} // namespace FloatTanh
