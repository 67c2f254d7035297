#include "control/SoundboardVoiceMix.h"
#include "engine/SimdDispatch.h"

#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #define VORLAN_SOUNDBOARD_SSE 1
#else
 #define VORLAN_SOUNDBOARD_SSE 0
#endif

#if VORLAN_HAS_AVX2_PATH
 #include <immintrin.h>
#endif

namespace SoundboardVoiceMix
{
namespace
{
/** A sample of a channel, 0 outside the file, or wrapped around it when looping. */
inline float sampleAt (const float* data, std::int64_t length, std::int64_t index, bool looping) noexcept
{
    if (index >= 0 && index < length)
        return data[index];
    if (! looping || length <= 0)
        return 0.0f;
    index %= length;
    return data[index < 0 ? index + length : index];
}

/** Four-point cubic Hermite interpolation; t = 0 gives x0 exactly, so playback at the
    file's own rate is bit-exact. */
inline float hermite (float xm1, float x0, float x1, float x2, float t) noexcept
{
    const float c1 = 0.5f * (x1 - xm1);
    const float c2 = xm1 - 2.5f * x0 + 2.0f * x1 - 0.5f * x2;
    const float c3 = 0.5f * (x2 - xm1) + 1.5f * (x0 - x1);
    return ((c3 * t + c2) * t + c1) * t + x0;
}

/** The cubic at a file position, reading the taps directly inside the file and through
    sampleAt near its ends. */
inline float interpolate (const float* data, int length, int index, float t, bool looping) noexcept
{
    if (index >= 1 && index <= length - 3)
        return hermite (data[index - 1], data[index], data[index + 1], data[index + 2], t);
    return hermite (sampleAt (data, length, (std::int64_t) index - 1, looping), sampleAt (data, length, index, looping),
                    sampleAt (data, length, (std::int64_t) index + 1, looping),
                    sampleAt (data, length, (std::int64_t) index + 2, looping), t);
}

/** A mono source read by both output channels is interpolated once and added to both. */
inline bool sharesSource (const Block& b) noexcept { return b.numChannels == 2 && b.in[0] == b.in[1]; }

/** One output of the block, one sample at a time (any position, near the ends too). */
inline void mixOne (const Block& b, bool shared, int k) noexcept
{
    const float g = b.gains != nullptr ? b.gains[k] : b.gain;
    const int channels = shared ? 1 : b.numChannels;
    for (int ch = 0; ch < channels; ++ch)
    {
        const float v = interpolate (b.in[ch], b.length, b.index[k], b.fraction[k], b.looping) * g;
        b.dest[ch][k] += v;
        if (shared)
            b.dest[1][k] += v;
    }
}

#if VORLAN_SOUNDBOARD_SSE
/** hermite() for four positions at once: the same operations in the same order, so each
    lane equals the scalar result bit for bit. */
inline __m128 hermite4 (__m128 xm1, __m128 x0, __m128 x1, __m128 x2, __m128 t) noexcept
{
    const auto mul = [] (float a, __m128 b) { return _mm_mul_ps (_mm_set1_ps (a), b); };
    const __m128 c1 = mul (0.5f, _mm_sub_ps (x1, xm1));
    const __m128 c2 = _mm_sub_ps (_mm_add_ps (_mm_sub_ps (xm1, mul (2.5f, x0)), mul (2.0f, x1)), mul (0.5f, x2));
    const __m128 c3 = _mm_add_ps (mul (0.5f, _mm_sub_ps (x2, xm1)), mul (1.5f, _mm_sub_ps (x0, x1)));
    return _mm_add_ps (_mm_mul_ps (_mm_add_ps (_mm_mul_ps (_mm_add_ps (_mm_mul_ps (c3, t), c2), t), c1), t), x0);
}
#endif
} // namespace

void mixPlain (const Block& b) noexcept
{
    const bool shared = sharesSource (b);
    const int lastInterior = b.length - 3;
    const auto isInterior = [lastInterior] (int j) noexcept { return j >= 1 && j <= lastInterior; };
    int k = 0;

#if VORLAN_SOUNDBOARD_SSE
    // Where all four taps of four outputs lie inside the file, the taps are read as one
    // vector per output and transposed, so the four cubics are computed side by side.
    const int channels = shared ? 1 : b.numChannels;
    for (; k + 4 <= b.count; k += 4)
    {
        const int j0 = b.index[k], j1 = b.index[k + 1], j2 = b.index[k + 2], j3 = b.index[k + 3];
        if (! (isInterior (j0) && isInterior (j1) && isInterior (j2) && isInterior (j3)))
        {
            for (int q = k; q < k + 4; ++q)
                mixOne (b, shared, q);
            continue;
        }

        const __m128 t = _mm_loadu_ps (b.fraction + k);
        const __m128 g = b.gains != nullptr ? _mm_loadu_ps (b.gains + k) : _mm_set1_ps (b.gain);
        for (int ch = 0; ch < channels; ++ch)
        {
            const float* x = b.in[ch] - 1;
            __m128 xm1 = _mm_loadu_ps (x + j0), x0 = _mm_loadu_ps (x + j1);
            __m128 x1 = _mm_loadu_ps (x + j2), x2 = _mm_loadu_ps (x + j3);
            _MM_TRANSPOSE4_PS (xm1, x0, x1, x2);
            const __m128 v = _mm_mul_ps (hermite4 (xm1, x0, x1, x2, t), g);
            float* out = b.dest[ch] + k;
            _mm_storeu_ps (out, _mm_add_ps (_mm_loadu_ps (out), v));
            if (shared)
            {
                float* other = b.dest[1] + k;
                _mm_storeu_ps (other, _mm_add_ps (_mm_loadu_ps (other), v));
            }
        }
    }
#else
    (void) isInterior;
#endif
    for (; k < b.count; ++k)
        mixOne (b, shared, k);
}

void writePositionsPlain (double p, double stepTaken, int count, int* index, float* fraction) noexcept
{
    for (int k = 0; k < count; ++k)
    {
        const double pk = p + (double) k * stepTaken;
        const int whole = (int) pk;
        index[k] = whole;
        fraction[k] = (float) (pk - (double) whole);
    }
}

#if VORLAN_HAS_AVX2_PATH
namespace
{
/** hermite4 on eight lanes: the same operations in the same order. */
VORLAN_TARGET_AVX2 inline __m256 hermite8 (__m256 xm1, __m256 x0, __m256 x1, __m256 x2, __m256 t) noexcept
{
    const __m256 half = _mm256_set1_ps (0.5f), twoAndHalf = _mm256_set1_ps (2.5f), two = _mm256_set1_ps (2.0f),
                 oneAndHalf = _mm256_set1_ps (1.5f);
    const __m256 c1 = _mm256_mul_ps (half, _mm256_sub_ps (x1, xm1));
    const __m256 c2 = _mm256_sub_ps (_mm256_add_ps (_mm256_sub_ps (xm1, _mm256_mul_ps (twoAndHalf, x0)), _mm256_mul_ps (two, x1)),
                                     _mm256_mul_ps (half, x2));
    const __m256 c3 = _mm256_add_ps (_mm256_mul_ps (half, _mm256_sub_ps (x2, xm1)), _mm256_mul_ps (oneAndHalf, _mm256_sub_ps (x0, x1)));
    return _mm256_add_ps (_mm256_mul_ps (_mm256_add_ps (_mm256_mul_ps (_mm256_add_ps (_mm256_mul_ps (c3, t), c2), t), c1), t), x0);
}

/** The four taps (from index - 1 on) of outputs a and b, one in each 128-bit half. */
VORLAN_TARGET_AVX2 inline __m256 tapsOfPair (const float* x, int a, int b) noexcept
{
    return _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_loadu_ps (x + a)), _mm_loadu_ps (x + b), 1);
}
} // namespace

VORLAN_TARGET_AVX2 void mixAvx2 (const Block& b) noexcept
{
    const bool shared = sharesSource (b);
    const int channels = shared ? 1 : b.numChannels;
    const __m256i lowest = _mm256_set1_epi32 (0), highest = _mm256_set1_epi32 (b.length - 2);
    int k = 0;

    for (; k + 8 <= b.count; k += 8)
    {
        // Interior means 1 <= j <= length - 3, that is j > 0 and j < length - 2.
        const __m256i j = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (b.index + k));
        const __m256i inside = _mm256_and_si256 (_mm256_cmpgt_epi32 (j, lowest), _mm256_cmpgt_epi32 (highest, j));
        if (_mm256_movemask_epi8 (inside) != -1)
        {
            for (int q = k; q < k + 8; ++q)
                mixOne (b, shared, q);
            continue;
        }

        const int* idx = b.index + k;
        const __m256 t = _mm256_loadu_ps (b.fraction + k);
        const __m256 g = b.gains != nullptr ? _mm256_loadu_ps (b.gains + k) : _mm256_set1_ps (b.gain);

        // When the eight positions lie within eight samples from the first one (any step up
        // to one sample), each tap of the eight outputs is a permutation of eight samples
        // read in one piece: four reads and four permutes instead of a transpose. The pieces
        // reach ten samples past the first position, which must still be inside the file.
        const __m256i offset = _mm256_sub_epi32 (j, _mm256_set1_epi32 (idx[0]));
        const __m256i outside = _mm256_or_si256 (_mm256_cmpgt_epi32 (_mm256_setzero_si256(), offset),
                                                 _mm256_cmpgt_epi32 (offset, _mm256_set1_epi32 (7)));
        if (idx[0] + 10 <= b.length && _mm256_testz_si256 (outside, outside) != 0)
        {
            for (int ch = 0; ch < channels; ++ch)
            {
                const float* x = b.in[ch] + idx[0];
                const __m256 xm1 = _mm256_permutevar8x32_ps (_mm256_loadu_ps (x - 1), offset);
                const __m256 x0 = _mm256_permutevar8x32_ps (_mm256_loadu_ps (x), offset);
                const __m256 x1 = _mm256_permutevar8x32_ps (_mm256_loadu_ps (x + 1), offset);
                const __m256 x2 = _mm256_permutevar8x32_ps (_mm256_loadu_ps (x + 2), offset);

                const __m256 v = _mm256_mul_ps (hermite8 (xm1, x0, x1, x2, t), g);
                float* out = b.dest[ch] + k;
                _mm256_storeu_ps (out, _mm256_add_ps (_mm256_loadu_ps (out), v));
                if (shared)
                {
                    float* other = b.dest[1] + k;
                    _mm256_storeu_ps (other, _mm256_add_ps (_mm256_loadu_ps (other), v));
                }
            }
            continue;
        }

        for (int ch = 0; ch < channels; ++ch)
        {
            // Rows (outputs k..k+3 in the low halves, k+4..k+7 in the high ones) transposed
            // within each half, so each vector holds one tap of eight outputs in order.
            const float* x = b.in[ch] - 1;
            const __m256 r0 = tapsOfPair (x, idx[0], idx[4]), r1 = tapsOfPair (x, idx[1], idx[5]);
            const __m256 r2 = tapsOfPair (x, idx[2], idx[6]), r3 = tapsOfPair (x, idx[3], idx[7]);
            const __m256 t0 = _mm256_unpacklo_ps (r0, r1), t1 = _mm256_unpackhi_ps (r0, r1);
            const __m256 t2 = _mm256_unpacklo_ps (r2, r3), t3 = _mm256_unpackhi_ps (r2, r3);
            const __m256 xm1 = _mm256_shuffle_ps (t0, t2, 0x44), x0 = _mm256_shuffle_ps (t0, t2, 0xee);
            const __m256 x1 = _mm256_shuffle_ps (t1, t3, 0x44), x2 = _mm256_shuffle_ps (t1, t3, 0xee);

            const __m256 v = _mm256_mul_ps (hermite8 (xm1, x0, x1, x2, t), g);
            float* out = b.dest[ch] + k;
            _mm256_storeu_ps (out, _mm256_add_ps (_mm256_loadu_ps (out), v));
            if (shared)
            {
                float* other = b.dest[1] + k;
                _mm256_storeu_ps (other, _mm256_add_ps (_mm256_loadu_ps (other), v));
            }
        }
    }

    for (; k < b.count; ++k)
        mixOne (b, shared, k);
}

VORLAN_TARGET_AVX2 void writePositionsAvx2 (double p, double stepTaken, int count, int* index, float* fraction) noexcept
{
    const __m256d start = _mm256_set1_pd (p), step = _mm256_set1_pd (stepTaken), four = _mm256_set1_pd (4.0);
    __m256d k4 = _mm256_set_pd (3.0, 2.0, 1.0, 0.0); // small whole numbers: the increments are exact
    int k = 0;
    for (; k + 4 <= count; k += 4)
    {
        const __m256d pk = _mm256_add_pd (start, _mm256_mul_pd (k4, step));
        const __m128i whole = _mm256_cvttpd_epi32 (pk);
        const __m128 frac = _mm256_cvtpd_ps (_mm256_sub_pd (pk, _mm256_cvtepi32_pd (whole)));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (index + k), whole);
        _mm_storeu_ps (fraction + k, frac);
        k4 = _mm256_add_pd (k4, four);
    }
    for (; k < count; ++k)
    {
        const double pk = p + (double) k * stepTaken;
        const int whole = (int) pk;
        index[k] = whole;
        fraction[k] = (float) (pk - (double) whole);
    }
}

bool hasAvx2Copy() noexcept { return SimdDispatch::useAvx2(); }
#else
void mixAvx2 (const Block& b) noexcept { mixPlain (b); }
void writePositionsAvx2 (double p, double stepTaken, int count, int* index, float* fraction) noexcept
{
    writePositionsPlain (p, stepTaken, count, index, fraction);
}
bool hasAvx2Copy() noexcept { return false; }
#endif

void mix (const Block& b) noexcept
{
    if (hasAvx2Copy())
        mixAvx2 (b);
    else
        mixPlain (b);
}

void writePositions (double p, double stepTaken, int count, int* index, float* fraction) noexcept
{
    if (hasAvx2Copy())
        writePositionsAvx2 (p, stepTaken, count, index, fraction);
    else
        writePositionsPlain (p, stepTaken, count, index, fraction);
}
} // namespace SoundboardVoiceMix
