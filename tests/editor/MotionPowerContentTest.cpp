/*
 * Checks two panels built on RadioPairContent, where a pair of buttons shows one toggle parameter
 * and two knobs edit two others. What differs between the panels sits in the rows of kinds(), and
 * the first four tests loop over those rows, with SCOPED_TRACE naming the row in a failure. A test
 * gets its panel from makePanel on the fixture's processor, acts through a parameter, the mouse or
 * the theme, then reads the controls and parameters back. The processor outlives each row, so a
 * test first sets the values it depends on.
 */
#include "CallOutBoxes.h"
#include "PanelTestSupport.h"
#include "PeerMouse.h"
#include "look/ColourThemes.h"
#include "controls/ComponentProperties.h"
#include "controls/RightClickPopupContent.h"
#include "engine/ParameterIDs.h"
#include "panels/MotionContent.h"
#include "panels/PowerContent.h"

using namespace ParameterIDs;

namespace
{
// One row of test data. The expected texts, IDs and colour sit beside the factory, so a further
// panel of this shape needs a new row and no new test.
struct Kind
{
    const char* name;
    juce::String intensity, output, toggle;
    const char* firstText;
    const char* secondText;
    // An ARGB value as juce::Colour takes it; the leading ff makes it opaque.
    juce::uint32 fizzet;
    std::function<std::unique_ptr<RadioPairContent> (HoverInfoTarget&, juce::AudioProcessorValueTreeState&)> make;
};

const std::vector<Kind>& kinds()
{
    // Built on the first call and kept until exit, so the returned reference and the rows'
    // addresses stay valid.
    static const std::vector<Kind> k {
        { "motion", motionIntensity, motionAmount, motionBusMix, "Blend", "Bus Mix", 0xff9b5de5,
          [] (HoverInfoTarget& t, juce::AudioProcessorValueTreeState& s) { return std::make_unique<MotionContent> (t, s); } },
        { "texture", powerIntensity, powerAmount, powerPostAtmosphere, "Pre atmosphere", "Post atmosphere", 0xffcc823d,
          [] (HoverInfoTarget& t, juce::AudioProcessorValueTreeState& s) { return std::make_unique<PowerContent> (t, s); } },
    };
    return k;
}

class RadioPairPanelTest : public et::PanelTest
{
protected:
    // The panel is handed references to the fixture's hover target and parameter tree, so it has
    // to be destroyed before TearDown resets the processor. Holding it in a local of the test body
    // ensures that.
    std::unique_ptr<RadioPairContent> makePanel (const Kind& kind)
    {
        auto panel = kind.make (hoverTarget, processor->getValueTreeState());
        // The layout test's exact pixel figures depend on this size.
        panel->setBounds (0, 0, 199, 240);
        return panel;
    }

    // Tests both buttons, so a pair with both lit or neither lit fails as well.
    static void expectLit (const RadioPairContent& panel, bool second)
    {
        EXPECT_EQ (panel.secondButton.getToggleState(), second);
        EXPECT_EQ (panel.firstButton.getToggleState(), ! second);
    }
};
} // namespace

TEST_F (RadioPairPanelTest, ThePairAlwaysShowsItsParameter)
{
    for (const auto& kind : kinds())
    {
        SCOPED_TRACE (kind.name);
        // Set before the panel exists, so the first check covers the state read at construction,
        // not a later update.
        hostSet (kind.toggle, 0.0f);
        auto panel = makePanel (kind);
        EXPECT_EQ (panel->firstButton.getButtonText(), kind.firstText);
        EXPECT_EQ (panel->secondButton.getButtonText(), kind.secondText);
        expectLit (*panel, false);

        hostSet (kind.toggle, 1.0f);
        // The first panel stays alive beside this one, so two panels follow the same parameter
        // from here on.
        auto onAtStart = makePanel (kind);
        expectLit (*onAtStart, true);

        // Presets, the host and macros, both ways, with no write of the panel's own.
        et::ParameterWriteCounter writes (param (kind.toggle));
        hostSet (kind.toggle, 0.0f);
        expectLit (*onAtStart, false);
        hostSet (kind.toggle, 1.0f);
        expectLit (*onAtStart, true);
        // The helper joins its thread and delivers the posted messages before it returns, so the
        // buttons can be checked at once.
        setFromAnotherThread (kind.toggle, 0.0f);
        expectLit (*onAtStart, false);
        setFromAnotherThread (kind.toggle, 1.0f);
        expectLit (*onAtStart, true);
        // Two hostSet calls and two from the other thread make 4. A panel that wrote the value
        // back while updating its buttons would push the count higher.
        EXPECT_EQ (writes.count(), 4);
        expectLit (*panel, true);

        // A restored state.
        hostSet (kind.toggle, 0.0f);
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        // Moves the value away from the saved 0, otherwise the restore would change nothing and
        // the checks below would prove nothing.
        hostSet (kind.toggle, 1.0f);
        processor->setStateInformation (state.getData(), (int) state.getSize());
        et::dispatchPendingMessages();
        expectLit (*panel, false);
        expectLit (*onAtStart, false);
    }
}

TEST_F (RadioPairPanelTest, ClickingThePairWritesTheParameterAndTheRightButtonDoesNothing)
{
    for (const auto& kind : kinds())
    {
        SCOPED_TRACE (kind.name);
        hostSet (kind.toggle, 0.0f);
        auto panel = makePanel (kind);
        // Declared after the panel, so it is destroyed first and lets go of its child, which it
        // does not own.
        juce::Component window;
        window.setSize (199, 240);
        window.addAndMakeVisible (*panel);
        et::PeerMouse mouse (window);
        ASSERT_TRUE (mouse.valid());
        // Button bounds are relative to the panel. They serve as window positions because the
        // panel sits at 0, 0 in the window.
        const auto first = panel->firstButton.getBounds().getCentre().toFloat();
        const auto second = panel->secondButton.getBounds().getCentre().toFloat();

        // Created after the parameter and panel are set up, so it counts what the clicks cause and
        // nothing earlier.
        et::ParameterWriteCounter writes (param (kind.toggle));
        mouse.click (second, juce::ModifierKeys::rightButtonModifier);
        mouse.click (first, juce::ModifierKeys::leftButtonModifier); // already lit: nothing
        et::dispatchPendingMessages();
        expectLit (*panel, false);
        EXPECT_EQ (writes.count(), 0);

        mouse.click (second, juce::ModifierKeys::leftButtonModifier);
        expectLit (*panel, true);
        EXPECT_EQ (plain (kind.toggle), 1.0f);

        // The first button is unlit now, so a right click that acted like a left one would show up
        // here as a change.
        mouse.click (first, juce::ModifierKeys::rightButtonModifier);
        et::dispatchPendingMessages();
        expectLit (*panel, true);
        mouse.click (first, juce::ModifierKeys::leftButtonModifier);
        expectLit (*panel, false);
        EXPECT_EQ (plain (kind.toggle), 0.0f);
        // One write for each left click on an unlit button: 0 to 1, then 1 to 0.
        EXPECT_EQ (writes.count(), 2);
    }
}

TEST_F (RadioPairPanelTest, KnobsAreBoundAndResetToZero)
{
    for (const auto& kind : kinds())
    {
        SCOPED_TRACE (kind.name);
        auto panel = makePanel (kind);
        juce::Component window;
        window.setSize (199, 240);
        window.addAndMakeVisible (*panel);
        et::PeerMouse mouse (window);

        for (auto [knob, id] : { std::pair<RotaryKnob*, juce::String> { &panel->intensityKnob, kind.intensity },
                                 std::pair<RotaryKnob*, juce::String> { &panel->outputKnob, kind.output } })
        {
            // Any value other than zero would do; it makes the later reset visible.
            hostSet (id, 64.0f);
            EXPECT_DOUBLE_EQ (knob->slider.getValue(), 64.0);
            EXPECT_EQ (getMacroParamIDs (knob->slider), juce::StringArray (id));
            EXPECT_TRUE (knob->label.bold);

            mouse.click (knob->getBounds().getCentre().toFloat(), juce::ModifierKeys::rightButtonModifier);
            auto* popup = et::openPopup<RightClickPopupContent>();
            // Stops the whole test, since the lines below dereference the popup.
            ASSERT_NE (popup, nullptr);
            EXPECT_FALSE (popup->hasMidi());
            et::clickButton (popup->getResetButton());
            et::dispatchPendingMessages();
            EXPECT_EQ (plain (id), 0.0f);
            // Closed before the next knob is clicked, so openPopup cannot pick up this knob's
            // popup again.
            et::closeCallOutBoxes();
        }
        // The toggle's ID is attached to the second button alone, the one that is lit at 1.
        EXPECT_EQ (getMacroParamIDs (panel->secondButton), juce::StringArray (kind.toggle));
        EXPECT_TRUE (getMacroParamIDs (panel->firstButton).isEmpty());
        const auto texts = panel->getHoverTexts();
        // Guards the indexing below. The order is the two knobs, then the two buttons; for
        // "motion" the third text starts with "Blend -- ".
        ASSERT_EQ (texts.size(), 4);
        EXPECT_TRUE (texts[0].startsWith ("Intensity -- "));
        EXPECT_TRUE (texts[1].startsWith ("Output -- "));
        EXPECT_TRUE (texts[2].startsWith (juce::String (kind.firstText) + " -- "));
        EXPECT_TRUE (texts[3].startsWith (juce::String (kind.secondText) + " -- "));
    }
}

TEST_F (RadioPairPanelTest, FizzetColoursAndTheThemesOwnColourOtherwise)
{
    // Starts from a known theme other than fizzet, so the first check(false) is meaningful.
    const et::ScopedTheme start (ThemeIndex::oceanBlue);
    for (const auto& kind : kinds())
    {
        SCOPED_TRACE (kind.name);
        auto panel = makePanel (kind);
        // With true, the first button and both knobs must carry the row's own colour. With false,
        // the button shows the current theme's active colour and the knobs hold no override at
        // all, so one left behind after fizzet fails.
        const auto check = [&] (bool fizzet)
        {
            const auto firstOn = panel->firstButton.findColour (juce::TextButton::buttonOnColourId);
            EXPECT_EQ (firstOn, fizzet ? juce::Colour (kind.fizzet) : getThemePalette (getThemeIndex()).active);
            EXPECT_FALSE (panel->secondButton.isColourSpecified (juce::TextButton::buttonOnColourId));
            for (auto* knob : { &panel->intensityKnob, &panel->outputKnob })
            {
                EXPECT_EQ (knob->slider.isColourSpecified (juce::Slider::rotarySliderFillColourId), fizzet);
                if (fizzet)
                    EXPECT_EQ (knob->slider.findColour (juce::Slider::rotarySliderFillColourId), juce::Colour (kind.fizzet));
            }
        };
        check (false);
        setCurrentTheme (ThemeIndex::fizzet);
        et::dispatchPendingMessages();
        check (true);
        // Differs from the starting theme, so a panel that merely put back its earlier colour
        // would fail.
        setCurrentTheme (ThemeIndex::crimson);
        et::dispatchPendingMessages();
        check (false);
        setCurrentTheme (ThemeIndex::oceanBlue);
        et::dispatchPendingMessages();
    }
}

TEST_F (RadioPairPanelTest, StackedAndSideBySideLayouts)
{
    auto panel = makePanel (kinds()[0]);
    using R = juce::Rectangle<int>;
    // 199 x 240: buttons at 208; C = 198, halves of 99.
    EXPECT_EQ (panel->firstButton.getBounds(), R (0, 208, 99, 32));
    // The odd pixel goes to the second button: 99 + 100 = 199.
    EXPECT_EQ (panel->secondButton.getBounds(), R (99, 208, 100, 32));
    // Centred across the width, (199 - 95) / 2 = 52, with 2 pixels above and below inside its half
    // of 99. The other knob sits 99 lower.
    EXPECT_EQ (panel->intensityKnob.getBounds(), R (52, 2, 95, 95));
    EXPECT_EQ (panel->outputKnob.getBounds(), R (52, 101, 95, 95));

    // No setBounds follows, so the call itself has to lay the panel out again.
    panel->setSideBySideLayout();
    EXPECT_TRUE (panel->isSideBySideLayout());
    // C' = 190; columns 91 and 92 wide at x 4 and 103; heights 109 and 110.
    EXPECT_EQ (panel->intensityKnob.getBounds(), R (4, 44, 91, 109));
    // Across the width: 4 + 91 + 8 + 92 + 4 = 199.
    EXPECT_EQ (panel->outputKnob.getBounds(), R (103, 44, 92, 110));
    EXPECT_EQ (panel->firstButton.getBounds(), R (0, 208, 99, 32));

    // Smaller than the button row: nothing negative.
    for (bool sideBySide : { false, true })
    {
        // A fresh panel per pass, so the stacked case is not affected by the side-by-side one.
        auto small = makePanel (kinds()[1]);
        if (sideBySide)
            small->setSideBySideLayout();
        // The button row alone is 32 high, so a plain subtraction would leave 20 - 32 = -12 for
        // the knobs.
        small->setBounds (0, 0, 3, 20);
        for (auto* c : small->getChildren())
            EXPECT_TRUE (c->getWidth() >= 0 && c->getHeight() >= 0) << "side by side " << sideBySide;
    }
}
