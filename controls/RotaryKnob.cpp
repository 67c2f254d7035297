/*
 * Lays a caption over the foot of a rotary slider that fills the whole component. resized() places
 * both and tells the look-and-feel through a slider property how much of the foot to leave free,
 * so whatever changes the caption has to go through it. The knob registers as a theme listener for
 * its whole life and re-reads the caption colour on each change.
 */
#include "controls/RotaryKnob.h"
#include "look/ColourThemes.h"
#include "controls/ComponentProperties.h"

RotaryKnob::RotaryKnob (const juce::String& caption, bool isLarge) : large (isLarge)
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // A stand-alone range and mid position, in force until the owner sets its own.
    slider.setRange (0.0, 1.0, 0.0);
    slider.setValue (0.5, juce::dontSendNotification);
    addAndMakeVisible (slider);
    enablePercentagePopup (slider);

    label.setText (caption, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setFont (juce::Font (large ? 12.0f : 10.0f, juce::Font::plain));
    label.setColour (juce::Label::textColourId, getThemePalette (getThemeIndex()).textPrimary);
    addAndMakeVisible (label);

    addThemeListener (this);
}

RotaryKnob::~RotaryKnob()
{
    removeThemeListener (this);
}

void RotaryKnob::resized()
{
    const auto w = getWidth(), h = getHeight();
    slider.setBounds (0, 0, w, h);
    if (label.getText().isNotEmpty())
    {
        const auto pad = large ? 20 : 14;
        slider.getProperties().set (ComponentProperties::knobBottomPad(), pad);
        // On a knob lower than the pad the caption takes the full height: a large one 15 high gets
        // s = 15 and the label starts at 0.
        const auto s = juce::jmin (h, pad);
        label.setBounds (0, h - s, w, s);
    }
    else
    {
        slider.getProperties().remove (ComponentProperties::knobBottomPad());
    }
}

void RotaryKnob::setLabelText (const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    // Needed because going between empty and non-empty text adds or removes the bottom pad.
    resized();
}

void RotaryKnob::setLabelFontHeight (float height)
{
    label.setFont (juce::Font (height, juce::Font::plain));
}

void RotaryKnob::setAccentColour (juce::Colour colour)
{
    if (colour.getAlpha() != 0)
        slider.setColour (juce::Slider::rotarySliderFillColourId, colour);
    else
        slider.removeColour (juce::Slider::rotarySliderFillColourId);
    repaint();
}

void RotaryKnob::changeListenerCallback (juce::ChangeBroadcaster*)
{
    label.setColour (juce::Label::textColourId, getThemePalette (getThemeIndex()).textPrimary);
    resized();
    repaint();
}
