#include "engine/NoiseGate.h"
#include "engine/AudioMath.h"
#include "engine/LevelDecibels.h"

#include <algorithm>
#include <cmath>

void NoiseGate::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    attackCoefficient = AudioMath::onePoleCoefficient (0.001f, (float) sampleRate);
    releaseCoefficient = AudioMath::onePoleCoefficient (0.15f, (float) sampleRate);
    envelopeDb = -100.0f;
    gainDb = 0.0f;
    factorGainDb = 0.0f;
    gainFactor = 1.0f;
}

void NoiseGate::setAmount (float amount)
{
    const float a = juce::jlimit (0.0f, 100.0f, amount) / 100.0f;
    thresholdDb = 40.0f * a - 70.0f;
    ratio = 9.0f * a + 1.0f;
    slope = 1.0f - 1.0f / ratio;
}

void NoiseGate::processSample (float& left, float& right)
{
    processSampleAtLevel (left, right, LevelDecibels::fromLevel (std::max (std::abs (left), std::abs (right))));
}

namespace
{
/** One sample of the gate's envelope and gain computers, on state the caller holds (the
    members, or locals that stay in registers through a stretch); returns the gain factor.
    Both paths run it, so they give the same bits. */
struct GateStep
{
    float threshold, slope, attack, release;

    __attribute__ ((always_inline)) float operator() (float levelDb, float& envelope, float& gain, float& factorDb,
                                                      float& factor) const noexcept
    {
        const float envCoefficient = levelDb > envelope ? attack : release;
        envelope = levelDb + (envelope - levelDb) * envCoefficient;

        // Below the threshold every dB under it costs (1 - 1/ratio) dB; a ratio of 1 costs nothing.
        const float targetDb = envelope < threshold ? slope * (envelope - threshold) : 0.0f;

        const float gainCoefficient = targetDb < gain ? attack : release;
        gain = targetDb + (gain - targetDb) * gainCoefficient;

        if (! (gain == factorDb))
        {
            factor = AudioMath::gainFactorFromDb (gain);
            factorDb = gain;
        }
        return factor;
    }
};
} // namespace

void NoiseGate::processStretch (float* left, float* right, float* levelsDb, int n)
{
    // The state in locals, so it stays in registers through the loop (the sample pointers
    // could otherwise alias it).
    const GateStep step { thresholdDb, slope, attackCoefficient, releaseCoefficient };
    float envelope = envelopeDb, gain = gainDb, factorDb = factorGainDb, factor = gainFactor;
    int firstChanged = n, lastChanged = -1;
    for (int i = 0; i < n; ++i)
    {
        if (! (step (levelsDb[i], envelope, gain, factorDb, factor) == 1.0f))
        {
            left[i] *= factor;
            right[i] *= factor;
            firstChanged = std::min (firstChanged, i);
            lastChanged = i;
        }
    }
    // The pairs the gate scaled need their level again (the loop above never reads a level
    // it changed); the pairs in between that it left alone get the value they have already.
    if (lastChanged >= firstChanged)
        LevelDecibels::fromPairPeaks (left + firstChanged, right + firstChanged, levelsDb + firstChanged,
                                      lastChanged - firstChanged + 1);
    envelopeDb = envelope;
    gainDb = gain;
    factorGainDb = factorDb;
    gainFactor = factor;
}

bool NoiseGate::processSampleAtLevel (float& left, float& right, float levelDb)
{
    const GateStep step { thresholdDb, slope, attackCoefficient, releaseCoefficient };
    const float factor = step (levelDb, envelopeDb, gainDb, factorGainDb, gainFactor);
    left *= factor;
    right *= factor;
    return factor == 1.0f;
}
