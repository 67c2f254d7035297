#pragma once

#include "engine/BiquadFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

/** The instrument's preamp: tanh saturation driven by the gain knob, a three-band tone
    stack (150 Hz low shelf, 900 Hz peak, 4.5 kHz high shelf) and an output level.

    The drive is a real gain: D = 1 + 14 x gain/100 multiplies the signal into the tanh, so
    turning it up makes the instrument hotter and more saturated, and the output stays
    within +-1 whatever the drive. (Dividing the result by D instead would keep quiet
    signals at unity but pull a full-scale input down to +-1/15 at full drive: the knob
    would make the instrument vanish under the voice.) At gain 0 the stage is linear.

    Coefficients are designed into fixed arrays and copied into the filters' existing
    coefficient objects, so the setters never allocate. */
class InstrumentPreamp
{
public:
    static constexpr float bassHz = 150.0f, midHz = 900.0f, trebleHz = 4500.0f;
    static constexpr float bassQ = 0.707f, midQ = 0.7f, trebleQ = 0.707f;
    /** Tone gains beyond any musical use would make the designs degenerate. */
    static constexpr float toneLimitDb = 48.0f;

    InstrumentPreamp();

    /** Stores the rate, designs the tone stack and clears the filters. Not for the audio thread. */
    void prepare (double newSampleRate);
    void reset();

    /** 0..100 (clamped); a non-finite value is ignored. */
    void setDrive (float percent);
    /** Each redesigns its filter pair only when the value changed. */
    void setBassDb (float db);
    void setMidDb (float db);
    void setTrebleDb (float db);
    void setLevelDb (float db);

    /** The drive factor D for the current gain: 1..15. */
    float getDriveFactor() const noexcept { return drivePercent / 100.0f * 14.0f + 1.0f; }

    /** Channel 0, and channel 1 when present, in place: saturation, tone stack, level. */
    void process (juce::AudioBuffer<float>& buffer, int numSamples);

private:
    void updateBass();
    void updateMid();
    void updateTreble();
    static bool takeNew (float value, float& stored);

    double sampleRate = 44100.0;
    float drivePercent = 0.0f;
    float bassDb = 0.0f, midDb = 0.0f, trebleDb = 0.0f;
    float levelGain = 1.0f;
    BiquadFilter bassLeft, bassRight, midLeft, midRight, trebleLeft, trebleRight;
};
