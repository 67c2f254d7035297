#pragma once

#include "engine/VoicePitchShifter.h"

#include <array>

/** Doubles a voice with two or three slightly detuned copies of itself. The twin voicing
    uses two static copies at +/-7 cents; the wild voicing three copies at +15, -15 and
    0 cents that a slow LFO moves up and down together. The copies are averaged and mixed
    against the dry voice. */
class MultiVoiceDetune
{
public:
    static constexpr int maxVoices = 3;
    /** Samples the work buffers hold; longer blocks are processed in pieces of this size. */
    static constexpr int workBufferSamples = 8192;

    void prepare (double newSampleRate);
    void reset();

    /** Two copies at +/-7 cents (at spread 1), no LFO. */
    void configureTwinVoice();
    /** Three copies at +15, -15 and 0 cents (at spread 1), swept by a 0.25 Hz LFO. */
    void configureWildMotion();

    /** Detune strength in percent: 0..100 maps to a spread of 0..2. */
    void setAmount (float percent);
    /** Wet share in percent (clamped to 0..100). */
    void setMix (float percent);

    /** Processes channel 0 and channel 1 (or channel 0 alone) in place; further channels
        are left untouched. */
    void process (juce::AudioBuffer<float>& buffer);

    int getVoiceCount() const noexcept { return voiceCount; }
    float getCents (int voice) const noexcept { return cents[(size_t) voice]; }
    float getLfoDepthCents() const noexcept { return lfoDepthCents; }

private:
    void updateSpread();
    void processPiece (juce::AudioBuffer<float>& buffer, int start, int numSamples, int numChannels);

    std::array<VoicePitchShifter, maxVoices> voices;
    int voiceCount = 2;
    std::array<float, maxVoices> baseCents { 7.0f, -7.0f, 0.0f };
    std::array<float, maxVoices> cents { 7.0f, -7.0f, 0.0f };
    float spread = 1.0f;
    bool lfoEnabled = false;
    float lfoPhase = 0.0f;
    float lfoIncrement = 0.0f;
    float lfoDepthCents = 8.0f;
    double sampleRate = 44100.0;
    float mix = 0.0f;
    juce::AudioBuffer<float> voiceBuffer;
    juce::AudioBuffer<float> wetSum;
};
