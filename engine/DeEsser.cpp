#include "engine/DeEsser.h"
#include "engine/AudioMath.h"
#include "engine/FilterDesign.h"

#include <cmath>

DeEsser::DeEsser()
{
    // Every filter starts as a pass-through until prepare designs it.
    for (auto* f : { &detectorFilter, &cutFilterLeft, &cutFilterRight, &listenFilterLeft, &listenFilterRight })
        FilterDesign::assign (*f, std::array<float, 6> { 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f });
}

void DeEsser::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    updateDetectorAndListen();
    reductionDb = 0.0f;
    updateCut();
    for (auto* f : { &detectorFilter, &cutFilterLeft, &cutFilterRight, &listenFilterLeft, &listenFilterRight })
        f->reset();
}

void DeEsser::setAmount (float newAmount)
{
    amount = juce::jlimit (0.0f, 100.0f, newAmount);
}

void DeEsser::setFrequency (float hz)
{
    const float clamped = juce::jlimit (minimumFrequencyHz, maximumFrequencyHz, hz);
    if (AudioMath::approximatelyEqual (clamped, frequencyHz))
        return;

    frequencyHz = clamped;
    updateDetectorAndListen();
}

float DeEsser::designFrequency() const
{
    // At low host rates the top of the range can reach Nyquist, where the designs break down.
    return FilterDesign::clampBelowNyquist (frequencyHz, sampleRate);
}

void DeEsser::updateDetectorAndListen()
{
    const float f = designFrequency();
    FilterDesign::assign (detectorFilter, Coefficients::makeBandPass (sampleRate, f, 2.0f));
    const auto listenBand = Coefficients::makeBandPass (sampleRate, f, 4.0f);
    FilterDesign::assign (listenFilterLeft, listenBand);
    FilterDesign::assign (listenFilterRight, listenBand);
}

void DeEsser::updateCut()
{
    // No cut is an exact pass-through rather than a peak filter of unit gain, whose
    // rounded coefficients would colour the voice by a hair.
    const auto cut = reductionDb > 0.0f
                         ? Coefficients::makePeakFilter (sampleRate, designFrequency(), 2.0f,
                                                         AudioMath::gainFactorFromDb (-reductionDb))
                         : std::array<float, 6> { 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f };
    FilterDesign::assign (cutFilterLeft, cut);
    FilterDesign::assign (cutFilterRight, cut);
}

void DeEsser::process (juce::AudioBuffer<float>& buffer, int numSamples)
{
    const int numChannels = buffer.getNumChannels();
    numSamples = juce::jmin (numSamples, buffer.getNumSamples());

    if (listen)
    {
        if (numChannels > 0)
        {
            auto* left = buffer.getWritePointer (0);
            for (int i = 0; i < numSamples; ++i)
                left[i] = listenFilterLeft.processSample (left[i]);
        }
        if (numChannels > 1)
        {
            auto* right = buffer.getWritePointer (1);
            for (int i = 0; i < numSamples; ++i)
                right[i] = listenFilterRight.processSample (right[i]);
        }
        return;
    }

    // Detect over the whole block first, so the cut acts in the block where a sibilant starts.
    float peak = 0.0f;
    const float channelScale = 1.0f / (float) juce::jmax (numChannels, 1);
    auto* const* channels = buffer.getArrayOfReadPointers();
    for (int i = 0; i < numSamples; ++i)
    {
        float mono = 0.0f;
        for (int ch = 0; ch < numChannels; ++ch)
            mono += channels[ch][i];
        peak = std::max (peak, std::abs (detectorFilter.processSample (mono * channelScale)));
    }

    const float levelDb = AudioMath::levelToDb (peak);
    const float thresholdDb = -12.0f - amount * 18.0f / 100.0f;
    const float maxCutDb = amount * 14.0f / 100.0f;
    const float target = levelDb > thresholdDb ? std::min ((levelDb - thresholdDb) * 0.6f, maxCutDb) : 0.0f;
    reductionDb += (target - reductionDb) * 0.3f;
    if (reductionDb < 1.0e-6f)
        reductionDb = 0.0f;
    updateCut();

    if (numChannels > 0)
    {
        auto* left = buffer.getWritePointer (0);
        for (int i = 0; i < numSamples; ++i)
            left[i] = cutFilterLeft.processSample (left[i]);
    }
    if (numChannels > 1)
    {
        auto* right = buffer.getWritePointer (1);
        for (int i = 0; i < numSamples; ++i)
            right[i] = cutFilterRight.processSample (right[i]);
    }
}
