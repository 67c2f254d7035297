/*
 * Builds the popup's rows once, in the constructor, from the engines, ID and macro action it is
 * given. The has... flags set there decide which rows exist, and both the height calculation and
 * resized() follow them, so a change to a row has to be made in all three places. A button runs
 * its action and closes the enclosing box through dismissBox. The engines are held as raw pointers
 * in the click handlers and must outlive the popup.
 */
#include "controls/RightClickPopupContent.h"

#include "control/HotkeyLearnEngine.h"
#include "control/MidiLearnEngine.h"
#include "look/ColourThemes.h"
#include "controls/HotkeyStatusText.h"
#include "controls/MidiStatusText.h"

RightClickPopupContent::RightClickPopupContent (std::function<void()> onReset, MidiLearnEngine* midi,
                                                HotkeyLearnEngine* hotkey, juce::String paramID,
                                                std::function<void()> onAddToMacro, juce::String macroText)
{
    resetButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffff0000));
    // An empty reset function is allowed: the button then only closes the box.
    resetButton.onClick = [this, onReset = std::move (onReset)]
    {
        if (onReset)
            onReset();
        dismissBox();
    };
    addAndMakeVisible (resetButton);

    // Without a parameter ID there is nothing to bind, so an engine alone does not bring up the
    // row.
    if (midi != nullptr && paramID.isNotEmpty())
    {
        hasMidiRow = true;
        const auto text = midi->getBindingTextForParameter (paramID);
        const bool bound = text.isNotEmpty();
        midiLabel.setText (MidiStatusText::forParameter (*midi, paramID), juce::dontSendNotification);
        midiButton.setButtonText (bound ? "Remove MIDI Learn" : "MIDI Learn");
        // bound is captured by value, so the click does what the button's text says even if the
        // binding changes while the popup is open.
        midiButton.onClick = [this, midi, paramID, bound]
        {
            if (bound)
                midi->clearBindingForParameter (paramID);
            else
                midi->startLearningForParameter (paramID);
            dismissBox();
        };
        styleLabel (midiLabel);
        addAndMakeVisible (midiLabel);
        addAndMakeVisible (midiButton);
    }

    if (hotkey != nullptr && paramID.isNotEmpty())
    {
        hasHotkeyRow = true;
        const bool bound = hotkey->getBindingTextForParameter (paramID).isNotEmpty();
        hotkeyLabel.setText (HotkeyStatusText::forParameter (*hotkey, paramID), juce::dontSendNotification);
        hotkeyButton.setButtonText (bound ? "Remove Hotkey" : "Hotkey Learn");
        hotkeyButton.onClick = [this, hotkey, paramID, bound]
        {
            if (bound)
                hotkey->clearBindingForParameter (paramID);
            else
                hotkey->startLearningForParameter (paramID);
            dismissBox();
        };
        styleLabel (hotkeyLabel);
        addAndMakeVisible (hotkeyLabel);
        addAndMakeVisible (hotkeyButton);
    }

    // Tested before the function is moved into the click handler below; after the move it could no
    // longer tell whether the row is wanted.
    hasMacroRow = static_cast<bool> (onAddToMacro);
    if (hasMacroRow)
    {
        if (macroText.isNotEmpty())
        {
            hasMacroText = true;
            macroLabel.setText ("In: " + macroText, juce::dontSendNotification);
            // Lets a long list of macro names be squeezed to 70% of its width before it is cut
            // short.
            macroLabel.setMinimumHorizontalScale (0.7f);
            styleLabel (macroLabel);
            addAndMakeVisible (macroLabel);
        }
        addToMacroButton.onClick = [this, onAddToMacro = std::move (onAddToMacro)]
        {
            // Dismissing deletes this popup soon after: keep a copy of the action.
            const auto action = onAddToMacro;
            dismissBox();
            action();
        };
        addAndMakeVisible (addToMacroButton);
    }

    // 152 is the height with both learn rows and no macro row. With MIDI, no hotkey and a macro
    // row with its "In: " line it is 152 - 56 + 54 = 150, of which resized() uses 142: margins 16,
    // reset 26 and two rows of 8 + 16 + 26.
    const int height = 152 - (hasMidiRow ? 0 : 56) - (hasHotkeyRow ? 0 : 56)
                       + (hasMacroRow ? (hasMacroText ? 54 : 38) : 0);
    // Comes last because setSize calls resized(), which needs the row flags to be final.
    setSize (175, height);
}

// The colour is read from the current theme once, when the popup is built.
void RightClickPopupContent::styleLabel (juce::Label& label)
{
    label.setJustificationType (juce::Justification::centred);
    label.setFont (juce::Font (10.0f));
    label.setColour (juce::Label::textColourId, getThemePalette (getThemeIndex()).textSecondary);
}

void RightClickPopupContent::resized()
{
    auto area = getLocalBounds().reduced (8);
    resetButton.setBounds (area.removeFromTop (26));

    if (hasMidiRow)
    {
        area.removeFromTop (8);
        midiLabel.setBounds (area.removeFromTop (16));
        midiButton.setBounds (area.removeFromTop (26));
    }
    if (hasHotkeyRow)
    {
        area.removeFromTop (8);
        hotkeyLabel.setBounds (area.removeFromTop (16));
        hotkeyButton.setBounds (area.removeFromTop (26));
    }
    if (hasMacroRow)
    {
        area.removeFromTop (8);
        if (hasMacroText)
            macroLabel.setBounds (area.removeFromTop (16));
        addToMacroButton.setBounds (area.removeFromTop (26));
    }
}

// Does nothing when the content is not inside a call-out box, so the buttons also work when it is
// hosted elsewhere.
void RightClickPopupContent::dismissBox()
{
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
}
