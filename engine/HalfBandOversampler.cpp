/*
 * Doubles the sample rate of a stereo signal and brings it back, using half-band filters built
 * from two parallel chains of first-order allpasses. The constructor takes the coefficients from
 * JUCE's designer, and prepare sizes the double-rate buffer, which has to happen before any
 * processing. processUp fills that buffer and processDown reads it, so work at the double rate
 * belongs between the two calls, with the same n. Filter state lives in members and is copied to
 * local vectors for each block, so consecutive blocks join without a break.
 */
#include "engine/HalfBandOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include "engine/SimdDispatch.h"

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
    // out has exactly N slots, so the design must yield the expected stage counts; both counts are
    // read only here, hence ignoreUnused for builds without assertions.
    jassert (s.directPath.size() == direct && s.delayedPath.size() == delayed + 1);
    juce::ignoreUnused (direct, delayed);
    size_t k = 0;
    for (int i = 0; i < s.directPath.size(); ++i)
        out[k++] = s.directPath.getObjectPointer (i)->coefficients[0];
    // Entry 0 is the pure delay, which needs no coefficient: processUp realises it by writing this
    // path to the odd samples, processDown by holding its output in downDelay.
    for (int i = 1; i < s.delayedPath.size(); ++i)
        out[k++] = s.delayedPath.getObjectPointer (i)->coefficients[0];
}

typedef Simd::Floats<4> Floats4;
} // namespace

// Designing the filters and building the reference oversampler both allocate, so construct this
// outside the audio callback.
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
    // Two samples per input sample: 512 gives 1024, and 0 still gives 2. The last argument keeps a
    // big enough allocation, and the contents are undefined until reset clears them.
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

// Feeds each input sample to both chains and interleaves their outputs, direct first, so the
// filters run at the low rate and no zero samples are inserted. No gain correction is needed,
// since each chain passes a constant signal at unity.
void HalfBandOversampler::processUp (const float* left, const float* right, int n) noexcept
{
    jassert (2 * n <= upBuffer.getNumSamples());
    float* upLeft = upBuffer.getWritePointer (0);
    float* upRight = upBuffer.getWritePointer (1);

    // Lanes: left direct, left delayed, right direct, right delayed. Stage k of a lane is
    // the framework's direct stage k or delayed stage k (the delayed lanes' stage 3 unused).
    Floats4 alpha[upDirectStages], state[upDirectStages];
    for (int k = 0; k < upDirectStages; ++k)
    {
        // The shorter delayed path is padded with zeros, which also keeps the index inside its
        // array.
        const float delayedAlpha = k < upDelayedStages ? upAlpha[(size_t) (upDirectStages + k)] : 0.0f;
        const float leftDelayed = k < upDelayedStages ? upState[0][(size_t) (upDirectStages + k)] : 0.0f;
        const float rightDelayed = k < upDelayedStages ? upState[1][(size_t) (upDirectStages + k)] : 0.0f;
        alpha[k] = Floats4 { upAlpha[(size_t) k], delayedAlpha, upAlpha[(size_t) k], delayedAlpha };
        state[k] = Floats4 { upState[0][(size_t) k], leftDelayed, upState[1][(size_t) k], rightDelayed };
    }

    for (int i = 0; i < n; ++i)
    {
        Floats4 x { left[i], left[i], right[i], right[i] };
        Floats4 delayedOut = x;
        for (int k = 0; k < upDirectStages; ++k)
        {
            // One allpass step. With alpha 0.5, state 0 and input 1, y is 0.5 and the state
            // becomes 0.75; a following 0 then gives 0.75. The state update needs the old x, so x
            // is replaced last.
            const Floats4 y = alpha[k] * x + state[k];
            state[k] = x - alpha[k] * y;
            x = y;
            // Caught here because a padded stage would still change the delayed lanes.
            if (k == upDelayedStages - 1)
                delayedOut = y;
        }
        // Direct lanes from the last stage, delayed lanes from their own last stage.
        const Floats4 out = __builtin_shufflevector (x, delayedOut, 0, 5, 2, 7);
        Simd::store (upLeft + 2 * i, Simd::lowerHalf (out));
        Simd::store (upRight + 2 * i, Simd::upperHalf (out));
    }

    for (int k = 0; k < upDirectStages; ++k)
    {
        const Floats4 s = state[k];
        upState[0][(size_t) k] = s[0];
        upState[1][(size_t) k] = s[2];
        if (k < upDelayedStages)
        {
            upState[0][(size_t) (upDirectStages + k)] = s[1];
            upState[1][(size_t) (upDirectStages + k)] = s[3];
        }
    }
}

// Even samples go through the direct chain and odd ones through the delayed chain, and the two are
// averaged into one output sample. Overwrites n samples of left and right.
void HalfBandOversampler::processDown (float* left, float* right, int n) noexcept
{
    jassert (2 * n <= upBuffer.getNumSamples());
    const float* upLeft = upBuffer.getReadPointer (0);
    const float* upRight = upBuffer.getReadPointer (1);

    // Equal lengths let the four lanes share one loop without the padding processUp uses.
    static_assert (downDirectStages == downDelayedStages);
    // Lanes: left direct (even samples), left delayed (odd), right direct, right delayed.
    Floats4 alpha[downDirectStages], state[downDirectStages];
    for (int k = 0; k < downDirectStages; ++k)
    {
        const auto d = (size_t) (downDirectStages + k);
        alpha[k] = Floats4 { downAlpha[(size_t) k], downAlpha[d], downAlpha[(size_t) k], downAlpha[d] };
        state[k] = Floats4 { downState[0][(size_t) k], downState[0][d], downState[1][(size_t) k], downState[1][d] };
    }
    float delayLeft = downDelay[0], delayRight = downDelay[1];

    for (int i = 0; i < n; ++i)
    {
        Floats4 x { upLeft[2 * i], upLeft[2 * i + 1], upRight[2 * i], upRight[2 * i + 1] };
        for (int k = 0; k < downDirectStages; ++k)
        {
            const Floats4 y = alpha[k] * x + state[k];
            state[k] = x - alpha[k] * y;
            x = y;
        }
        const Floats4 out = x;
        // The direct output meets the odd sample's output from the previous frame, so the delay is
        // read before it is replaced below. Halving the sum keeps a constant 1 at (1 + 1) * 0.5 =
        // 1.
        left[i] = (delayLeft + out[0]) * 0.5f;
        right[i] = (delayRight + out[2]) * 0.5f;
        delayLeft = out[1];
        delayRight = out[3];
    }

    for (int k = 0; k < downDirectStages; ++k)
    {
        const Floats4 s = state[k];
        const auto d = (size_t) (downDirectStages + k);
        downState[0][(size_t) k] = s[0];
        downState[0][d] = s[1];
        downState[1][(size_t) k] = s[2];
        downState[1][d] = s[3];
    }
    // The last odd outputs wait here for the first frame of the next block.
    downDelay = { delayLeft, delayRight };
}
