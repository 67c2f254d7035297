#include "engine/SendDucker.h"
#include "engine/AudioMath.h"

#include <cmath>

static_assert (std::atomic<float>::is_always_lock_free, "meters read the gain reduction without a lock");

void SendDucker::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 && std::isfinite (newSampleRate) ? newSampleRate : 44100.0;
    updateCoefficients();
    envelopeDb = -100.0f;
}

void SendDucker::updateCoefficients()
{
    const auto rate = (float) sampleRate;
    attackCoefficient = AudioMath::onePoleCoefficient (0.01f, rate);
    releaseCoefficient = AudioMath::onePoleCoefficient (0.3f, rate);
}

void SendDucker::setAmount (float percent)
{
    amount = std::isfinite (percent) ? juce::jlimit (0.0f, 100.0f, percent) / 100.0f : 0.0f;
}

void SendDucker::reset()
{
    envelopeDb = -100.0f;
}

void SendDucker::process (const juce::AudioBuffer<float>& key, juce::AudioBuffer<float>& target, int numSamples)
{
    if (amount <= 0.0f)
    {
        gainReductionDb.store (0.0f);
        return;
    }

    numSamples = juce::jmin (numSamples, target.getNumSamples());
    const int keyChannels = key.hasBeenCleared() ? 0 : key.getNumChannels();
    const auto* key0 = keyChannels > 0 ? key.getReadPointer (0) : nullptr;
    const auto* key1 = keyChannels > 1 ? key.getReadPointer (1) : nullptr;
    const int keyLength = key.getNumSamples();
    auto* out0 = target.getNumChannels() > 0 ? target.getWritePointer (0) : nullptr;
    auto* out1 = target.getNumChannels() > 1 ? target.getWritePointer (1) : nullptr;

    float minGain = 1.0f;
    for (int s = 0; s < numSamples; ++s)
    {
        float k = 0.0f;
        if (s < keyLength)
        {
            if (key0 != nullptr) k = std::abs (key0[s]);
            if (key1 != nullptr) k = std::max (k, std::abs (key1[s]));
        }

        const auto levelDb = AudioMath::levelToDb (k);
        const auto c = levelDb > envelopeDb ? attackCoefficient : releaseCoefficient;
        envelopeDb = levelDb + (envelopeDb - levelDb) * c;

        const auto depth = juce::jlimit (0.0f, 1.0f, (envelopeDb - rangeBottomDb) / (rangeTopDb - rangeBottomDb));
        const auto gain = 1.0f - depth * amount;
        minGain = std::min (minGain, gain);

        if (out0 != nullptr) out0[s] *= gain;
        if (out1 != nullptr) out1[s] *= gain;
    }

    gainReductionDb.store (minGain > 0.0f ? std::max (20.0f * std::log10 (minGain), reportFloorDb) : reportFloorDb);
}
