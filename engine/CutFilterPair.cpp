#include "engine/CutFilterPair.h"
#include "engine/AudioMath.h"
#include "engine/BiquadCascade.h"
#include "engine/FilterDesign.h"

#include <cmath>

CutFilterPair::CutFilterPair()
{
    updateLowCut();
    updateHighCut();
    reset();
}

void CutFilterPair::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 && std::isfinite (newSampleRate) ? newSampleRate : 44100.0;
    updateLowCut();
    updateHighCut();
    reset();
}

float CutFilterPair::normalisedCutToHz (float x)
{
    return 20.0f * std::pow (1000.0f, juce::jlimit (0.0f, 1.0f, x));
}

float CutFilterPair::hzToNormalisedCut (float hz)
{
    if (! (hz > 20.0f))
        return 0.0f;
    return juce::jlimit (0.0f, 1.0f, std::log (hz / 20.0f) / std::log (1000.0f));
}

void CutFilterPair::setLowCut (float normalised)
{
    if (! std::isfinite (normalised) || normalised == lowCutSetting)
        return;
    lowCutSetting = normalised;

    const auto hz = normalisedCutToHz (normalised);
    if (AudioMath::approximatelyEqual (hz, lowCutHz))
        return;

    lowCutHz = hz;
    updateLowCut();
}

void CutFilterPair::setHighCut (float normalised)
{
    if (! std::isfinite (normalised) || normalised == highCutSetting)
        return;
    highCutSetting = normalised;

    const auto hz = normalisedCutToHz (normalised);
    if (AudioMath::approximatelyEqual (hz, highCutHz))
        return;

    highCutHz = hz;
    updateHighCut();
}

void CutFilterPair::updateLowCut()
{
    const auto c = juce::dsp::IIR::ArrayCoefficients<float>::makeHighPass (sampleRate, FilterDesign::clampBelowNyquist (lowCutHz, sampleRate));
    FilterDesign::assign (highPassLeft, c);
    FilterDesign::assign (highPassRight, c);
}

void CutFilterPair::updateHighCut()
{
    const auto c = juce::dsp::IIR::ArrayCoefficients<float>::makeLowPass (sampleRate, FilterDesign::clampBelowNyquist (highCutHz, sampleRate));
    FilterDesign::assign (lowPassLeft, c);
    FilterDesign::assign (lowPassRight, c);
}

void CutFilterPair::process (juce::AudioBuffer<float>& buffer, int numSamples)
{
    numSamples = juce::jmin (numSamples, buffer.getNumSamples());
    if (buffer.getNumChannels() == 0 || numSamples <= 0)
        return;

    auto* left = buffer.getWritePointer (0);
    if (isAtRest() && AudioMath::isExactSilence (left, numSamples)
        && (buffer.getNumChannels() < 2 || AudioMath::isExactSilence (buffer.getReadPointer (1), numSamples)))
        return; // silence through resting filters is that same silence, and they stay at rest

    // Local copies keep the filter states in registers through the loop (the buffer could
    // otherwise alias them); both channels run in one loop so their chains overlap.
    auto hpL = highPassLeft, lpL = lowPassLeft;
    if (buffer.getNumChannels() > 1)
    {
        auto* right = buffer.getWritePointer (1);
        if (right != left)
        {
            // All four filters in one vector, the low-pass one sample behind the high-pass.
            BiquadFilter* const chainLeft[] = { &highPassLeft, &lowPassLeft };
            BiquadFilter* const chainRight[] = { &highPassRight, &lowPassRight };
            BiquadCascade::processStereo (chainLeft, chainRight, 2, left, right, numSamples);
            return;
        }
        auto hpR = highPassRight, lpR = lowPassRight;
        for (int i = 0; i < numSamples; ++i)
        {
            left[i] = lpL.processSample (hpL.processSample (left[i]));
            right[i] = lpR.processSample (hpR.processSample (right[i]));
        }
        highPassRight = hpR;
        lowPassRight = lpR;
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
            left[i] = lpL.processSample (hpL.processSample (left[i]));
    }
    highPassLeft = hpL;
    lowPassLeft = lpL;
}

bool CutFilterPair::isAtRest() const noexcept
{
    // A Butterworth section's b2 and a2 are positive: from a state of +0.0, input +0.0 gives
    // output +0.0 and leaves the state +0.0, so a block of it may be skipped bit for bit.
    for (const auto* f : { &highPassLeft, &highPassRight, &lowPassLeft, &lowPassRight })
        if (! f->isAtRest())
            return false;
    return true;
}

void CutFilterPair::reset()
{
    for (auto* f : { &highPassLeft, &highPassRight, &lowPassLeft, &lowPassRight })
        f->reset();
}
