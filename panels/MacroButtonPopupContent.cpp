/*
 * Builds the settings sheet of one macro and wires its controls to the macro, MIDI and hotkey
 * engines. The constructor reads the current mode and bindings, creates the link list and sets the
 * size last, which runs the layout from top to bottom. Mode clicks write to the macro engine and
 * then read it back, so the lit button shows what the engine holds. Rename and the learn buttons
 * do their work first and then dismiss the call-out box around the sheet.
 */
#include "panels/MacroButtonPopupContent.h"

#include "control/HotkeyLearnEngine.h"
#include "control/MacroEngine.h"
#include "control/MidiLearnEngine.h"
#include "look/ColourThemes.h"
#include "look/EditorFonts.h"
#include "controls/HotkeyStatusText.h"
#include "controls/MidiStatusText.h"

// The click handlers keep references to both learn engines and to the macro engine, so all three
// must outlive the popup.
MacroButtonPopupContent::MacroButtonPopupContent (std::function<void()> onRename, MidiLearnEngine& midi,
                                                  HotkeyLearnEngine& hotkey, MacroEngine& engine, int index,
                                                  juce::String paramID)
    : macroEngine (engine), macroIndex (index)
{
    // The palette is read once here, so an open popup keeps its colours when the theme changes.
    const auto& palette = getThemePalette (getThemeIndex());
    outlineColour = palette.outline;

    const auto styleSmallLabel = [&palette] (juce::Label& label, juce::Justification justification)
    {
        label.setFont (makeFont (10.0f, false));
        label.setJustificationType (justification);
        label.setColour (juce::Label::textColourId, palette.textSecondary);
    };

    modeLabel.setText ("Mode", juce::dontSendNotification);
    styleSmallLabel (modeLabel, juce::Justification::centredLeft);
    for (auto* b : { &toggleModeButton, &holdModeButton })
    {
        // A click must not flip these by itself: updateModeButtons() sets both from the engine, so
        // clicking the mode already in use leaves its button lit.
        b->setClickingTogglesState (false);
        b->setColour (juce::TextButton::buttonOnColourId, palette.active);
        b->setColour (juce::TextButton::textColourOnId, palette.textOnActive);
    }
    styleSmallLabel (midiBindingLabel, juce::Justification::centred);
    styleSmallLabel (hotkeyBindingLabel, juce::Justification::centred);
    linkedHeaderLabel.setFont (makeFont (11.0f, true));
    linkedHeaderLabel.setJustificationType (juce::Justification::centredLeft);
    linkedHeaderLabel.setColour (juce::Label::textColourId, palette.textStrong);
    emptyListLabel.setText ("Nothing linked yet. Right-click any knob, slider or toggle and choose Add to Macro.",
                            juce::dontSendNotification);
    styleSmallLabel (emptyListLabel, juce::Justification::topLeft);

    // An empty callback is allowed; the box then just closes.
    renameButton.onClick = [this, onRename = std::move (onRename)]
    {
        if (onRename)
            onRename();
        dismissBox();
    };
    toggleModeButton.onClick = [this]
    {
        macroEngine.setHoldMode (macroIndex, false);
        updateModeButtons();
    };
    holdModeButton.onClick = [this]
    {
        macroEngine.setHoldMode (macroIndex, true);
        updateModeButtons();
    };
    updateModeButtons();

    {
        const auto text = midi.getBindingTextForParameter (paramID);
        // Captured by value below, so the handler does what the button's caption says even if the
        // binding changes while the popup is open.
        const bool bound = text.isNotEmpty();
        midiBindingLabel.setText (MidiStatusText::forParameter (midi, paramID), juce::dontSendNotification);
        midiLearnButton.setButtonText (bound ? "Remove MIDI Learn" : "MIDI Learn");
        midiLearnButton.onClick = [this, &midi, paramID, bound]
        {
            if (bound)
                midi.clearBindingForParameter (paramID);
            else
                midi.startLearningForParameter (paramID);
            dismissBox();
        };
    }
    {
        const bool bound = hotkey.getBindingTextForParameter (paramID).isNotEmpty();
        hotkeyBindingLabel.setText (HotkeyStatusText::forParameter (hotkey, paramID), juce::dontSendNotification);
        hotkeyLearnButton.setButtonText (bound ? "Remove Hotkey" : "Hotkey Learn");
        hotkeyLearnButton.onClick = [this, &hotkey, paramID, bound]
        {
            if (bound)
                hotkey.clearBindingForParameter (paramID);
            else
                hotkey.startLearningForParameter (paramID);
            dismissBox();
        };
    }

    linkList = std::make_unique<LinkList> (macroEngine, macroIndex, [this] { updateLinkedHeader(); });
    // False leaves ownership with linkList; the viewport must not delete it.
    linkViewport.setViewedComponent (linkList.get(), false);
    linkViewport.setScrollBarsShown (true, false);

    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &renameButton, &modeLabel, &toggleModeButton, &holdModeButton, &midiBindingLabel, &midiLearnButton,
             &hotkeyBindingLabel, &hotkeyLearnButton, &linkedHeaderLabel, &emptyListLabel, &linkViewport })
        addAndMakeVisible (c);

    // Has to follow addAndMakeVisible(), which has just made the empty-list hint visible; with one
    // or more links this hides it again.
    updateLinkedHeader();
    // Calls resized() at once, and that dereferences linkList, so the list must exist by now.
    setSize (270, 336);
}

void MacroButtonPopupContent::updateModeButtons()
{
    const bool hold = macroEngine.isHoldMode (macroIndex);
    toggleModeButton.setToggleState (! hold, juce::dontSendNotification);
    holdModeButton.setToggleState (hold, juce::dontSendNotification);
}

void MacroButtonPopupContent::updateLinkedHeader()
{
    // Also runs as the list's callback. With no links the header reads "Linked settings (0)" and
    // the hint appears.
    const int n = macroEngine.getNumLinks (macroIndex);
    linkedHeaderLabel.setText ("Linked settings (" + juce::String (n) + ")", juce::dontSendNotification);
    emptyListLabel.setVisible (n == 0);
}

void MacroButtonPopupContent::paint (juce::Graphics& g)
{
    g.setColour (outlineColour);
    // The frame lies one pixel outside the viewport, where the rows cannot paint over it.
    g.drawRect (linkViewport.getBounds().expanded (1), 1);
}

void MacroButtonPopupContent::resized()
{
    // The fixed heights use the default size up exactly: 336 less two margins of 10 is 316, and
    // the rows and gaps below add up to 316. A taller row needs a taller setSize() in the
    // constructor.
    auto area = getLocalBounds().reduced (10);

    renameButton.setBounds (area.removeFromTop (26));
    area.removeFromTop (8);

    auto modeRow = area.removeFromTop (22);
    modeLabel.setBounds (modeRow.removeFromLeft (36));
    // The inset is capped at half the width, so a very narrow button never gets a negative width.
    // At the default size 214 pixels remain after the label, giving two halves of 107 and buttons
    // 103 wide.
    const auto insetSides = [] (juce::Rectangle<int> r) { return r.reduced (juce::jmin (2, r.getWidth() / 2), 0); };
    toggleModeButton.setBounds (insetSides (modeRow.removeFromLeft (modeRow.getWidth() / 2)));
    holdModeButton.setBounds (insetSides (modeRow));
    area.removeFromTop (8);

    midiBindingLabel.setBounds (area.removeFromTop (16));
    midiLearnButton.setBounds (area.removeFromTop (26));
    area.removeFromTop (8);
    hotkeyBindingLabel.setBounds (area.removeFromTop (16));
    hotkeyLearnButton.setBounds (area.removeFromTop (26));
    area.removeFromTop (10);
    linkedHeaderLabel.setBounds (area.removeFromTop (20));
    linkViewport.setBounds (area.removeFromTop (130));
    emptyListLabel.setBounds (linkViewport.getBounds().reduced (2));

    // Rows are as wide as the viewport less its scroll bar, whether the bar shows or not.
    const int rowWidth = juce::jmax (0, linkViewport.getWidth() - linkViewport.getScrollBarThickness());
    // Refreshes only when the width differs, so a repeated layout at the same size leaves the rows
    // alone.
    if (linkList->getWidth() != rowWidth)
        linkList->refresh (rowWidth);
}

void MacroButtonPopupContent::dismissBox()
{
    // Does nothing when the popup is not inside a call-out box. dismiss() only posts a message, so
    // the click handler that called this can still return normally.
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
}
