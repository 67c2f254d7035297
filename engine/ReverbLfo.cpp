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
    __m256 result;
    sineOf (x, result);
    return result;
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
