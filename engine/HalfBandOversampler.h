#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/** Two-times oversampling of a stereo pair with the framework's maximum-quality polyphase
    half-band IIR (juce::dsp::Oversampling<float> with one stage of filterHalfBandPolyphaseIIR,
    maximum quality, fractional latency), computed product for product as the framework
    computes it, so the output is the same to the bit, and the reported latency is the
    framework's own figure.

    The framework runs each channel's two allpass chains one after the other with the filter
    state in memory. Here the four chains of a sample (direct and delayed path of left and
    right) step together in one SSE register: the same single-precision products and sums,
    lane by lane, in a quarter of the instructions. The up chains have four direct and three
    delayed stages; the delayed lanes run a fourth, unused stage whose result is ignored.

    As in the framework built without its snap-to-zero (this project's setting), decayed
    state is left to the processor's ScopedNoDenormals.

    Usage per block: processUp, then work on getUpChannel (0/1) for 2n samples, then
    processDown. Never allocates while processing. */
class HalfBandOversampler
{
public:
    static constexpr int upDirectStages = 4, upDelayedStages = 3;
    static constexpr int downDirectStages = 3, downDelayedStages = 3;

    HalfBandOversampler();

    /** Sizes the work buffer for blocks of up to maxSamples host samples and clears the state. */
    void prepare (int maxSamples);
    void reset() noexcept;

    /** Filters n host samples of left and right up into the work buffer (2n samples each). */
    void processUp (const float* left, const float* right, int n) noexcept;

    /** Filters the work buffer's 2n samples down into n samples of left and right. */
    void processDown (float* left, float* right, int n) noexcept;

    float* getUpChannel (int channel) noexcept { return upBuffer.getWritePointer (channel); }

    /** In host samples, fractional: the framework's figure for the same design. */
    float getLatencyInSamples() const noexcept { return latency; }

private:
    std::array<float, upDirectStages + upDelayedStages> upAlpha {};
    std::array<float, downDirectStages + downDelayedStages> downAlpha {};
    // Per channel, the framework's state layout: direct stages first, then delayed ones.
    std::array<std::array<float, upDirectStages + upDelayedStages>, 2> upState {};
    std::array<std::array<float, downDirectStages + downDelayedStages>, 2> downState {};
    std::array<float, 2> downDelay {};
    juce::AudioBuffer<float> upBuffer;
    float latency = 0.0f;
};
