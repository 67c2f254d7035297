/*
 * Builds the menu once from the links that exist at that moment; links made while it is open do
 * not change its text or height. A click hands over to the picker.
 */
#include "controls/AddMenuContent.h"

#include "control/MacroEngine.h"
#include "controls/AddToMacro.h"
#include "look/ColourThemes.h"
#include "look/EditorFonts.h"

AddMenuContent::AddMenuContent (juce::Component& target, juce::StringArray ids, MacroEngine& engine)
    : targetComponent (&target), paramIDs (std::move (ids)), macroEngine (engine)
{
    // Reads the member, since ids has been moved from by now.
    const auto linked = macroNamesLinkedTo (paramIDs, macroEngine);
    hasLinkedMacros = linked.isNotEmpty();
    if (hasLinkedMacros)
    {
        linkedMacrosLabel.setText ("In: " + linked, juce::dontSendNotification);
        linkedMacrosLabel.setFont (makeFont (10.0f, false));
        linkedMacrosLabel.setJustificationType (juce::Justification::centred);
        linkedMacrosLabel.setColour (juce::Label::textColourId, getThemePalette (getThemeIndex()).textSecondary);
        addAndMakeVisible (linkedMacrosLabel);
    }

    addToMacroButton.onClick = [this] { addClicked(); };
    addAndMakeVisible (addToMacroButton);

    // Comes last because it triggers resized, which needs hasLinkedMacros. Inside the 8-pixel
    // margins, 42 leaves exactly the button's 26, and 62 leaves 46 for the label's 18 plus the
    // button.
    setSize (175, hasLinkedMacros ? 62 : 42);
}

void AddMenuContent::resized()
{
    auto area = getLocalBounds().reduced (8);
    if (hasLinkedMacros)
        linkedMacrosLabel.setBounds (area.removeFromTop (18));
    addToMacroButton.setBounds (area.removeFromTop (26));
}

void AddMenuContent::addClicked()
{
    // Copy what the picker needs first: dismissing deletes this menu soon after.
    auto* target = targetComponent.getComponent();
    const auto ids = paramIDs;
    auto& engine = macroEngine;

    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();

    // The safe pointer gives null once the control is deleted, and then no picker opens.
    if (target != nullptr && ! ids.isEmpty())
        showAddToMacroPicker (*target, ids, engine);
}
