#pragma once

#include "engine/SimdDispatch.h"

#include <algorithm>
#include <cmath>

/** The reverb's comb modulation: eight slow sine LFOs, one per comb pair, stepped together.

    Each step adds the increment to the phase, wraps it below 2 pi, and gives the read
    offset depth x sin(phase). The sine is a polynomial good to a few 1e-8 of std::sin over
    [0, 2 pi] (far below the rounding of the read position it moves) at a fraction of the
    cost. The vector copies take, lane by lane, exactly the float steps of the plain one. */
namespace ReverbLfo
{
constexpr int count = 8;
constexpr float twoPi = 6.2831855f;

/** sin(x) for x in [0, 2 pi], on a float or, lane by lane with the same float steps, on
    a vector of floats. Takes and gives by reference: an AVX vector passed by value would
    change the calling convention between the plain build and the AVX2 copy that inlines
    it. */
template <typename Floats>
VORLAN_SIMD_INLINE void sineOf (const Floats& x, Floats& result) noexcept
{
    constexpr float pi = 3.14159265f, halfPi = 1.57079633f;
    // sin(x) = sin(pi - x): fold into [-pi/2, pi/2].
    const Floats y0 = pi - x;
    const Floats y = y0 > halfPi ? pi - y0 : (y0 < -halfPi ? -pi - y0 : y0);
    const Floats y2 = y * y;
    // Taylor series to the 11th power: error below 6e-8 on [-pi/2, pi/2].
    result = y * (1.0f + y2 * (-1.0f / 6.0f + y2 * (1.0f / 120.0f + y2 * (-1.0f / 5040.0f
                    + y2 * (1.0f / 362880.0f + y2 * (-1.0f / 39916800.0f))))));
}

inline float sine (float x) noexcept
{
    float result;
    sineOf (x, result);
    return result;
}

inline float advancePhase (float phase, float increment) noexcept
{
    const auto p = phase + increment;
    return p > twoPi ? p - twoPi : p;
}

/** n steps of all eight LFOs: offsets[s * count + i] = depth x sin of LFO i's phase after
    step s. phases is updated. */
inline void runPlain (float* phases, const float* increments, float depth, float* offsets, int n) noexcept
{
    for (int s = 0; s < n; ++s)
        for (int i = 0; i < count; ++i)
        {
            phases[i] = advancePhase (phases[i], increments[i]);
            offsets[s * count + i] = depth * sine (phases[i]);
        }
}

/** n steps of the phases alone, as n silent samples take them. */
inline void skipPlain (float* phases, const float* increments, int n) noexcept
{
    for (int s = 0; s < n; ++s)
        for (int i = 0; i < count; ++i)
            phases[i] = advancePhase (phases[i], increments[i]);
}

/** run, count / L vectors of LFOs side by side: lane by lane the float steps of runPlain. */
struct Run
{
    template <int L>
    static VORLAN_SIMD_INLINE void run (float* phases, const float* increments, float depth, float* offsets, int n) noexcept
    {
        typedef Simd::Floats<L> Floats;
        constexpr int groups = count / L;
        static_assert (count % L == 0);
        Floats p[groups], inc[groups];
        for (int g = 0; g < groups; ++g)
        {
            p[g] = Simd::load<Floats> (phases + g * L);
            inc[g] = Simd::load<Floats> (increments + g * L);
        }
        for (int s = 0; s < n; ++s)
            for (int g = 0; g < groups; ++g)
            {
                // A wrap comes once in many thousand steps: branching around it (instead of
                // always selecting) leaves a single add on the path from one step's phase
                // to the next.
                Floats q = p[g] + inc[g];
                const auto wrap = q > twoPi;
                if (__builtin_expect (Simd::any (wrap), 0))
                    q = wrap ? q - twoPi : q;
                p[g] = q;
                Floats sine;
                sineOf (q, sine);
                Simd::store (offsets + s * count + g * L, depth * sine);
            }
        for (int g = 0; g < groups; ++g)
            Simd::store (phases + g * L, p[g]);
    }
};

/** run in the copy compiled for path. */
inline void run (Simd::Path path, float* phases, const float* increments, float depth, float* offsets, int n) noexcept
{
    Simd::run<Run> (path, phases, increments, depth, offsets, n);
}

/** run in the fastest copy this processor runs. */
inline void run (float* phases, const float* increments, float depth, float* offsets, int n) noexcept
{
    run (Simd::fastest(), phases, increments, depth, offsets, n);
}

/** n steps of one phase, the same float results as n calls of advancePhase, in a few
    strides. Within one binade of the phase, [2^e, 2^(e+1)), every float is a multiple of
    its spacing u, so phase + increment rounds to phase + d for one fixed d (the increment
    rounded to a multiple of u), unless the increment lies exactly half way between two
    multiples, where the rounding depends on the phase. So as long as the phase stays in
    its binade and below 2 pi, k steps add exactly k x d. Anything else (a tie, the steps
    near a binade's end or a wrap, a zero phase) takes single steps. */
inline float skipOne (float phase, float increment, int n) noexcept
{
    while (n > 0)
    {
        if (phase >= 1.17549435e-38f && phase < twoPi && increment >= 0.0f && std::isfinite (increment))
        {
            const double p = phase;
            int exponent = 0;
            std::frexp (p, &exponent);
            const double binadeEnd = std::ldexp (1.0, exponent);
            const double u = binadeEnd / 16777216.0; // 2^e / 2^23
            const double steps = (double) increment / u;
            if (p < binadeEnd && p * 2.0 >= binadeEnd && steps - std::floor (steps) != 0.5)
            {
                const double d = (double) (phase + increment) - p;
                if (d == 0.0)
                    return phase; // the increment is lost to rounding: every step stays put
                const double limit = std::min (binadeEnd - 2.0 * u, (double) twoPi);
                long long k = d > 0.0 ? (long long) std::floor ((limit - p) / d) : (long long) n;
                k = std::min (k, (long long) n);
                while (k > 0 && p + (double) k * d > limit)
                    --k;
                if (k > 0)
                {
                    phase = (float) (p + (double) k * d);
                    n -= (int) k;
                    continue;
                }
            }
        }
        phase = advancePhase (phase, increment);
        --n;
    }
    return phase;
}

/** n steps of the phases alone, as n silent samples take them: the same floats as skipPlain. */
inline void skip (float* phases, const float* increments, int n) noexcept
{
    for (int i = 0; i < count; ++i)
        phases[i] = skipOne (phases[i], increments[i], n);
}
} // namespace ReverbLfo
