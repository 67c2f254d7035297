#include "engine/SendDucker.h"
#include "engine/AudioMath.h"
#include "engine/LevelDecibels.h"

#include "engine/SimdDispatch.h"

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

    // Three passes over stretches of the block: the key's levels (together, in vector
    // registers), the follower's recursion alone with its state in a register, then the
    // gains, four samples at a time. Each sample takes the same float steps as a single
    // loop would.
    constexpr int stretch = 64;
    typedef Simd::Floats<4> Floats4;
    alignas (16) float levels[stretch];
    float envelope = envelopeDb;
    const float span = rangeTopDb - rangeBottomDb;
    const auto lowest = Simd::splat<Floats4> (0.0f), highest = Simd::splat<Floats4> (1.0f);
    auto minGains = highest;
    float minGain = 1.0f;

    for (int start = 0; start < numSamples; start += stretch)
    {
        const int count = juce::jmin (stretch, numSamples - start);
        if (key0 != nullptr && start + count <= keyLength)
        {
            // One key channel stands for both sides: max (|x|, |x|) is |x|.
            LevelDecibels::fromPairPeaks (key0 + start, key1 != nullptr ? key1 + start : key0 + start, levels, count);
        }
        else
        {
            // No key, or a key shorter than the block: silence where it has no samples.
            for (int i = 0; i < count; ++i)
            {
                const int s = start + i;
                float k = 0.0f;
                if (s < keyLength)
                {
                    if (key0 != nullptr) k = std::abs (key0[s]);
                    if (key1 != nullptr) k = std::max (k, std::abs (key1[s]));
                }
                levels[i] = k;
            }
            LevelDecibels::fromPairPeaks (levels, levels, levels, count);
        }

        for (int i = 0; i < count; ++i)
        {
            const auto levelDb = levels[i];
            const auto c = levelDb > envelope ? attackCoefficient : releaseCoefficient;
            envelope = levelDb + (envelope - levelDb) * c;
            levels[i] = envelope;
        }

        int i = 0;
        for (; i + 4 <= count; i += 4)
        {
            // jlimit (0, 1, v): v < 0 ? 0 : (1 < v ? 1 : v), NaN passing through as it does there.
            const Floats4 v = (Simd::load<Floats4> (levels + i) - rangeBottomDb) / span;
            Floats4 depth = highest < v ? highest : v;
            depth = v < 0.0f ? lowest : depth;
            const Floats4 gain = 1.0f - depth * amount;
            // std::min (m, g) keeps m unless g < m.
            minGains = gain < minGains ? gain : minGains;
            if (out0 != nullptr) Simd::store (out0 + start + i, Simd::load<Floats4> (out0 + start + i) * gain);
            if (out1 != nullptr) Simd::store (out1 + start + i, Simd::load<Floats4> (out1 + start + i) * gain);
        }
        for (; i < count; ++i)
        {
            const int s = start + i;
            const auto depth = juce::jlimit (0.0f, 1.0f, (levels[i] - rangeBottomDb) / span);
            const auto gain = 1.0f - depth * amount;
            minGain = std::min (minGain, gain);
            if (out0 != nullptr) out0[s] *= gain;
            if (out1 != nullptr) out1[s] *= gain;
        }
    }
    envelopeDb = envelope;

    for (int lane = 0; lane < 4; ++lane)
        minGain = std::min (minGain, (float) minGains[lane]);

    gainReductionDb.store (minGain > 0.0f ? std::max (20.0f * std::log10 (minGain), reportFloorDb) : reportFloorDb);
}
