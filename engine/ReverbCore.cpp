#include "engine/ReverbCore.h"
#include "engine/AudioMath.h"
#include "engine/BiquadCascade.h"
#include "engine/FilterDesign.h"
#include "engine/ReverbCombs.h"
#include "engine/ReverbLfo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace
{
constexpr float inputScale = 0.015f;
constexpr float allpassFeedback = 0.5f;
constexpr float modulationDepthSamples = 3.0f;
constexpr float shelfQ = 0.707f;
// Shelf gains far outside any musical use would make the design degenerate.
constexpr float shelfGainLimitDb = 48.0f;

int scaledLength (int tuning, double scale)
{
    return std::max (1, (int) std::lround ((double) tuning * scale));
}

bool clampUnit (float value, float& target)
{
    if (! std::isfinite (value))
        return false;
    target = juce::jlimit (0.0f, 1.0f, value);
    return true;
}
} // namespace

//==============================================================================
void ReverbCore::Comb::setSize (int n)
{
    delaySamples = std::max (1, n);
    buffer.assign ((size_t) delaySamples + 10, 0.0f);
    writePos = 0;
}

void ReverbCore::Comb::clear()
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    writePos = 0;
    filterStore = 0.0f;
}

void ReverbCore::Comb::silence()
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    filterStore = 0.0f;
}

void ReverbCore::Comb::skip (int n)
{
    if (! buffer.empty())
        writePos = (int) (((long long) writePos + n) % (long long) buffer.size());
}

void ReverbCore::Allpass::skip (int n)
{
    if (! buffer.empty())
        pos = (int) (((long long) pos + n) % (long long) buffer.size());
}

void ReverbCore::Allpass::setSize (int n)
{
    buffer.assign ((size_t) std::max (1, n), 0.0f);
    pos = 0;
}

void ReverbCore::Allpass::clear()
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    pos = 0;
}

namespace
{
/** The allpass's three operations per element, Lanes elements at a time, then the rest one
    by one: every element takes the same float steps whatever the width, so the copies
    built from it agree to the bit. */
struct AllpassStretch
{
    template <int Lanes>
    static VORLAN_SIMD_INLINE void run (float* data, float* line, int n) noexcept
    {
        typedef Simd::Floats<Lanes> Floats;
        int i = 0;
        for (; i + Lanes <= n; i += Lanes)
        {
            const auto input = Simd::load<Floats> (data + i);
            const auto b = Simd::load<Floats> (line + i);
            Simd::store (line + i, b * allpassFeedback + input);
            Simd::store (data + i, b - input);
        }
        for (; i < n; ++i)
        {
            const auto input = data[i];
            const auto b = line[i];
            line[i] = b * allpassFeedback + input;
            data[i] = b - input;
        }
    }
};
} // namespace

void ReverbCore::Allpass::runStretch (Simd::Path path, float* data, float* line, int n) noexcept
{
    Simd::run<AllpassStretch> (path, data, line, n);
}

void ReverbCore::Allpass::process (float* data, int n) noexcept
{
    if (buffer.empty())
        return;

    auto* line = buffer.data();
    const int length = (int) buffer.size();
    int p = pos;
    // Up to the end of the line no sample is read after it is written, so each run is
    // element-wise (a vector at a time); the line wraps between runs.
    while (n > 0)
    {
        const int run = std::min (n, length - p);
        runStretch (Simd::fastest(), data, line + p, run);
        data += run;
        n -= run;
        p += run;
        if (p >= length)
            p = 0;
    }
    pos = p;
}

//==============================================================================
ReverbCore::ReverbCore()
{
    updateShelves();
    for (auto* f : { &lowShelfLeft, &lowShelfRight, &highShelfLeft, &highShelfRight })
        f->reset();
}

void ReverbCore::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 && std::isfinite (newSampleRate) ? newSampleRate : 44100.0;
    const double scale = sampleRate / 44100.0;

    for (size_t i = 0; i < (size_t) numCombs; ++i)
    {
        combsLeft[i].setSize (scaledLength (combTunings[i], scale));
        combsRight[i].setSize (scaledLength (combTunings[i] + stereoSpread, scale));
        lfoIncrements[i] = (float) (((double) i * 0.06 + 0.13) * juce::MathConstants<double>::twoPi / sampleRate);
    }

    for (size_t j = 0; j < (size_t) numAllpasses; ++j)
    {
        allpassesLeft[j].setSize (scaledLength (allpassTunings[j], scale));
        allpassesRight[j].setSize (scaledLength (allpassTunings[j] + stereoSpread, scale));
    }

    int longestComb = 0;
    for (const auto& comb : combsRight)
        longestComb = std::max (longestComb, comb.getBufferLength());
    int allpassPath = 0;
    for (const auto& allpass : allpassesRight)
        allpassPath += allpass.getLength();
    idleAfterSamples = 2 * longestComb + allpassPath;

    updateCombs();
    updateShelves();
    reset();
}

void ReverbCore::setRoomSize (float value)
{
    if (clampUnit (value, roomSize))
        updateCombs();
}

void ReverbCore::setDamping (float value)
{
    if (clampUnit (value, damping))
        updateCombs();
}

void ReverbCore::setWidth (float value)
{
    clampUnit (value, width);
}

void ReverbCore::setShelfGains (float lowDb, float highDb)
{
    if (! (std::isfinite (lowDb) && std::isfinite (highDb)))
        return;

    if (AudioMath::approximatelyEqual (lowDb, lowShelfGainDb) && AudioMath::approximatelyEqual (highDb, highShelfGainDb))
        return;

    lowShelfGainDb = lowDb;
    highShelfGainDb = highDb;
    updateShelves();
}

void ReverbCore::updateCombs()
{
    const auto feedback = roomSize * 0.28f + 0.7f;
    const auto damp = damping * 0.9f;
    for (auto* bank : { &combsLeft, &combsRight })
        for (auto& comb : *bank)
        {
            comb.feedback = feedback;
            comb.damp = damp;
            comb.undamp = 1.0f - damp;
        }
}

void ReverbCore::updateShelves()
{
    using Design = juce::dsp::IIR::ArrayCoefficients<float>;
    const auto lowGain = AudioMath::gainFactorFromDb (juce::jlimit (-shelfGainLimitDb, shelfGainLimitDb, lowShelfGainDb));
    const auto highGain = AudioMath::gainFactorFromDb (juce::jlimit (-shelfGainLimitDb, shelfGainLimitDb, highShelfGainDb));

    const auto low = Design::makeLowShelf (sampleRate, FilterDesign::clampBelowNyquist (lowShelfHz, sampleRate), shelfQ, lowGain);
    const auto high = Design::makeHighShelf (sampleRate, FilterDesign::clampBelowNyquist (highShelfHz, sampleRate), shelfQ, highGain);
    FilterDesign::assign (lowShelfLeft, low);
    FilterDesign::assign (lowShelfRight, low);
    FilterDesign::assign (highShelfLeft, high);
    FilterDesign::assign (highShelfRight, high);
}

void ReverbCore::reset()
{
    for (auto* bank : { &combsLeft, &combsRight })
        for (auto& comb : *bank)
            comb.clear();
    lfoPhases.fill (0.0f);
    clearAllpassesAndShelves();
    // Everything is zero: silence in gives silence out until the next sound.
    idle = true;
    quietSamples = 0;
    pendingIdle = 0;
}

void ReverbCore::clearAllpassesAndShelves()
{
    for (auto* bank : { &allpassesLeft, &allpassesRight })
        for (auto& allpass : *bank)
            allpass.clear();
    for (auto* f : { &lowShelfLeft, &lowShelfRight, &highShelfLeft, &highShelfRight })
        f->reset();
}

void ReverbCore::enterIdle()
{
    // The combs keep their modulation running; everything else starts from zero anyway.
    for (auto* bank : { &combsLeft, &combsRight })
        for (auto& comb : *bank)
            comb.silence();
    clearAllpassesAndShelves();
    idle = true;
}

void ReverbCore::catchUpIdle()
{
    if (pendingIdle > 0)
        skipIdle (std::exchange (pendingIdle, 0));
}

void ReverbCore::skipIdle (int numSamples)
{
    // The same float steps as processing takes, so the LFOs are where they would have been.
    ReverbLfo::skip (lfoPhases.data(), lfoIncrements.data(), numSamples);

    for (auto* bank : { &combsLeft, &combsRight })
        for (auto& comb : *bank)
            comb.skip (numSamples);
    for (auto* bank : { &allpassesLeft, &allpassesRight })
        for (auto& allpass : *bank)
            allpass.skip (numSamples);
}

void ReverbCore::processChunk (float* left, float* right, int n, float& loudestComb) noexcept
{
    jassert (n <= maxChunk);
    float input[maxChunk], sumL[maxChunk], sumR[maxChunk];
    float modulation[maxChunk * numCombs];

    // Read the whole stretch first: a mono buffer is its own right channel.
    for (int s = 0; s < n; ++s)
    {
        input[s] = (right[s] + left[s]) * inputScale;
        sumL[s] = 0.0f;
        sumR[s] = 0.0f;
    }

    // Every pair's read offset for the stretch, all LFOs side by side.
    ReverbLfo::run (lfoPhases.data(), lfoIncrements.data(), modulationDepthSamples, modulation, n);

    static_assert (numCombs == ReverbCombs::numPairs);
    ReverbCombs::State state;
    for (int i = 0; i < numCombs; ++i)
        for (int bank = 0; bank < 2; ++bank)
        {
            auto& comb = (bank == 0 ? combsLeft : combsRight)[(size_t) i];
            const int lane = i + bank * numCombs;
            state.buffers[lane] = comb.buffer.empty() ? nullptr : comb.buffer.data();
            state.lengths[lane] = (int) comb.buffer.size();
            state.delays[lane] = comb.delaySamples;
            state.writePos[lane] = comb.writePos;
            state.filterStore[lane] = comb.filterStore;
            state.feedback[lane] = comb.feedback;
            state.damp[lane] = comb.damp;
            state.undamp[lane] = comb.undamp;
        }

    ReverbCombs::run (state, input, modulation, n, sumL, sumR, loudestComb);

    for (int i = 0; i < numCombs; ++i)
        for (int bank = 0; bank < 2; ++bank)
        {
            auto& comb = (bank == 0 ? combsLeft : combsRight)[(size_t) i];
            comb.writePos = state.writePos[i + bank * numCombs];
            comb.filterStore = state.filterStore[i + bank * numCombs];
        }

    for (size_t j = 0; j < (size_t) numAllpasses; ++j)
    {
        allpassesLeft[j].process (sumL, n);
        allpassesRight[j].process (sumR, n);
    }

    const auto wet1 = width * 0.5f + 0.5f;
    const auto wet2 = (1.0f - width) * 0.5f;
    for (int s = 0; s < n; ++s)
    {
        const auto mixL = sumL[s] * wet1 + sumR[s] * wet2;
        const auto mixR = sumL[s] * wet2 + sumR[s] * wet1;
        sumL[s] = mixL;
        sumR[s] = mixR;
    }

    // Both channels' low then high shelf in one vector (see BiquadCascade).
    BiquadFilter* const shelvesLeft[] = { &lowShelfLeft, &highShelfLeft };
    BiquadFilter* const shelvesRight[] = { &lowShelfRight, &highShelfRight };
    BiquadCascade::processStereo (shelvesLeft, shelvesRight, 2, sumL, sumR, n);

    // A mono buffer (right == left) ends up with the right channel, as it always has.
    std::copy (sumL, sumL + n, left);
    std::copy (sumR, sumR + n, right);
}

void ReverbCore::process (juce::AudioBuffer<float>& buffer, int numSamples)
{
    const int channels = buffer.getNumChannels();
    numSamples = juce::jmin (numSamples, buffer.getNumSamples());
    if (channels == 0 || numSamples <= 0)
        return;

    auto* left = buffer.getWritePointer (0);
    auto* right = channels > 1 ? buffer.getWritePointer (1) : left;

    // A silent send into a reverb whose tail has died away: the output is silence.
    const bool silentInput = AudioMath::holdsOnlyZeros (left, numSamples) && AudioMath::holdsOnlyZeros (right, numSamples);
    if (idle && silentInput)
    {
        pendingIdle += numSamples;
        if (pendingIdle >= maxPendingIdle)
            catchUpIdle();
        return; // the buffer already holds the silence
    }
    catchUpIdle();
    idle = false;

    float loudestComb = 0.0f;
    for (int start = 0; start < numSamples; start += maxChunk)
        processChunk (left + start, right + start, juce::jmin (maxChunk, numSamples - start), loudestComb);

    // Once every comb has read back nothing above the threshold for twice its whole line
    // with nothing coming in, the tail is gone: rest until the next sound.
    if (silentInput && loudestComb < idleThreshold)
    {
        quietSamples += numSamples;
        if (quietSamples >= idleAfterSamples)
            enterIdle();
    }
    else
    {
        quietSamples = 0;
    }
}
