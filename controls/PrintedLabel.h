#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A caption that prints its text itself in the embedded typeface, shrinking it to fit
    its width (never cut or ellipsised). Dark on light cards, warm white elsewhere. */
class PrintedLabel : public juce::Label
{
public:
    PrintedLabel();

    void paint (juce::Graphics&) override;

    /** The font paint uses for the current text, height and width. */
    juce::Font getPrintFont() const;

    bool bold = false;
};
