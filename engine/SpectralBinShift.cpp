#include "engine/SpectralBinShift.h"

#include "engine/PhaseWrap.h"
#include "engine/SimdDispatch.h"

#include <algorithm>

#if VORLAN_HAS_AVX2_PATH
 #include <immintrin.h>
#endif

namespace SpectralBinShift
{
namespace
{
/** One bin, the operations both copies perform on every element. */
__attribute__ ((always_inline)) inline void shiftOneBin (const Tables& t, const Spectra& s, int k) noexcept
{
    const float shiftedEnvelope = t.formantKeep[k] * s.envelope[t.formantLow[k]]
                                  + t.formantFraction[k] * s.envelope[t.formantHigh[k]];
    if (k < t.pitchEnd)
    {
        const float keep = t.pitchKeep[k], fraction = t.pitchFraction[k];
        const int low = t.pitchLow[k], high = t.pitchHigh[k];
        const float shiftedFine = keep * s.fineStructure[low] + fraction * s.fineStructure[high];
        s.shiftedFrequency[k] = s.pitchFactor * (keep * s.trueFrequency[low] + fraction * s.trueFrequency[high]);
        s.logMagnitude[k] = shiftedEnvelope + shiftedFine;
    }
    else
    {
        s.shiftedFrequency[k] = 0.0f;
        s.logMagnitude[k] = shiftedEnvelope + 0.0f;
    }
    s.centredPhase[k] = s.analysisPhase[t.nearest[k]] + t.nearestSlope[k];
}
} // namespace

void shiftPlain (const Tables& t, const Spectra& s) noexcept
{
    const int inRange = std::clamp (t.pitchEnd, 0, s.count);
    for (int k = 0; k < inRange; ++k)
    {
        const float keep = t.pitchKeep[k], fraction = t.pitchFraction[k];
        const int low = t.pitchLow[k], high = t.pitchHigh[k];
        const float shiftedFine = keep * s.fineStructure[low] + fraction * s.fineStructure[high];
        s.shiftedFrequency[k] = s.pitchFactor * (keep * s.trueFrequency[low] + fraction * s.trueFrequency[high]);
        const float shiftedEnvelope = t.formantKeep[k] * s.envelope[t.formantLow[k]]
                                      + t.formantFraction[k] * s.envelope[t.formantHigh[k]];
        s.logMagnitude[k] = shiftedEnvelope + shiftedFine;
        s.centredPhase[k] = s.analysisPhase[t.nearest[k]] + t.nearestSlope[k];
    }
    for (int k = inRange; k < s.count; ++k)
        shiftOneBin (t, s, k);
}

#if VORLAN_HAS_AVX2_PATH
namespace
{
/** base[indices[k + i]] for the eight lanes i. */
VORLAN_TARGET_AVX2 inline __m256 gather (const float* base, const int* indices, int k) noexcept
{
    return _mm256_i32gather_ps (base, _mm256_loadu_si256 ((const __m256i*) (indices + k)), 4);
}
} // namespace

VORLAN_TARGET_AVX2 void shiftAvx2 (const Tables& t, const Spectra& s) noexcept
{
    const int inRange = std::clamp (t.pitchEnd, 0, s.count);
    const __m256 pitchFactor = _mm256_set1_ps (s.pitchFactor);
    int k = 0;
    for (; k + 8 <= inRange; k += 8)
    {
        const __m256 keep = _mm256_loadu_ps (t.pitchKeep + k), fraction = _mm256_loadu_ps (t.pitchFraction + k);
        const __m256i low = _mm256_loadu_si256 ((const __m256i*) (t.pitchLow + k));
        const __m256i high = _mm256_loadu_si256 ((const __m256i*) (t.pitchHigh + k));
        const __m256 shiftedFine = _mm256_add_ps (_mm256_mul_ps (keep, _mm256_i32gather_ps (s.fineStructure, low, 4)),
                                                  _mm256_mul_ps (fraction, _mm256_i32gather_ps (s.fineStructure, high, 4)));
        const __m256 frequency = _mm256_add_ps (_mm256_mul_ps (keep, _mm256_i32gather_ps (s.trueFrequency, low, 4)),
                                                _mm256_mul_ps (fraction, _mm256_i32gather_ps (s.trueFrequency, high, 4)));
        _mm256_storeu_ps (s.shiftedFrequency + k, _mm256_mul_ps (pitchFactor, frequency));
        const __m256 shiftedEnvelope = _mm256_add_ps (_mm256_mul_ps (_mm256_loadu_ps (t.formantKeep + k), gather (s.envelope, t.formantLow, k)),
                                                      _mm256_mul_ps (_mm256_loadu_ps (t.formantFraction + k), gather (s.envelope, t.formantHigh, k)));
        _mm256_storeu_ps (s.logMagnitude + k, _mm256_add_ps (shiftedEnvelope, shiftedFine));
        _mm256_storeu_ps (s.centredPhase + k, _mm256_add_ps (gather (s.analysisPhase, t.nearest, k), _mm256_loadu_ps (t.nearestSlope + k)));
    }
    for (; k < inRange; ++k)
        shiftOneBin (t, s, k);

    // Beyond the pitch source's end: the envelope alone, frequency 0.
    const __m256 zero = _mm256_setzero_ps();
    for (; k + 8 <= s.count; k += 8)
    {
        const __m256 shiftedEnvelope = _mm256_add_ps (_mm256_mul_ps (_mm256_loadu_ps (t.formantKeep + k), gather (s.envelope, t.formantLow, k)),
                                                      _mm256_mul_ps (_mm256_loadu_ps (t.formantFraction + k), gather (s.envelope, t.formantHigh, k)));
        _mm256_storeu_ps (s.shiftedFrequency + k, zero);
        _mm256_storeu_ps (s.logMagnitude + k, _mm256_add_ps (shiftedEnvelope, zero));
        _mm256_storeu_ps (s.centredPhase + k, _mm256_add_ps (gather (s.analysisPhase, t.nearest, k), _mm256_loadu_ps (t.nearestSlope + k)));
    }
    for (; k < s.count; ++k)
        shiftOneBin (t, s, k);
}
#else
void shiftAvx2 (const Tables& t, const Spectra& s) noexcept { shiftPlain (t, s); }
#endif

namespace
{
/** The bins from j on, one at a time, and the copy of the phases with the magnitude floor. */
__attribute__ ((always_inline)) inline void analyseRest (const Analysis& a, int j) noexcept
{
    const float* phase = a.phase;
    const float* previous = a.previousPhase;
    float* frequency = a.frequency;
    if (! a.firstFrame)
        for (; j < a.count; ++j)
        {
            const float d = PhaseWrap::wrap (phase[j] - previous[j] - (float) j * a.expectedAdvance);
            frequency[j] = d * a.rate / (PhaseWrap::twoPiF * a.hopSize) + (float) j * a.binWidth;
        }
    float* __restrict previousOut = a.previousPhase;
    float* __restrict magnitude = a.magnitude;
    for (int i = 0; i < a.count; ++i)
    {
        previousOut[i] = phase[i];
        magnitude[i] += 1.0e-9f;
    }
}
} // namespace

void analysePlain (const Analysis& a) noexcept
{
    int j = 0;
    if (a.firstFrame)
    {
        for (int i = 0; i < a.count; ++i)
            a.frequency[i] = (float) i * a.binWidth;
    }
    else
    {
        const __m128 rate = _mm_set1_ps (a.rate), denominator = _mm_set1_ps (PhaseWrap::twoPiF * a.hopSize);
        const __m128 advance = _mm_set1_ps (a.expectedAdvance), width = _mm_set1_ps (a.binWidth);
        for (; j + 4 <= a.count; j += 4)
        {
            const __m128 index = _mm_cvtepi32_ps (_mm_setr_epi32 (j, j + 1, j + 2, j + 3));
            const __m128 difference = _mm_sub_ps (_mm_sub_ps (_mm_loadu_ps (a.phase + j), _mm_loadu_ps (a.previousPhase + j)),
                                                  _mm_mul_ps (index, advance));
            const __m128 d = PhaseWrap::wrapWithin12000 (difference);
            _mm_storeu_ps (a.frequency + j, _mm_add_ps (_mm_div_ps (_mm_mul_ps (d, rate), denominator), _mm_mul_ps (index, width)));
        }
    }
    analyseRest (a, j);
}

#if VORLAN_HAS_AVX2_PATH
VORLAN_TARGET_AVX2 void analyseAvx2 (const Analysis& a) noexcept
{
    int j = 0;
    if (a.firstFrame)
    {
        for (int i = 0; i < a.count; ++i)
            a.frequency[i] = (float) i * a.binWidth;
    }
    else
    {
        const __m256 rate = _mm256_set1_ps (a.rate), denominator = _mm256_set1_ps (PhaseWrap::twoPiF * a.hopSize);
        const __m256 advance = _mm256_set1_ps (a.expectedAdvance), width = _mm256_set1_ps (a.binWidth);
        const __m256i lane = _mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7);
        for (; j + 8 <= a.count; j += 8)
        {
            const __m256 index = _mm256_cvtepi32_ps (_mm256_add_epi32 (_mm256_set1_epi32 (j), lane));
            const __m256 difference = _mm256_sub_ps (_mm256_sub_ps (_mm256_loadu_ps (a.phase + j), _mm256_loadu_ps (a.previousPhase + j)),
                                                     _mm256_mul_ps (index, advance));
            const __m256 d = PhaseWrap::wrapWithin12000Avx2 (difference);
            _mm256_storeu_ps (a.frequency + j, _mm256_add_ps (_mm256_div_ps (_mm256_mul_ps (d, rate), denominator),
                                                              _mm256_mul_ps (index, width)));
        }
    }
    analyseRest (a, j);
}
#else
void analyseAvx2 (const Analysis& a) noexcept { analysePlain (a); }
#endif

void analyse (const Analysis& a) noexcept
{
    if (SimdDispatch::useAvx2())
        analyseAvx2 (a);
    else
        analysePlain (a);
}

void lockPlain (const Locking& l) noexcept
{
    const __m128 slope = _mm_set1_ps (l.slope);
    int m = l.first;
    for (; m + 4 <= l.end; m += 4)
    {
        const __m128i offset = _mm_sub_epi32 (_mm_setr_epi32 (m, m + 1, m + 2, m + 3),
                                              _mm_loadu_si128 ((const __m128i*) (l.peakBin + m)));
        const __m128 angle = _mm_sub_ps (_mm_add_ps (_mm_loadu_ps (l.peakPhase + m),
                                                     _mm_sub_ps (_mm_loadu_ps (l.centred + m), _mm_loadu_ps (l.peakCentred + m))),
                                         _mm_mul_ps (slope, _mm_cvtepi32_ps (offset)));
        _mm_storeu_ps (l.out + m, PhaseWrap::wrapWithin12000 (angle));
    }
    for (; m < l.end; ++m)
        l.out[m] = PhaseWrap::wrap (l.peakPhase[m] + (l.centred[m] - l.peakCentred[m]) - l.slope * (float) (m - l.peakBin[m]));
}

#if VORLAN_HAS_AVX2_PATH
VORLAN_TARGET_AVX2 void lockAvx2 (const Locking& l) noexcept
{
    const __m256 slope = _mm256_set1_ps (l.slope);
    const __m256i lane = _mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7);
    int m = l.first;
    for (; m + 8 <= l.end; m += 8)
    {
        const __m256i offset = _mm256_sub_epi32 (_mm256_add_epi32 (_mm256_set1_epi32 (m), lane),
                                                 _mm256_loadu_si256 ((const __m256i*) (l.peakBin + m)));
        const __m256 angle = _mm256_sub_ps (_mm256_add_ps (_mm256_loadu_ps (l.peakPhase + m),
                                                           _mm256_sub_ps (_mm256_loadu_ps (l.centred + m), _mm256_loadu_ps (l.peakCentred + m))),
                                            _mm256_mul_ps (slope, _mm256_cvtepi32_ps (offset)));
        _mm256_storeu_ps (l.out + m, PhaseWrap::wrapWithin12000Avx2 (angle));
    }
    for (; m < l.end; ++m)
        l.out[m] = PhaseWrap::wrap (l.peakPhase[m] + (l.centred[m] - l.peakCentred[m]) - l.slope * (float) (m - l.peakBin[m]));
}
#else
void lockAvx2 (const Locking& l) noexcept { lockPlain (l); }
#endif

void lock (const Locking& l) noexcept
{
    if (SimdDispatch::useAvx2())
        lockAvx2 (l);
    else
        lockPlain (l);
}

void shift (const Tables& tables, const Spectra& spectra) noexcept
{
    if (SimdDispatch::useAvx2())
        shiftAvx2 (tables, spectra);
    else
        shiftPlain (tables, spectra);
}
} // namespace SpectralBinShift
