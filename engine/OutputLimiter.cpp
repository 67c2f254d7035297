#include "engine/OutputLimiter.h"
#include "engine/AudioMath.h"
#include "engine/DecibelGain.h"
#include "engine/LevelDecibels.h"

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
    factorReductionDb = 0.0f;
    gainFactor = 1.0f;
}

float OutputLimiter::gainFor (float levelDb) noexcept
{
    const auto envCoeff = levelDb > envelopeDb ? attackCoefficient : releaseCoefficient;
    envelopeDb = levelDb + (envelopeDb - levelDb) * envCoeff;

    const auto targetDb = std::min (ceilingDb - envelopeDb, 0.0f);
    const auto grCoeff = gainReductionDb > targetDb ? attackCoefficient : releaseCoefficient;
    gainReductionDb = targetDb + (gainReductionDb - targetDb) * grCoeff;

    // Below the ceiling the reduction rests at 0 dB for long stretches: the factor is kept
    // until the reduction moves.
    if (! (gainReductionDb == factorReductionDb))
    {
        gainFactor = DecibelGain::fromDb (gainReductionDb);
        factorReductionDb = gainReductionDb;
    }
    return gainFactor;
}

void OutputLimiter::processSample (float& left, float& right)
{
    // A non-finite sample from upstream must not poison the envelope for good.
    if (! std::isfinite (left))  left = 0.0f;
    if (! std::isfinite (right)) right = 0.0f;

    const auto g = gainFor (LevelDecibels::fromLevel (std::max (std::abs (left), std::abs (right))));
    left = juce::jlimit (-clipLevel, clipLevel, left * g);
    right = juce::jlimit (-clipLevel, clipLevel, right * g);
}

void OutputLimiter::process (juce::AudioBuffer<float>& buffer, int numSamples)
{
    numSamples = juce::jmin (numSamples, buffer.getNumSamples());
    if (buffer.getNumChannels() < 1 || numSamples <= 0)
        return;

    // A mono buffer is limited on its own level: the channel stands in for both sides.
    auto* l = buffer.getWritePointer (0);
    auto* r = buffer.getNumChannels() >= 2 ? buffer.getWritePointer (1) : l;

    // In stretches: the levels of a stretch are converted to dB together (in vector
    // registers), then the envelope runs through them, then the gains are applied.
    constexpr int stretch = 64;
    float levelsDb[stretch], gains[stretch];
    for (int start = 0; start < numSamples; start += stretch)
    {
        const int count = juce::jmin (stretch, numSamples - start);
        float* left = l + start;
        float* right = r + start;

        // A non-finite sample from upstream must not poison the envelope for good.
        for (int i = 0; i < count; ++i)
        {
            left[i] = std::isfinite (left[i]) ? left[i] : 0.0f;
            right[i] = std::isfinite (right[i]) ? right[i] : 0.0f;
        }

        LevelDecibels::fromPairPeaks (left, right, levelsDb, count);
        // The followers alone with their state in registers, then the gain factors of the
        // stretch together (the function gainFor uses, so the same bits).
        float envelope = envelopeDb, reduction = gainReductionDb;
        const float attack = attackCoefficient, release = releaseCoefficient;
        bool resting = true;
        for (int i = 0; i < count; ++i)
        {
            const float levelDb = levelsDb[i];
            envelope = levelDb + (envelope - levelDb) * (levelDb > envelope ? attack : release);
            const auto targetDb = std::min (ceilingDb - envelope, 0.0f);
            reduction = targetDb + (reduction - targetDb) * (reduction > targetDb ? attack : release);
            gains[i] = reduction;
            resting &= reduction == factorReductionDb;
        }
        envelopeDb = envelope;
        gainReductionDb = reduction;
        // Below the ceiling the reduction rests at 0 dB for long stretches: the held factor stays.
        if (resting)
        {
            std::fill (gains, gains + count, gainFactor);
        }
        else
        {
            DecibelGain::fromDbs (gains, gains, count);
            factorReductionDb = reduction;
            gainFactor = gains[count - 1];
        }

        for (int i = 0; i < count; ++i)
            left[i] = juce::jlimit (-clipLevel, clipLevel, left[i] * gains[i]);
        if (right != left)
            for (int i = 0; i < count; ++i)
                right[i] = juce::jlimit (-clipLevel, clipLevel, right[i] * gains[i]);
    }
}
