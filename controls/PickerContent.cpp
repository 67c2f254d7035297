/*
 * Builds a panel that asks which macro a set of parameters should join, and links them on a click.
 * Names, existing links and theme colours are read once in the constructor, so an open panel does
 * not follow later changes.
 */
#include "controls/PickerContent.h"

#include "control/MacroEngine.h"
#include "look/ColourThemes.h"
#include "look/EditorFonts.h"
#include "control/MacroNames.h"

namespace
{
/** The marked button's body: the "on" colour darkened to 20/27 of each channel. */
juce::Colour markedBodyColour (juce::Colour on)
{
    // The cast drops the fraction: 255 * 0.7407407 = 188.9 gives 188. Alpha is passed on unscaled.
    const auto scale = [] (juce::uint8 v) { return (juce::uint8) (v * 0.7407407); };
    return juce::Colour (scale (on.getRed()), scale (on.getGreen()), scale (on.getBlue()), on.getAlpha());
}
} // namespace

PickerContent::PickerContent (juce::StringArray ids, MacroEngine& engine)
    : paramIDs (std::move (ids)), macroEngine (engine)
{
    const auto& palette = getThemePalette (getThemeIndex());

    juce::StringArray displayNames;
    for (const auto& id : paramIDs)
        displayNames.add (macroEngine.getParameterDisplayName (id));
    titleLabel.setText ("Add  " + displayNames.joinIntoString (" + ") + "  to which macro?", juce::dontSendNotification);
    titleLabel.setFont (makeFont (11.0f, true));
    titleLabel.setJustificationType (juce::Justification::centredLeft);
    titleLabel.setColour (juce::Label::textColourId, palette.textStrong);
    addAndMakeVisible (titleLabel);

    const auto names = MacroNames::load();
    for (int i = 0; i < MacroEngine::numMacros; ++i)
    {
        auto* button = macroButtons.add (std::make_unique<juce::TextButton> (names[i]));

        // A macro is marked only if it already links every parameter; one of two is not enough. An
        // empty list starts at false, as the loop would otherwise leave each button marked.
        bool linksAll = ! paramIDs.isEmpty();
        for (const auto& id : paramIDs)
            linksAll = linksAll && macroEngine.hasLink (i, id);
        marked[(size_t) i] = linksAll;
        if (linksAll)
        {
            button->setColour (juce::TextButton::buttonColourId, markedBodyColour (palette.active));
            button->setColour (juce::TextButton::textColourOffId, palette.textOnActive);
        }

        button->onClick = [this, i] { pick (i); };
        addAndMakeVisible (button);
    }

    hintLabel.setText ("Saves the control's current value as this macro's ON setting. Turning the macro off puts it back.",
                       juce::dontSendNotification);
    hintLabel.setFont (makeFont (10.0f, false));
    hintLabel.setJustificationType (juce::Justification::topLeft);
    hintLabel.setColour (juce::Label::textColourId, palette.textSecondary);
    addAndMakeVisible (hintLabel);

    // Calls resized() at once, so it has to follow the creation of the buttons and labels.
    setSize (302, 198);
}

void PickerContent::resized()
{
    auto area = getLocalBounds().reduced (10);
    titleLabel.setBounds (area.removeFromTop (30));
    area.removeFromTop (6);

    // Four buttons to a row, 72 by 38 apart. Index 5 is column 1, row 1, at x = 82, y = 84. The
    // first row's 46 is the margin, title and gap: 10 + 30 + 6.
    for (int i = 0; i < macroButtons.size(); ++i)
        macroButtons[i]->setBounds (10 + (i % 4) * 72, 46 + (i / 4) * 38, 66, 32);

    // Leaves room for three rows of 38, twelve buttons; a fourth row would run into the hint.
    area.removeFromTop (114);
    hintLabel.setBounds (area);
}

void PickerContent::pick (int macroIndex)
{
    // Ids the engine refuses (a macro switch, an unknown parameter) are skipped; the rest link.
    for (const auto& id : paramIDs)
        macroEngine.addOrUpdateLink (macroIndex, id);

    // The box closes through a posted message, so this panel is not deleted while its button's
    // click is still running. Outside a call-out box the links are made and nothing closes.
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
}
