#include "engine/OutputLimiter.h"
#include "engine/AudioMath.h"

void OutputLimiter::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    const auto r = (float) sampleRate;
    attackCoefficient = AudioMath::onePoleCoefficient (0.0003f, r);
    releaseCoefficient = AudioMath::onePoleCoefficient (0.1f, r);
    reset();
}

void OutputLimiter::reset()
{
    envelopeDb = -100.0f;
    gainReductionDb = 0.0f;
}

void OutputLimiter::processSample (float& left, float& right)
{
    // A non-finite sample from upstream must not poison the envelope for good.
    if (! std::isfinite (left))  left = 0.0f;
    if (! std::isfinite (right)) right = 0.0f;

    const auto levelDb = AudioMath::levelToDb (std::max (std::abs (left), std::abs (right)));

    const auto envCoeff = levelDb > envelopeDb ? attackCoefficient : releaseCoefficient;
    envelopeDb = levelDb + (envelopeDb - levelDb) * envCoeff;

    const auto targetDb = std::min (ceilingDb - envelopeDb, 0.0f);
    const auto grCoeff = gainReductionDb > targetDb ? attackCoefficient : releaseCoefficient;
    gainReductionDb = targetDb + (gainReductionDb - targetDb) * grCoeff;

    const auto g = AudioMath::gainFactorFromDb (gainReductionDb);
    left = juce::jlimit (-clipLevel, clipLevel, left * g);
    right = juce::jlimit (-clipLevel, clipLevel, right * g);
}

void OutputLimiter::process (juce::AudioBuffer<float>& buffer, int numSamples)
{
    numSamples = juce::jmin (numSamples, buffer.getNumSamples());
    if (buffer.getNumChannels() >= 2)
    {
        auto* l = buffer.getWritePointer (0);
        auto* r = buffer.getWritePointer (1);
        for (int i = 0; i < numSamples; ++i)
            processSample (l[i], r[i]);
    }
    else if (buffer.getNumChannels() == 1)
    {
        auto* l = buffer.getWritePointer (0);
        for (int i = 0; i < numSamples; ++i)
        {
            auto scratch = l[i];
            processSample (l[i], scratch);
        }
    }
}
