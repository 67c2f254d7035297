#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Stereo-linked peak limiter aiming at -0.3 dBFS, followed by a hard clip at
    0.96478188: the last stage before the output. */
class OutputLimiter
{
public:
    static constexpr float ceilingDb = -0.3f;
    static constexpr float clipLevel = 0.96478188f;

    void prepare (double newSampleRate);
    void reset();

    /** Limits the first numSamples of channels 0 and 1 (linked); a mono buffer is
        limited on its own level. Other channels are not touched. */
    void process (juce::AudioBuffer<float>& buffer, int numSamples);
    void process (juce::AudioBuffer<float>& buffer) { process (buffer, buffer.getNumSamples()); }

    void processSample (float& left, float& right);

    float getGainReductionDb() const noexcept { return gainReductionDb; }

private:
    /** Advances the envelope and the reduction by one sample of the given level and
        returns the gain factor for that sample. */
    float gainFor (float levelDb) noexcept;

    double sampleRate = 44100.0;
    float attackCoefficient = 0.0f;
    float releaseCoefficient = 0.0f;
    float envelopeDb = -100.0f;
    float gainReductionDb = 0.0f;
    // The last gain factor and the reduction it is for.
    float factorReductionDb = 0.0f, gainFactor = 1.0f;
};
