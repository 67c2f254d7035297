#pragma once

#include <juce_core/juce_core.h>

class HotkeyLearnEngine;

/** What a hotkey row of a popup shows for its parameter or pad: "Press a key..." while the
    engine waits to learn that target's key, its binding ("Key: K") when it has one, else
    "Not bound". */
namespace HotkeyStatusText
{
inline const char* const waiting = "Press a key...";
inline const char* const notBound = "Not bound";

juce::String forParameter (const HotkeyLearnEngine& engine, const juce::String& paramID);
juce::String forPad (const HotkeyLearnEngine& engine, int padIndex);
} // namespace HotkeyStatusText
