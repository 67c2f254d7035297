/*
 * Adds a high-passed copy of the signal back onto it, with a gain that falls as that band gets
 * louder. The setters store the amount and the voicing, and updateVoicing derives the filters and
 * time coefficients from voicing and rate. process carries the filter, envelope and reduction
 * state from block to block. Both channels share one envelope and one reduction, so they get the
 * same gain.
 */
#include "engine/AirBand.h"
#include "engine/AudioMath.h"
#include "engine/DecibelGain.h"
#include "engine/LevelDecibels.h"

#include <cmath>

AirBand::Voicing AirBand::getVoicing (bool vintageOn)
{
    return vintageOn ? Voicing { 8000.0f, -40.0f, 14.0f, 13.0f, 1.0f, 60.0f }
                     : Voicing { 12000.0f, -35.0f, 8.0f, 10.0f, 2.0f, 80.0f };
}

AirBand::AirBand()
{
    // Gives the filters and coefficients usable values at the default rate, before prepare is
    // called.
    updateVoicing();
}

void AirBand::prepare (double newSampleRate)
{
    // A zero, negative or NaN rate leaves the previous one in force.
    if (newSampleRate > 0.0)
        sampleRate = newSampleRate;

    updateVoicing();
    envelopeDb = -100.0f;
    reductionDb = 0.0f;
    highPassLeft.reset();
    highPassRight.reset();
}

void AirBand::setAmount (float newAmount)
{
    // 50 on the knob stores 1 and 100 stores 2; NaN and infinities store 0, which makes process
    // return early.
    amount = std::isfinite (newAmount) ? juce::jlimit (0.0f, 100.0f, newAmount) / 50.0f : 0.0f;
}

void AirBand::setVintage (bool on)
{
    if (on == vintage)
        return;

    vintage = on;
    // Must come before updateVoicing, which reads the voicing member.
    voicing = getVoicing (on);
    updateVoicing();
}

void AirBand::updateVoicing()
{
    const auto highPass = FilterDesign::highPass (sampleRate, voicing.frequencyHz, 0.707f);
    FilterDesign::assign (highPassLeft, highPass);
    FilterDesign::assign (highPassRight, highPass);
    attackCoefficient = AudioMath::onePoleCoefficient (voicing.attackMs * 0.001f, (float) sampleRate);
    releaseCoefficient = AudioMath::onePoleCoefficient (voicing.releaseMs * 0.001f, (float) sampleRate);
}

void AirBand::process (juce::AudioBuffer<float>& buffer)
{
    // Returning here leaves the filters and followers as they were; they do not advance while the
    // amount is 0.
    if (amount <= 0.0f || buffer.getNumChannels() == 0)
        return;

    const int numSamples = buffer.getNumSamples();
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr;
    // Decibels of reduction per decibel over the threshold. Modern, ratio 8: 0.875, so an envelope
    // at -27 dB is 8 over, the target is 7 and the gain settles at 10 - 7 = 3 dB.
    const auto slope = 1.0f - 1.0f / voicing.ratio;
    const auto threshold = voicing.thresholdDb, boost = voicing.boostDb;
    const auto attack = attackCoefficient, release = releaseCoefficient;
    auto envelope = envelopeDb, reduction = reductionDb;

    // In stretches: the high-passed band of both channels, then the band's levels in dB
    // together (in vector registers), then the two followers alone with their state in
    // registers, then the stretch's gain factors together, then the sums.
    constexpr int stretch = 64;
    // values is reused in place: first levels in dB, then gains in dB, then linear factors.
    alignas (16) float bandLeft[stretch], bandRight[stretch], values[stretch];
    for (int start = 0; start < numSamples; start += stretch)
    {
        const int count = juce::jmin (stretch, numSamples - start);
        std::copy (left + start, left + start + count, bandLeft);
        if (right != nullptr)
        {
            std::copy (right + start, right + start + count, bandRight);
            BiquadFilter::processPair (highPassLeft, bandLeft, highPassRight, bandRight, count);
        }
        else
        {
            highPassLeft.process (bandLeft, count);
        }
        const float* bandR = right != nullptr ? bandRight : bandLeft;

        LevelDecibels::fromPairPeaks (bandLeft, bandR, values, count);
        for (int i = 0; i < count; ++i)
        {
            const auto levelDb = values[i];
            // The coefficient is the share of the old distance that remains, so a larger one moves
            // more slowly. Rising levels use attack, falling ones release.
            envelope = levelDb + (envelope - levelDb) * (levelDb > envelope ? attack : release);
            const auto target = envelope > threshold ? slope * (envelope - threshold) : 0.0f;
            reduction = target + (reduction - target) * (target > reduction ? attack : release);
            // Goes below 0 dB once the reduction exceeds the boost; the band is then added more
            // quietly, not subtracted.
            values[i] = boost - reduction;
        }
        DecibelGain::fromDbs (values, values, count);

        for (int i = 0; i < count; ++i)
            left[start + i] += values[i] * amount * bandLeft[i];
        if (right != nullptr)
            for (int i = 0; i < count; ++i)
                right[start + i] += values[i] * amount * bandRight[i];
    }
    envelopeDb = envelope;
    reductionDb = reduction;
}
