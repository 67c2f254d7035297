#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

/** Reading and writing a parameter by its plain value, for the controls JUCE has no
    attachment for (value boxes, range sliders, the instrument EQ's category box). Message
    thread. */
namespace PlainParameterValue
{
/** The current value as a legal plain value; a value the host left out of range is clamped,
    a non-finite one reads as the default. */
inline float read (const juce::RangedAudioParameter& param)
{
    auto normalised = param.getValue();
    if (! std::isfinite (normalised))
        normalised = param.getDefaultValue();
    const auto& range = param.getNormalisableRange();
    return range.snapToLegalValue (param.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised)));
}

/** Snaps the value to a legal one and sets it, telling the host and the listeners. A single
    set: a caller that writes a user's change on every step brackets it in a gesture. */
inline void write (juce::RangedAudioParameter& param, float plainValue)
{
    const auto& range = param.getNormalisableRange();
    const auto legal = range.snapToLegalValue (std::isfinite (plainValue) ? plainValue : range.start);
    param.setValueNotifyingHost (param.convertTo0to1 (legal));
}
} // namespace PlainParameterValue
