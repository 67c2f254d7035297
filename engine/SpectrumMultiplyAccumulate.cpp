#include "engine/SpectrumMultiplyAccumulate.h"

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif
#if VORLAN_HAS_AVX2_PATH
 #include <immintrin.h>
#endif

namespace SpectrumMultiplyAccumulate
{
namespace
{
inline void scalarBins (const float* xr, const float* xi, const float* hr, const float* hi,
                        float* ar, float* ai, int start, int n) noexcept
{
    for (int k = start; k < n; ++k)
    {
        const float re = xr[k] * hr[k] - xi[k] * hi[k];
        const float im = xr[k] * hi[k] + xi[k] * hr[k];
        ar[k] = ar[k] + re;
        ai[k] = ai[k] + im;
    }
}
} // namespace

void plain (const float* xr, const float* xi, const float* hr, const float* hi, float* ar, float* ai, int n) noexcept
{
    int k = 0;
#if defined(__SSE2__)
    for (; k + 4 <= n; k += 4)
    {
        const __m128 a = _mm_loadu_ps (xr + k), b = _mm_loadu_ps (xi + k);
        const __m128 c = _mm_loadu_ps (hr + k), d = _mm_loadu_ps (hi + k);
        const __m128 re = _mm_sub_ps (_mm_mul_ps (a, c), _mm_mul_ps (b, d));
        const __m128 im = _mm_add_ps (_mm_mul_ps (a, d), _mm_mul_ps (b, c));
        _mm_storeu_ps (ar + k, _mm_add_ps (_mm_loadu_ps (ar + k), re));
        _mm_storeu_ps (ai + k, _mm_add_ps (_mm_loadu_ps (ai + k), im));
    }
#endif
    scalarBins (xr, xi, hr, hi, ar, ai, k, n);
}

#if VORLAN_HAS_AVX2_PATH
VORLAN_TARGET_AVX2 void avx2 (const float* xr, const float* xi, const float* hr, const float* hi, float* ar, float* ai, int n) noexcept
{
    int k = 0;
    for (; k + 8 <= n; k += 8)
    {
        const __m256 a = _mm256_loadu_ps (xr + k), b = _mm256_loadu_ps (xi + k);
        const __m256 c = _mm256_loadu_ps (hr + k), d = _mm256_loadu_ps (hi + k);
        const __m256 re = _mm256_sub_ps (_mm256_mul_ps (a, c), _mm256_mul_ps (b, d));
        const __m256 im = _mm256_add_ps (_mm256_mul_ps (a, d), _mm256_mul_ps (b, c));
        _mm256_storeu_ps (ar + k, _mm256_add_ps (_mm256_loadu_ps (ar + k), re));
        _mm256_storeu_ps (ai + k, _mm256_add_ps (_mm256_loadu_ps (ai + k), im));
    }
    // The remainder bin by bin, with the same operations as the plain copy.
    for (; k < n; ++k)
    {
        const float re = xr[k] * hr[k] - xi[k] * hi[k];
        const float im = xr[k] * hi[k] + xi[k] * hr[k];
        ar[k] = ar[k] + re;
        ai[k] = ai[k] + im;
    }
}
#else
void avx2 (const float* xr, const float* xi, const float* hr, const float* hi, float* ar, float* ai, int n) noexcept
{
    plain (xr, xi, hr, hi, ar, ai, n);
}
#endif
} // namespace SpectrumMultiplyAccumulate
