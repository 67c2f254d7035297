/*
 * Draws the label's text on one line, computing the font afresh in getPrintFont on each paint, so
 * a new text, height or width needs no cache refreshed.
 */
#include "controls/PrintedLabel.h"
#include "look/EditorFonts.h"
#include "look/ThemedPainters.h"

PrintedLabel::PrintedLabel() : juce::Label ({}, {})
{
    setEditable (false, false, false);
}

juce::Font PrintedLabel::getPrintFont() const
{
    const auto size = juce::jmax (getFont().getHeight() * 1.15f, 11.0f);
    auto font = makeFont (size, bold).withExtraKerningFactor (0.03f);
    const auto available = (float) getWidth() - 2.0f;
    const auto width = font.getStringWidthFloat (getText());
    // Scales the height by the overshoot: at size 11.5, text 80 wide with 58 available drops to 58
    // * 11.5 / 80, about 8.3.
    if (width > available && width > 0.0f)
        font.setHeight (available * size / width);
    return font;
}

void PrintedLabel::paint (juce::Graphics& g)
{
    const auto text = getText();
    if (text.isEmpty())
        return;
    g.setFont (getPrintFont());
    g.setColour (cardTextColour (*this));
    g.drawText (text, getLocalBounds().toFloat(), juce::Justification::centred, false);
}
