/*
 * Both public functions ask the engine for the learn state and the binding text up front and pass
 * them to one shared chooser, where learning wins, so a bound target that is being learned anew
 * shows as waiting.
 */
#include "controls/MidiStatusText.h"

#include "control/MidiLearnEngine.h"

namespace
{
juce::String statusText (bool learning, const char* waiting, const juce::String& binding)
{
    if (learning)
        return waiting;
    return binding.isNotEmpty() ? binding : juce::String (MidiStatusText::notBound);
}
} // namespace

juce::String MidiStatusText::forParameter (const MidiLearnEngine& engine, const juce::String& paramID)
{
    return statusText (engine.isLearningParameter (paramID), waitingForController, engine.getBindingTextForParameter (paramID));
}

juce::String MidiStatusText::forPad (const MidiLearnEngine& engine, int padIndex)
{
    return statusText (engine.isLearningPad (padIndex), waitingForNote, engine.getBindingTextForPad (padIndex));
}
