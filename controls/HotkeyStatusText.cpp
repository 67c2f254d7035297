/*
 * Turns the engine's state for one target into a line of text, asking afresh on every call, so a
 * caller must ask again to see a change.
 */
#include "controls/HotkeyStatusText.h"

#include "control/HotkeyLearnEngine.h"

namespace
{
juce::String statusText (bool learning, const juce::String& binding)
{
    // Learning comes first, so a target that already has a key shows the prompt while a new one is
    // awaited.
    if (learning)
        return HotkeyStatusText::waiting;
    return binding.isNotEmpty() ? binding : juce::String (HotkeyStatusText::notBound);
}
} // namespace

juce::String HotkeyStatusText::forParameter (const HotkeyLearnEngine& engine, const juce::String& paramID)
{
    return statusText (engine.isLearningParameter (paramID), engine.getBindingTextForParameter (paramID));
}

juce::String HotkeyStatusText::forPad (const HotkeyLearnEngine& engine, int padIndex)
{
    return statusText (engine.isLearningPad (padIndex), engine.getBindingTextForPad (padIndex));
}
