#pragma once

#include <juce_graphics/juce_graphics.h>

/** The stickers a theme puts on its cards, and the tint of those cards. */
enum class ThemeStickers
{
    none,
    dinosaurs,
    cats    // also a paw beside each module title
};

/** One colour theme of the editor: its colours by role, and how it dresses the editor
    beyond them. Each theme's traits are set once, in its entry of the theme table
    (ColourThemes.cpp): painters ask for a trait, never for a theme. */
struct ThemePalette
{
    juce::String name;

    juce::Colour background;     // the window and the settings window
    juce::Colour surface;        // buttons, combo boxes, settings pages, alert and call-out boxes
    juce::Colour well;           // slider tracks, text fields, lists, progress bars (sunk below the surface)
    juce::Colour outline;        // outlines of surfaces, wells and boxes
    juce::Colour scrollThumb;    // the scroll bar's thumb
    juce::Colour accent;         // slider fills, focus, carets, selections, highlights
    juce::Colour accentDeep;     // a deeper accent: no reader, kept so the table stays complete
    juce::Colour active;         // the body of a button that is on
    juce::Colour alert;          // warnings
    juce::Colour textStrong;     // titles and headers mostly; also typed and highlighted text
    juce::Colour textPrimary;    // labels, button and value text
    juce::Colour textSecondary;  // hints, notes, menu headers
    juce::Colour topBarText;     // the top bar's hover help
    juce::Colour textAlternate;  // no reader, kept so the table stays complete
    juce::Colour textOnActive;   // text on the body of a button that is on
    juce::Colour menuText;       // menu items and the module preset boxes

    /** Each module on a light card of its own colour: the module colours on knobs and
        "on" buttons, white slider fills, dark text on the light cards. */
    bool moduleColourCards = false;
    /** Grips, lit edges and the 3D details in the accent colour rather than white. */
    bool accentDetails = false;
    /** Deeper shades: a darker dark and a brighter light around the background, and a
        stronger card gradient. */
    bool deepShades = false;
    ThemeStickers stickers = ThemeStickers::none;
};
