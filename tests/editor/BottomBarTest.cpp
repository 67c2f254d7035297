/*
 * Drives the bottom bar through a small host window and checks its level meters, layout, mute key,
 * gain knobs and theme colours. The window feeds the meters from two floats that a test changes,
 * so a level travels from float to getter to timer callback to meter, and from there into a
 * snapshot whose pixels are compared. Mouse tests send clicks through the window, then check both
 * the control and the processor's parameter. Popup and theme effects arrive by message, so pending
 * messages are dispatched before results are read.
 */
#include "MacroTestFixture.h"
#include "PeerMouse.h"
#include "editor/BottomBar.h"
#include "controls/RightClickPopupContent.h"
#include "look/VorlanLookAndFeel.h"
#include "engine/ParameterIDs.h"

#include <gtest/gtest.h>

// The shared macro-aware editor fixture, named after this file's subject.
using BottomBarTest = et::MacroUiTest;


namespace
{
constexpr auto right = juce::ModifierKeys::rightButtonModifier;
constexpr auto left = juce::ModifierKeys::leftButtonModifier;

// Keeps the last hover text the bar sent, so a test can compare it after moving the mouse.
// Clearing leaves an empty string.
struct RecordingTarget : HoverInfoTarget
{
    juce::String shown;
    void showHoverInfo (const juce::String& t) override { shown = t; }
    void clearHoverInfo() override { shown = {}; }
};

/** The bottom bar on an editor-sized strip inside a macro host, with levels the test sets. */
struct BarWindow : et::MacroHostWindow
{
    // The getters capture this and read the floats at call time, so a level assigned after
    // construction shows at the next timer callback. Without getters the bar receives empty ones,
    // which is the case where its meters must be left alone.
    explicit BarWindow (VorlanAudioProcessor& p, bool withGetters = true)
        : bar (target, p.getValueTreeState(), withGetters ? BottomBar::LevelGetter ([this] { return inputDb; }) : BottomBar::LevelGetter(),
               withGetters ? BottomBar::LevelGetter ([this] { return outputDb; }) : BottomBar::LevelGetter(),
               p.getMidiLearnEngine(), p.getHotkeyLearnEngine())
    {
        setLookAndFeel (&lnf);
        lnf.applyThemeColours();
        setSize (1176, 56);
        bar.setBounds (getLocalBounds());
        addAndMakeVisible (bar);
    }
    // The look-and-feel is a member and is destroyed before the Component base, so the window must
    // let go of it first.
    ~BarWindow() override { setLookAndFeel (nullptr); }

    // Both start below the -48 dB bottom of the meter scale, so the meters read empty until a test
    // raises a level.
    float inputDb = -100.0f, outputDb = -100.0f;
    // Declaration order matters here: the bar takes a reference to the target when constructed, so
    // the target comes before it. Being last, the bar is also destroyed first, while the
    // look-and-feel and target still exist.
    VorlanLookAndFeel lnf;
    RecordingTarget target;
    BottomBar bar;
};

// Paints the component with its children over white, so pixels it leaves transparent come out
// white and cannot pass for a dark meter colour.
juce::Image snapshot (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::white);
    c.paintEntireComponent (g, true);
    return image;
}

// Counts exact matches only; an antialiased edge pixel blended with its neighbour is not counted.
int countColour (const juce::Image& image, juce::Colour colour)
{
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            n += image.getPixelAt (x, y) == colour;
    return n;
}

// Converts the normalised 0..1 value to the parameter's own units, so tests can compare in
// decibels, or in 0 and 1 for the mute switch.
float plainValue (juce::RangedAudioParameter& p) { return p.convertFrom0to1 (p.getValue()); }
} // namespace

TEST (LevelMeter, DecibelsToFill)
{
    // The scale is linear from -48 to 0 dB: -36 gives (-36 + 48) / 48 = 0.25. Values outside it
    // clamp to 0 or 1, infinities included, and NaN must read as empty.
    const std::pair<float, float> table[] = {
        { -100.0f, 0.0f }, { -48.0f, 0.0f }, { -36.0f, 0.25f }, { -24.0f, 0.5f }, { -12.0f, 0.75f },
        { 0.0f, 1.0f },    { 3.0f, 1.0f },   { std::numeric_limits<float>::quiet_NaN(), 0.0f },
        { -std::numeric_limits<float>::infinity(), 0.0f }, { std::numeric_limits<float>::infinity(), 1.0f },
    };
    for (const auto& [dB, fill] : table)
        EXPECT_FLOAT_EQ (LevelMeter::levelForDecibels (dB), fill) << dB << " dBFS";

    LevelMeter meter;
    // The setter clamps by itself, since callers may pass a fill directly without going through
    // the decibel conversion.
    meter.setLevel (1.7f);
    EXPECT_EQ (meter.getLevel(), 1.0f);
    meter.setLevel (-0.5f);
    EXPECT_EQ (meter.getLevel(), 0.0f);
}

TEST_F (BottomBarTest, MetersFollowTheLevelGettersAndPaintTheFill)
{
    BarWindow window (*processor);
    auto& meter = window.bar.inputMeter;
    ASSERT_EQ (meter.getBounds(), juce::Rectangle<int> (62, 23, 40, 10));
    const juce::Colour fill (LevelMeter::fillColour), well (LevelMeter::wellColour);

    // -24 dBFS: half the meter, the bar (1.5, 1.5, w / 2 - 3, h - 3).
    window.inputDb = -24.0f;
    // The two sides get different levels, so swapped getters would fail the checks below.
    window.outputDb = 3.0f;
    // Calling the callback directly makes the update immediate, with no waiting for the real
    // timer.
    window.bar.timerCallback();
    EXPECT_FLOAT_EQ (meter.getLevel(), 0.5f);
    EXPECT_FLOAT_EQ (window.bar.outputMeter.getLevel(), 1.0f);
    // Half of 40 is 20, less 3 gives a width of 17, so the fill spans x 1.5 to 18.5. Column 17
    // below lies wholly inside it and column 25 well past its end.
    EXPECT_EQ (LevelMeter::fillBounds (40.0f, 10.0f, 0.5f), juce::Rectangle<float> (1.5f, 1.5f, 17.0f, 7.0f));
    auto image = snapshot (meter);
    EXPECT_EQ (image.getPixelAt (5, 5), fill);
    EXPECT_EQ (image.getPixelAt (17, 5), fill);
    EXPECT_EQ (image.getPixelAt (25, 5), well);

    // +3 dBFS: the whole meter, w - 3 wide.
    EXPECT_EQ (LevelMeter::fillBounds (40.0f, 10.0f, 1.0f), juce::Rectangle<float> (1.5f, 1.5f, 37.0f, 7.0f));
    image = snapshot (window.bar.outputMeter);
    EXPECT_EQ (image.getPixelAt (36, 5), fill);

    // Silence: the dark well and its outline only.
    window.inputDb = -100.0f;
    window.bar.timerCallback();
    image = snapshot (meter);
    EXPECT_EQ (countColour (image, fill), 0);
    EXPECT_EQ (image.getPixelAt (20, 5), well);
    EXPECT_EQ (image.getPixelAt (20, 0), juce::Colour (LevelMeter::outlineColour));

    // The meters move on their own with the bar's timer.
    window.inputDb = -12.0f;
    // Nothing calls the callback by hand here, so messages must be dispatched for the timer to
    // run. The loop stops at the first non-zero level, or after 150 ms, and the exact 0.75 check
    // then requires the meter to jump straight to its new level.
    const auto end = juce::Time::getMillisecondCounter() + 150;
    while (juce::Time::getMillisecondCounter() < end && meter.getLevel() == 0.0f)
    {
        et::dispatchPendingMessages();
        juce::Thread::sleep (2);
    }
    EXPECT_FLOAT_EQ (meter.getLevel(), 0.75f);
}

TEST_F (BottomBarTest, MetersWithoutGettersStayWhereTheyAre)
{
    BarWindow window (*processor, false);
    // A hand-set level that a callback must not overwrite; 0.3 differs from the empty state, so a
    // reset to zero would show.
    window.bar.inputMeter.setLevel (0.3f);
    window.bar.timerCallback();
    EXPECT_FLOAT_EQ (window.bar.inputMeter.getLevel(), 0.3f);
    EXPECT_FLOAT_EQ (window.bar.outputMeter.getLevel(), 0.0f);
}

TEST_F (BottomBarTest, BottomBarLayoutCaptionsAndLogo)
{
    BarWindow window (*processor);
    auto& b = window.bar;
    // The pieces span the full 1176 px: the right-hand group runs 1018 to 1058, 1064 to 1120 and
    // 1126 to 1176, with 6 px gaps. Meters and mute key are centred vertically, for example (56 -
    // 10) / 2 = 23.
    const std::pair<juce::Component*, juce::Rectangle<int>> table[] = {
        { &b.inputKnob, { 0, 0, 56, 56 } },      { &b.inputMeter, { 62, 23, 40, 10 } }, { &b.logo, { 102, 0, 916, 56 } },
        { &b.outputMeter, { 1018, 23, 40, 10 } }, { &b.outputKnob, { 1064, 0, 56, 56 } }, { &b.muteButton, { 1126, 17, 50, 22 } },
    };
    for (const auto& [c, bounds] : table)
        EXPECT_EQ (c->getBounds(), bounds) << c->getBounds().toString();

    // The dials fill their squares; the bar paints "INPUT" and "OUTPUT" above the meters.
    EXPECT_TRUE (b.inputKnob.label.getText().isEmpty());
    EXPECT_TRUE (b.outputKnob.label.getText().isEmpty());
    EXPECT_TRUE (b.logo.getImage().isValid());
    juce::Image image (juce::Image::ARGB, 1176, 56, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        // Calls the bar's own paint without its children, so bright pixels found below cannot come
        // from the logo, knobs or meters.
        b.paint (g);
    }
    for (auto* meter : { &b.inputMeter, &b.outputMeter })
    {
        int caption = 0;
        // For a meter at y 23 this scans rows 6 to 19, just above it, and 10 px beyond each side
        // because the caption may be wider than the meter.
        for (int y = meter->getY() - 17; y < meter->getY() - 3; ++y)
            for (int x = meter->getX() - 10; x < meter->getRight() + 10; ++x)
                caption += et::brightness (image.getPixelAt (x, y)) > 150.0f;
        EXPECT_GT (caption, 20);
    }
    EXPECT_EQ (b.muteButton.getTooltip(), "Mute your voice only -- soundboard playback keeps going");
}

TEST_F (BottomBarTest, MuteKeyTogglesOnLeftClickOnlyAndItsPopupOffersLearnAndReset)
{
    BarWindow window (*processor);
    window.engine = &macros();
    auto& mute = param (ParameterIDs::globalVoiceMute);
    et::PeerMouse mouse (window);
    ASSERT_TRUE (mouse.valid());
    // The bar fills the window from its origin, so bounds within the bar serve as window
    // coordinates: the centre is (1151, 28).
    const auto key = window.bar.muteButton.getBounds().getCentre().toFloat();

    mouse.click (key, left);
    EXPECT_TRUE (window.bar.muteButton.getToggleState());
    EXPECT_EQ (plainValue (mute), 1.0f);

    // A right-click opens the popup and leaves the key as it was.
    mouse.click (key, right);
    auto* popup = et::openPopup<RightClickPopupContent>();
    ASSERT_NE (popup, nullptr);
    EXPECT_TRUE (window.bar.muteButton.getToggleState());
    EXPECT_EQ (plainValue (mute), 1.0f);
    EXPECT_TRUE (popup->hasMidi());
    EXPECT_TRUE (popup->hasHotkey());
    EXPECT_TRUE (popup->hasMacro());
    EXPECT_EQ (popup->getMidiButton().getButtonText(), "MIDI Learn");
    EXPECT_EQ (popup->getHotkeyButton().getButtonText(), "Hotkey Learn");

    et::clickButton (popup->getResetButton());
    EXPECT_FALSE (window.bar.muteButton.getToggleState());
    EXPECT_EQ (plainValue (mute), 0.0f) << "the parameter follows the reset";
    EXPECT_TRUE (et::openCallOutBoxes().isEmpty());

    // MIDI learn from the popup arms the engine for the mute parameter.
    mouse.click (key, right);
    // The popup is looked up again because the reset closed the earlier box, and the old pointer
    // must not be reused.
    popup = et::openPopup<RightClickPopupContent>();
    ASSERT_NE (popup, nullptr);
    et::clickButton (popup->getMidiButton());
    juce::MidiBuffer midi;
    // Controller 20 on channel 1 is handed straight to the armed engine, which should bind it to
    // the mute parameter.
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, 127), 0);
    processor->getMidiLearnEngine().processMidi (midi, processor->getValueTreeState());
    EXPECT_TRUE (processor->getMidiLearnEngine().getBindingTextForParameter (ParameterIDs::globalVoiceMute).isNotEmpty());
}

TEST_F (BottomBarTest, GainKnobsResetToZeroAndOfferNoLearning)
{
    BarWindow window (*processor);
    window.engine = &macros();
    et::PeerMouse mouse (window);
    ASSERT_TRUE (mouse.valid());

    for (auto [knob, id] : { std::pair { &window.bar.inputKnob, ParameterIDs::globalInputGainDb },
                             std::pair { &window.bar.outputKnob, ParameterIDs::globalOutputGainDb } })
    {
        // Six lies inside the -12 to 12 range and away from the reset value 0, so the later reset
        // has a visible effect.
        vt::setParam (*processor, id, 6.0f);
        EXPECT_EQ (knob->slider.getValue(), 6.0) << "the knob is bound to " << id;
        EXPECT_EQ (knob->slider.getMinimum(), -12.0);
        EXPECT_EQ (knob->slider.getMaximum(), 12.0);

        mouse.click (knob->getBounds().getCentre().toFloat(), right);
        auto* popup = et::openPopup<RightClickPopupContent>();
        ASSERT_NE (popup, nullptr) << id;
        EXPECT_FALSE (popup->hasMidi()) << id;
        EXPECT_FALSE (popup->hasHotkey()) << id;
        EXPECT_TRUE (popup->hasMacro()) << id;
        et::clickButton (popup->getResetButton());
        et::dispatchPendingMessages();
        EXPECT_EQ (knob->slider.getValue(), 0.0) << id;
        EXPECT_EQ (plainValue (param (id)), 0.0f) << id;

        // A double-click does not reset: the handler came after the attachment.
        vt::setParam (*processor, id, 4.0f);
        mouse.doubleClick (knob->getBounds().getCentre().toFloat());
        et::dispatchPendingMessages();
        EXPECT_EQ (plainValue (param (id)), 4.0f) << id;
    }

    mouse.move (window.bar.inputKnob.getBounds().getCentre().toFloat());
    EXPECT_EQ (window.target.shown, "Input gain -- trims level before any processing");
    mouse.move (window.bar.outputKnob.getBounds().getCentre().toFloat());
    EXPECT_EQ (window.target.shown, "Output gain -- trims level after the full chain");
}

TEST_F (BottomBarTest, FizzetColoursTheKnobDials)
{
    BarWindow window (*processor);
    // Resolves the colour as painting would: the slider's own override if it has one, otherwise
    // the look-and-feel's.
    const auto fillOf = [&] (RotaryKnob& k) { return k.slider.findColour (juce::Slider::rotarySliderFillColourId); };
    {
        et::ScopedTheme fizzet (ThemeIndex::fizzet);
        et::dispatchPendingMessages();
        EXPECT_EQ (fillOf (window.bar.inputKnob), juce::Colour (0xffa7e00b));
        EXPECT_EQ (fillOf (window.bar.outputKnob), juce::Colour (0xffee1489));
    }
    // Leaving the special theme must remove the overrides, not just replace them, so that the
    // dials fall back to the window's look-and-feel and follow its colours.
    et::ScopedTheme other (ThemeIndex::crimson);
    et::dispatchPendingMessages();
    EXPECT_FALSE (window.bar.inputKnob.slider.isColourSpecified (juce::Slider::rotarySliderFillColourId));
    EXPECT_FALSE (window.bar.outputKnob.slider.isColourSpecified (juce::Slider::rotarySliderFillColourId));
    EXPECT_EQ (fillOf (window.bar.inputKnob), window.lnf.findColour (juce::Slider::rotarySliderFillColourId));
}
