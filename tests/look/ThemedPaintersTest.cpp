/*
 * Renders the themed painters into small images and samples single pixels, so a theme's look is
 * checked by brightness and colour instead of stored pictures. ScopedTheme selects the theme that
 * the painters and colour helpers read, so it has to be set before they are called. Fizzet is the
 * special case: its cards are light, so slots and button faces are see-through there, and text
 * colour depends on whether a component sits on a light card. The embedded font faces are checked
 * at the end.
 */
#include "editor/EditorTestSupport.h"
#include "look/CardSurface.h"
#include "look/EditorFonts.h"
#include "look/ThemedPainters.h"

#include <gtest/gtest.h>

namespace
{
// The flag can change during a test, which shows that the light state is read again on each
// lookup.
struct TestCard : juce::Component, CardSurface
{
    bool light = true;
    bool isLightCard() const override { return light; }
};
} // namespace

TEST (ThemedPainters, ShadesAreLighterAndDarkerThanTheBase)
{
    for (int theme = 0; theme < numThemes; ++theme)
    {
        et::ScopedTheme t (theme);
        const auto s = themeGradientColours();
        EXPECT_EQ (s.base, getThemePalette (theme).background);
        EXPECT_EQ (s.lightCards, theme == ThemeIndex::fizzet);
        EXPECT_GT (s.light.getBrightness(), s.base.getBrightness()) << theme;
        EXPECT_LT (s.dark.getBrightness(), s.base.getBrightness()) << theme;
        EXPECT_TRUE (s.light.isOpaque() && s.dark.isOpaque());
    }
    et::ScopedTheme fizzet (ThemeIndex::fizzet);
    const auto s = themeGradientColours();
    EXPECT_EQ (s.light, juce::Colours::white);
    EXPECT_EQ (s.dark, juce::Colours::black);
    EXPECT_EQ (s.faceColour (0.5f), juce::Colours::black.withAlpha (0.17f));
    EXPECT_EQ (s.faceColour (5.0f).getAlpha(), 255) << "alpha clamped";
}

TEST (ThemedPainters, LightCardIsFoundThroughNestedParentsInFizzetOnly)
{
    TestCard card;
    juce::Component inner;
    juce::Label label;
    // The label sits two levels below the card, and inner is no CardSurface, so the lookup has to
    // climb past it.
    card.addAndMakeVisible (inner);
    inner.addAndMakeVisible (label);
    juce::Component loose;
    juce::Label looseLabel;
    loose.addAndMakeVisible (looseLabel);

    {
        et::ScopedTheme t (ThemeIndex::fizzet);
        EXPECT_TRUE (isOnLightCard (label));
        EXPECT_EQ (cardTextColour (label), juce::Colour (CardText::dark));
        EXPECT_FALSE (isOnLightCard (card)) << "the card itself is not on a card";
        EXPECT_FALSE (isOnLightCard (looseLabel));
        card.light = false;
        EXPECT_FALSE (isOnLightCard (label));
        // Restored, so that in the crimson check below the theme alone is the reason for finding
        // no light card.
        card.light = true;
    }
    et::ScopedTheme t (ThemeIndex::crimson);
    EXPECT_FALSE (isOnLightCard (label));
    EXPECT_EQ (cardTextColour (label), juce::Colour (CardText::light));
}

TEST (ThemedPainters, CardsAndBodiesFollowTheTheme)
{
    const juce::Colour black (0xff000000), white (0xffffffff);
    const juce::Rectangle<float> area (0, 0, 60, 40);

    // Small cards are tinted in the sticker themes only.
    for (auto theme : { ThemeIndex::dinoJungle, ThemeIndex::cat, ThemeIndex::spotlightGold })
    {
        et::ScopedTheme t (theme);
        // On a black background an untouched pixel stays exactly black, which is how an undrawn
        // card shows for spotlightGold.
        const auto image = et::render (60, 40, [&] (auto& g) { drawThemedCard (g, area, 4); }, black);
        const auto inside = image.getPixelAt (30, 20);
        if (theme == ThemeIndex::spotlightGold)
            EXPECT_EQ (inside, black);
        else
            EXPECT_GT (et::brightness (inside), 30) << theme;
    }

    for (auto theme : et::representativeThemes())
    {
        et::ScopedTheme t (theme);
        // A module card is lighter at the top than at the bottom; a transparent base means the theme's.
        const auto card = et::render (60, 100, [&] (auto& g) { drawModuleCardBackground (g, { 0, 0, 60, 100 }, 8, juce::Colours::transparentBlack, false); });
        EXPECT_GT (et::brightnessAt (card, 30, 5), et::brightnessAt (card, 30, 95)) << theme;
        // Near the bottom the card is the background with 4% white mixed in: a red of 20 becomes
        // 20 + 0.04 * 235, about 29. The tolerance is wider for midasNoir.
        EXPECT_NEAR (card.getPixelAt (30, 95).getRed(), getThemePalette (theme).background.interpolatedWith (white, 0.04f).getRed(),
                     theme == ThemeIndex::midasNoir ? 6 : 3) << theme;

        // A toggled button body carries a bright outline on the inner rectangle.
        const auto off = et::render (80, 40, [&] (auto& g) { drawThemedButtonBody (g, { 0, 0, 80, 40 }, false, false, false); });
        const auto on = et::render (80, 40, [&] (auto& g) { drawThemedButtonBody (g, { 0, 0, 80, 40 }, true, false, false); });
        // Both renders differ only in the first flag, so the gain at y = 3, near the top edge,
        // comes from the toggled state.
        EXPECT_GT (et::brightnessAt (on, 40, 3), et::brightnessAt (off, 40, 3) + 40) << theme;

        // Slots and button faces are translucent on Fizzet's light cards.
        const auto slot = et::render (40, 12, [&] (auto& g) { drawSliderSlot (g, { 0, 0, 40, 12 }); }, white);
        const auto face = et::render (80, 40, [&] (auto& g) { drawThemedButtonBody (g, { 0, 0, 80, 40 }, false, false, false); }, white);
        if (theme == ThemeIndex::fizzet)
        {
            // 255 * (1 - 35 / 255) = 220, with 1 left for rounding.
            EXPECT_NEAR (slot.getPixelAt (20, 6).getRed(), 220, 1) << "black at alpha 35 over white";
            EXPECT_GT (et::brightnessAt (face, 40, 20), 150);
        }
        else
        {
            // The white canvas has to be covered here: a clearly see-through slot or face would
            // come out brighter than 60.
            EXPECT_LT (et::brightnessAt (slot, 20, 6), 60) << theme;
            EXPECT_LT (et::brightnessAt (face, 40, 20), 60) << theme;
        }
    }
}

TEST (EditorFonts, MakeFontUsesTheEmbeddedManropeFaces)
{
    for (bool bold : { false, true })
    {
        const auto font = makeFont (13.0f, bold);
        // Asserted before the name checks, so missing font data is reported as such and not as a
        // wrong typeface name.
        ASSERT_NE (getEmbeddedTypeface (bold), nullptr) << "font data missing (fonts-manrope)";
        EXPECT_EQ (font.getTypefacePtr()->getName(), "Manrope");
        EXPECT_EQ (font.getTypefacePtr()->getStyle(), bold ? "Bold" : "Medium");
        EXPECT_FLOAT_EQ (font.getHeight(), 13.0f);
    }
    // The two weights really differ in the drawn text.
    EXPECT_GT (makeFont (20.0f, true).getStringWidthFloat ("VORLAN"), makeFont (20.0f, false).getStringWidthFloat ("VORLAN"));
}
