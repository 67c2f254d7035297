#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Gain knobs of -12..12 dB shown with one decimal and "dB". Call after the slider's
    parameter attachment, which puts in the parameter's own text (all seven decimals). */
inline void showDecibelsWithOneDecimal (juce::Slider& slider)
{
    slider.setTextValueSuffix ("dB");
    slider.setNumDecimalPlacesToDisplay (1);
    slider.textFromValueFunction = [] (double value) { return juce::String (value, 1); };
}
