#pragma once

#include "controls/ParameterBinding.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class MacroEngine;
class MidiLearnEngine;
class HotkeyLearnEngine;

/** The on/off switch of one macro, bound to its "macro_n_on" parameter. It shows the
    macro's name, "HOLD" in Hold mode and the number of linked settings, and opens the
    macro's settings popup on a right-click.

    Toggle mode: a click flips the parameter as one change gesture. Hold mode: a press
    writes 1 and its release writes 0, each as its own gesture, also when the pointer is
    released outside the button or the mode changed in between. The right button never
    writes the parameter. The button never engages links itself: the engine follows the
    parameter. */
class MacroButton : public juce::Button,
                    public juce::ChangeListener
{
public:
    MacroButton (int index, juce::AudioProcessorValueTreeState& tree, MidiLearnEngine& midi,
                 HotkeyLearnEngine& hotkey, MacroEngine& engine);
    ~MacroButton() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    int getMacroIndex() const noexcept { return macroIndex; }
    const juce::String& getMacroParamID() const noexcept { return macroParamID; }
    const juce::String& getMacroName() const noexcept { return macroName; }

    /** The badges painted under the name: "HOLD" and "n linked", joined with " - ". */
    juce::String getBadgeText() const;
    /** Where the name and (when there is one) the badge line are painted. */
    juce::Rectangle<int> getNameArea() const;
    juce::Rectangle<int> getBadgeArea() const;

    /** The open rename dialog, or null. */
    juce::AlertWindow* getRenameWindow() const noexcept { return renameWindow.get(); }

    /** Called with the message when a new name could not be stored. Shows an alert unless
        replaced (tests replace it). */
    std::function<void (const juce::String&)> onRenameFailed;

private:
    void showRightClickMenu();
    void promptRename();
    void finishRename (int result);
    void writeHoldValue (float value);
    juce::StringArray badges() const;

    int macroIndex;
    juce::String macroParamID;
    juce::String macroName;
    juce::AudioProcessorValueTreeState& valueTree;
    MidiLearnEngine& midiLearnEngine;
    HotkeyLearnEngine& hotkeyLearnEngine;
    MacroEngine& macroEngine;
    std::unique_ptr<ParameterBinding> toggleBinding;
    std::unique_ptr<juce::AlertWindow> renameWindow;
    bool rightClickInProgress = false;
    bool holdPressActive = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacroButton)
};
