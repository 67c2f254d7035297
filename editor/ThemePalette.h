#pragma once

#include <juce_graphics/juce_graphics.h>

/** One colour theme of the editor.

    Roles: c0 window background, c1 surface of buttons/combo boxes/panels, c2 slider
    well, c3 outline, c5 accent, c7 "on" colour, c8 alert, c9 headline text, c10 main
    text, c11 secondary text, c12 top bar text, c14 text on the "on" colour, c15 menu
    text. c4, c6 and c13 have no reader but are kept so the table stays complete. */
struct ThemePalette
{
    juce::String name;
    juce::Colour c0, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12, c13;
    bool flag = false;
    juce::Colour c14, c15;
};
