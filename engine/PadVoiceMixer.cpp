/*
 * Renders the playing voices one after another through one shared scratch; prepare has to run
 * first, since until then the block size is 0 and canMix answers false.
 */
#include "engine/PadVoiceMixer.h"

void PadVoiceMixer::prepare (double newSampleRate, int newBlockSize)
{
    sampleRate = newSampleRate;
    preparedBlockSize = juce::jmax (1, newBlockSize);
    scratch.resize (preparedBlockSize);
}

bool PadVoiceMixer::canMix (const juce::AudioBuffer<float>& buffer) const noexcept
{
    return juce::jmin (preparedBlockSize, buffer.getNumSamples()) > 0 && buffer.getNumChannels() > 0;
}

bool PadVoiceMixer::mix (juce::AudioBuffer<float>& buffer, PadVoice* voices, int numVoices, bool looping, float gain)
{
    // Samples past the prepared size are left out: prepared for 512, a buffer of 600 gets voices
    // in its first 512.
    const int n = juce::jmin (preparedBlockSize, buffer.getNumSamples());
    const int channels = juce::jmin (2, buffer.getNumChannels());
    bool anyPlaying = false;
    for (int v = 0; v < numVoices; ++v)
    {
        auto& voice = voices[v];
        if (! voice.isPlaying())
            continue;

        anyPlaying = true;
        voice.mixInto (buffer.getArrayOfWritePointers(), channels, n, sampleRate, looping, gain, scratch);
    }
    return anyPlaying;
}
