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
        if (numChannels > 1)
            Filter::processPair (listenFilterLeft, buffer.getWritePointer (0), listenFilterRight, buffer.getWritePointer (1), numSamples);
        else if (numChannels > 0)
            listenFilterLeft.process (buffer.getWritePointer (0), numSamples);
        return;
    }

    // Detect over the whole block first, so the cut acts in the block where a sibilant starts.
    const float channelScale = 1.0f / (float) juce::jmax (numChannels, 1);
    auto* const* channels = buffer.getArrayOfReadPointers();
    float peak = 0.0f;
    if (numChannels == 2)
    {
        const float* left = channels[0];
        const float* right = channels[1];
        peak = detectorFilter.processPeak (numSamples, [=] (int i) {
            float mono = 0.0f;
            mono += left[i];
            mono += right[i];
            return mono * channelScale;
        });
    }
    else
    {
        peak = detectorFilter.processPeak (numSamples, [=] (int i) {
            float mono = 0.0f;
            for (int ch = 0; ch < numChannels; ++ch)
                mono += channels[ch][i];
            return mono * channelScale;
        });
    }

    const float levelDb = AudioMath::levelToDb (peak);
    const float thresholdDb = -12.0f - amount * 18.0f / 100.0f;
    const float maxCutDb = amount * 14.0f / 100.0f;
    const float target = levelDb > thresholdDb ? std::min ((levelDb - thresholdDb) * 0.6f, maxCutDb) : 0.0f;
    reductionDb += (target - reductionDb) * 0.3f;
    if (reductionDb < 1.0e-6f)
        reductionDb = 0.0f;
    updateCut();

    // No cut (the usual case) with filters at rest leaves a block of ordinary samples as it
    // is: the filters need not run.
    if (numChannels > 1)
    {
        auto* left = buffer.getWritePointer (0);
        auto* right = buffer.getWritePointer (1);
        if (! (cutFilterLeft.isRestingPassThrough() && cutFilterRight.isRestingPassThrough()
               && Filter::isPassedThroughUnchanged (left, numSamples) && Filter::isPassedThroughUnchanged (right, numSamples)))
            Filter::processPair (cutFilterLeft, left, cutFilterRight, right, numSamples);
    }
    else if (numChannels > 0)
    {
        auto* left = buffer.getWritePointer (0);
        if (! (cutFilterLeft.isRestingPassThrough() && Filter::isPassedThroughUnchanged (left, numSamples)))
            cutFilterLeft.process (left, numSamples);
    }
}
