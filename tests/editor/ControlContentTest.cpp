/*
 * Drives the Control panel, and parts of the Character panel, with simulated mouse and keyboard
 * input. It checks both directions: input has to reach the plugin's parameters, and values set as
 * the host have to show in the controls. makeWindow() builds the panel on the fixture processor's
 * value tree state, et::PeerMouse acts on that window, and typeInto() and resetThroughPopup() wrap
 * the longer gestures. These helpers dispatch pending messages, so that queued work is done before
 * a test reads the result. The last two tests pin the layout and write a picture of both panels in
 * three themes.
 */
#include "PanelTestWindow.h"
#include "PeerMouse.h"
#include "controls/ComponentProperties.h"
#include "controls/RightClickPopupContent.h"
#include "engine/ParameterIDs.h"
#include "panels/CharacterContent.h"
#include "panels/ControlContent.h"

#include <gtest/gtest.h>

// The shared macro-aware editor fixture, named after this file's subject.
using ControlContentTest = et::MacroUiTest;


namespace
{
namespace ID = ParameterIDs;
constexpr auto left = juce::ModifierKeys::leftButtonModifier;
constexpr auto right = juce::ModifierKeys::rightButtonModifier;

using ControlWindow = et::PanelWindow<ControlContent>;
using CharacterWindow = et::PanelWindow<CharacterContent>;

std::unique_ptr<ControlWindow> makeWindow (VorlanAudioProcessor& p)
{
    return std::make_unique<ControlWindow> (p.getValueTreeState(), "Control", "Compressor", juce::StringArray { "Vocal Glue", "Broadcast" });
}

/** Double-clicks the box, types the text and presses Return. */
void typeInto (et::PeerMouse& mouse, ControlWindow& window, DragValueBox& box, const juce::String& text)
{
    // The double-click is what opens the text editor, so getTextEditor() is asked only afterwards.
    mouse.doubleClick (window.centreOf (box));
    auto* editor = box.getTextEditor();
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller's own
    // value checks still run.
    ASSERT_NE (editor, nullptr);
    // With everything selected, the typed text replaces the old value instead of being inserted
    // into it.
    editor->selectAll();
    editor->insertTextAtCaret (text);
    // Return commits the text. The editor pointer is not used after this, because committing may
    // remove the editor.
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    et::dispatchPendingMessages();
}

/** Right-clicks the control and presses RESET in the popup it opens. */
void resetThroughPopup (et::PeerMouse& mouse, juce::Component& window, juce::Component& control)
{
    // The control may sit several levels deep, as a knob's slider does, so its centre is converted
    // to the window's coordinates, which the mouse works in.
    mouse.click (window.getLocalPoint (&control, control.getLocalBounds().getCentre()).toFloat(), right);
    et::dispatchPendingMessages();
    auto* popup = et::openPopup<RightClickPopupContent>();
    ASSERT_NE (popup, nullptr);
    et::clickButton (popup->getResetButton());
    et::dispatchPendingMessages();
    // Closes the popup so that the next call finds the one it opened itself and not this one.
    et::closeCallOutBoxes();
}
} // namespace

TEST_F (ControlContentTest, ControlKnobsFaderSwitchAndListenWriteTheirParametersAndFollowTheHost)
{
    auto window = makeWindow (*processor);
    auto& c = window->content;
    et::PeerMouse mouse (*window);
    ASSERT_TRUE (mouse.valid());

    // The rows hold references to the window's sliders and to the ID strings, so the window has to
    // outlive the table.
    const struct
    {
        juce::Slider& slider;
        const juce::String& id;
        float hostValue;
    } sliders[] = {
        { c.gateSlider, ID::controlGateAmount, 42.0f },
        { c.compressorKnob.slider, ID::controlCompressorMacro, 77.0f },
        { c.deesserKnob.slider, ID::controlDeesserAmount, 15.0f },
    };
    for (const auto& s : sliders)
    {
        SCOPED_TRACE (s.id.toStdString());
        auto& p = param (s.id);
        // Starting at 20 leaves room above. The drag further down has to add more than 5 to pass,
        // so a rounding difference cannot satisfy it.
        et::setFromHost (p, 20.0f);
        EXPECT_NEAR (s.slider.getValue(), 20.0, 1.0e-3) << "follows the host";
        // The last argument is the drag distance; y grows downwards, so -40 moves the mouse up.
        mouse.click (window->centreOf (s.slider), left, { 0.0f, -40.0f });
        EXPECT_GT (et::plainValue (p), 25.0f) << "an upward drag raises the parameter";
        EXPECT_NEAR (et::plainValue (p), (float) s.slider.getValue(), 1.0e-3f);
        et::setFromHost (p, s.hostValue);
        EXPECT_NEAR (s.slider.getValue(), s.hostValue, 1.0e-3);
        // The control has to carry exactly one ID, its own parameter's; an extra or a missing
        // entry fails the comparison.
        EXPECT_EQ (getMacroParamIDs (s.slider), juce::StringArray (s.id));
    }

    // Gate / AI: a click goes to AI Denoise and lights the lower light.
    const auto lightBrightness = [&] (juce::Point<float> p) {
        // Light positions are relative to the content, while the snapshot covers the whole window,
        // so the point is converted first. Each call takes a new snapshot and therefore sees the
        // state left by the latest click.
        const auto at = window->getLocalPoint (&c, p);
        return et::brightnessAt (window->snapshot(), at.x, at.y);
    };
    // The margin of 30 demands a clearly lit light; a slight difference in shading between the two
    // spots is not enough.
    EXPECT_GT (lightBrightness (c.getGateLightPosition()), lightBrightness (c.getAiLightPosition()) + 30.0f);
    mouse.click (window->centreOf (c.gateModeSwitch), left);
    // getValue() is the normalised value, so 1 is the upper end of the switch's range: AI Denoise.
    EXPECT_EQ (param (ID::controlGateMode).getValue(), 1.0f);
    EXPECT_GT (lightBrightness (c.getAiLightPosition()), lightBrightness (c.getGateLightPosition()) + 30.0f);
    et::setFromHost (param (ID::controlGateMode), 0.0f);
    EXPECT_FALSE (c.gateModeSwitch.getToggleState());

    // Listen toggles its parameter and follows it.
    mouse.click (window->centreOf (c.listenButton), left);
    EXPECT_EQ (param (ID::controlDeesserListen).getValue(), 1.0f);
    et::setFromHost (param (ID::controlDeesserListen), 0.0f);
    EXPECT_FALSE (c.listenButton.getToggleState());
    EXPECT_EQ (getMacroParamIDs (c.listenButton), juce::StringArray (ID::controlDeesserListen));
}

TEST_F (ControlContentTest, ControlValueBoxesWriteTheirParametersAndFollowTheHost)
{
    auto& color = param (ID::controlColorAmount);
    auto& freq = param (ID::controlDeesserFreq);
    // Set before the window exists, so the box has to fetch 6.4 kHz while it is being built and
    // cannot rely on a later change message.
    et::setFromHost (freq, 6400.0f);
    auto window = makeWindow (*processor);
    auto& c = window->content;
    EXPECT_EQ (c.colorBox.getDisplayText(), "100%") << "starts at the parameter's value";
    EXPECT_EQ (c.freqBox.getDisplayText(), "6.4kHz");
    et::PeerMouse mouse (*window);
    ASSERT_TRUE (mouse.valid());

    // Dragging 75 px down takes half the range off.
    mouse.click (window->centreOf (c.colorBox), left, { 0.0f, 75.0f });
    EXPECT_FLOAT_EQ (et::plainValue (color), 50.0f);
    // The color box loses 50 of its 100 over 75 px, so 150 px cover a full range. The frequency
    // box spans 2 to 12 kHz, so 30 px up add a fifth of 10 kHz: 6.4 + 2.0 = 8.4 kHz, stored as
    // 8400 Hz.
    mouse.click (window->centreOf (c.freqBox), left, { 0.0f, -30.0f });
    EXPECT_NEAR (et::plainValue (freq), 8400.0f, 0.5f);
    // One wheel step down takes off 0.1 kHz, from 8.4 to 8.3.
    mouse.wheel (window->centreOf (c.freqBox), 0.0f, -1.0f);
    EXPECT_NEAR (et::plainValue (freq), 8300.0f, 0.5f);

    // Outside changes show at once, without being written back.
    int writes = 0;
    // Counts value changes through a reference to the local writes, which is declared first and so
    // outlives the counter.
    struct Counter : juce::AudioProcessorParameter::Listener
    {
        int& n;
        explicit Counter (int& count) : n (count) {}
        void parameterValueChanged (int, float) override { ++n; }
        void parameterGestureChanged (int, bool) override {}
    } counter (writes);
    et::setFromHost (color, 12.0f);
    et::setFromHost (freq, 3000.0f);
    // Attached only after the host's two changes, whose own callbacks would otherwise be counted.
    color.addListener (&counter);
    freq.addListener (&counter);
    EXPECT_EQ (c.colorBox.getDisplayText(), "12%");
    EXPECT_EQ (c.freqBox.getDisplayText(), "3.0kHz");
    EXPECT_EQ (writes, 0);
    // The parameters belong to the processor and outlive this counter, so it has to be detached
    // before it goes out of scope.
    color.removeListener (&counter);
    freq.removeListener (&counter);
    EXPECT_EQ (getMacroParamIDs (c.freqBox), juce::StringArray (ID::controlDeesserFreq));
}

TEST_F (ControlContentTest, ControlTypedValuesClampToTheBoxRanges)
{
    auto window = makeWindow (*processor);
    auto& c = window->content;
    auto& freq = param (ID::controlDeesserFreq);
    et::PeerMouse mouse (*window);
    ASSERT_TRUE (mouse.valid());

    // Typed text is in the box's unit and the stored value in the parameter's. "20" means 20 kHz,
    // is limited to 12 and stored as 12000 Hz; "1" rises to the lower limit of 2 kHz; "7.25" lies
    // inside the range and becomes 7250 Hz. Color uses percent on both sides, so "250" becomes
    // 100.
    const struct { DragValueBox& box; const char* typed; const juce::String& id; float stored; } cases[] = {
        { c.freqBox, "20", ID::controlDeesserFreq, 12000.0f },
        { c.freqBox, "1", ID::controlDeesserFreq, 2000.0f },
        { c.freqBox, "7.25", ID::controlDeesserFreq, 7250.0f },
        { c.colorBox, "250", ID::controlColorAmount, 100.0f },
        { c.colorBox, "33", ID::controlColorAmount, 33.0f },
    };
    for (const auto& k : cases)
    {
        typeInto (mouse, *window, k.box, k.typed);
        EXPECT_NEAR (et::plainValue (param (k.id)), k.stored, 0.5f) << k.typed;
    }
    // The color rows ran after the last frequency row and leave this box alone, so it still holds
    // 7.25, a value between two 0.1 kHz steps.
    EXPECT_NEAR (c.freqBox.getValue(), 7.25, 1.0e-4) << "a typed value is not pulled back to the drag grid";
    EXPECT_NEAR (et::plainValue (freq), 7250.0f, 0.5f);
}

TEST_F (ControlContentTest, TypedTextThatIsNoNumberLeavesTheBoxesAndTheirParameters)
{
    auto window = makeWindow (*processor);
    auto& c = window->content;
    auto& color = param (ID::controlColorAmount);
    auto& freq = param (ID::controlDeesserFreq);
    // Both start values lie away from the lower limits. If bad text were read as zero, the boxes
    // would fall to 0 % and 2 kHz, and the checks at the end would show it.
    et::setFromHost (color, 40.0f);
    et::setFromHost (freq, 7300.0f);
    et::PeerMouse mouse (*window);
    ASSERT_TRUE (mouse.valid());

    int writes = 0;
    struct Counter : juce::AudioProcessorParameter::Listener
    {
        int& n;
        explicit Counter (int& count) : n (count) {}
        void parameterValueChanged (int, float) override { ++n; }
        void parameterGestureChanged (int, bool) override {}
    } counter (writes);
    // Attached after the two host changes above, so only writes caused by typing are counted.
    color.addListener (&counter);
    freq.addListener (&counter);
    // The "." could begin a number but has no digit, so it has to be refused like the words.
    for (auto* typed : { "abc", "lots", "." })
    {
        typeInto (mouse, *window, c.freqBox, typed);
        typeInto (mouse, *window, c.colorBox, typed);
    }
    color.removeListener (&counter);
    freq.removeListener (&counter);
    // typeInto() dispatches pending messages after each entry, so a write that arrived late would
    // have been counted too.
    EXPECT_EQ (writes, 0);
    EXPECT_NEAR (et::plainValue (freq), 7300.0f, 0.5f) << "not 2 kHz";
    EXPECT_NEAR (et::plainValue (color), 40.0f, 1.0e-3f) << "not 0 %";
    EXPECT_EQ (c.freqBox.getDisplayText(), "7.3kHz");
    EXPECT_EQ (c.colorBox.getDisplayText(), "40%");
}

TEST_F (ControlContentTest, KnobAndFaderPopupsShowTheParametersOwnTexts)
{
    auto window = makeWindow (*processor);
    auto& c = window->content;
    // The texts are whole percents, rounded to the nearest: 3.84 reads "4 %" and 12.4 reads "12
    // %".
    const struct { juce::Slider& slider; const juce::String& id; float plain; const char* text; } cases[] = {
        { c.compressorKnob.slider, ID::controlCompressorMacro, 62.0f, "62 %" },
        { c.deesserKnob.slider, ID::controlDeesserAmount, 3.84f, "4 %" },
        { c.gateSlider, ID::controlGateAmount, 12.4f, "12 %" },
    };
    for (const auto& k : cases)
    {
        auto& p = param (k.id);
        et::setFromHost (p, k.plain);
        // The slider's text and the parameter's own text are both compared with the same string,
        // so the popup and the host cannot show different wording or rounding.
        EXPECT_EQ (k.slider.getTextFromValue (k.slider.getValue()), juce::String (k.text)) << k.id;
        EXPECT_EQ (p.getCurrentValueAsText(), juce::String (k.text)) << k.id;
    }
}

TEST_F (ControlContentTest, ControlResetValues)
{
    auto window = makeWindow (*processor);
    auto& c = window->content;
    et::PeerMouse mouse (*window);
    ASSERT_TRUE (mouse.valid());
    // Moves these four parameters off their reset values, since a reset that did nothing would
    // pass otherwise. Color needs no such step: it starts at 100 % and is expected to end at 0.
    et::setFromHost (param (ID::controlGateAmount), 60.0f);
    et::setFromHost (param (ID::controlCompressorMacro), 60.0f);
    et::setFromHost (param (ID::controlDeesserAmount), 60.0f);
    et::setFromHost (param (ID::controlDeesserFreq), 9000.0f);

    // Color resets to clean (0 %), not to the parameter's default of 100 %.
    const struct { juce::Component& control; const juce::String& id; float expected; } cases[] = {
        { c.colorBox, ID::controlColorAmount, 0.0f },
        { c.freqBox, ID::controlDeesserFreq, 5200.0f },
        { c.gateSlider, ID::controlGateAmount, 0.0f },
        { c.compressorKnob.slider, ID::controlCompressorMacro, 0.0f },
        { c.deesserKnob.slider, ID::controlDeesserAmount, 0.0f },
    };
    for (const auto& k : cases)
    {
        resetThroughPopup (mouse, *window, k.control);
        EXPECT_NEAR (et::plainValue (param (k.id)), k.expected, 0.5f) << k.id;
    }
    EXPECT_EQ (c.freqBox.getDisplayText(), "5.2kHz");
    EXPECT_EQ (c.colorBox.getDisplayText(), "0%");
}

TEST_F (ControlContentTest, CharacterMidResetAndRightClicksOnFadersAndSwitchesChangeNothing)
{
    CharacterWindow character (processor->getValueTreeState(), "Character", "EQ", { "Natural Balance" });
    {
        // The block ends this mouse before the loop below creates new ones for the same window.
        et::PeerMouse mouse (character);
        ASSERT_TRUE (mouse.valid());
        et::setFromHost (param (ID::characterMidGain), 7.0f);
        resetThroughPopup (mouse, character, character.content.midSlider);
        EXPECT_EQ (et::plainValue (param (ID::characterMidGain)), 0.0f);
    }

    auto control = makeWindow (*processor);
    // Values away from where a right-click would put them.
    const std::pair<const juce::String*, float> values[] = {
        { &ID::characterLowGain, 5.0f }, { &ID::characterMidGain, -5.0f }, { &ID::characterHighGain, 3.0f },
        { &ID::characterAirGain, 30.0f }, { &ID::characterAirVintage, 1.0f }, { &ID::controlGateAmount, 30.0f },
        { &ID::controlGateMode, 1.0f }, { &ID::controlDeesserListen, 1.0f },
    };
    // Every value differs from what a stray click would leave. The three switches stand at 1, for
    // example, so a right-click taken as a toggle would turn them to 0.
    for (auto [id, v] : values)
        et::setFromHost (param (*id), v);

    const struct { juce::Component& window; juce::Component& control; const juce::String& id; } cases[] = {
        { character, character.content.lowSlider, ID::characterLowGain },
        { character, character.content.midSlider, ID::characterMidGain },
        { character, character.content.highSlider, ID::characterHighGain },
        { character, character.content.airSlider, ID::characterAirGain },
        { character, character.content.airCharacterSwitch, ID::characterAirVintage },
        { *control, control->content.gateSlider, ID::controlGateAmount },
        { *control, control->content.gateModeSwitch, ID::controlGateMode },
        { *control, control->content.listenButton, ID::controlDeesserListen },
    };
    for (const auto& k : cases)
    {
        et::PeerMouse mouse (k.window);
        ASSERT_TRUE (mouse.valid());
        // Normalised values are compared exactly, without a tolerance, because a right-click may
        // not write even a slightly different value.
        const auto before = param (k.id).getValue();
        // A right-drag from near the top edge, where a plain fader would jump to.
        const auto bounds = k.window.getLocalArea (&k.control, k.control.getLocalBounds()).toFloat();
        // Presses 3 px below the control's top edge and drags 20 px down, so neither the press nor
        // the movement may change the value.
        mouse.click ({ bounds.getCentreX(), bounds.getY() + 3.0f }, right, { 0.0f, 20.0f });
        et::dispatchPendingMessages();
        // Closes whatever the right-click opened before the next control is tried.
        et::closeCallOutBoxes();
        EXPECT_EQ (param (k.id).getValue(), before) << k.id;
    }
}

TEST_F (ControlContentTest, ControlLayoutInsideTheModuleFrame)
{
    auto window = makeWindow (*processor);
    auto& c = window->content;
    // The child bounds below are relative to this rectangle, so the test stops here if the content
    // itself has the wrong place or size.
    ASSERT_EQ (c.getBounds(), juce::Rectangle<int> (10, 131, 199, 407));
    // The gate column on the left, the two knob blocks centred in the halves on the right.
    EXPECT_EQ (c.gateModeSwitch.getBounds(), juce::Rectangle<int> (2, 26, 30, 46));
    EXPECT_EQ (c.gateSlider.getBounds(), juce::Rectangle<int> (2, 114, 30, 275));
    EXPECT_EQ (c.gateLabel.getBounds(), juce::Rectangle<int> (0, 393, 34, 14));
    // Both lights sit on the column's centre line, 2 + 30 / 2 = 17, and 5 px away from the switch:
    // 21 is above its top at 26, and 77 is below its bottom at 72.
    EXPECT_EQ (c.getGateLightPosition(), juce::Point<float> (17.0f, 21.0f));
    EXPECT_EQ (c.getAiLightPosition(), juce::Point<float> (17.0f, 77.0f));
    // Knob and box share the centre line x = 119, as 69 + 50 and 72 + 47 show. The upper block
    // runs from 27 to 175 with its middle at 101; the lower one runs from 234 to 376 with its
    // middle at 305. Those are about one and three quarters of the height of 407.
    EXPECT_EQ (c.compressorKnob.getBounds(), juce::Rectangle<int> (69, 27, 100, 120));
    EXPECT_EQ (c.colorBox.getBounds(), juce::Rectangle<int> (72, 151, 94, 24));
    EXPECT_EQ (c.deesserKnob.getBounds(), juce::Rectangle<int> (69, 234, 100, 114));
    EXPECT_EQ (c.freqBox.getBounds(), juce::Rectangle<int> (72, 352, 94, 24));
    EXPECT_EQ (c.listenButton.getBounds(), juce::Rectangle<int> (170, 352, 26, 24));

    // Far too small for the layout, as the gate column alone is 30 px wide. Children may shrink to
    // nothing, but their sizes must not become negative.
    c.setBounds (0, 0, 10, 40);
    for (auto* child : c.getChildren())
        EXPECT_TRUE (child->getWidth() >= 0 && child->getHeight() >= 0);
}

TEST_F (ControlContentTest, GalleryCharacterAndControlPanelsInTheirFrames)
{
    const std::pair<const juce::String*, float> values[] = {
        { &ID::characterLowGain, 6.0f },   { &ID::characterMidGain, -3.0f },  { &ID::characterHighGain, 4.5f },
        { &ID::characterAirGain, 55.0f },  { &ID::characterLowCut, 0.12f },   { &ID::characterHighCut, 0.88f },
        { &ID::characterEqCurve, 2.0f },   { &ID::controlGateAmount, 35.0f }, { &ID::controlCompressorMacro, 60.0f },
        { &ID::controlColorAmount, 40.0f }, { &ID::controlDeesserAmount, 45.0f }, { &ID::controlDeesserFreq, 6800.0f },
    };
    for (auto [id, v] : values)
        et::setFromHost (param (*id), v);

    const int themes[] = { ThemeIndex::spotlightGold, ThemeIndex::fizzet, ThemeIndex::midasNoir };
    constexpr int w = 219, h = 548, gap = 16;
    // Two panels side by side and one row per theme: 2 * 219 + 3 * 16 = 486 px wide and 3 * (548 +
    // 30) + 16 = 1750 px high.
    juce::Image sheet (juce::Image::ARGB, 2 * w + 3 * gap, (int) std::size (themes) * (h + 30) + gap, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff101010));
    int y = gap;
    for (auto theme : themes)
    {
        // Set before the windows are built, so that they are created and drawn in this theme. It
        // lasts for one pass of the loop.
        et::ScopedTheme t (theme);
        et::dispatchPendingMessages();
        ControlWindow control (processor->getValueTreeState(), "Control", "Compressor", { "Vocal Glue", "Broadcast" });
        CharacterWindow character (processor->getValueTreeState(), "Character", "EQ", { "Clarity", "Natural Balance" });
        // In this theme the two frames are given different card colours; in the other two they
        // keep the colour they start with.
        if (theme == ThemeIndex::fizzet)
        {
            control.frame.setCardColour (juce::Colour (0xffa7e00b));
            character.frame.setCardColour (juce::Colour (0xff25b0e9));
        }
        const auto accent = getThemePalette (theme).accent;
        const auto characterShot = character.snapshot();
        const auto controlShot = control.snapshot();

        // The curve's accent line is in the picture.
        const auto curveArea = character.getLocalArea (&character.content, character.content.curve.getBounds());
        // One pixel of the exact, opaque accent colour is enough. Smoothed edges are blended with
        // the background and do not match, so the line needs a solid core somewhere. Both loops
        // test the flag, which ends the scan at the first hit.
        bool accentFound = false;
        for (int yy = curveArea.getY(); yy < curveArea.getBottom() && ! accentFound; ++yy)
            for (int xx = curveArea.getX(); xx < curveArea.getRight() && ! accentFound; ++xx)
                accentFound = characterShot.getPixelAt (xx, yy) == accent.withAlpha (1.0f);
        EXPECT_TRUE (accentFound) << getThemeName (theme);

        g.setColour (juce::Colours::white);
        g.setFont (13.0f);
        g.drawText (getThemeName (theme), gap, y, 2 * w, 20, juce::Justification::centredLeft);
        g.setColour (getThemePalette (theme).background);
        // The backing reaches 8 px past the panels at the sides and 2 px above and below, so each
        // theme's panels are seen against its own background.
        g.fillRect (gap / 2, y + 22, 2 * w + 2 * gap, h + 4);
        g.drawImageAt (controlShot, gap, y + 24);
        g.drawImageAt (characterShot, 2 * gap + w, y + 24);
        y += h + 30;
    }
    EXPECT_TRUE (et::writeGalleryImage (sheet, "character-and-control-panels.png").existsAsFile());
}
