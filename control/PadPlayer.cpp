/*
 * Swaps the audio of a pad's voices under its lock, and keeps the pad's gain both in decibels and
 * as a factor.
 */
#include "control/PadPlayer.h"

#include <cmath>

void PadPlayer::assignAudio (PadSamples::Ptr audio)
{
    std::array<PadSamples::Ptr, voicesPerPad> previous;
    {
        const juce::ScopedLock sl (lock);
        const float gain = gainFactor.load();
        for (size_t i = 0; i < voices.size(); ++i)
            previous[i] = voices[i].setAudio (audio, gain);
        triggerCounter = 0;
        pendingTriggers.store (0);
    }
    // previous releases the old audio here, outside the locks.
}

void PadPlayer::applyGain (float newGainDb)
{
    const auto clamped = std::isfinite (newGainDb) ? juce::jlimit (minGainDb, maxGainDb, newGainDb) : 0.0f;
    gainDb.store (clamped);
    // An amplitude factor: 0 dB gives 1, 6 dB gives 10^0.3, about 2.
    gainFactor.store (std::pow (10.0f, clamped / 20.0f));
}
