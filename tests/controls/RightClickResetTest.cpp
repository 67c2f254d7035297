/*
 * Sends real mouse events to small host windows and checks what a right-click on a control opens
 * and resets. The usual path is a window with a control, a handler attached to it, a PeerMouse
 * over the window, and then the call-out popup, whose labels are read and whose buttons are
 * clicked. The window's engine pointer stands for the macro host above the control, so setting it
 * or leaving it null decides whether macro rows can appear. Popups open outside the window, so
 * tests that open several in a row close or finish one before looking for the next. Range sliders
 * take another path: a plain right-click resets a thumb directly and opens nothing.
 */
#include "editor/MacroTestFixture.h"
#include "editor/PeerMouse.h"
#include "controls/AddMenuContent.h"
#include "controls/ComponentProperties.h"
#include "control/MacroNames.h"
#include "controls/PickerContent.h"
#include "controls/RangeSliderRightClickReset.h"
#include "controls/RightClickPopupContent.h"
#include "controls/RightClickReset.h"
#include "controls/RightClickSafe.h"

#include <gtest/gtest.h>

// The shared macro-aware editor fixture, named after this file's subject.
using RightClickResetTest = et::MacroUiTest;


namespace
{
constexpr auto right = juce::ModifierKeys::rightButtonModifier;
constexpr auto left = juce::ModifierKeys::leftButtonModifier;

/** A host window with one switch-like control in it. */
struct SwitchWindow : et::MacroHostWindow
{
    // The key covers x 20 to 100 and y 20 to 50, so the click at (40, 30) used by the tests lands
    // on it. The space to its right stays free for a second control.
    SwitchWindow()
    {
        setSize (200, 100);
        key.setBounds (20, 20, 80, 30);
        addAndMakeVisible (key);
    }
    SafeToggleButton key { "Key" };
};
} // namespace

// What the popup shows depends on what the owner gave the handler and on the host above it.
TEST_F (RightClickResetTest, PopupRowsAndSizePerOwner)
{
    const juce::String id = "stage_megaphone_on";
    // Macro indices count from zero: index 2 is the one the popup names "Macro 3".
    macros().addOrUpdateLink (2, id);

    struct Case
    {
        const char* name;
        // The first four flags are inputs that combine. linked picks which ID is passed and so has
        // no effect when withID is false.
        bool midi, hotkey, withID, withHost, linked;
        int height;
        bool macroRow, macroLine;
    };
    // The heights add up from the parts shown: 40 for Reset alone, 56 more for a learn row, 38 for
    // the Add row and 16 for the "In:" line. Both learn rows with Add and the line give 40 + 56 +
    // 56 + 38 + 16 = 206; Reset with Add and the line gives 40 + 38 + 16 = 94. The Add row needs
    // both an ID and a host, which the first two cases show by leaving out one each.
    const Case cases[] = {
        { "reset only", false, false, false, true, true, 40, false, false },
        { "reset only, ID but no host", false, false, true, false, true, 40, false, false },
        { "MIDI learn", true, false, true, false, false, 96, false, false },
        { "hotkey learn", false, true, true, false, false, 96, false, false },
        { "both learn rows", true, true, true, false, false, 152, false, false },
        { "both + add, nothing linked", true, true, true, true, false, 190, true, false },
        { "both + add + In line", true, true, true, true, true, 206, true, true },
        { "reset + add + In line", false, false, true, true, true, 94, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SwitchWindow window;
        window.engine = c.withHost ? &macros() : nullptr;
        // Three outcomes: the ID linked above, a different ID that has no link, or an empty string
        // for an owner that names no parameter.
        const juce::String paramID = c.withID ? (c.linked ? id : juce::String ("stage_telephone_on")) : juce::String();
        RightClickReset handler (window.key, [] {}, c.midi ? &processor->getMidiLearnEngine() : nullptr,
                                 c.hotkey ? &processor->getHotkeyLearnEngine() : nullptr, paramID);
        et::PeerMouse mouse (window);
        ASSERT_TRUE (mouse.valid());

        mouse.click ({ 40, 30 }, right);
        auto* popup = et::openPopup<RightClickPopupContent>();
        ASSERT_NE (popup, nullptr);
        EXPECT_EQ (popup->getWidth(), 175);
        EXPECT_EQ (popup->getHeight(), c.height);
        EXPECT_EQ (popup->hasMidi(), c.midi);
        EXPECT_EQ (popup->hasHotkey(), c.hotkey);
        EXPECT_EQ (popup->hasMacro(), c.macroRow);
        EXPECT_EQ (popup->hasMacroLine(), c.macroLine);
        // Rows that are not shown are not children at all.
        EXPECT_EQ (popup->getIndexOfChildComponent (&popup->getMidiButton()) >= 0, c.midi);
        EXPECT_EQ (popup->getIndexOfChildComponent (&popup->getAddToMacroButton()) >= 0, c.macroRow);
        if (c.midi)
        {
            EXPECT_EQ (popup->getMidiLabel().getText(), "Not bound");
            EXPECT_EQ (popup->getMidiButton().getButtonText(), "MIDI Learn");
        }
        if (c.hotkey)
        {
            EXPECT_EQ (popup->getHotkeyLabel().getText(), "Not bound");
            EXPECT_EQ (popup->getHotkeyButton().getButtonText(), "Hotkey Learn");
        }
        if (c.macroLine)
            EXPECT_EQ (popup->getMacroLabel().getText(), "In: Macro 3");
        // Every piece lies inside the popup; the last one ends 8 px (or more) above its bottom.
        const auto last = c.macroRow ? popup->getAddToMacroButton().getBounds()
                                     : c.hotkey ? popup->getHotkeyButton().getBounds()
                                     : c.midi ? popup->getMidiButton().getBounds() : popup->getResetButton().getBounds();
        EXPECT_LE (last.getBottom(), popup->getHeight() - 8);
        EXPECT_GT (last.getHeight(), 20);
        // The right button never reached the switch.
        EXPECT_FALSE (window.key.getToggleState());
        // The popup belongs to this round's window and handler, which are about to be destroyed.
        // Closing it also keeps the next round from finding the old popup.
        et::closeCallOutBoxes();
    }
}

// Left and middle clicks come first, while no popup is open, so an empty list of boxes proves that
// neither of them opened one.
TEST_F (RightClickResetTest, OnlyTheRightButtonOpensThePopupWhateverTheModifiers)
{
    SwitchWindow window;
    RightClickReset handler (window.key, [] {});
    et::PeerMouse mouse (window);

    mouse.click ({ 40, 30 }, left);
    et::dispatchPendingMessages();
    EXPECT_TRUE (window.key.getToggleState()); // the left click was an ordinary click
    mouse.click ({ 40, 30 }, juce::ModifierKeys::middleButtonModifier);
    et::dispatchPendingMessages();
    EXPECT_TRUE (et::openCallOutBoxes().isEmpty());

    // Ctrl stays down until the end of the test. On an ordinary control it changes nothing: the
    // same 40 px popup opens, whereas Ctrl+right-click on a range slider opens a different menu.
    const et::ScopedCtrl ctrl;
    mouse.click ({ 40, 30 }, right);
    auto* popup = et::openPopup<RightClickPopupContent>();
    ASSERT_NE (popup, nullptr);
    EXPECT_EQ (popup->getHeight(), 40);
    EXPECT_TRUE (hasOwnRightClickPopup (window.key));
}

// The action is counted rather than flagged, so a reset that ran twice would fail too.
TEST_F (RightClickResetTest, ResetRunsTheOwnersActionAndCloses)
{
    SwitchWindow window;
    int resets = 0;
    RightClickReset handler (window.key, [&] { ++resets; });
    et::PeerMouse mouse (window);
    mouse.click ({ 40, 30 }, right);
    auto* popup = et::openPopup<RightClickPopupContent>();
    ASSERT_NE (popup, nullptr);
    et::clickButton (popup->getResetButton());
    et::dispatchPendingMessages();
    EXPECT_EQ (resets, 1);
    EXPECT_TRUE (et::openCallOutBoxes().isEmpty());
}

// A bound parameter shows the engines' binding texts; the buttons remove every binding of the
// parameter, an unbound one arms learning.
TEST_F (RightClickResetTest, LearnRowsFollowTheEnginesBindings)
{
    const juce::String id = "stage_megaphone_on";
    learnMidiController (id, 2, 7);
    learnHotkey (id, juce::KeyPress ('m'));
    // The expected texts are read from the engines instead of being written out, so the popup is
    // compared with its source. The two ASSERTs below first make sure that the bindings really
    // exist.
    const auto midiText = processor->getMidiLearnEngine().getBindingTextForParameter (id);
    const auto keyText = processor->getHotkeyLearnEngine().getBindingTextForParameter (id);
    ASSERT_TRUE (midiText.startsWith ("CC 7"));
    ASSERT_TRUE (keyText.startsWith ("Key: "));

    SwitchWindow window;
    RightClickReset handler (window.key, [] {}, &processor->getMidiLearnEngine(), &processor->getHotkeyLearnEngine(), id);
    et::PeerMouse mouse (window);

    mouse.click ({ 40, 30 }, right);
    auto* popup = et::openPopup<RightClickPopupContent>();
    ASSERT_NE (popup, nullptr);
    EXPECT_EQ (popup->getMidiLabel().getText(), midiText);
    EXPECT_EQ (popup->getMidiButton().getButtonText(), "Remove MIDI Learn");
    EXPECT_EQ (popup->getHotkeyLabel().getText(), keyText);
    EXPECT_EQ (popup->getHotkeyButton().getButtonText(), "Remove Hotkey");

    // With a binding present this button removes it and must not arm learning as well, hence the
    // isLearning check. The popup closes itself, so the pointer must be fetched again after the
    // next click.
    et::clickButton (popup->getMidiButton());
    et::dispatchPendingMessages();
    EXPECT_TRUE (processor->getMidiLearnEngine().getBindingTextForParameter (id).isEmpty());
    EXPECT_FALSE (processor->getMidiLearnEngine().isLearning());
    EXPECT_TRUE (et::openCallOutBoxes().isEmpty());

    mouse.click ({ 40, 30 }, right);
    popup = et::openPopup<RightClickPopupContent>();
    ASSERT_NE (popup, nullptr);
    EXPECT_EQ (popup->getMidiButton().getButtonText(), "MIDI Learn");
    // The MIDI binding went in the previous popup while the hotkey binding stayed, so the two rows
    // are shown to be independent.
    et::clickButton (popup->getHotkeyButton());
    EXPECT_TRUE (processor->getHotkeyLearnEngine().getBindingTextForParameter (id).isEmpty());
    et::closeCallOutBoxes();

    mouse.click ({ 40, 30 }, right);
    popup = et::openPopup<RightClickPopupContent>();
    ASSERT_NE (popup, nullptr);
    // Both bindings are gone now, so the same buttons that removed them arm learning instead.
    et::clickButton (popup->getMidiButton());
    EXPECT_TRUE (processor->getMidiLearnEngine().isLearning());
    et::closeCallOutBoxes();
    mouse.click ({ 40, 30 }, right);
    popup = et::openPopup<RightClickPopupContent>();
    ASSERT_NE (popup, nullptr);
    et::clickButton (popup->getHotkeyButton());
    EXPECT_TRUE (processor->getHotkeyLearnEngine().isLearning());
}

// "Add to Macro..." opens the picker for the control's IDs (its own ID first, else the ID list
// it carries); with the control gone it does nothing.
TEST_F (RightClickResetTest, AddToMacroOpensThePickerForTheControlsIDs)
{
    SwitchWindow window;
    // The handler gets no parameter ID of its own here, so the ID stored on the control is the one
    // it has to use.
    setMacroParamIDs (window.key, "stage_telephone_on");
    RightClickReset handler (window.key, [] {});
    // Set after the handler was built: the macro host has to be looked up when the popup opens,
    // not when the handler is constructed.
    window.engine = &macros();
    et::PeerMouse mouse (window);

    mouse.click ({ 40, 30 }, right);
    auto* popup = et::openPopup<RightClickPopupContent>();
    ASSERT_NE (popup, nullptr);
    ASSERT_TRUE (popup->hasMacro());
    et::clickButton (popup->getAddToMacroButton());
    // The picker takes over from the popup, so the popup pointer must not be used from here on.
    auto* picker = et::openPopup<PickerContent>();
    ASSERT_NE (picker, nullptr);
    EXPECT_EQ (picker->getTitleLabel().getText(), "Add  Stage: Telephone  to which macro?");
    // The button number and the link index are the same zero-based number. Choosing a macro also
    // closes the picker, as the last check shows.
    et::clickButton (picker->getMacroButton (4));
    EXPECT_TRUE (macros().hasLink (4, "stage_telephone_on"));
    EXPECT_EQ (et::openPopup<PickerContent>(), nullptr);
}

TEST_F (RightClickResetTest, AddToMacroDoesNothingOnceTheControlIsGone)
{
    SwitchWindow window;
    window.engine = &macros();
    // Held by pointer so that it can be destroyed while its popup is still open. It spans x 110 to
    // 170, clear of the window's own key, and the click at x 130 hits it.
    auto extra = std::make_unique<SafeToggleButton> ("Gone");
    extra->setBounds (110, 20, 60, 30);
    window.addAndMakeVisible (*extra);
    auto handler = std::make_unique<RightClickReset> (*extra, [] {}, nullptr, nullptr, "stage_telephone_on");
    et::PeerMouse mouse (window);

    mouse.click ({ 130, 30 }, right);
    auto* popup = et::openPopup<RightClickPopupContent>();
    ASSERT_NE (popup, nullptr);
    // The handler goes before the control it was attached to. The popup outlives both, so its
    // button is clicked with neither of them left.
    handler.reset();
    extra.reset();
    et::clickButton (popup->getAddToMacroButton());
    et::dispatchPendingMessages();
    EXPECT_TRUE (et::openCallOutBoxes().isEmpty());
}

TEST_F (RightClickResetTest, SliderKeepsItsValueAndLosesItsOwnRightClickHabits)
{
    et::MacroHostWindow window;
    window.setSize (300, 60);
    SafeSlider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setRange (0.0, 100.0);
    slider.setValue (30.0);
    // Both of the slider's built-in habits are switched on first, so the test shows the handler
    // turning them off. The double-click value 50 differs from the reset value 0, so the two
    // cannot be confused.
    slider.setPopupMenuEnabled (true);
    slider.setDoubleClickReturnValue (true, 50.0);
    slider.setBounds (0, 10, 300, 40);
    window.addAndMakeVisible (slider);
    RightClickReset handler (slider, [&] { slider.setValue (0.0); });
    EXPECT_FALSE (slider.isDoubleClickReturnEnabled());

    et::PeerMouse mouse (window);
    // Pressed at x 250 of 300 and dragged 20 px further. A slider that reacted would jump from 30
    // to somewhere above 80.
    mouse.click ({ 250, 30 }, right, { 20, 0 });
    et::dispatchPendingMessages();
    EXPECT_DOUBLE_EQ (slider.getValue(), 30.0);
    auto* popup = et::openPopup<RightClickPopupContent>();
    ASSERT_NE (popup, nullptr);
    et::clickButton (popup->getResetButton());
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.0);
}

namespace
{
struct RangeWindow : et::MacroHostWindow
{
    // The width is a parameter because it sets how a click's x maps to a value. The slider starts
    // at x 0, so window and slider x are the same.
    RangeWindow (int sliderWidth)
    {
        setSize (260, 60);
        slider.setRange (0.0, 100.0);
        slider.setSkewFactor (0.3); // the click maps linearly whatever the skew
        slider.setMinAndMaxValues (20.0, 80.0, juce::dontSendNotification);
        slider.setBounds (0, 10, sliderWidth, 40);
        addAndMakeVisible (slider);
    }
    SafeSlider slider { juce::Slider::TwoValueHorizontal, juce::Slider::NoTextBox };
};
} // namespace

// The thumb nearer to the click goes back to its default; a tie resets the lower thumb.
TEST_F (RightClickResetTest, RangeSliderResetsTheNearerThumb)
{
    struct Case { int width; float x; double lower, upper; };
    // The clicked value is x / width * 100. For x 101 that is 50.5, which lies 30.5 from the lower
    // thumb at 20 and 29.5 from the upper at 80, so the upper one goes to 95. For x 10 it is 5,
    // nearer to the lower thumb.
    const Case cases[] = {
        { 200, 100.0f, 5.0, 80.0 },  // v = 50: equally far, the lower thumb
        { 200, 101.0f, 20.0, 95.0 }, // v = 50.5: the upper thumb
        { 200, 10.0f, 5.0, 80.0 },
        { 200, 199.0f, 20.0, 95.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        RangeWindow window (c.width);
        // The defaults 5 and 95 differ from the starting thumbs 20 and 80, so the values
        // afterwards tell which thumb was reset and that the other stayed.
        auto handler = RangeSliderRightClickReset::create (window.slider, 5.0, 95.0);
        et::PeerMouse mouse (window);
        mouse.click ({ c.x, 30 }, right);
        et::dispatchPendingMessages();
        EXPECT_DOUBLE_EQ (window.slider.getMinValue(), c.lower);
        EXPECT_DOUBLE_EQ (window.slider.getMaxValue(), c.upper);
        EXPECT_TRUE (et::openCallOutBoxes().isEmpty());
    }
}

TEST_F (RightClickResetTest, RangeSliderOfNoWidthAndCtrlRightClick)
{
    {
        // Width 0 counts as 1: any click is past the end, nearest the upper thumb.
        RangeWindow window (0);
        auto handler = RangeSliderRightClickReset::create (window.slider, 5.0, 95.0);
        // The event is built by hand and given straight to the handler, because a pointer cannot
        // hit a slider without width.
        juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), { 0.0f, 5.0f },
                            juce::ModifierKeys (right), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &window.slider, &window.slider,
                            juce::Time::getCurrentTime(), { 0.0f, 5.0f }, juce::Time::getCurrentTime(), 1, false);
        handler->mouseDown (e);
        // With the width taken as 1, x 0 maps to the value 0. That is 20 from the lower thumb and
        // 80 from the upper, so the lower one goes to its default.
        EXPECT_DOUBLE_EQ (window.slider.getMinValue(), 5.0);
    }

    RangeWindow window (200);
    // A range slider stands for two parameters, so it carries a pair of IDs.
    setMacroParamIDPair (window.slider, "atmosphere_low_cut", "atmosphere_high_cut");
    auto handler = RangeSliderRightClickReset::create (window.slider, 0.0, 1.0);
    EXPECT_TRUE (hasOwnRightClickPopup (window.slider));
    et::PeerMouse mouse (window);
    const et::ScopedCtrl ctrl;

    mouse.click ({ 30, 30 }, right); // no engine above: nothing
    EXPECT_TRUE (et::openCallOutBoxes().isEmpty());

    // The same click as before, now with an engine, opens the menu. At x 30 the value is 15, so a
    // plain right-click would have moved the lower thumb to 0; finding it still at 20 proves that
    // nothing was reset.
    window.engine = &macros();
    mouse.click ({ 30, 30 }, right);
    auto* menu = et::openPopup<AddMenuContent>();
    ASSERT_NE (menu, nullptr);
    EXPECT_DOUBLE_EQ (window.slider.getMinValue(), 20.0); // Ctrl+right-click resets nothing
    EXPECT_EQ (menu->getHeight(), 42);
}
