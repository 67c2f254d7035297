#pragma once

#include "engine/FilterDesign.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

/** A dynamic air boost: adds a high-passed copy of the signal, raised by a fixed boost
    and compressed by its own level follower, dosed by the air amount. Two voicings
    (modern and vintage) differ in corner, threshold, ratio, boost and timing. */
class AirBand
{
public:
    struct Voicing
    {
        float frequencyHz, thresholdDb, ratio, boostDb, attackMs, releaseMs;
    };

    static Voicing getVoicing (bool vintage);

    AirBand();

    /** Stores the rate, recomputes the filter and time constants and clears all state. */
    void prepare (double sampleRate);

    /** Amount from the 0..100 knob (stored as 0..2). */
    void setAmount (float amount);

    /** Switches the voicing without clearing the filter or the followers. */
    void setVintage (bool on);

    /** Adds the band to channels 0 and 1 in place; does nothing at amount 0. */
    void process (juce::AudioBuffer<float>& buffer);

    float getAmount() const { return amount; }
    bool isVintage() const { return vintage; }
    float getReductionDb() const { return reductionDb; }

private:
    void updateVoicing();

    double sampleRate = 44100.0;
    float amount = 0.0f;
    bool vintage = false;
    Voicing voicing = getVoicing (false);

    BiquadFilter highPassLeft, highPassRight;

    float envelopeDb = -100.0f;
    float reductionDb = 0.0f;
    float attackCoefficient = 0.0f, releaseCoefficient = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AirBand)
};
