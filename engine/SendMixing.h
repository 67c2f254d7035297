#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The copies and sums the modules' work buffers take part in: a view of a work buffer's
    first samples, a channel copy, an effect send's fill and its return. */
namespace SendMixing
{
/** A view of the first n samples of a work buffer (no allocation for up to 32 channels). */
inline juce::AudioBuffer<float> workView (juce::AudioBuffer<float>& work, int n)
{
    return { work.getArrayOfWritePointers(), work.getNumChannels(), 0, n };
}

/** Copies the first n samples of a channel of src into dst; a buffer flagged as clear clears the destination. */
inline void copyChannel (juce::AudioBuffer<float>& dst, int dstChannel, const juce::AudioBuffer<float>& src, int srcChannel, int n)
{
    if (src.hasBeenCleared())
        juce::FloatVectorOperations::clear (dst.getWritePointer (dstChannel), n);
    else
        juce::FloatVectorOperations::copy (dst.getWritePointer (dstChannel), src.getReadPointer (srcChannel), n);
}

/** Fills an effect send with a copy of the voice, or with silence while the send is off. */
inline void fillSend (juce::AudioBuffer<float>& send, const juce::AudioBuffer<float>& voice, int n, bool on)
{
    for (int ch = 0; ch < send.getNumChannels(); ++ch)
    {
        if (on && ch < voice.getNumChannels())
            copyChannel (send, ch, voice, ch, n);
        else
            juce::FloatVectorOperations::clear (send.getWritePointer (ch), n);
    }
}

/** voice += mix x send on every channel both have; nothing for a mix of 0 or less. */
inline void addReturn (juce::AudioBuffer<float>& voice, const juce::AudioBuffer<float>& send, int n, float mix)
{
    if (mix <= 0.0f)
        return;

    for (int ch = 0; ch < juce::jmin (voice.getNumChannels(), send.getNumChannels()); ++ch)
        juce::FloatVectorOperations::addWithMultiply (voice.getWritePointer (ch), send.getReadPointer (ch), mix, n);
}
} // namespace SendMixing
