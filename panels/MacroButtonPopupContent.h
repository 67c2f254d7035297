#pragma once

#include "panels/LinkList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class MacroEngine;
class MidiLearnEngine;
class HotkeyLearnEngine;

/** The settings sheet of one macro, shown in a call-out box by its button: rename, Toggle or
    Hold mode, MIDI and hotkey learn for the macro's switch, and the list of linked settings
    with their Delete buttons. "Rename..." and the learn buttons close the box; the mode
    buttons and Delete leave it open. The learn buttons act on the binding state read when
    the popup was built. */
class MacroButtonPopupContent : public juce::Component
{
public:
    MacroButtonPopupContent (std::function<void()> onRename, MidiLearnEngine& midi, HotkeyLearnEngine& hotkey,
                             MacroEngine& engine, int index, juce::String paramID);

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::TextButton& getRenameButton() noexcept { return renameButton; }
    juce::TextButton& getToggleModeButton() noexcept { return toggleModeButton; }
    juce::TextButton& getHoldModeButton() noexcept { return holdModeButton; }
    juce::TextButton& getMidiLearnButton() noexcept { return midiLearnButton; }
    juce::TextButton& getHotkeyLearnButton() noexcept { return hotkeyLearnButton; }
    const juce::Label& getMidiBindingLabel() const noexcept { return midiBindingLabel; }
    const juce::Label& getHotkeyBindingLabel() const noexcept { return hotkeyBindingLabel; }
    const juce::Label& getLinkedHeaderLabel() const noexcept { return linkedHeaderLabel; }
    const juce::Label& getEmptyListLabel() const noexcept { return emptyListLabel; }
    juce::Viewport& getLinkViewport() noexcept { return linkViewport; }
    LinkList& getLinkList() noexcept { return *linkList; }

private:
    void updateModeButtons();
    void updateLinkedHeader();
    void dismissBox();

    MacroEngine& macroEngine;
    int macroIndex;
    juce::TextButton renameButton { "Rename..." };
    juce::Label modeLabel;
    juce::TextButton toggleModeButton { "Toggle" };
    juce::TextButton holdModeButton { "Hold" };
    juce::Label midiBindingLabel;
    juce::TextButton midiLearnButton;
    juce::Label hotkeyBindingLabel;
    juce::TextButton hotkeyLearnButton;
    juce::Label linkedHeaderLabel;
    juce::Label emptyListLabel;
    juce::Viewport linkViewport;
    std::unique_ptr<LinkList> linkList;
    juce::Colour outlineColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacroButtonPopupContent)
};
