#pragma once

#include <juce_graphics/juce_graphics.h>

/** Shades derived from the current theme's background colour: the base, a lighter
    and a darker variant, and whether module cards are light (a theme with module colour cards). */
struct ThemeShades
{
    juce::Colour base, light, dark;
    bool lightCards = false;

    /** The face of a moulded part: the base darkened by amount, or, on light cards,
        translucent black so that the card shows through. */
    juce::Colour faceColour (float amount) const
    {
        if (! lightCards)
            return base.interpolatedWith (dark, amount);
        return juce::Colours::black.withAlpha (juce::jlimit (0.0f, 1.0f, amount * 0.34f));
    }
};
