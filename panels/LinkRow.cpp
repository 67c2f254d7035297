/*
 * Builds one row of a macro's link list, a text label with a delete button that runs the handler
 * it was given.
 */
#include "panels/LinkRow.h"

#include "look/ColourThemes.h"
#include "look/EditorFonts.h"

LinkRow::LinkRow (const MacroLinkInfo& info, std::function<void()> onDelete)
{
    rowLabel.setText (rowText (info), juce::dontSendNotification);
    rowLabel.setFont (makeFont (11.0f, false));
    rowLabel.setJustificationType (juce::Justification::centredLeft);
    // The theme colour is read once, so a row keeps it until the rows are built again.
    rowLabel.setColour (juce::Label::textColourId, getThemePalette (getThemeIndex()).textStrong);
    // Long text may be squeezed to 80 percent of its width before it is cut short.
    rowLabel.setMinimumHorizontalScale (0.8f);
    addAndMakeVisible (rowLabel);

    deleteButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffff0000));
    deleteButton.onClick = std::move (onDelete);
    addAndMakeVisible (deleteButton);
}

juce::String LinkRow::rowText (const MacroLinkInfo& info)
{
    if (info.valueText.isEmpty())
        return info.displayName;
    return info.displayName + "  (" + info.valueText + ")";
}

void LinkRow::resized()
{
    // Leaves 2 pixels free above and below: a row 26 high gives 22 for its contents.
    auto area = getLocalBounds().withTrimmedTop (2).withHeight (juce::jmax (0, getHeight() - 4));
    deleteButton.setBounds (area.removeFromRight (52));
    area.removeFromRight (4);
    rowLabel.setBounds (area);
}
