#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/** A six-stage first-order allpass phaser whose break frequency a 0.3 Hz sine sweeps
    between 300 Hz and 3 kHz, with the last stage's previous output fed back. */
class Phaser
{
public:
    static constexpr int numStages = 6;
    static constexpr float maxFeedback = 0.9f;

    void prepare (double newSampleRate);
    void reset();

    /** Feedback strength in percent: 0..100 maps to 0..1, capped at 0.9 to stay stable. */
    void setFeedback (float percent);
    /** Wet share in percent (clamped to 0..100). */
    void setMix (float percent);

    /** Processes channel 0 and channel 1 (channel 0 alone for a mono buffer) in place. */
    void process (juce::AudioBuffer<float>& buffer);

    float getFeedback() const noexcept { return feedback; }

private:
    float feedback = 0.5f;
    std::array<float, numStages> stagesLeft {};
    std::array<float, numStages> stagesRight {};
    float lastLeft = 0.0f, lastRight = 0.0f;
    double sampleRate = 44100.0;
    float lfoPhase = 0.0f;
    float lfoIncrement = 0.0f;
    float mix = 0.0f;
};
