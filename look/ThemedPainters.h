#pragma once

#include "look/ThemeShades.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The current theme's traits, derived colours and the themed card and button painters.
    Painters keep no state; they draw on the Graphics they are given. Message thread. */

/** The current theme's traits (see ThemePalette). */
bool hasModuleColourCards();
bool hasAccentDetails();
bool hasDeepShades();
/** The current theme decorates cards with stickers. */
bool hasStickerTheme();

juce::Colour accentWithAlpha (float alpha);
ThemeShades themeGradientColours();

/** The tint of small cards in the sticker themes. */
juce::Colour stickerThemeTint();

/** True when the component sits on a light module card (only in a theme with module colour cards). */
bool isOnLightCard (const juce::Component& component);
/** Dark text on a light card, warm white elsewhere. */
juce::Colour cardTextColour (const juce::Component& component);

namespace CardText
{
    constexpr juce::uint32 dark = 0xff221d27;
    constexpr juce::uint32 light = 0xfff6eeea;
}

void drawThemedCard (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize);
void drawModuleCardBackground (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize,
                               juce::Colour base, bool lightCard);
void drawCardDivider (juce::Graphics& g, float left, float right, float y, bool lightCard);
void drawThemedButtonBody (juce::Graphics& g, juce::Rectangle<float> area, bool toggled, bool down, bool highlighted);
void drawSliderSlot (juce::Graphics& g, juce::Rectangle<float> area);
