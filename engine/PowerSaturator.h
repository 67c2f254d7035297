#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Asymmetric tanh waveshaper of the power module. Each half-wave has its own drive, and
    each is normalised by tanh of its drive so that full scale of either sign stays full
    scale; the difference between the two drives makes the curve asymmetric. */
class PowerSaturator
{
public:
    /** Voicing by the index of the power type: 3 Analog Tape, 4 Grit Amp, 5 Warm Body;
        every other index (Amber Drive included) gets the Amber Drive voicing. */
    void setVoicing (int type);

    /** Dry/wet mix in percent, clamped to 0..100. */
    void setAmount (float percent);

    /** Intensity in percent, clamped to 0..100; 50 % is a drive of 1, 100 % a drive of 2. */
    void setIntensity (float percent);

    /** The shaped value of one sample (no mix). */
    float shape (float x) const noexcept;

    /** Shapes every channel of the buffer in place and mixes it with the dry signal. */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    float getMix() const noexcept           { return mix; }
    float getPositiveDrive() const noexcept { return positiveDrive; }
    float getNegativeDrive() const noexcept { return negativeDrive; }

private:
    void updateDrives();

    float mix = 0.0f;
    float drive = 1.0f;
    float positiveBase = 2.0f;
    float negativeBase = 1.7f;
    float positiveDrive = 2.0f;
    float negativeDrive = 1.7f;

    // tanh of each drive: the normalisers only change with the drives, not per sample.
    float positiveNorm = std::tanh (2.0f);
    float negativeNorm = std::tanh (1.7f);
};
