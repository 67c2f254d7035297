#pragma once

#include "engine/SimdDispatch.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

/** The reverb's comb modulation: eight slow sine LFOs, one per comb pair, stepped together.

    Each step adds the increment to the phase, wraps it below 2 pi, and gives the read
    offset depth x sin(phase). The sine is a polynomial good to a few 1e-8 of std::sin over
    [0, 2 pi] (far below the rounding of the read position it moves) at a fraction of the
    cost. The SSE2 path takes, lane by lane, exactly the float steps of the plain one. */
namespace ReverbLfo
{
constexpr int count = 8;
constexpr float twoPi = 6.2831855f;

/** sin(x) for x in [0, 2 pi], on a float or, lane by lane with the same float steps, on
    a vector of floats (the SSE2 and AVX2 paths). Takes and gives by reference: an AVX
    vector passed by value would change the calling convention between the plain build
    and the AVX2 copy that inlines it. */
template <typename Floats>
__attribute__ ((always_inline)) inline void sineOf (const Floats& x, Floats& result) noexcept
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

#if defined(__SSE2__)
namespace detail
{
inline __m128 select (__m128 mask, __m128 ifTrue, __m128 ifFalse) noexcept
{
    return _mm_or_ps (_mm_and_ps (mask, ifTrue), _mm_andnot_ps (mask, ifFalse));
}

inline __m128 advance (__m128 phase, __m128 increment) noexcept
{
    const auto twoPiV = _mm_set1_ps (twoPi);
    const auto p = _mm_add_ps (phase, increment);
    return select (_mm_cmpgt_ps (p, twoPiV), _mm_sub_ps (p, twoPiV), p);
}

inline __m128 sine (__m128 x) noexcept
{
    __m128 result;
    sineOf (x, result);
    return result;
}
} // namespace detail
#endif

#if defined(__SSE2__)
/** run with two SSE2 vectors of four LFOs. */
inline void runSse2 (float* phases, const float* increments, float depth, float* offsets, int n) noexcept
{
    auto p0 = _mm_loadu_ps (phases), p1 = _mm_loadu_ps (phases + 4);
    const auto i0 = _mm_loadu_ps (increments), i1 = _mm_loadu_ps (increments + 4);
    const auto d = _mm_set1_ps (depth);
    for (int s = 0; s < n; ++s)
    {
        p0 = detail::advance (p0, i0);
        p1 = detail::advance (p1, i1);
        _mm_storeu_ps (offsets + s * count, _mm_mul_ps (d, detail::sine (p0)));
        _mm_storeu_ps (offsets + s * count + 4, _mm_mul_ps (d, detail::sine (p1)));
    }
    _mm_storeu_ps (phases, p0);
    _mm_storeu_ps (phases + 4, p1);
}
#endif

#if VORLAN_HAS_AVX2_PATH
/** run with all eight LFOs in one AVX2 vector (the same float steps per lane). */
void runAvx2 (float* phases, const float* increments, float depth, float* offsets, int n) noexcept;
#endif

inline void run (float* phases, const float* increments, float depth, float* offsets, int n) noexcept
{
#if VORLAN_HAS_AVX2_PATH
    if (SimdDispatch::useAvx2())
        return runAvx2 (phases, increments, depth, offsets, n);
#endif
#if defined(__SSE2__)
    runSse2 (phases, increments, depth, offsets, n);
#else
    runPlain (phases, increments, depth, offsets, n);
#endif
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
