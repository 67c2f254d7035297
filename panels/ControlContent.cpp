/*
 * Builds, binds and lays out the controls for the gate, compressor and de-esser. The constructor
 * configures the widgets first, then ties them to their parameters and attaches the hover texts,
 * and the bindings and attachments are held in vectors for the panel's lifetime. resized() works
 * out every position, including the two light centres that paint() uses later. The lights have no
 * component of their own: they mirror the mode switch's toggle state, so a change of the switch
 * has to repaint the panel. Theme changes arrive through the change listener, which recolours and
 * redraws.
 */
#include "panels/ControlContent.h"

#include "look/ColourThemes.h"
#include "controls/ComponentProperties.h"
#include "look/Crimson3D.h"
#include "look/EditorFonts.h"
#include "engine/ParameterIDs.h"

namespace
{
// Used for the gate, compressor and de-esser sliders only under themes that set moduleColourCards.
const juce::Colour fizzetFill (0xffa7e00b);
} // namespace

ControlContent::ControlContent (HoverInfoTarget& hoverTarget, juce::AudioProcessorValueTreeState& apvts)
{
    namespace ID = ParameterIDs;
    const auto hover = [&] (juce::Component& c, const char* text) {
        hoverInfos.push_back (std::make_unique<HoverInfoAttachment> (c, hoverTarget, text));
    };

    // Gate column.
    gateSlider.setSliderStyle (juce::Slider::LinearVertical);
    gateSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    enablePercentagePopup (gateSlider);
    addAndMakeVisible (gateSlider);
    gateLabel.setFont (makeFont (11.0f, false));
    gateLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (gateLabel);

    gateModeSwitch.setVertical();
    // The switch repaints itself but not its parent, which draws the lights; without this handler
    // they would keep showing the previous mode.
    gateModeSwitch.onStateChange = [this] { repaint(); };   // the lights
    addAndMakeVisible (gateModeSwitch);
    for (auto* l : { &gateModeLabel, &aiModeLabel })
    {
        l->setFont (makeFont (11.0f, true));
        l->setJustificationType (juce::Justification::centred);
        // The captions let clicks through to the panel behind them.
        l->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*l);
    }

    // Compressor and de-esser.
    addAndMakeVisible (compressorKnob);
    colorBox.setLabel ("Color");
    addAndMakeVisible (colorBox);
    deesserKnob.setLabelFontHeight (12.0f);
    addAndMakeVisible (deesserKnob);
    freqBox.setLabel ("Freq");
    addAndMakeVisible (freqBox);
    // Without toggling, a click would leave no lasting on/off state to stand for the parameter.
    listenButton.setClickingTogglesState (true);
    listenButton.setTooltip ("Listen -- solos the isolated de-esser frequency band");
    addAndMakeVisible (listenButton);

    const auto noPopup = BindingOptions().withoutRightClickPopup();
    bindings.push_back (bind (gateSlider, apvts, ID::controlGateAmount));
    bindings.push_back (bind (gateModeSwitch, apvts, ID::controlGateMode, noPopup));
    bindings.push_back (bind (compressorKnob, apvts, ID::controlCompressorMacro));
    // Color resets to clean, rather than to the parameter's default of full colour.
    bindings.push_back (bind (colorBox, apvts, ID::controlColorAmount, BindingOptions().resettingTo (0.0f)));
    bindings.push_back (bind (deesserKnob, apvts, ID::controlDeesserAmount));
    bindings.push_back (bind (freqBox, apvts, ID::controlDeesserFreq));
    bindings.push_back (bind (listenButton, apvts, ID::controlDeesserListen, noPopup));

    hover (gateSlider, "Gate -- cuts background noise between phrases; drag to bottom to turn off");
    hover (gateModeSwitch,
           "Gate / AI switch -- top: classic gate that cuts noise between phrases; bottom: AI Denoise, removes steady "
           "noise even while you talk (the Gate slider sets its blend). AI needs a 48kHz sample rate");
    hover (compressorKnob.slider, "Compressor -- evens out loud and quiet moments");
    hover (colorBox, "Color -- blends in analog-style harmonic warmth; 0% is clean/transparent");
    hover (deesserKnob.slider, "De-esser -- tames harsh S/T sibilance");
    hover (freqBox, "Frequency -- which range the de-esser targets. Drag, scroll, or double-click to type");
    hover (listenButton, "Listen -- solos the isolated frequency band so you can hear exactly what's being targeted");

    // The listener reports later theme changes only, so the colours of the current theme are
    // applied directly here.
    addThemeListener (this);
    applyThemeColours();
}

ControlContent::~ControlContent()
{
    // The registration must go before the panel does, or the next theme change would call a
    // destroyed listener.
    removeThemeListener (this);
}

void ControlContent::applyThemeColours()
{
    const auto& palette = getThemePalette (getThemeIndex());
    for (auto* l : { &gateLabel, &gateModeLabel, &aiModeLabel })
        l->setColour (juce::Label::textColourId, palette.textPrimary);
    listenButton.setColour (juce::TextButton::buttonOnColourId, palette.active);
    for (auto* s : { static_cast<juce::Slider*> (&gateSlider), static_cast<juce::Slider*> (&compressorKnob.slider),
                     static_cast<juce::Slider*> (&deesserKnob.slider) })
    {
        if (getCurrentThemePalette().moduleColourCards)
            s->setColour (juce::Slider::rotarySliderFillColourId, fizzetFill);
        else
            s->removeColour (juce::Slider::rotarySliderFillColourId);
    }
}

void ControlContent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    applyThemeColours();
    compressorKnob.repaint();
    deesserKnob.repaint();
    repaint();
}

void ControlContent::resized()
{
    for (auto* l : { &gateLabel, &gateModeLabel, &aiModeLabel })
        markAsStaticText (*l);

    const int W = juce::jmax (0, getWidth()), H = juce::jmax (0, getHeight());

    // Gate column.
    const int c = juce::jmin (34, W);
    gateLabel.setBounds (0, juce::jmax (0, H - 14), c, juce::jmin (14, H));
    gateModeLabel.setBounds (1, 0, juce::jmax (0, c - 2), 13);
    // The column is normally 34 px wide, which puts both lights at x = 32 / 2 + 1 = 17. The switch
    // runs from x 2 to 32, so its centre is also 17; change these sums together to keep the three
    // in line.
    gateLightPosition = { (float) ((c - 2) / 2 + 1), 21.0f };
    gateModeSwitch.setBounds ((c - 32) / 2 + 1, 26, 30, 46);
    aiLightPosition = { (float) ((c - 2) / 2 + 1), 77.0f };
    aiModeLabel.setBounds (1, 85, juce::jmax (0, c - 2), 13);
    // The fader starts below the AI caption and ends at H - 18, 4 px above the Gate label. On a
    // short panel its height falls to zero instead of going negative.
    gateSlider.setBounds (2, 114, juce::jmax (0, c - 4), juce::jmax (0, H - 132));

    // Right area: compressor over de-esser, each knob with its box below it.
    const int x = c + 6;
    const int Rw = juce::jmax (0, W - c - 6);
    const int topHalf = H / 2;
    // The lower half takes the odd pixel: a height of 301 splits into 150 and 151.
    const int bottomHalf = H - topHalf;
    const int innerW = juce::jmax (0, Rw - 12);
    // The box is centred under its knob, yet the Listen key must fit to its right: 4 px of gap, 26
    // px of key and 3 px of margin make 33 per side, hence the 66. At W = 200 the centre is x =
    // 120 and b = 2 * 80 - 66 = 94, so the box ends at 167 and the key spans 171 to 197. Below W =
    // 190 the minimum of 84 applies and that margin shrinks.
    const int b = juce::jlimit (84, 100, 2 * (W - (x + 6) - innerW / 2) - 66);

    const auto placeKnobAndBox = [&] (juce::Component& knob, DragValueBox& box, int top, int half, int maxKnob) {
        const juce::Rectangle<int> inner (x + 6, top + 6, innerW, juce::jmax (0, half - 12));
        // The 28 px are the 4 px gap and the 24 px box. With half = 180 the inner height is 168,
        // so a knob limited to 120 forms a block of 148 that starts 10 px down. When space runs
        // out the knob shrinks to nothing first, while the box keeps its height.
        const int k = juce::jmax (0, juce::jmin (maxKnob, inner.getHeight() - 28));
        const int blockTop = inner.getY() + (inner.getHeight() - (k + 28)) / 2;
        const int knobX = inner.getX() + (inner.getWidth() - 100) / 2;
        knob.setBounds (knobX, blockTop, 100, k);
        box.setBounds (knobX + (100 - b) / 2, blockTop + k + 4, b, 24);
    };
    placeKnobAndBox (compressorKnob, colorBox, 0, topHalf, 120);
    placeKnobAndBox (deesserKnob, freqBox, topHalf, bottomHalf, 114);
    // This reads the box's new bounds, so it has to follow the placement of freqBox.
    listenButton.setBounds (freqBox.getRight() + 4, freqBox.getY(), 26, freqBox.getHeight());
}

void ControlContent::paint (juce::Graphics& g)
{
    // Both lights come from one flag, so exactly one of them is lit.
    const bool ai = gateModeSwitch.getToggleState();
    Crimson3D::drawLed (g, gateLightPosition, 8.0f, ! ai);
    Crimson3D::drawLed (g, aiLightPosition, 8.0f, ai);
}
