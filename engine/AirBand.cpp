#include "engine/AirBand.h"
#include "engine/AudioMath.h"

#include <cmath>

AirBand::Voicing AirBand::getVoicing (bool vintageOn)
{
    return vintageOn ? Voicing { 8000.0f, -40.0f, 14.0f, 13.0f, 1.0f, 60.0f }
                     : Voicing { 12000.0f, -35.0f, 8.0f, 10.0f, 2.0f, 80.0f };
}

AirBand::AirBand()
{
    updateVoicing();
}

void AirBand::prepare (double newSampleRate)
{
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
    amount = std::isfinite (newAmount) ? juce::jlimit (0.0f, 100.0f, newAmount) / 50.0f : 0.0f;
}

void AirBand::setVintage (bool on)
{
    if (on == vintage)
        return;

    vintage = on;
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
    if (amount <= 0.0f || buffer.getNumChannels() == 0)
        return;

    const int numSamples = buffer.getNumSamples();
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr;
    const auto slope = 1.0f - 1.0f / voicing.ratio;
    // Local copies keep the filter states in registers (the buffer could alias members).
    auto highPassL = highPassLeft, highPassR = highPassRight;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto hL = highPassL.processSample (left[i]);
        const auto hR = right != nullptr ? highPassR.processSample (right[i]) : hL;

        const auto levelDb = AudioMath::levelToDb (juce::jmax (std::abs (hL), std::abs (hR)));
        const auto envelopeCoefficient = levelDb > envelopeDb ? attackCoefficient : releaseCoefficient;
        envelopeDb = levelDb + (envelopeDb - levelDb) * envelopeCoefficient;

        const auto target = envelopeDb > voicing.thresholdDb ? slope * (envelopeDb - voicing.thresholdDb) : 0.0f;
        const auto reductionCoefficient = target > reductionDb ? attackCoefficient : releaseCoefficient;
        reductionDb = target + (reductionDb - target) * reductionCoefficient;

        const auto g = AudioMath::gainFactorFromDb (voicing.boostDb - reductionDb) * amount;
        left[i] += g * hL;
        if (right != nullptr)
            right[i] += g * hR;
    }
    highPassLeft = highPassL;
    highPassRight = highPassR;
}
