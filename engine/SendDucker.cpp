#include "engine/SendDucker.h"
#include "engine/AudioMath.h"
#include "engine/LevelDecibels.h"

#include <cmath>
#include <emmintrin.h>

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
    alignas (16) float levels[stretch];
    float envelope = envelopeDb;
    const float span = rangeTopDb - rangeBottomDb;
    const auto lowest = _mm_set1_ps (0.0f), highest = _mm_set1_ps (1.0f);
    const auto bottom = _mm_set1_ps (rangeBottomDb), spanV = _mm_set1_ps (span);
    const auto amountV = _mm_set1_ps (amount);
    auto minGains = _mm_set1_ps (1.0f);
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
            const auto v = _mm_div_ps (_mm_sub_ps (_mm_load_ps (levels + i), bottom), spanV);
            const auto belowZero = _mm_cmplt_ps (v, lowest);
            const auto aboveOne = _mm_cmplt_ps (highest, v);
            auto depth = _mm_or_ps (_mm_and_ps (aboveOne, highest), _mm_andnot_ps (aboveOne, v));
            depth = _mm_andnot_ps (belowZero, depth); // 0 where below
            const auto gain = _mm_sub_ps (highest, _mm_mul_ps (depth, amountV));
            // std::min (m, g) keeps m unless g < m; minps (g, m) is g < m ? g : m.
            minGains = _mm_min_ps (gain, minGains);
            if (out0 != nullptr) _mm_storeu_ps (out0 + start + i, _mm_mul_ps (_mm_loadu_ps (out0 + start + i), gain));
            if (out1 != nullptr) _mm_storeu_ps (out1 + start + i, _mm_mul_ps (_mm_loadu_ps (out1 + start + i), gain));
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

    alignas (16) float lanes[4];
    _mm_store_ps (lanes, minGains);
    for (auto g : lanes)
        minGain = std::min (minGain, g);

    gainReductionDb.store (minGain > 0.0f ? std::max (20.0f * std::log10 (minGain), reportFloorDb) : reportFloorDb);
}
