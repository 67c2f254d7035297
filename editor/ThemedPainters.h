#pragma once

#include "editor/ThemeShades.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Theme predicates, derived colours and the themed card and button painters.
    Painters keep no state; they draw on the Graphics they are given. Message thread. */

bool isMidasNoirTheme();
bool isFizzetTheme();
/** Dino Jungle and Cat decorate cards with stickers. */
bool hasStickerTheme();

juce::Colour accentWithAlpha (float alpha);
ThemeShades themeGradientColours();

/** The tint of small cards in the sticker themes. */
juce::Colour stickerThemeTint();

/** True when the component sits on a light module card (Fizzet theme only). */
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
