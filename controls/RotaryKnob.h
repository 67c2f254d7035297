#pragma once

#include "controls/PrintedLabel.h"
#include "controls/RightClickSafe.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The knob of every panel: a rotary slider filling the component with a printed caption
    over its bottom strip (the strip the look-and-feel keeps free, "knobBottomPad").
    Owners attach a parameter to `slider`, set its range, and give it hover help and a
    right-click handler. The right button never moves it. */
class RotaryKnob : public juce::Component, private juce::ChangeListener
{
public:
    explicit RotaryKnob (const juce::String& caption, bool large = false);
    ~RotaryKnob() override;

    void resized() override;

    void setLabelText (const juce::String& text);
    void setLabelFontHeight (float height);
    /** A colour with alpha sets the dial's fill; a fully transparent one restores the theme's. */
    void setAccentColour (juce::Colour colour);

    SafeSlider slider;
    PrintedLabel label;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    bool large;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotaryKnob)
};
