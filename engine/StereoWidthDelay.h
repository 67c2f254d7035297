#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** Haas-style widening: the right channel gets a copy of itself delayed by 7 ms, swung
    by a 0.3 Hz sine of up to +-6 ms, mixed in at up to half weight. The left channel
    passes unchanged, so the width comes from the slowly moving comb on the right alone. */
class StereoWidthDelay
{
public:
    /** Sizes the delay line for the rate (15 ms plus a few samples) and clears it. */
    void prepare (double newSampleRate);

    /** Clears the line and restarts the modulation. */
    void reset();

    void setEnabled (bool on) noexcept { enabled = on; }

    /** Mix in percent, clamped to 0..100; half of it is the wet share. */
    void setAmount (float percent);

    /** Modulation depth in percent, clamped to 0..100: 0 to 6 ms. */
    void setIntensity (float percent);

    /** Processes channel 1 in place; nothing while disabled, unprepared or on fewer than
        two channels. Allocation-free. */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    float getMix() const noexcept      { return mix; }
    float getDepthMs() const noexcept  { return depthMs; }
    int getLineLength() const noexcept { return (int) line.size(); }

    static constexpr float centreDelayMs = 7.0f;

private:
    double sampleRate = 44100.0;
    bool enabled = false;
    float mix = 1.0f;
    std::vector<float> line;
    int writePos = 0;
    float lfoPhase = 0.0f;
    float lfoIncrement = 0.0f;
    float depthMs = 3.0f;
};
