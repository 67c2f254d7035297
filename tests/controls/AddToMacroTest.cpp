#include "editor/MacroTestFixture.h"
#include "controls/AddMenuContent.h"
#include "controls/AddToMacro.h"
#include "look/ColourThemes.h"
#include "control/MacroNames.h"
#include "controls/PickerContent.h"

#include <gtest/gtest.h>

// The shared macro-aware editor fixture, named after this file's subject.
using AddToMacroTest = et::MacroUiTest;


namespace
{
const juce::String lowCut = "atmosphere_low_cut";
const juce::String highCut = "atmosphere_high_cut";

/** A stand-in for a range slider: a control on screen naming two parameters. */
struct Target : juce::Component
{
    Target()
    {
        setBounds (100, 100, 120, 30);
        addToDesktop (0);
        setVisible (true);
    }
};
} // namespace

// A range slider's two parameters: both names in the title, both linked with their own value,
// the file written, and a second pick updates instead of adding.
TEST_F (AddToMacroTest, PickerLinksEveryIDAtItsCurrentValue)
{
    param (lowCut).setValueNotifyingHost (0.25f);
    param (highCut).setValueNotifyingHost (0.75f);
    Target target;
    showAddToMacroPicker (target, { lowCut, highCut }, macros());
    auto* picker = et::openPopup<PickerContent>();
    ASSERT_NE (picker, nullptr);
    EXPECT_EQ (picker->getTitleLabel().getText(), "Add  Atmosphere: Low Cut + Atmosphere: High Cut  to which macro?");
    EXPECT_EQ (picker->getBounds().getWidth(), 302);
    EXPECT_EQ (picker->getHeight(), 198);
    EXPECT_EQ (picker->getMacroButton (5).getBounds(), juce::Rectangle<int> (82, 84, 66, 32));
    EXPECT_EQ (picker->getMacroButton (11).getBounds(), juce::Rectangle<int> (226, 122, 66, 32));
    EXPECT_EQ (picker->getHintLabel().getBounds(), juce::Rectangle<int> (10, 160, 282, 28));

    et::clickButton (picker->getMacroButton (2));
    EXPECT_EQ (macros().getNumLinks (2), 2);
    EXPECT_FLOAT_EQ (macros().getLinkValue (2, lowCut), 0.25f);
    EXPECT_FLOAT_EQ (macros().getLinkValue (2, highCut), 0.75f);
    EXPECT_TRUE (et::openCallOutBoxes().isEmpty());
    const auto saved = MacroEngine::macroLinksFile().loadFileAsString();
    EXPECT_TRUE (saved.contains (lowCut) && saved.contains (highCut));

    param (lowCut).setValueNotifyingHost (0.5f);
    showAddToMacroPicker (target, { lowCut, highCut }, macros());
    picker = et::openPopup<PickerContent>();
    ASSERT_NE (picker, nullptr);
    EXPECT_TRUE (picker->isMarked (2));
    et::clickButton (picker->getMacroButton (2));
    EXPECT_EQ (macros().getNumLinks (2), 2);
    EXPECT_FLOAT_EQ (macros().getLinkValue (2, lowCut), 0.5f);
}

// The menu lists a macro linking any of the IDs; the picker marks only a macro linking all.
TEST_F (AddToMacroTest, MenuListsAnyLinkPickerMarksOnlyFullLinks)
{
    MacroNames::set (2, "Drop");
    macros().addOrUpdateLink (2, lowCut);
    macros().addOrUpdateLink (7, lowCut);
    macros().addOrUpdateLink (7, highCut);
    EXPECT_EQ (macroNamesLinkedTo ({ lowCut, highCut }, macros()), "Drop, Macro 8");
    EXPECT_EQ (macroNamesLinkedTo ({ "stage_megaphone_on" }, macros()), "");

    Target target;
    showAddToMacroMenu (target, { lowCut, highCut }, macros());
    auto* menu = et::openPopup<AddMenuContent>();
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (menu->getHeight(), 62);
    EXPECT_EQ (menu->getLinkedMacrosLabel().getText(), "In: Drop, Macro 8");
    EXPECT_EQ (menu->getAddButton().getBounds(), juce::Rectangle<int> (8, 26, 159, 26));

    et::clickButton (menu->getAddButton());
    EXPECT_EQ (et::openPopup<AddMenuContent>(), nullptr);
    auto* picker = et::openPopup<PickerContent>();
    ASSERT_NE (picker, nullptr);
    EXPECT_EQ (picker->getMacroButton (2).getButtonText(), "Drop");
    EXPECT_FALSE (picker->isMarked (2));
    EXPECT_TRUE (picker->isMarked (7));
    const auto& palette = getThemePalette (getThemeIndex());
    const auto body = picker->getMacroButton (7).findColour (juce::TextButton::buttonColourId);
    EXPECT_EQ (body.getRed(), (juce::uint8) (palette.active.getRed() * 0.7407407));
    EXPECT_EQ (body.getBlue(), (juce::uint8) (palette.active.getBlue() * 0.7407407));
    EXPECT_EQ (body.getAlpha(), palette.active.getAlpha());
    EXPECT_EQ (picker->getMacroButton (7).findColour (juce::TextButton::textColourOffId), palette.textOnActive);
    EXPECT_NE (picker->getMacroButton (2).findColour (juce::TextButton::buttonColourId), body);
    et::closeCallOutBoxes();

    // Nothing linked: the menu is the button alone.
    showAddToMacroMenu (target, { "stage_megaphone_on" }, macros());
    menu = et::openPopup<AddMenuContent>();
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (menu->getHeight(), 42);
    EXPECT_FALSE (menu->showsLinkedMacros());
    EXPECT_EQ (menu->getIndexOfChildComponent (&menu->getLinkedMacrosLabel()), -1);
}

TEST_F (AddToMacroTest, MenuOpensNothingForNoIDsOrAGoneTarget)
{
    Target target;
    showAddToMacroMenu (target, {}, macros());
    showAddToMacroPicker (target, {}, macros());
    EXPECT_TRUE (et::openCallOutBoxes().isEmpty());

    auto gone = std::make_unique<Target>();
    showAddToMacroMenu (*gone, { lowCut }, macros());
    auto* menu = et::openPopup<AddMenuContent>();
    ASSERT_NE (menu, nullptr);
    gone.reset();
    et::clickButton (menu->getAddButton());
    EXPECT_TRUE (et::openCallOutBoxes().isEmpty());
}

// Linking to a macro that is on leaves the control where it is; ids the engine refuses are
// skipped and the rest still link.
TEST_F (AddToMacroTest, PickOnAnActiveMacroAndRefusedIDs)
{
    macros().timerCallback(); // the first poll only records the switches
    param ("macro_4_on").setValueNotifyingHost (1.0f);
    macros().timerCallback();
    param ("stage_megaphone_amount").setValueNotifyingHost (0.3f);

    Target target;
    showAddToMacroPicker (target, { "macro_1_on", "no_such_parameter", "stage_megaphone_amount" }, macros());
    auto* picker = et::openPopup<PickerContent>();
    ASSERT_NE (picker, nullptr);
    et::clickButton (picker->getMacroButton (3));
    EXPECT_TRUE (et::openCallOutBoxes().isEmpty());
    EXPECT_EQ (macros().getNumLinks (3), 1);
    EXPECT_TRUE (macros().hasLink (3, "stage_megaphone_amount"));
    EXPECT_FLOAT_EQ (param ("stage_megaphone_amount").getValue(), 0.3f);

    // Engaged without being applied: switching the macro off returns to the same value.
    param ("stage_megaphone_amount").setValueNotifyingHost (0.9f);
    param ("macro_4_on").setValueNotifyingHost (0.0f);
    macros().timerCallback();
    EXPECT_FLOAT_EQ (param ("stage_megaphone_amount").getValue(), 0.3f);
}
