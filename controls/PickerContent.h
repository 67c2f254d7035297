#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class MacroEngine;

/** The grid of the twelve macros. Picking macro i links every parameter of the list to it
    at the parameter's current value (or updates the value of an existing link) and closes
    the box. Macros that already link every parameter of the list are marked. */
class PickerContent : public juce::Component
{
public:
    PickerContent (juce::StringArray ids, MacroEngine& engine);

    void resized() override;

    const juce::Label& getTitleLabel() const noexcept { return titleLabel; }
    const juce::Label& getHintLabel() const noexcept { return hintLabel; }
    juce::TextButton& getMacroButton (int index) { return *macroButtons[index]; }
    /** True when the macro's button carries the "already links all" mark. */
    bool isMarked (int index) const { return marked[(size_t) index]; }

    /** What a click on macro button i does. */
    void pick (int macroIndex);

private:
    juce::StringArray paramIDs;
    MacroEngine& macroEngine;
    juce::Label titleLabel;
    juce::Label hintLabel;
    juce::OwnedArray<juce::TextButton> macroButtons;
    std::array<bool, 12> marked {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PickerContent)
};
