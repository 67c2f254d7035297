/*
 * Builds two parallel effect columns, reverb and delay, above a shared cut range slider, and keeps
 * them in step with the parameters, the theme and the meter levels. Parameter values travel
 * through the bindings made in the constructor, while levels are pulled by a timer that calls the
 * stored getters. Theme changes arrive through changeListenerCallback, which reapplies the colours
 * that depend on the palette. resized computes one list of row heights and uses it for both
 * columns, so their rows line up.
 */
#include "panels/AtmosphereContent.h"

#include "look/ColourThemes.h"
#include "controls/ComponentProperties.h"
#include "engine/ParameterIDs.h"

namespace
{
void styleDuckingSlider (juce::Slider& s)
{
    // The slider has neither a text box nor a popup of its own; its value is shown in the caption
    // above it, through updateDuckingLabel.
    s.setSliderStyle (juce::Slider::LinearHorizontal);
    s.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    s.setPopupDisplayEnabled (false, false, nullptr);
}

void styleSmallLabel (juce::Label& label, const juce::String& text, juce::Justification justification)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (juce::Font (11.0f, juce::Font::plain));
    label.setJustificationType (justification);
    label.setColour (juce::Label::textColourId, getThemePalette (getThemeIndex()).textPrimary);
}
} // namespace

// The getters are stored in argument order and later found by index: 0 to 2 are the reverb's send,
// ducking and return, 3 to 5 the delay's. Changing the order here means changing timerCallback
// too.
AtmosphereContent::AtmosphereContent (HoverInfoTarget& hoverTarget, juce::AudioProcessorValueTreeState& state,
                                      LevelGetter reverbSend, LevelGetter reverbDucking, LevelGetter reverbReturn,
                                      LevelGetter delaySend, LevelGetter delayDucking, LevelGetter delayReturn)
    : levels { std::move (reverbSend), std::move (reverbDucking), std::move (reverbReturn),
               std::move (delaySend), std::move (delayDucking), std::move (delayReturn) }
{
    using namespace ParameterIDs;

    addAndMakeVisible (reverbMeters);
    addAndMakeVisible (delayMeters);

    // Reverb column.
    reverbOnButton.setClickingTogglesState (true);
    // A first value only: applyThemeColours, at the end of the constructor, sets this colour again
    // to suit the theme.
    reverbOnButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (onColour));
    addAndMakeVisible (reverbOnButton);
    addAndMakeVisible (reverbKnob);
    decayBox.setLabel ("Decay");
    addAndMakeVisible (decayBox);
    styleDuckingSlider (reverbDuckingSlider);
    addAndMakeVisible (reverbDuckingSlider);
    styleSmallLabel (reverbDuckingLabel, "Ducking", juce::Justification::centred);
    addAndMakeVisible (reverbDuckingLabel);

    // Delay column.
    delayOnButton.setClickingTogglesState (true);
    delayOnButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (onColour));
    addAndMakeVisible (delayOnButton);
    addAndMakeVisible (delayKnob);
    rateBox.setLabel ("Rate");
    addAndMakeVisible (rateBox);
    stereoButton.setClickingTogglesState (true);
    stereoButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (onColour));
    stereoButton.setTooltip ("Stereo -- spreads delay repeats across left/right instead of centered");
    addAndMakeVisible (stereoButton);
    styleDuckingSlider (delayDuckingSlider);
    addAndMakeVisible (delayDuckingSlider);
    styleSmallLabel (delayDuckingLabel, "Ducking", juce::Justification::centred);
    addAndMakeVisible (delayDuckingLabel);

    const auto noPopup = BindingOptions().withoutRightClickPopup();
    bindings.push_back (bind (reverbKnob, state, atmosphereReverbAmount));
    bindings.push_back (bind (reverbOnButton, state, atmosphereReverbOn, noPopup));
    bindings.push_back (bind (decayBox, state, atmosphereReverbDecay));
    bindings.push_back (bind (reverbDuckingSlider, state, atmosphereReverbDucking));
    bindings.push_back (bind (delayKnob, state, atmosphereDelayAmount));
    bindings.push_back (bind (delayOnButton, state, atmosphereDelayOn, noPopup));
    bindings.push_back (bind (rateBox, state, atmosphereDelayRate));
    bindings.push_back (bind (stereoButton, state, atmosphereDelayStereo, noPopup));
    bindings.push_back (bind (delayDuckingSlider, state, atmosphereDelayDucking));
    // Assigning the callback does not run it, so it is called once by hand to put the current
    // value into the caption.
    reverbDuckingSlider.onValueChange = [this] { updateDuckingLabel (reverbDuckingLabel, reverbDuckingSlider); };
    reverbDuckingSlider.onValueChange();
    delayDuckingSlider.onValueChange = [this] { updateDuckingLabel (delayDuckingLabel, delayDuckingSlider); };
    delayDuckingSlider.onValueChange();

    // The wet signal's cut range: lower thumb low cut, upper thumb high cut.
    cutRangeSlider.setSliderStyle (juce::Slider::TwoValueHorizontal);
    cutRangeSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    addAndMakeVisible (cutRangeSlider);
    enablePercentagePopup (cutRangeSlider);
    cutRange = std::make_unique<CutRangeBinding> (cutRangeSlider, state, atmosphereLowCut, atmosphereHighCut);

    styleSmallLabel (lowCutLabel, "Low Cut", juce::Justification::centredLeft);
    styleSmallLabel (highCutLabel, "High Cut", juce::Justification::centredRight);
    addAndMakeVisible (lowCutLabel);
    addAndMakeVisible (highCutLabel);

    // Attaches a help text to a control and keeps the attachment alive in hoverInfos. The order of
    // the calls below is the order getHoverTexts returns.
    const auto hover = [this, &hoverTarget] (juce::Component& c, const char* text)
    { hoverInfos.push_back (std::make_unique<HoverInfoAttachment> (c, hoverTarget, text)); };
    hover (reverbOnButton, "Turn reverb on or off");
    hover (reverbKnob, "Reverb -- adds room ambience");
    hover (decayBox, "Decay -- how long the reverb tail lasts. Drag, scroll, or double-click to type");
    hover (reverbDuckingSlider, "Reverb ducking -- fades reverb down while you sing, swells back in the gaps");
    hover (delayOnButton, "Turn delay on or off");
    hover (delayKnob, "Delay -- adds a repeating echo");
    hover (rateBox, "Rate -- musical timing of each repeat, based on BPM. Drag or scroll to change");
    hover (stereoButton, "Stereo -- repeats bounce left/right instead of centered");
    hover (delayDuckingSlider, "Delay ducking -- fades delay down while you sing, swells back in the gaps");
    hover (cutRangeSlider, "High/Low cut -- filters the combined reverb+delay wet signal outside this range");

    // About 15 meter updates a second.
    startTimer (66);
    addThemeListener (this);
    applyThemeColours();
}

AtmosphereContent::~AtmosphereContent()
{
    // The theme broadcaster must not keep a pointer to a destroyed panel. The bindings and hover
    // attachments need no code here: they are declared after the controls they serve, so C++
    // destroys them first.
    removeThemeListener (this);
    stopTimer();
}

juce::StringArray AtmosphereContent::getHoverTexts() const
{
    juce::StringArray texts;
    for (const auto& h : hoverInfos)
        texts.add (h->getText());
    return texts;
}

// Shared by both columns. The slider's value is taken as a percentage as it stands, so 37.8 gives
// 37%.
void AtmosphereContent::updateDuckingLabel (juce::Label& label, const juce::Slider& slider)
{
    // Whole percent, truncated: 49.9 % of ducking is not yet 50 %.
    label.setText ("Ducking  " + juce::String ((int) slider.getValue()) + "%", juce::dontSendNotification);
}

void AtmosphereContent::timerCallback()
{
    // An empty getter yields a resting value instead of being called, which would throw. Indices 1
    // and 4 are the ducking gains (i % 3 == 1), where 0 dB means no reduction; the send and return
    // levels rest at -100 dB.
    const auto level = [this] (size_t i) { return levels[i] != nullptr ? levels[i]() : (i % 3 == 1 ? 0.0f : -100.0f); };
    reverbMeters.setLevels (level (0), level (1), level (2));
    delayMeters.setLevels (level (3), level (4), level (5));
}

void AtmosphereContent::applyThemeColours()
{
    const auto labelText = getThemePalette (getThemeIndex()).textPrimary;
    for (auto* label : { &reverbDuckingLabel, &delayDuckingLabel, &lowCutLabel, &highCutLabel })
        label->setColour (juce::Label::textColourId, labelText);

    // Themes with module-coloured cards give the knobs and both On keys the module's own colour.
    // In other themes the knobs get a transparent accent and the keys the plain on colour, so both
    // cases are written out and switching back leaves nothing behind.
    const bool moduleColours = getCurrentThemePalette().moduleColourCards;
    const auto knobFill = moduleColours ? juce::Colour (fizzetColour) : juce::Colours::transparentBlack;
    reverbKnob.setAccentColour (knobFill);
    delayKnob.setAccentColour (knobFill);
    const auto on = juce::Colour (moduleColours ? fizzetColour : onColour);
    reverbOnButton.setColour (juce::TextButton::buttonOnColourId, on);
    delayOnButton.setColour (juce::TextButton::buttonOnColourId, on);
    repaint();
}

void AtmosphereContent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    applyThemeColours();
}

void AtmosphereContent::resized()
{
    for (auto* label : { &reverbDuckingLabel, &delayDuckingLabel, &lowCutLabel, &highCutLabel })
        markAsStaticText (*label);

    const int W = getWidth();
    auto area = getLocalBounds();

    // Bottom strip: the two cut captions over the range slider.
    auto strip = area.removeFromBottom (38);
    const auto captions = strip.removeFromTop (14);
    lowCutLabel.setBounds (0, captions.getY(), W / 2, captions.getHeight());
    // Takes W - W / 2 so that an odd width loses no pixel: 301 splits into 150 and 151.
    highCutLabel.setBounds (W / 2, captions.getY(), W - W / 2, captions.getHeight());
    const auto sliderRow = strip.removeFromTop (24);
    cutRangeSlider.setBounds (0, sliderRow.getY(), W, sliderRow.getHeight());
    area.removeFromBottom (6);

    const int R = area.getHeight();
    const int L = W / 2;
    // Each column keeps 4 pixels free on both sides, hence the 8. At W = 300 both are 142 wide; at
    // 301 the right one is 143.
    const int iL = juce::jmax (L - 8, 0), iR = juce::jmax (W - L - 8, 0);
    const int IH = juce::jmax (R - 8, 0);
    // The knob row grows with the column up to 130: W = 200 gives 92 + 18 = 110, while W = 300
    // would give 160 and is capped.
    const int K = juce::jmin (iL + 18, 130);
    // The meters take the height the other rows leave. Those rows and gaps add up to 100 besides
    // the knob, and 104 keeps 4 pixels spare. A panel 300 by 400 has IH = 348 and K = 130, so M =
    // 114. The meters ask for at least 90, but never more than IH.
    const int M = juce::jmin (juce::jmax (IH - 104 - K, 90), IH);

    // One vertical sequence for both columns; rows past the available height get none.
    struct Row { int y, h; };
    int y = 4, left = IH;
    // Hands out the next n pixels and moves y and left on, so the calls below must stay in
    // top-to-bottom order; a bare call is a gap. When space runs out the lower rows suffer first:
    // with IH = 250 and K = 130 the meters get 90, the knob 120 of its 130, and every later row
    // height 0.
    const auto take = [&] (int n)
    {
        const Row row { y, juce::jmin (n, left) };
        y += row.h;
        left -= row.h;
        return row;
    };
    const auto meters = take (M);
    take (6);
    const auto onRow = take (30);
    take (4);
    const auto knobRow = take (K);
    const auto valueRow = take (26);
    take (4);
    const auto labelRow = take (12);
    const auto duckRow = take (18);

    const int xL = 4, xR = L + 4;
    reverbMeters.setBounds (xL, meters.y, iL, meters.h);
    reverbOnButton.setBounds (xL, onRow.y, iL, onRow.h);
    reverbKnob.setBounds (xL, knobRow.y, iL, knobRow.h);
    decayBox.setBounds (xL, valueRow.y, iL, valueRow.h);
    reverbDuckingLabel.setBounds (xL, labelRow.y, iL, labelRow.h);
    reverbDuckingSlider.setBounds (xL, duckRow.y, iL, duckRow.h);

    delayMeters.setBounds (xR, meters.y, iR, meters.h);
    delayOnButton.setBounds (xR, onRow.y, iR, onRow.h);
    delayKnob.setBounds (xR, knobRow.y, iR, knobRow.h);
    // The rate box shares its row with the stereo key, which is placed first at the right edge. In
    // a column of 142 the key has 30, the gap 4 and the box 108; in a very narrow one the box
    // drops to 0 before the key shrinks.
    const int stWidth = juce::jmin (iR, 30);
    stereoButton.setBounds (xR + iR - stWidth, valueRow.y, stWidth, valueRow.h);
    rateBox.setBounds (xR, valueRow.y, juce::jmax (iR - stWidth - 4, 0), valueRow.h);
    delayDuckingLabel.setBounds (xR, labelRow.y, iR, labelRow.h);
    delayDuckingSlider.setBounds (xR, duckRow.y, iR, duckRow.h);
}
