#pragma once

#include "engine/BiquadFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** A second-order Butterworth high-pass (low cut) and low-pass (high cut) per channel,
    the cutoffs given as 0..1 knob positions mapped exponentially to 20 Hz..20 kHz. */
class CutFilterPair
{
public:
    CutFilterPair();

    /** Stores the rate, designs both filters and clears their state. Not for the audio thread. */
    void prepare (double newSampleRate);

    /** Redesign only when the cutoff in Hz changed; a non-finite value is ignored. */
    void setLowCut (float normalised);
    void setHighCut (float normalised);

    /** 20 x 1000^clamp(x, 0, 1): 0 -> 20 Hz, 0.5 -> 632.5 Hz, 1 -> 20 kHz. */
    static float normalisedCutToHz (float x);

    /** The position whose cutoff is hz: log1000 (hz / 20), limited to 0..1 (0 for hz <= 20). */
    static float hzToNormalisedCut (float hz);

    void updateLowCut();
    void updateHighCut();

    /** Channel 0 (and 1 when present) through the high-pass then the low-pass, in place. */
    void process (juce::AudioBuffer<float>& buffer, int numSamples);
    void process (juce::AudioBuffer<float>& buffer) { process (buffer, buffer.getNumSamples()); }

    void reset();

    /** Every filter's state is +0.0 (a block of silence would change nothing). */
    bool isAtRest() const noexcept;

    float getLowCutHz() const noexcept  { return lowCutHz; }
    float getHighCutHz() const noexcept { return highCutHz; }

private:
    double sampleRate = 44100.0;
    BiquadFilter highPassLeft, highPassRight, lowPassLeft, lowPassRight;
    float lowCutHz = 20.0f;
    float highCutHz = 20000.0f;
    // The settings last given, so that an unchanged one (every block) costs no power function.
    float lowCutSetting = -1.0f, highCutSetting = -1.0f;
};
