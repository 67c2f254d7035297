#pragma once

#include <juce_core/juce_core.h>

class MidiLearnEngine;

/** What a MIDI row of a popup shows for its parameter or pad: that it waits for MIDI
    while the engine waits to learn that target, its binding ("CC 7") when it has one,
    else "Not bound". */
namespace MidiStatusText
{
inline const char* const waitingForController = "Waiting for MIDI...";
inline const char* const waitingForNote = "Waiting for a MIDI note...";
inline const char* const notBound = "Not bound";

juce::String forParameter (const MidiLearnEngine& engine, const juce::String& paramID);
juce::String forPad (const MidiLearnEngine& engine, int padIndex);
} // namespace MidiStatusText
