#pragma once

#include "control/MacroLink.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** One linked setting of a macro: its name with the stored ON value, and "Delete". */
class LinkRow : public juce::Component
{
public:
    LinkRow (const MacroLinkInfo& info, std::function<void()> onDelete);

    void resized() override;

    const juce::Label& getLabel() const noexcept { return rowLabel; }
    juce::TextButton& getDeleteButton() noexcept { return deleteButton; }

    /** "Name  (value)", or the name alone when there is no value text. */
    static juce::String rowText (const MacroLinkInfo& info);

private:
    juce::Label rowLabel;
    juce::TextButton deleteButton { "Delete" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LinkRow)
};
