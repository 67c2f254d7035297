#pragma once

#include "engine/SimdDispatch.h"

#include <cmath>
#include <emmintrin.h>
#if VORLAN_HAS_AVX2_PATH
 #include <immintrin.h>
#endif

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

/** wrap() on four angles at once (SSE2), for loops over many bins: its common path, with
    the one-period correction and the final lift as selects. Bit for bit what wrap() gives
    for |d| < 12000 (the whole periods below 2000) and NaN for NaN; for larger or infinite
    angles the result is meaningless, so callers must know their range. */
inline __m128 wrapWithin12000 (__m128 d) noexcept
{
    const __m128 pi = _mm_set1_ps (piF), twoPi = _mm_set1_ps (twoPiF), zero = _mm_setzero_ps();
    const __m128 x = _mm_add_ps (d, pi);
    const __m128 whole = _mm_cvtepi32_ps (_mm_cvttps_epi32 (_mm_mul_ps (x, _mm_set1_ps (1.0f / twoPiF))));
    __m128 r = _mm_sub_ps (_mm_sub_ps (x, _mm_mul_ps (whole, _mm_set1_ps (twoPiHead))),
                           _mm_mul_ps (whole, _mm_set1_ps (twoPiTail)));

    const __m128 magnitude = _mm_andnot_ps (_mm_set1_ps (-0.0f), r);
    const __m128 outOfRange = _mm_or_ps (_mm_cmplt_ps (_mm_mul_ps (r, x), zero), _mm_cmpge_ps (magnitude, twoPi));
    // Upwards (+2pi) when x >= 0 and r < 0, or x < 0 and r <= 0; downwards otherwise.
    const __m128 nonNegativeX = _mm_cmpge_ps (x, zero);
    const __m128 upwards = _mm_or_ps (_mm_and_ps (nonNegativeX, _mm_cmplt_ps (r, zero)),
                                      _mm_andnot_ps (nonNegativeX, _mm_cmple_ps (r, zero)));
    const __m128 step = _mm_or_ps (_mm_and_ps (upwards, twoPi), _mm_andnot_ps (upwards, _mm_set1_ps (-twoPiF)));
    const __m128 corrected = _mm_add_ps (r, step);
    r = _mm_or_ps (_mm_and_ps (outOfRange, corrected), _mm_andnot_ps (outOfRange, r));

    r = _mm_add_ps (r, _mm_and_ps (_mm_cmplt_ps (r, zero), twoPi));
    return _mm_sub_ps (r, pi);
}

#if VORLAN_HAS_AVX2_PATH
/** wrapWithin12000() on eight angles (AVX2, for the AVX2 copies of the bin loops): the
    same operations on every lane, so the same bits. */
VORLAN_TARGET_AVX2 inline __m256 wrapWithin12000Avx2 (__m256 d) noexcept
{
    const __m256 pi = _mm256_set1_ps (piF), twoPi = _mm256_set1_ps (twoPiF), zero = _mm256_setzero_ps();
    const __m256 x = _mm256_add_ps (d, pi);
    const __m256 whole = _mm256_cvtepi32_ps (_mm256_cvttps_epi32 (_mm256_mul_ps (x, _mm256_set1_ps (1.0f / twoPiF))));
    __m256 r = _mm256_sub_ps (_mm256_sub_ps (x, _mm256_mul_ps (whole, _mm256_set1_ps (twoPiHead))),
                              _mm256_mul_ps (whole, _mm256_set1_ps (twoPiTail)));

    const __m256 magnitude = _mm256_andnot_ps (_mm256_set1_ps (-0.0f), r);
    const __m256 outOfRange = _mm256_or_ps (_mm256_cmp_ps (_mm256_mul_ps (r, x), zero, _CMP_LT_OQ),
                                            _mm256_cmp_ps (magnitude, twoPi, _CMP_GE_OQ));
    const __m256 nonNegativeX = _mm256_cmp_ps (x, zero, _CMP_GE_OQ);
    const __m256 upwards = _mm256_or_ps (_mm256_and_ps (nonNegativeX, _mm256_cmp_ps (r, zero, _CMP_LT_OQ)),
                                         _mm256_andnot_ps (nonNegativeX, _mm256_cmp_ps (r, zero, _CMP_LE_OQ)));
    const __m256 step = _mm256_or_ps (_mm256_and_ps (upwards, twoPi), _mm256_andnot_ps (upwards, _mm256_set1_ps (-twoPiF)));
    const __m256 corrected = _mm256_add_ps (r, step);
    r = _mm256_or_ps (_mm256_and_ps (outOfRange, corrected), _mm256_andnot_ps (outOfRange, r));

    r = _mm256_add_ps (r, _mm256_and_ps (_mm256_cmp_ps (r, zero, _CMP_LT_OQ), twoPi));
    return _mm256_sub_ps (r, pi);
}
#endif

/** The same fold through the library's fmod: the definition wrap() reproduces. */
inline float wrapWithFmod (float d) noexcept
{
    d = std::fmod (d + piF, twoPiF);
    if (d < 0.0f)
        d += twoPiF;
    return d - piF;
}
} // namespace PhaseWrap
