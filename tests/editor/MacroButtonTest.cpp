/*
 * Drives a macro button and its popup with simulated mouse clicks and key presses, and checks what
 * reaches the parameter, the engines and the files on disk. Each test builds a window around one
 * button, acts on it, and then reads the result from the button, the popup or the processor that
 * the fixture supplies. The popup and the rename dialog open as separate components, so tests look
 * them up again after each opening. Button clicks and key results may arrive as posted messages,
 * which is why some steps dispatch the queue before checking.
 */
#include "MacroTestFixture.h"
#include "PeerMouse.h"
#include "control/MacroNames.h"
#include "panels/MacroButton.h"
#include "panels/MacroButtonPopupContent.h"

#include <gtest/gtest.h>

// The shared macro-aware editor fixture, named after this file's subject.
using MacroButtonTest = et::MacroUiTest;


namespace
{
constexpr auto right = juce::ModifierKeys::rightButtonModifier;
constexpr auto left = juce::ModifierKeys::leftButtonModifier;

/** Records what reaches the host from one parameter: gesture begins and ends, and values. */
struct GestureLog : juce::AudioProcessorParameter::Listener
{
    // The log stays registered for its whole life, so it must be destroyed before the processor
    // that holds the parameter.
    explicit GestureLog (juce::AudioProcessorParameter& p) : param (p) { param.addListener (this); }
    ~GestureLog() override { param.removeListener (this); }
    // One decimal is enough for a switch: 1.0 is on, 0.0 is off, and a whole sequence can be
    // compared as one string.
    void parameterValueChanged (int, float v) override { events.add (juce::String (v, 1)); }
    void parameterGestureChanged (int, bool starting) override { events.add (starting ? "begin" : "end"); }
    // Reading also empties the log, so a check sees just the events since the previous one.
    juce::String take() { auto s = events.joinIntoString (" "); events.clear(); return s; }

    juce::AudioProcessorParameter& param;
    juce::StringArray events;
};

/** One macro button in a window of its own. */
struct ButtonWindow : juce::Component
{
    ButtonWindow (VorlanAudioProcessor& p, int index, int height = 60)
        : button (index, p.getValueTreeState(), p.getMidiLearnEngine(), p.getHotkeyLearnEngine(), p.getMacroEngine())
    {
        setSize (300, 100);
        // At the default height the button covers x 10 to 130 and y 10 to 70 of the window, which
        // puts the tests' click point (50, 30) inside it.
        button.setBounds (10, 10, 120, height);
        addAndMakeVisible (button);
    }
    MacroButton button;
};
} // namespace

TEST_F (MacroButtonTest, ToggleClickIsOneGestureAndRightClickNeverWrites)
{
    // Button indices start at 0 and parameter names at 1, so index 0 goes with macro_1_on and
    // index 4 with macro_5_on.
    ButtonWindow window (*processor, 0);
    GestureLog log (param ("macro_1_on"));
    et::PeerMouse mouse (window);

    mouse.click ({ 50, 30 }, left);
    EXPECT_EQ (log.take(), "begin 1.0 end");
    EXPECT_TRUE (window.button.getToggleState());
    mouse.click ({ 50, 30 }, left);
    EXPECT_EQ (log.take(), "begin 0.0 end");

    // The two clicks above left the switch off. A right click that wrote anything would show up
    // either in the log or in the toggle state, in both modes.
    for (bool hold : { false, true })
    {
        SCOPED_TRACE (hold ? "Hold" : "Toggle");
        macros().setHoldMode (0, hold);
        mouse.click ({ 50, 30 }, right, { 5, 0 });
        EXPECT_EQ (log.take(), "");
        EXPECT_FALSE (window.button.getToggleState());
        EXPECT_NE (et::openPopup<MacroButtonPopupContent>(), nullptr);
        et::closeCallOutBoxes();
    }
}

TEST_F (MacroButtonTest, HoldPressWritesOneAndItsReleaseZeroEvenOutside)
{
    ButtonWindow window (*processor, 4);
    macros().setHoldMode (4, true);
    GestureLog log (param ("macro_5_on"));
    et::PeerMouse mouse (window);

    mouse.click ({ 50, 30 }, left);
    EXPECT_EQ (log.take(), "begin 1.0 end begin 0.0 end");
    // The release lands right of the button's edge at x 130. It must still write the 0.0, or the
    // macro would stay on after the mouse button is up.
    mouse.click ({ 50, 30 }, left, { 200, 50 }); // released outside the button
    EXPECT_EQ (log.take(), "begin 1.0 end begin 0.0 end");
    EXPECT_FALSE (window.button.getToggleState());
}

TEST_F (MacroButtonTest, BadgesShowHoldAndTheNumberOfLinks)
{
    ButtonWindow window (*processor, 2);
    EXPECT_EQ (window.button.getMacroName(), "Macro 3");
    EXPECT_EQ (window.button.getBadgeText(), "");
    EXPECT_TRUE (window.button.getBadgeArea().isEmpty());
    // The inner area is the 120 x 60 button less 6 px on each side: 108 x 48. Without badges the
    // name gets all of it.
    EXPECT_EQ (window.button.getNameArea(), juce::Rectangle<int> (6, 6, 108, 48));

    // Paints the button into an image of its own size, so pixel coordinates in the image equal the
    // button's local coordinates.
    auto render = [&window]
    {
        juce::Image image (juce::Image::ARGB, 120, 60, true);
        juce::Graphics g (image);
        window.button.paintEntireComponent (g, true);
        return image;
    };
    const auto plain = render();

    macros().setHoldMode (2, true);
    for (auto* id : { "stage_megaphone_on", "stage_telephone_on", "control_gate_amount" })
        macros().addOrUpdateLink (2, id);
    EXPECT_EQ (window.button.getBadgeText(), "HOLD - 3 linked");
    // The inner area ends at y 54, so a 13 px strip at its bottom starts at 41, and the name keeps
    // 48 - 13 = 35 px.
    EXPECT_EQ (window.button.getBadgeArea(), juce::Rectangle<int> (6, 41, 108, 13));
    EXPECT_EQ (window.button.getNameArea(), juce::Rectangle<int> (6, 6, 108, 35));

    // The badge line is drawn in its strip and nowhere below the inner area.
    const auto badged = render();
    // The loops cover exactly the badge area, y 41 to 53 and x 6 to 113. A lower bound on changed
    // pixels shows that text was drawn without tying the test to the shapes of one font.
    int changedInStrip = 0;
    for (int y = 41; y < 54; ++y)
        for (int x = 6; x < 114; ++x)
            changedInStrip += badged.getPixelAt (x, y) != plain.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (changedInStrip, 20);

    // Under 42 px there is no room for the badge line.
    window.button.setSize (120, 41);
    // At 41 px the inner height is 41 - 12 = 29, and the name takes it whole even though the macro
    // still has a hold mode and links.
    EXPECT_TRUE (window.button.getBadgeArea().isEmpty());
    EXPECT_EQ (window.button.getNameArea(), juce::Rectangle<int> (6, 6, 108, 29));

    // Outside 0..11: the nearest switch, no name, no badges.
    ButtonWindow outside (*processor, 14);
    EXPECT_EQ (outside.button.getMacroParamID(), "macro_12_on");
    EXPECT_EQ (outside.button.getMacroName(), "");
    // Index 11 is the switch that index 14 falls back to. Its hold mode must not appear on the
    // out-of-range button.
    macros().setHoldMode (11, true);
    EXPECT_EQ (outside.button.getBadgeText(), "");
}

TEST_F (MacroButtonTest, PopupShowsModesBindingsAndAnEmptyList)
{
    // The binding has to exist before the popup opens, so that the popup starts with the remove
    // text on its MIDI button.
    learnMidiController ("macro_2_on", 3, 21);
    ButtonWindow window (*processor, 1);
    et::PeerMouse mouse (window);
    mouse.click ({ 50, 30 }, right);
    auto* popup = et::openPopup<MacroButtonPopupContent>();
    ASSERT_NE (popup, nullptr);

    EXPECT_EQ (popup->getWidth(), 270);
    EXPECT_EQ (popup->getHeight(), 336);
    EXPECT_EQ (popup->getLinkedHeaderLabel().getText(), "Linked settings (0)");
    EXPECT_TRUE (popup->getEmptyListLabel().isVisible());
    EXPECT_EQ (popup->getLinkList().getHeight(), 26);
    EXPECT_EQ (popup->getLinkList().getNumRows(), 0);
    // The viewport is the 270 px popup less 10 px on each side, and it ends at 196 + 130 = 326, 10
    // px above the bottom. Its height holds five rows of 26 px.
    EXPECT_EQ (popup->getLinkViewport().getBounds(), juce::Rectangle<int> (10, 196, 250, 130));
    EXPECT_EQ (popup->getEmptyListLabel().getBounds(), juce::Rectangle<int> (12, 198, 246, 126));
    EXPECT_EQ (popup->getMidiBindingLabel().getText(), processor->getMidiLearnEngine().getBindingTextForParameter ("macro_2_on"));
    EXPECT_EQ (popup->getMidiLearnButton().getButtonText(), "Remove MIDI Learn");
    EXPECT_EQ (popup->getHotkeyBindingLabel().getText(), "Not bound");
    EXPECT_EQ (popup->getHotkeyLearnButton().getButtonText(), "Hotkey Learn");
    EXPECT_TRUE (popup->getToggleModeButton().getToggleState());
    EXPECT_FALSE (popup->getHoldModeButton().getToggleState());

    // Choosing the mode already set writes nothing; Hold writes the links file and stays open.
    et::clickButton (popup->getToggleModeButton());
    EXPECT_FALSE (MacroEngine::macroLinksFile().exists());
    et::clickButton (popup->getHoldModeButton());
    EXPECT_TRUE (macros().isHoldMode (1));
    EXPECT_TRUE (popup->getHoldModeButton().getToggleState());
    EXPECT_FALSE (popup->getToggleModeButton().getToggleState());
    // Deleting the file makes a second write visible: if clicking Hold again saved anything, the
    // file would be back.
    EXPECT_TRUE (MacroEngine::macroLinksFile().deleteFile());
    et::clickButton (popup->getHoldModeButton());
    EXPECT_FALSE (MacroEngine::macroLinksFile().exists());
    ASSERT_EQ (et::openPopup<MacroButtonPopupContent>(), popup);

    // The learn target is the macro's own switch; removing closes the popup.
    et::clickButton (popup->getMidiLearnButton());
    EXPECT_EQ (processor->getMidiLearnEngine().getBindingTextForParameter ("macro_2_on"), "");
    EXPECT_TRUE (et::openCallOutBoxes().isEmpty());

    // The first popup has closed, so its pointer is stale and must be fetched again after the new
    // click.
    mouse.click ({ 50, 30 }, right);
    popup = et::openPopup<MacroButtonPopupContent>();
    ASSERT_NE (popup, nullptr);
    et::clickButton (popup->getHotkeyLearnButton());
    EXPECT_TRUE (processor->getHotkeyLearnEngine().isLearning());
    processor->getHotkeyLearnEngine().handleKeyPress (juce::KeyPress ('q'), processor->getValueTreeState());
    EXPECT_NE (processor->getHotkeyLearnEngine().getBindingTextForParameter ("macro_2_on"), "");
}

TEST_F (MacroButtonTest, LinkListScrollsAndDeletingTheLastLinkOfAnActiveMacroRestores)
{
    const char* ids[] = { "stage_megaphone_amount", "stage_telephone_on", "stage_telephone_amount",
                          "control_gate_amount", "character_low_gain", "stage_megaphone_on" };
    // Five rows take 5 * 26 = 130 px and just fit the viewport; six take 156 px and need the
    // scroll bar.
    for (int n : { 5, 6 })
    {
        SCOPED_TRACE (n);
        for (int i = 0; i < n; ++i)
            macros().addOrUpdateLink (6, ids[i]);
        MacroButtonPopupContent popup ({}, processor->getMidiLearnEngine(), processor->getHotkeyLearnEngine(), macros(), 6,
                                       "macro_7_on");
        EXPECT_EQ (popup.getLinkList().getHeight(), n * 26);
        EXPECT_EQ (popup.getLinkViewport().getVerticalScrollBar().isVisible(), n == 6);
        // The scroll bar's width is left free in both cases, so rows keep their width when the bar
        // appears.
        EXPECT_EQ (popup.getLinkList().getWidth(), 250 - popup.getLinkViewport().getScrollBarThickness());
        EXPECT_EQ (popup.getLinkedHeaderLabel().getText(), "Linked settings (" + juce::String (n) + ")");
        EXPECT_FALSE (popup.getEmptyListLabel().isVisible());
        EXPECT_EQ (popup.getLinkList().getRow (0).getLabel().getText(), "Stage: Megaphone Amount  (100 %)");
        EXPECT_EQ (popup.getLinkList().getRow (4).getLabel().getText(), "Character: Low  (0.0 dB)");
        // Clears the links so the next round starts from none; a leftover would change the count
        // in the header.
        for (auto* id : ids)
            macros().removeLink (6, id);
    }

    // One link, macro on: deleting it puts the parameter back and empties the list.
    auto& amount = param ("stage_megaphone_amount");
    // The link records 0.2, then the parameter moves to 0.9. Switching the macro on applies 0.2,
    // and deleting the link must bring back 0.9, the value from just before the switch.
    amount.setValueNotifyingHost (0.2f);
    macros().addOrUpdateLink (6, "stage_megaphone_amount");
    amount.setValueNotifyingHost (0.9f);
    macros().timerCallback(); // the first poll only records the switches
    param ("macro_7_on").setValueNotifyingHost (1.0f);
    macros().timerCallback();
    ASSERT_FLOAT_EQ (amount.getValue(), 0.2f);

    ButtonWindow window (*processor, 6);
    et::PeerMouse mouse (window);
    mouse.click ({ 50, 30 }, right);
    auto* popup = et::openPopup<MacroButtonPopupContent>();
    ASSERT_NE (popup, nullptr);
    ASSERT_EQ (popup->getLinkList().getNumRows(), 1);
    popup->getLinkList().getRow (0).getDeleteButton().triggerClick();
    // triggerClick only posts the click, so nothing has happened until the queue is dispatched.
    et::dispatchPendingMessages();
    EXPECT_EQ (macros().getNumLinks (6), 0);
    EXPECT_FLOAT_EQ (amount.getValue(), 0.9f);
    EXPECT_EQ (popup->getLinkList().getNumRows(), 0);
    EXPECT_TRUE (popup->getEmptyListLabel().isVisible());
    EXPECT_EQ (popup->getLinkedHeaderLabel().getText(), "Linked settings (0)");
    EXPECT_EQ (et::openPopup<MacroButtonPopupContent>(), popup); // Delete leaves it open
}

TEST_F (MacroButtonTest, DeleteAfterThePopupClosedKeepsTheLink)
{
    macros().addOrUpdateLink (0, "stage_megaphone_on");
    auto popup = std::make_unique<MacroButtonPopupContent> (std::function<void()>(), processor->getMidiLearnEngine(),
                                                            processor->getHotkeyLearnEngine(), macros(), 0, "macro_1_on");
    // Calling onClick directly runs the handler at once. The popup is then destroyed before the
    // queue runs, so the removal that the handler leaves for later must not reach the macro
    // engine.
    popup->getLinkList().getRow (0).getDeleteButton().onClick();
    popup.reset();
    et::dispatchPendingMessages();
    EXPECT_EQ (macros().getNumLinks (0), 1);
}

// Rename through the popup's button: Return renames (trimmed), white space and Escape change
// nothing, and a name that cannot be stored is reported and not shown.
TEST_F (MacroButtonTest, RenameDialog)
{
    ButtonWindow window (*processor, 3);
    et::PeerMouse mouse (window);
    juce::StringArray failures;
    window.button.onRenameFailed = [&failures] (const juce::String& m) { failures.add (m); };

    // Runs one whole rename and returns false if the popup or the dialog did not open. The ASSERT
    // macros return void and cannot be used in a lambda that returns bool, so callers assert on
    // the result.
    auto rename = [&] (const juce::String& typed, int key)
    {
        mouse.click ({ 50, 30 }, right);
        auto* popup = et::openPopup<MacroButtonPopupContent>();
        if (popup == nullptr)
            return false;
        et::clickButton (popup->getRenameButton());
        auto* dialog = window.button.getRenameWindow();
        if (dialog == nullptr)
            return false;
        EXPECT_EQ (dialog->getName(), "Rename Macro");
        EXPECT_EQ (dialog->getTextEditorContents ("name"), window.button.getMacroName());
        dialog->getTextEditor ("name")->setText (typed);
        static_cast<juce::Component*> (dialog)->keyPressed (juce::KeyPress (key)); // as the window gets the key
        et::dispatchPendingMessages();
        et::closeCallOutBoxes();
        EXPECT_EQ (window.button.getRenameWindow(), nullptr);
        return true;
    };

    ASSERT_TRUE (rename ("   ", juce::KeyPress::returnKey));
    EXPECT_EQ (window.button.getMacroName(), "Macro 4");
    EXPECT_FALSE (MacroNames::file().exists());

    ASSERT_TRUE (rename ("  Lead Vox ", juce::KeyPress::returnKey));
    EXPECT_EQ (window.button.getMacroName(), "Lead Vox");
    EXPECT_EQ (MacroNames::get (3), "Lead Vox");

    ASSERT_TRUE (rename ("Other", juce::KeyPress::escapeKey));
    EXPECT_EQ (window.button.getMacroName(), "Lead Vox");
    EXPECT_EQ (MacroNames::get (3), "Lead Vox");

    // A folder in place of the names file makes the next save fail. The button must then still
    // show the last name that was stored.
    ASSERT_TRUE (MacroNames::file().deleteFile());
    ASSERT_TRUE (MacroNames::file().createDirectory());
    ASSERT_TRUE (rename ("Unsaved", juce::KeyPress::returnKey));
    EXPECT_EQ (window.button.getMacroName(), "Lead Vox");
    EXPECT_EQ (failures.size(), 1);
    // A juce::StringArray gives an empty string for an index out of range, so this check fails
    // cleanly when nothing was reported.
    EXPECT_TRUE (failures[0].contains ("Unsaved"));
    EXPECT_TRUE (failures.size() == 1 && failures[0].contains ("macroNames.json"));
}
