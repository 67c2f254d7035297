/*
 * Draws one macro button and turns mouse presses into values of its on/off parameter. A left press
 * either toggles through juce::Button or, in hold mode, writes 1 on press and 0 on release; a
 * right press opens a popup instead. mouseDown notes which kind of press began so that mouseUp can
 * finish the same kind. Name and badges are drawn from macroName and the engine's current state,
 * and engine changes only ask for a repaint.
 */
#include "panels/MacroButton.h"

#include "control/MacroEngine.h"
#include "controls/CallOutPopup.h"
#include "look/EditorFonts.h"
#include "control/MacroNames.h"
#include "look/ThemedPainters.h"
#include "controls/TextDialog.h"
#include "panels/MacroButtonPopupContent.h"
#include "engine/ParameterIDs.h"

namespace
{
// Guards name loading, hold mode and badges: a button with any other index has an empty name,
// always toggles and shows no badges.
bool isMacroIndex (int i) { return i >= 0 && i < 12; }
} // namespace

MacroButton::MacroButton (int index, juce::AudioProcessorValueTreeState& tree, MidiLearnEngine& midi,
                          HotkeyLearnEngine& hotkey, MacroEngine& engine)
    : juce::Button ("Macro " + juce::String (index + 1)),
      macroIndex (index),
      macroParamID (ParameterIDs::macroOn (index)),
      macroName (isMacroIndex (index) ? MacroNames::load()[index] : juce::String()),
      valueTree (tree),
      midiLearnEngine (midi),
      hotkeyLearnEngine (hotkey),
      macroEngine (engine)
{
    setClickingTogglesState (true);
    // Its own right-click popup replaces the binding's; a macro is no macro's target.
    toggleBinding = bind (*this, valueTree, macroParamID, BindingOptions().withoutRightClickPopup().withoutMacroMark());
    // Hold mode and link count are asked for while painting, so a change message is all the button
    // needs to keep its badges current.
    macroEngine.addChangeListener (this);

    onRenameFailed = [] (const juce::String& message)
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Rename Failed", message);
    };
}

MacroButton::~MacroButton()
{
    // Unregistered first, so that the engine cannot call a button that is being destroyed.
    macroEngine.removeChangeListener (this);
    renameWindow.reset();
    toggleBinding.reset();
}

// Right and hold presses do not reach juce::Button, so neither can toggle the button through its
// click handling.
void MacroButton::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        rightClickInProgress = true;
        showRightClickMenu();
        return;
    }

    rightClickInProgress = false;
    if (isMacroIndex (macroIndex) && macroEngine.isHoldMode (macroIndex))
    {
        // Remembered for the release: if hold mode is switched off while the button is down,
        // mouseUp still writes the 0 and the macro does not stay on.
        holdPressActive = true;
        writeHoldValue (1.0f);
        return;
    }
    juce::Button::mouseDown (e);
}

void MacroButton::mouseUp (const juce::MouseEvent& e)
{
    if (rightClickInProgress)
    {
        rightClickInProgress = false;
        setState (isMouseOver() ? buttonOver : buttonNormal); // a drag may have drawn it pressed
        return;
    }
    if (holdPressActive)
    {
        // The release writes 0 wherever the mouse is by then, also outside the button.
        holdPressActive = false;
        writeHoldValue (0.0f);
        setState (isMouseOver() ? buttonOver : buttonNormal);
        return;
    }
    juce::Button::mouseUp (e);
}

// Each write is a complete gesture of its own, so a host recording automation sees a start and an
// end for the press and again for the release. The value is in the parameter's normalised range of
// 0 to 1.
void MacroButton::writeHoldValue (float value)
{
    if (auto* param = valueTree.getParameter (macroParamID))
    {
        param->beginChangeGesture();
        param->setValueNotifyingHost (value);
        param->endChangeGesture();
    }
}

juce::StringArray MacroButton::badges() const
{
    juce::StringArray list;
    if (isMacroIndex (macroIndex))
    {
        if (macroEngine.isHoldMode (macroIndex))
            list.add ("HOLD");
        if (const int n = macroEngine.getNumLinks (macroIndex); n > 0)
            list.add (juce::String (n) + " linked");
    }
    return list;
}

// A macro in hold mode with three links reads "HOLD - 3 linked"; a macro with neither gives an
// empty text.
juce::String MacroButton::getBadgeText() const
{
    return badges().joinIntoString (" - ");
}

// A button 48 high has 36 inside the inset, of which the lowest 13 go to the badges and 23 stay
// for the name. Below 30 inside there is no badge strip.
juce::Rectangle<int> MacroButton::getBadgeArea() const
{
    const auto inner = getLocalBounds().reduced (6);
    if (badges().isEmpty() || inner.getHeight() < 30)
        return {};
    return inner.withTrimmedTop (inner.getHeight() - 13);
}

// The badge area has height 0 when there are no badges, so the name then gets the whole inset
// area.
juce::Rectangle<int> MacroButton::getNameArea() const
{
    return getLocalBounds().reduced (6).withTrimmedBottom (getBadgeArea().getHeight());
}

void MacroButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    drawThemedButtonBody (g, getLocalBounds().toFloat(), getToggleState(), down, highlighted);

    const auto text = cardTextColour (*this);
    const auto badgeArea = getBadgeArea();

    g.setColour (text);
    g.setFont (makeFont (11.0f, false));
    g.drawFittedText (macroName, getNameArea(), juce::Justification::centred, 2);

    if (! badgeArea.isEmpty() && badgeArea.getWidth() > 0)
    {
        g.setColour (text.withMultipliedAlpha (0.75f));
        g.setFont (makeFont (9.0f, false));
        g.drawFittedText (getBadgeText(), badgeArea, juce::Justification::centred, 1);
    }
}

void MacroButton::changeListenerCallback (juce::ChangeBroadcaster*)
{
    repaint();
}

void MacroButton::showRightClickMenu()
{
    // The popup may still be open when the button is gone, so its rename entry holds a safe
    // pointer.
    auto content = std::make_unique<MacroButtonPopupContent> (
        [safe = juce::Component::SafePointer<MacroButton> (this)]
        {
            if (safe != nullptr)
                safe->promptRename();
        },
        midiLearnEngine, hotkeyLearnEngine, macroEngine, macroIndex, macroParamID);
    CallOutPopup::launch (std::move (content), getScreenBounds());
}

void MacroButton::promptRename()
{
    // Drops a rename window that is still open; its callback then finds its window pointer null
    // and does nothing.
    renameWindow.reset();
    renameWindow = std::make_unique<juce::AlertWindow> ("Rename Macro", juce::String(), juce::MessageBoxIconType::NoIcon);
    renameWindow->addTextEditor ("name", macroName, {}, false);
    renameWindow->addButton ("Rename", 1, juce::KeyPress (juce::KeyPress::returnKey));
    renameWindow->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // The window may be replaced or deleted with the button before it completes: the
    // callback checks that both are still the ones it was made for.
    juce::Component::SafePointer<MacroButton> safe (this);
    // A safe pointer rather than a plain one: a later window could be created at the address of a
    // deleted one and would then pass for it.
    juce::Component::SafePointer<juce::AlertWindow> window (renameWindow.get());
    TextDialog::show (*renameWindow, juce::ModalCallbackFunction::create ([safe, window] (int result)
    {
        if (safe != nullptr && window != nullptr && safe->renameWindow.get() == window.getComponent())
            safe->finishRename (result);
    }));
}

void MacroButton::finishRename (int result)
{
    // 1 is the "Rename" button. Cancel and names that are empty after trimming leave the old name
    // in place without a message.
    if (result == 1)
    {
        const auto newName = renameWindow->getTextEditorContents ("name").trim();
        if (newName.isNotEmpty())
        {
            // The button shows only what the names file holds: a name that could not be
            // stored is reported and not shown.
            if (MacroNames::set (macroIndex, newName))
            {
                macroName = newName;
                repaint();
            }
            else if (onRenameFailed)
            {
                onRenameFailed ("The name \"" + newName + "\" could not be saved to " + MacroNames::file().getFullPathName() + ".");
            }
        }
    }
    // Comes after the text has been read, since the editor goes with the window; this also runs on
    // cancel and on a failed save.
    renameWindow.reset();
}
