#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** A stereo chorus-like doubler: each side reads its own delay line at 12 ms, swung by up
    to +/-10 ms by a 0.6 Hz sine, the right side a quarter cycle ahead. No feedback. */
class ModulatedDelay
{
public:
    /** Sizes both lines for the longest swing at this rate, then resets. */
    void prepare (double newSampleRate);
    void reset();

    /** Swing depth in percent: 0..100 maps to 0..10 ms. */
    void setDepth (float percent);
    /** Wet share in percent (clamped to 0..100). */
    void setMix (float percent);

    /** Processes channel 0 and channel 1 (or channel 0 alone) in place. */
    void process (juce::AudioBuffer<float>& buffer);

    float getDepthMs() const noexcept { return depthMs; }

private:
    double sampleRate = 44100.0;
    float mix = 0.0f;
    std::vector<float> bufferLeft, bufferRight;
    int writePosLeft = 0, writePosRight = 0;
    float lfoPhaseLeft = 0.0f, lfoPhaseRight = 0.0f;
    float lfoIncrement = 0.0f;
    float depthMs = 5.0f;
};
