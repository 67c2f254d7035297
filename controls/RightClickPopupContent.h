#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class MidiLearnEngine;
class HotkeyLearnEngine;

/** The right-click popup of a control: "RESET" always; a MIDI learn row and a hotkey learn
    row when the engine and a parameter ID are given; an "Add to Macro..." row (with an
    "In: " line naming the macros already linking the control) when onAddToMacro is set.
    Rows that are not shown are not added. Each button closes the enclosing call-out box.

    The learn buttons act on the binding state read when the popup was built: a bound
    parameter's button removes the binding, an unbound one arms learning. */
class RightClickPopupContent : public juce::Component
{
public:
    RightClickPopupContent (std::function<void()> onReset, MidiLearnEngine* midi, HotkeyLearnEngine* hotkey,
                            juce::String paramID, std::function<void()> onAddToMacro, juce::String macroText);

    void resized() override;

    bool hasMidi() const noexcept { return hasMidiRow; }
    bool hasHotkey() const noexcept { return hasHotkeyRow; }
    bool hasMacro() const noexcept { return hasMacroRow; }
    bool hasMacroLine() const noexcept { return hasMacroText; }

    juce::TextButton& getResetButton() noexcept { return resetButton; }
    juce::TextButton& getMidiButton() noexcept { return midiButton; }
    juce::TextButton& getHotkeyButton() noexcept { return hotkeyButton; }
    juce::TextButton& getAddToMacroButton() noexcept { return addToMacroButton; }
    const juce::Label& getMidiLabel() const noexcept { return midiLabel; }
    const juce::Label& getHotkeyLabel() const noexcept { return hotkeyLabel; }
    const juce::Label& getMacroLabel() const noexcept { return macroLabel; }

private:
    void dismissBox();
    static void styleLabel (juce::Label& label);

    juce::TextButton resetButton { "RESET" };
    juce::Label midiLabel;
    juce::TextButton midiButton;
    juce::Label hotkeyLabel;
    juce::TextButton hotkeyButton;
    juce::Label macroLabel;
    juce::TextButton addToMacroButton { "Add to Macro..." };

    bool hasMidiRow = false;
    bool hasHotkeyRow = false;
    bool hasMacroRow = false;
    bool hasMacroText = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RightClickPopupContent)
};
