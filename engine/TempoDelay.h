#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <array>
#include <vector>

/** A two-line echo of up to 2.5 s with feedback 0.4 through a 3.8 kHz one-pole low-pass,
    and a ping-pong mode in which each echo crosses to the other side. The output is the
    fully wet, unfiltered delayed signal. Delay lines are sized in prepare. */
class TempoDelay
{
public:
    static constexpr double maxDelaySeconds = 2.5;
    static constexpr float feedback = 0.4f;
    static constexpr float dampingHz = 3800.0f;

    /** Length of one delay step in quarter notes for the rates "1/2", "1/4", "1/8", "1/16". */
    static constexpr std::array<float, 4> rateFactors { 2.0f, 1.0f, 0.5f, 0.25f };

    /** The delay time of one step: 60000 / bpm x the rate's factor, with the rate index
        clamped to the four rates. */
    static float noteDelayMs (float bpm, int rateIndex);

    /** Sizes and clears both lines (trunc(2.5 x rate) + 4 samples). The delay time is kept.
        Not for the audio thread. */
    void prepare (double newSampleRate);

    /** round(rate x ms / 1000), limited to 1 .. line length - 2 samples. */
    void setDelayMs (float ms);
    void setStereo (bool shouldPingPong) noexcept { stereo = shouldPingPong; }
    void reset();

    /** Replaces the first numSamples of channels 0 and 1 by the delayed signal. Does nothing
        before prepare or without channels. */
    void process (juce::AudioBuffer<float>& buffer, int numSamples);
    void process (juce::AudioBuffer<float>& buffer) { process (buffer, buffer.getNumSamples()); }

    int getDelaySamples() const noexcept { return delaySamples; }
    /** Both lines and low-passes hold +0.0: a silent block comes out silent, at no cost. */
    bool isAtRest() const noexcept       { return restingSamples >= getLineLength(); }
    int getLineLength() const noexcept   { return (int) bufferLeft.size(); }
    bool isStereo() const noexcept       { return stereo; }
    float getDampingCoefficient() const noexcept { return dampingCoefficient; }

private:
    std::vector<float> bufferLeft, bufferRight;
    int writePosLeft = 0, writePosRight = 0;
    int delaySamples = 0;
    double sampleRate = 44100.0;
    bool stereo = false;
    float dampingCoefficient = 0.3f;
    float lowpassLeft = 0.0f, lowpassRight = 0.0f;
    // Samples since anything but +0.0 was last written or held, up to the line length: at
    // the length both lines and low-passes are +0.0 and silent blocks are skipped.
    int restingSamples = 0;
};
