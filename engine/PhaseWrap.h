#pragma once

#include "engine/SimdDispatch.h"

#include <cmath>

namespace PhaseWrap
{
constexpr float piF = 3.14159265358979f;
constexpr float twoPiF = 6.283185307179586f;
// 2pi in two parts: an 8-bit head, whose products with whole periods below 2000 are exact,
// and the rest.
constexpr float twoPiHead = 6.28125f; // 201 / 32
constexpr float twoPiTail = twoPiF - twoPiHead;
static_assert (twoPiHead + twoPiTail == twoPiF);

/** An angle folded into -pi..pi: fmod (d + pi, 2pi), moved up by 2pi when negative, minus
    pi, with the float 2pi; bit for bit what std::fmod gives, without its slow exact
    division loop. The whole periods k = trunc (x / 2pi) are taken off in two parts, an
    8-bit head and the rest: for |k| < 2000 both products are exact and so is the first
    difference, so the only rounding is that of the final result, which (being fmod's
    exact remainder) is representable. A quotient rounded across an integer leaves a
    remainder one period out of range or of the wrong sign, put back exactly (rare, so a
    branch); the common steps are selects, as the sign of a phase is anyone's guess and
    a branch on it would be mispredicted half the time. Larger or non-finite angles take
    the library path. */
inline float wrap (float d) noexcept
{
    const float x = d + piF;
    const float quotient = x * (1.0f / twoPiF);
    float r;
    if (std::abs (quotient) < 2000.0f)
    {
        const auto whole = (float) (int) quotient;
        r = (x - whole * twoPiHead) - whole * twoPiTail;
        if (r * x < 0.0f || std::abs (r) >= twoPiF)
        {
            if (x >= 0.0f)
                r += r < 0.0f ? twoPiF : -twoPiF;
            else
                r += r > 0.0f ? -twoPiF : twoPiF;
        }
    }
    else
    {
        r = std::fmod (x, twoPiF);
    }

    r += r < 0.0f ? twoPiF : 0.0f;
    return r - piF;
}

/** wrap() on a vector of angles (Simd::Floats<N>), for loops over many bins: its common
    path, with the one-period correction and the final lift as selects. Bit for bit what
    wrap() gives for |d| < 12000 (the whole periods below 2000) and NaN for NaN; for larger
    or infinite angles the result is meaningless, so callers must know their range. */
template <typename Floats>
VORLAN_SIMD_INLINE Floats wrapWithin12000 (const Floats& d) noexcept
{
    typedef decltype (d < d) Ints;
    const auto twoPi = Simd::splat<Floats> (twoPiF), zero = Simd::splat<Floats> (0.0f);
    const Floats x = d + piF;
    const Floats whole = __builtin_convertvector (__builtin_convertvector (x * (1.0f / twoPiF), Ints), Floats);
    Floats r = (x - whole * twoPiHead) - whole * twoPiTail;

    const Ints outOfRange = (r * x < 0.0f) | (Simd::abs (r) >= twoPiF);
    // Upwards (+2pi) when x >= 0 and r < 0, or x < 0 and r <= 0; downwards otherwise.
    const Ints nonNegativeX = x >= 0.0f;
    const Ints upwards = (nonNegativeX & (r < 0.0f)) | (~nonNegativeX & (r <= 0.0f));
    const Floats step = upwards ? twoPi : -twoPi;
    r = outOfRange ? r + step : r;

    r = r + (r < 0.0f ? twoPi : zero);
    return r - piF;
}

/** The same fold through the library's fmod: the definition wrap() reproduces. */
inline float wrapWithFmod (float d) noexcept
{
    d = std::fmod (d + piF, twoPiF);
    if (d < 0.0f)
        d += twoPiF;
    return d - piF;
}
} // namespace PhaseWrap
