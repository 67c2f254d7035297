#include "engine/ReverbLfo.h"

#if VORLAN_HAS_AVX2_PATH
 #include <immintrin.h>

namespace ReverbLfo
{
namespace
{
VORLAN_TARGET_AVX2 inline __m256 select (__m256 mask, __m256 ifTrue, __m256 ifFalse) noexcept
{
    return _mm256_blendv_ps (ifFalse, ifTrue, mask);
}

VORLAN_TARGET_AVX2 inline __m256 sine (__m256 x) noexcept
{
    // The folding and the polynomial of ReverbLfo::sine, step for step.
    const auto pi = _mm256_set1_ps (3.14159265f), halfPi = _mm256_set1_ps (1.57079633f);
    const auto minusPi = _mm256_set1_ps (-3.14159265f), minusHalfPi = _mm256_set1_ps (-1.57079633f);
    const auto y0 = _mm256_sub_ps (pi, x);
    const auto y = select (_mm256_cmp_ps (y0, halfPi, _CMP_GT_OQ), _mm256_sub_ps (pi, y0),
                           select (_mm256_cmp_ps (y0, minusHalfPi, _CMP_LT_OQ), _mm256_sub_ps (minusPi, y0), y0));
    const auto y2 = _mm256_mul_ps (y, y);
    auto t = _mm256_add_ps (_mm256_set1_ps (1.0f / 362880.0f), _mm256_mul_ps (y2, _mm256_set1_ps (-1.0f / 39916800.0f)));
    t = _mm256_add_ps (_mm256_set1_ps (-1.0f / 5040.0f), _mm256_mul_ps (y2, t));
    t = _mm256_add_ps (_mm256_set1_ps (1.0f / 120.0f), _mm256_mul_ps (y2, t));
    t = _mm256_add_ps (_mm256_set1_ps (-1.0f / 6.0f), _mm256_mul_ps (y2, t));
    t = _mm256_add_ps (_mm256_set1_ps (1.0f), _mm256_mul_ps (y2, t));
    return _mm256_mul_ps (y, t);
}
} // namespace

VORLAN_TARGET_AVX2 void runAvx2 (float* phases, const float* increments, float depth, float* offsets, int n) noexcept
{
    static_assert (count == 8);
    const auto twoPiV = _mm256_set1_ps (twoPi);
    const auto inc = _mm256_loadu_ps (increments);
    const auto d = _mm256_set1_ps (depth);
    auto p = _mm256_loadu_ps (phases);
    for (int s = 0; s < n; ++s)
    {
        // A wrap comes once in many thousand steps: branching around it (instead of always
        // selecting) leaves a single add on the path from one step's phase to the next.
        auto q = _mm256_add_ps (p, inc);
        const auto wrap = _mm256_cmp_ps (q, twoPiV, _CMP_GT_OQ);
        if (__builtin_expect (_mm256_movemask_ps (wrap) != 0, 0))
            q = select (wrap, _mm256_sub_ps (q, twoPiV), q);
        p = q;
        _mm256_storeu_ps (offsets + s * count, _mm256_mul_ps (d, sine (p)));
    }
    _mm256_storeu_ps (phases, p);
}
} // namespace ReverbLfo
#endif
