/*
 * Draws a stored level as a bar inside a rounded well. The decibel conversion and the bar's
 * geometry are static, so they can be used without a meter.
 */
#include "controls/LevelMeter.h"

void LevelMeter::setLevel (float newLevel)
{
    // NaN from a broken getter shows as silence rather than poisoning the drawing.
    level = std::isnan (newLevel) ? 0.0f : juce::jlimit (0.0f, 1.0f, newLevel);
    repaint();
}

float LevelMeter::levelForDecibels (float dB)
{
    if (std::isnan (dB))
        return 0.0f;
    // For example, -12 dB gives 36 / 48 = 0.75.
    return juce::jlimit (0.0f, 1.0f, (dB + 48.0f) / 48.0f);
}

juce::Rectangle<float> LevelMeter::fillBounds (float w, float h, float fill)
{
    // The negated test also returns an empty bar for NaN.
    if (! (fill > 0.0f))
        return {};
    // The bar sits 1.5 px inside the well: 100 x 10 at 0.5 gives a bar 47 wide and 7 high.
    return { 1.5f, 1.5f, juce::jmax (juce::jmin (w, w * fill) - 3.0f, 0.0f), juce::jmax (h - 3.0f, 0.0f) };
}

void LevelMeter::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    g.setColour (juce::Colour (wellColour));
    g.fillRoundedRectangle ({ 0.0f, 0.0f, w, h }, 3.0f);
    g.setColour (juce::Colour (outlineColour));
    g.drawRoundedRectangle ({ 0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f) }, 3.0f, 1.0f);
    if (level > 0.0f)
    {
        g.setColour (juce::Colour (fillColour));
        g.fillRoundedRectangle (fillBounds (w, h, level), 2.0f);
    }
}
