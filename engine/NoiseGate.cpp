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

void NoiseGate::processStretch (float* left, float* right, float* levelsDb, int n)
{
    // The state in locals, so it stays in registers through the loop (the sample pointers
    // could otherwise alias it); the expressions are those of processSampleAtLevel.
    const float threshold = thresholdDb, gainSlope = slope, attack = attackCoefficient, release = releaseCoefficient;
    float envelope = envelopeDb, gain = gainDb, factorDb = factorGainDb, factor = gainFactor;
    int firstChanged = n, lastChanged = -1;
    for (int i = 0; i < n; ++i)
    {
        const float levelDb = levelsDb[i];
        const float envCoefficient = levelDb > envelope ? attack : release;
        envelope = levelDb + (envelope - levelDb) * envCoefficient;

        const float targetDb = envelope < threshold ? gainSlope * (envelope - threshold) : 0.0f;
        const float gainCoefficient = targetDb < gain ? attack : release;
        gain = targetDb + (gain - targetDb) * gainCoefficient;

        if (! (gain == factorDb))
        {
            factor = AudioMath::gainFactorFromDb (gain);
            factorDb = gain;
        }
        if (! (factor == 1.0f))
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
    const float envCoefficient = levelDb > envelopeDb ? attackCoefficient : releaseCoefficient;
    envelopeDb = levelDb + (envelopeDb - levelDb) * envCoefficient;

    // Below the threshold every dB under it costs (1 - 1/ratio) dB; a ratio of 1 costs nothing.
    const float targetDb = envelopeDb < thresholdDb ? slope * (envelopeDb - thresholdDb) : 0.0f;

    const float gainCoefficient = targetDb < gainDb ? attackCoefficient : releaseCoefficient;
    gainDb = targetDb + (gainDb - targetDb) * gainCoefficient;

    if (! (gainDb == factorGainDb))
    {
        gainFactor = AudioMath::gainFactorFromDb (gainDb);
        factorGainDb = gainDb;
    }
    left *= gainFactor;
    right *= gainFactor;
    return gainFactor == 1.0f;
}
