#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Audio a soundboard voice plays: one or two channels of float samples at their own rate,
    shared by reference between the voices that play it. Whoever fills it (the pad decoder)
    derives from it and owns the storage samples refers to; once handed to a voice it is
    read-only. */
class PadSamples : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<PadSamples>;

    explicit PadSamples (double rate) : sampleRate (rate) {}

    /** The audio: a view of the owner's storage. */
    juce::AudioBuffer<float> samples;
    const double sampleRate;

    JUCE_DECLARE_NON_COPYABLE (PadSamples)
};
