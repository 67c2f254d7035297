#include "engine/HalfBandOversampler.h"

#include <juce_dsp/juce_dsp.h>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #define VORLAN_HALF_BAND_SSE 1
#else
 #define VORLAN_HALF_BAND_SSE 0
#endif

namespace
{
using Design = juce::dsp::FilterDesign<float>;

// The framework's first (and only) stage of a two-times maximum-quality oversampler.
constexpr float upTransitionWidth = 0.10f * 0.5f, upStopbandDb = -90.0f;
constexpr float downTransitionWidth = 0.12f * 0.5f, downStopbandDb = -75.0f;

/** The allpass coefficients in the framework's order: the direct path, then the delayed
    path without its leading pure delay. */
template <size_t N>
void collectAlphas (const Design::IIRPolyphaseAllpassStructure& s, std::array<float, N>& out, int direct, int delayed)
{
    jassert (s.directPath.size() == direct && s.delayedPath.size() == delayed + 1);
    juce::ignoreUnused (direct, delayed);
    size_t k = 0;
    for (int i = 0; i < s.directPath.size(); ++i)
        out[k++] = s.directPath.getObjectPointer (i)->coefficients[0];
    for (int i = 1; i < s.delayedPath.size(); ++i)
        out[k++] = s.delayedPath.getObjectPointer (i)->coefficients[0];
}

inline float allpass (float alpha, float input, float& state) noexcept
{
    const float output = alpha * input + state;
    state = input - alpha * output;
    return output;
}
} // namespace

HalfBandOversampler::HalfBandOversampler()
{
    collectAlphas (Design::designIIRLowpassHalfBandPolyphaseAllpassMethod (upTransitionWidth, upStopbandDb),
                   upAlpha, upDirectStages, upDelayedStages);
    collectAlphas (Design::designIIRLowpassHalfBandPolyphaseAllpassMethod (downTransitionWidth, downStopbandDb),
                   downAlpha, downDirectStages, downDelayedStages);

    // The latency is the framework's phase-delay figure for exactly this design.
    const juce::dsp::Oversampling<float> reference (2, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR,
                                                    true, false);
    latency = reference.getLatencyInSamples();
}

void HalfBandOversampler::prepare (int maxSamples)
{
    upBuffer.setSize (2, 2 * juce::jmax (1, maxSamples), false, false, true);
    reset();
}

void HalfBandOversampler::reset() noexcept
{
    upBuffer.clear();
    for (auto& s : upState)
        s.fill (0.0f);
    for (auto& s : downState)
        s.fill (0.0f);
    downDelay.fill (0.0f);
}

void HalfBandOversampler::processUp (const float* left, const float* right, int n) noexcept
{
    jassert (2 * n <= upBuffer.getNumSamples());
    float* upLeft = upBuffer.getWritePointer (0);
    float* upRight = upBuffer.getWritePointer (1);

#if VORLAN_HALF_BAND_SSE
    // Lanes: left direct, left delayed, right direct, right delayed. Stage k of a lane is
    // the framework's direct stage k or delayed stage k (the delayed lanes' stage 3 unused).
    __m128 alpha[upDirectStages], state[upDirectStages];
    for (int k = 0; k < upDirectStages; ++k)
    {
        const float delayedAlpha = k < upDelayedStages ? upAlpha[(size_t) (upDirectStages + k)] : 0.0f;
        const float leftDelayed = k < upDelayedStages ? upState[0][(size_t) (upDirectStages + k)] : 0.0f;
        const float rightDelayed = k < upDelayedStages ? upState[1][(size_t) (upDirectStages + k)] : 0.0f;
        alpha[k] = _mm_setr_ps (upAlpha[(size_t) k], delayedAlpha, upAlpha[(size_t) k], delayedAlpha);
        state[k] = _mm_setr_ps (upState[0][(size_t) k], leftDelayed, upState[1][(size_t) k], rightDelayed);
    }
    const __m128 directLanes = _mm_castsi128_ps (_mm_setr_epi32 (-1, 0, -1, 0));

    for (int i = 0; i < n; ++i)
    {
        __m128 x = _mm_setr_ps (left[i], left[i], right[i], right[i]);
        __m128 delayedOut = x;
        for (int k = 0; k < upDirectStages; ++k)
        {
            const __m128 y = _mm_add_ps (_mm_mul_ps (alpha[k], x), state[k]);
            state[k] = _mm_sub_ps (x, _mm_mul_ps (alpha[k], y));
            x = y;
            if (k == upDelayedStages - 1)
                delayedOut = y;
        }
        // Direct lanes from the last stage, delayed lanes from their own last stage.
        const __m128 out = _mm_or_ps (_mm_and_ps (directLanes, x), _mm_andnot_ps (directLanes, delayedOut));
        _mm_storel_pi (reinterpret_cast<__m64*> (upLeft + 2 * i), out);
        _mm_storeh_pi (reinterpret_cast<__m64*> (upRight + 2 * i), out);
    }

    for (int k = 0; k < upDirectStages; ++k)
    {
        alignas (16) float s[4];
        _mm_store_ps (s, state[k]);
        upState[0][(size_t) k] = s[0];
        upState[1][(size_t) k] = s[2];
        if (k < upDelayedStages)
        {
            upState[0][(size_t) (upDirectStages + k)] = s[1];
            upState[1][(size_t) (upDirectStages + k)] = s[3];
        }
    }
#else
    const float* inputs[] { left, right };
    float* outputs[] { upLeft, upRight };
    for (int ch = 0; ch < 2; ++ch)
    {
        auto& st = upState[(size_t) ch];
        for (int i = 0; i < n; ++i)
        {
            float x = inputs[ch][i];
            for (int k = 0; k < upDirectStages; ++k)
                x = allpass (upAlpha[(size_t) k], x, st[(size_t) k]);
            outputs[ch][2 * i] = x;
            x = inputs[ch][i];
            for (int k = upDirectStages; k < upDirectStages + upDelayedStages; ++k)
                x = allpass (upAlpha[(size_t) k], x, st[(size_t) k]);
            outputs[ch][2 * i + 1] = x;
        }
    }
#endif
}

void HalfBandOversampler::processDown (float* left, float* right, int n) noexcept
{
    jassert (2 * n <= upBuffer.getNumSamples());
    const float* upLeft = upBuffer.getReadPointer (0);
    const float* upRight = upBuffer.getReadPointer (1);

#if VORLAN_HALF_BAND_SSE
    static_assert (downDirectStages == downDelayedStages);
    // Lanes: left direct (even samples), left delayed (odd), right direct, right delayed.
    __m128 alpha[downDirectStages], state[downDirectStages];
    for (int k = 0; k < downDirectStages; ++k)
    {
        const auto d = (size_t) (downDirectStages + k);
        alpha[k] = _mm_setr_ps (downAlpha[(size_t) k], downAlpha[d], downAlpha[(size_t) k], downAlpha[d]);
        state[k] = _mm_setr_ps (downState[0][(size_t) k], downState[0][d], downState[1][(size_t) k], downState[1][d]);
    }
    float delayLeft = downDelay[0], delayRight = downDelay[1];

    for (int i = 0; i < n; ++i)
    {
        __m128 x = _mm_loadh_pi (_mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (upLeft + 2 * i)),
                                 reinterpret_cast<const __m64*> (upRight + 2 * i));
        for (int k = 0; k < downDirectStages; ++k)
        {
            const __m128 y = _mm_add_ps (_mm_mul_ps (alpha[k], x), state[k]);
            state[k] = _mm_sub_ps (x, _mm_mul_ps (alpha[k], y));
            x = y;
        }
        alignas (16) float out[4];
        _mm_store_ps (out, x);
        left[i] = (delayLeft + out[0]) * 0.5f;
        right[i] = (delayRight + out[2]) * 0.5f;
        delayLeft = out[1];
        delayRight = out[3];
    }

    for (int k = 0; k < downDirectStages; ++k)
    {
        alignas (16) float s[4];
        _mm_store_ps (s, state[k]);
        const auto d = (size_t) (downDirectStages + k);
        downState[0][(size_t) k] = s[0];
        downState[0][d] = s[1];
        downState[1][(size_t) k] = s[2];
        downState[1][d] = s[3];
    }
    downDelay = { delayLeft, delayRight };
#else
    const float* inputs[] { upLeft, upRight };
    float* outputs[] { left, right };
    for (int ch = 0; ch < 2; ++ch)
    {
        auto& st = downState[(size_t) ch];
        float delay = downDelay[(size_t) ch];
        for (int i = 0; i < n; ++i)
        {
            float x = inputs[ch][2 * i];
            for (int k = 0; k < downDirectStages; ++k)
                x = allpass (downAlpha[(size_t) k], x, st[(size_t) k]);
            const float directOut = x;
            x = inputs[ch][2 * i + 1];
            for (int k = downDirectStages; k < downDirectStages + downDelayedStages; ++k)
                x = allpass (downAlpha[(size_t) k], x, st[(size_t) k]);
            outputs[ch][i] = (delay + directOut) * 0.5f;
            delay = x;
        }
        downDelay[(size_t) ch] = delay;
    }
#endif
}
