/*
 * Computes tanh for blocks of floats by widening them to double, building e^(-2|x|) from a power
 * of two and a polynomial, and narrowing the quotient back to float. process asks hasAvx2Copy on
 * each call and hands the block to the eight-float or the four-float loop. Both loops pad a short
 * tail into a local array, so a sample gets the same result wherever it falls in a block. Nothing
 * is kept between calls.
 */
#include "engine/AccurateTanh.h"
#include "engine/SimdDispatch.h"

#include <emmintrin.h>
#include <initializer_list>
#if VORLAN_HAS_AVX2_PATH
 #include <immintrin.h>
#endif

namespace AccurateTanh
{
namespace
{
// ln 2 split so that k * ln2High is exact for the |k| <= 58 that occur (ln2High has 32
// significant bits); ln2Low carries the rest.
constexpr double ln2High = 0.693147180369123816490;   // 0x3fe62e42fee00000
constexpr double ln2Low = 1.90821492927058770002e-10; // ln 2 - ln2High
constexpr double invLn2 = 1.44269504088896338700;
constexpr double smallLimit = 1.0 / 4096.0; // 2^-12
// At 20, e^-40 is about 4e-18, too small to change 1.0 in double, so the quotient is exactly 1.
// The cap also bounds k at -58.
constexpr double largeLimit = 20.0;

// 1 / n! for the Taylor series of e^r, |r| <= ln2 / 2: the first term left out, r^12 / 12!,
// is below 2.3e-15 relative.
constexpr double c2 = 1.0 / 2.0, c3 = 1.0 / 6.0, c4 = 1.0 / 24.0, c5 = 1.0 / 120.0, c6 = 1.0 / 720.0,
                 c7 = 1.0 / 5040.0, c8 = 1.0 / 40320.0, c9 = 1.0 / 362880.0, c10 = 1.0 / 3628800.0,
                 c11 = 1.0 / 39916800.0;

/** tanh of two doubles (floats widened). */
inline __m128d tanh2 (__m128d x) noexcept
{
    const __m128d signMask = _mm_set1_pd (-0.0);
    // The minimum returns its second operand when the first is NaN, so a NaN becomes 20 here and k
    // stays in range; the keep mask brings the NaN back at the end.
    const __m128d a = _mm_min_pd (_mm_andnot_pd (signMask, x), _mm_set1_pd (largeLimit));
    const __m128d y = _mm_mul_pd (_mm_set1_pd (-2.0), a); // -2|x|, exact

    // y = k ln 2 + r with |r| <= ln 2 / 2.
    const __m128i k = _mm_cvtpd_epi32 (_mm_mul_pd (y, _mm_set1_pd (invLn2)));
    const __m128d kd = _mm_cvtepi32_pd (k);
    // The high part is subtracted first, while its product is exact; one combined ln 2 would put
    // the rounding error of k ln 2 into r.
    const __m128d r = _mm_sub_pd (_mm_sub_pd (y, _mm_mul_pd (kd, _mm_set1_pd (ln2High))), _mm_mul_pd (kd, _mm_set1_pd (ln2Low)));

    __m128d p = _mm_set1_pd (c11);
    // Horner's scheme from the highest power down; the two closing 1.0 are the coefficients of r
    // and of the constant term.
    for (const double c : { c10, c9, c8, c7, c6, c5, c4, c3, c2, 1.0, 1.0 })
        p = _mm_add_pd (_mm_mul_pd (p, r), _mm_set1_pd (c));

    // 2^k from its bits: (k + 1023) << 52 in each 64-bit lane.
    const __m128i biased = _mm_add_epi32 (k, _mm_set1_epi32 (1023));
    // k runs from -58 to 0, so biased is 965 to 1023: positive, which makes zero extension
    // correct, and a normal exponent. For k = -1, 1022 << 52 is 0.5.
    const __m128i wide = _mm_unpacklo_epi32 (biased, _mm_setzero_si128());
    const __m128d scale = _mm_castsi128_pd (_mm_slli_epi64 (wide, 52));
    const __m128d u = _mm_mul_pd (p, scale); // e^(-2|x|)

    const __m128d one = _mm_set1_pd (1.0);
    // For x = 0.5: y = -1, k = -1, r = -0.307, p = 0.736, u = 0.368, so t = 0.632 / 1.368 = 0.462.
    const __m128d t = _mm_div_pd (_mm_sub_pd (one, u), _mm_add_pd (one, u));
    // Where t is used, u is below 1 and t is positive, so OR-ing in the sign bit of x is enough.
    const __m128d signedT = _mm_or_pd (t, _mm_and_pd (signMask, x));

    // Small magnitudes and NaN keep the input.
    const __m128d keep = _mm_or_pd (_mm_cmplt_pd (a, _mm_set1_pd (smallLimit)), _mm_cmpunord_pd (x, x));
    return _mm_or_pd (_mm_and_pd (keep, x), _mm_andnot_pd (keep, signedT));
}

inline __m128 tanh4 (__m128 x) noexcept
{
    const __m128 low = _mm_cvtpd_ps (tanh2 (_mm_cvtps_pd (x)));
    // The widening reads just the two low floats, so the upper pair is moved down first.
    const __m128 high = _mm_cvtpd_ps (tanh2 (_mm_cvtps_pd (_mm_movehl_ps (x, x))));
    return _mm_movelh_ps (low, high);
}
} // namespace

void processPlain (const float* in, float* out, int n) noexcept
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps (out + i, tanh4 (_mm_loadu_ps (in + i)));
    if (i < n)
    {
        // Full vectors would run past the end of both arrays here. The unused places hold zeros,
        // and just the n - i real results are copied out.
        float rest[4] {};
        for (int k = 0; k < n - i; ++k)
            rest[k] = in[i + k];
        _mm_storeu_ps (rest, tanh4 (_mm_loadu_ps (rest)));
        for (int k = 0; k < n - i; ++k)
            out[i + k] = rest[k];
    }
}

float of (float x) noexcept
{
    processPlain (&x, &x, 1);
    return x;
}

#if VORLAN_HAS_AVX2_PATH
namespace
{
/** tanh2 on four lanes: the same operations in the same order. */
VORLAN_TARGET_AVX2 inline __m256d tanh4d (__m256d x) noexcept
{
    const __m256d signMask = _mm256_set1_pd (-0.0);
    const __m256d a = _mm256_min_pd (_mm256_andnot_pd (signMask, x), _mm256_set1_pd (largeLimit));
    const __m256d y = _mm256_mul_pd (_mm256_set1_pd (-2.0), a);

    const __m128i k = _mm256_cvtpd_epi32 (_mm256_mul_pd (y, _mm256_set1_pd (invLn2)));
    const __m256d kd = _mm256_cvtepi32_pd (k);
    const __m256d r = _mm256_sub_pd (_mm256_sub_pd (y, _mm256_mul_pd (kd, _mm256_set1_pd (ln2High))),
                                     _mm256_mul_pd (kd, _mm256_set1_pd (ln2Low)));

    __m256d p = _mm256_set1_pd (c11);
    // Multiply and add stay separate: a fused step would round once instead of twice and break the
    // bit-for-bit match with tanh2.
    for (const double c : { c10, c9, c8, c7, c6, c5, c4, c3, c2, 1.0, 1.0 })
        p = _mm256_add_pd (_mm256_mul_pd (p, r), _mm256_set1_pd (c));

    // Sign extension gives the same lanes as the zero extension in tanh2, because biased is
    // positive.
    const __m256i biased = _mm256_cvtepi32_epi64 (_mm_add_epi32 (k, _mm_set1_epi32 (1023)));
    const __m256d scale = _mm256_castsi256_pd (_mm256_slli_epi64 (biased, 52));
    const __m256d u = _mm256_mul_pd (p, scale);

    const __m256d one = _mm256_set1_pd (1.0);
    const __m256d t = _mm256_div_pd (_mm256_sub_pd (one, u), _mm256_add_pd (one, u));
    const __m256d signedT = _mm256_or_pd (t, _mm256_and_pd (signMask, x));

    const __m256d keep = _mm256_or_pd (_mm256_cmp_pd (a, _mm256_set1_pd (smallLimit), _CMP_LT_OQ),
                                       _mm256_cmp_pd (x, x, _CMP_UNORD_Q));
    // The blend looks at the top bit of each lane; the comparisons set all bits or none, so this
    // equals the and/or selection in tanh2.
    return _mm256_blendv_pd (signedT, x, keep);
}

VORLAN_TARGET_AVX2 inline __m256 tanh8 (__m256 x) noexcept
{
    const __m128 low = _mm256_cvtpd_ps (tanh4d (_mm256_cvtps_pd (_mm256_castps256_ps128 (x))));
    const __m128 high = _mm256_cvtpd_ps (tanh4d (_mm256_cvtps_pd (_mm256_extractf128_ps (x, 1))));
    return _mm256_insertf128_ps (_mm256_castps128_ps256 (low), high, 1);
}
} // namespace

VORLAN_TARGET_AVX2 void processAvx2 (const float* in, float* out, int n) noexcept
{
    int i = 0;
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_ps (out + i, tanh8 (_mm256_loadu_ps (in + i)));
    if (i < n)
    {
        float rest[8] {};
        for (int k = 0; k < n - i; ++k)
            rest[k] = in[i + k];
        _mm256_storeu_ps (rest, tanh8 (_mm256_loadu_ps (rest)));
        for (int k = 0; k < n - i; ++k)
            out[i + k] = rest[k];
    }
}

bool hasAvx2Copy() noexcept { return SimdDispatch::useAvx2(); }
#else
// Keeps the function callable in builds without the AVX2 path, with the same results.
void processAvx2 (const float* in, float* out, int n) noexcept { processPlain (in, out, n); }
bool hasAvx2Copy() noexcept { return false; }
#endif

void process (const float* in, float* out, int n) noexcept
{
    if (hasAvx2Copy())
        processAvx2 (in, out, n);
    else
        processPlain (in, out, n);
}
} // namespace AccurateTanh
