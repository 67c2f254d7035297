#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MacroEngine;

/** The small add-to-macro menu: an "In: " line naming the macros that already link the
    control (only when there are some) and the "Add to Macro..." button, which closes the
    menu and opens the picker for the control, if the control still exists. */
class AddMenuContent : public juce::Component
{
public:
    AddMenuContent (juce::Component& target, juce::StringArray ids, MacroEngine& engine);

    void resized() override;

    bool showsLinkedMacros() const noexcept { return hasLinkedMacros; }
    const juce::Label& getLinkedMacrosLabel() const noexcept { return linkedMacrosLabel; }
    juce::TextButton& getAddButton() noexcept { return addToMacroButton; }

private:
    void addClicked();

    juce::Component::SafePointer<juce::Component> targetComponent;
    juce::StringArray paramIDs;
    MacroEngine& macroEngine;
    bool hasLinkedMacros = false;
    juce::Label linkedMacrosLabel;
    juce::TextButton addToMacroButton { "Add to Macro..." };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AddMenuContent)
};
