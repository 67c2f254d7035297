#pragma once

#include "engine/PadVoice.h"

/** Mixes soundboard voices into an output block at the host's rate: holds the rate, the
    prepared block size and the working memory all voices share (they render one after
    another on the audio thread). */
class PadVoiceMixer
{
public:
    /** Sizes the working memory (not on the audio thread). */
    void prepare (double sampleRate, int blockSize);

    /** Whether a block of buffer has anything to render into (samples and channels). */
    bool canMix (const juce::AudioBuffer<float>& buffer) const noexcept;

    /** Adds every playing voice of voices[0 .. numVoices-1] to the first two channels of the
        buffer, at most the prepared block size (audio thread). True when any voice played. */
    bool mix (juce::AudioBuffer<float>& buffer, PadVoice* voices, int numVoices, bool looping, float gain);

private:
    double sampleRate = 44100.0;
    int preparedBlockSize = 0;
    PadVoice::Scratch scratch;
};
