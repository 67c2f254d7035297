#pragma once

#include <juce_graphics/juce_graphics.h>

/** Every custom text of the editor: the embedded Manrope Medium (or Bold) at an explicit
    height. Falls back to the default sans-serif face when the embedded font is missing. */
juce::Font makeFont (float height, bool bold);

/** The embedded typefaces (null when the font data could not be read). */
juce::Typeface::Ptr getEmbeddedTypeface (bool bold);
