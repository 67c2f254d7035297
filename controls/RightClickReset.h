#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class MidiLearnEngine;
class HotkeyLearnEngine;

/** Gives a control its right-click popup: "RESET" (the owner's reset action), MIDI and
    hotkey learn for the parameter when engines are given, and "Add to Macro..." when the
    control names parameters and a MacroEngineHost above it has an engine.

    The owner creates it right after the control and keeps it in a member declared after
    the control, so it is destroyed first. It listens to the control alone, not to its
    children. On a slider it switches off the slider's own popup menu and double-click
    value; a parameter attachment created after it switches double-click-to-default on
    again. */
class RightClickReset : public juce::MouseListener
{
public:
    RightClickReset (juce::Component& c, std::function<void()> onReset);
    RightClickReset (juce::Component& c, std::function<void()> onReset, MidiLearnEngine* midi, juce::String paramID);
    RightClickReset (juce::Component& c, std::function<void()> onReset, MidiLearnEngine* midi,
                     HotkeyLearnEngine* hotkey, juce::String paramID);
    ~RightClickReset() override;

    void mouseDown (const juce::MouseEvent& e) override;

private:
    void attach();

    juce::Component* component = nullptr;
    std::function<void()> onReset;
    MidiLearnEngine* midiLearn = nullptr;
    HotkeyLearnEngine* hotkeyLearn = nullptr;
    juce::String paramID;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RightClickReset)
};
