/*
 * Turns the current theme's palette into shades and paints cards, dividers, button bodies and
 * slider slots with them. The theme's traits are looked up at each use, so a theme change shows at
 * the next paint with nothing to reset here. Button bodies and slots take their faces from the
 * ThemeShades that themeGradientColours builds, and module cards fall back on its base. Text
 * colour goes another way, up through the component's parents to the nearest CardSurface.
 */
#include "look/ThemedPainters.h"
#include "look/CardSurface.h"
#include "look/ColourThemes.h"

namespace
{
// Hue, saturation and brightness as the max/min definition gives them.
void hsb (juce::Colour c, float& h, float& s, float& b)
{
    // Works on the 8-bit channels: for (40, 30, 20), hi is 40 and lo is 20, so b is 40 / 255 =
    // 0.157 and s is 20 / 40 = 0.5.
    const auto hi = juce::jmax (c.getRed(), c.getGreen(), c.getBlue());
    const auto lo = juce::jmin (c.getRed(), c.getGreen(), c.getBlue());
    b = (float) hi / 255.0f;
    s = hi == 0 ? 0.0f : (float) (hi - lo) / (float) hi;
    h = s == 0.0f ? 0.0f : c.getHue();
}
} // namespace

bool hasModuleColourCards() { return getCurrentThemePalette().moduleColourCards; }
bool hasAccentDetails() { return getCurrentThemePalette().accentDetails; }
bool hasDeepShades() { return getCurrentThemePalette().deepShades; }
bool hasStickerTheme() { return getCurrentThemePalette().stickers != ThemeStickers::none; }

juce::Colour accentWithAlpha (float alpha) { return themeAccentColour().withAlpha (alpha); }

ThemeShades themeGradientColours()
{
    ThemeShades s;
    s.base = themeBackgroundColour();
    if (hasModuleColourCards())
    {
        // Colour-card themes skip the hue arithmetic below: lightCards makes faceColour return
        // translucent black, so the colour of the card itself shapes the result.
        s.light = juce::Colours::white;
        s.dark = juce::Colours::black;
        s.lightCards = true;
        return s;
    }

    float h, sat, b;
    hsb (s.base, h, sat, b);
    if (hasDeepShades())
    {
        // With b at 0.2, deep shades give a light of 0.4 and a dark of 0.05, while the other
        // branch gives 0.28 and 0.12. jmin keeps a bright base from passing 1.
        s.light = juce::Colour::fromHSV (h, sat * 0.6f, juce::jmin (1.0f, b + 0.2f), 1.0f);
        s.dark = juce::Colour::fromHSV (h, sat, b * 0.25f, 1.0f);
    }
    else
    {
        s.light = juce::Colour::fromHSV (h, sat * 0.85f, juce::jmin (1.0f, b * 1.3f + 0.02f), 1.0f);
        s.dark = juce::Colour::fromHSV (h, juce::jmin (1.0f, sat * 1.05f + 0.02f), b * 0.6f, 1.0f);
    }
    s.lightCards = false;
    return s;
}

juce::Colour stickerThemeTint()
{
    return juce::Colour (getCurrentThemePalette().stickers == ThemeStickers::cats ? 0xff6b4b36 : 0xff3f6a4c);
}

bool isOnLightCard (const juce::Component& component)
{
    if (! hasModuleColourCards())
        return false;
    // The walk starts at the parent, so a CardSurface is not asked about itself, and the nearest
    // enclosing card decides even if one further out differs.
    for (auto* p = component.getParentComponent(); p != nullptr; p = p->getParentComponent())
        if (auto* card = dynamic_cast<const CardSurface*> (p))
            return card->isLightCard();
    return false;
}

juce::Colour cardTextColour (const juce::Component& component)
{
    return juce::Colour (isOnLightCard (component) ? CardText::dark : CardText::light);
}

void drawThemedCard (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize)
{
    if (area.getWidth() < 2.0f || area.getHeight() < 2.0f)
        return;
    if (hasStickerTheme())
    {
        // The opaque tint has to come first, as the translucent black below then darkens it. In
        // other themes that black lies straight on whatever is behind the card.
        g.setColour (stickerThemeTint().interpolatedWith (juce::Colours::white, 0.06f));
        g.fillRoundedRectangle (area, cornerSize);
    }
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 51));
    g.fillRoundedRectangle (area, cornerSize);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 31));
    g.drawRoundedRectangle (area.reduced (0.5f), cornerSize, 1.0f);
}

void drawModuleCardBackground (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize,
                               juce::Colour base, bool lightCard)
{
    // A fully transparent base stands for "no colour given" and is replaced by the theme's.
    if (base.getAlpha() == 0)
        base = themeGradientColours().base;
    const bool deep = hasDeepShades();
    const auto topAmount = lightCard ? 0.1f : (deep ? 0.115f : 0.085f);
    const auto bottomAmount = lightCard ? 0.02f : (deep ? 0.025f : 0.04f);
    const auto top = base.interpolatedWith (juce::Colours::white, topAmount);
    const auto bottom = base.interpolatedWith (juce::Colours::white, bottomAmount);

    g.setGradientFill (juce::ColourGradient::vertical (top, area.getY(), bottom, area.getBottom()));
    g.fillRoundedRectangle (area, cornerSize);
    g.setColour (juce::Colours::white.withAlpha (lightCard ? 0.18f : 0.07f));
    g.drawRoundedRectangle (area.reduced (0.5f), cornerSize, 1.0f);
}

void drawCardDivider (juce::Graphics& g, float left, float right, float y, bool lightCard)
{
    g.setColour (lightCard ? juce::Colours::black.withAlpha (0.16f) : juce::Colours::white.withAlpha (0.14f));
    g.fillRect (juce::Rectangle<float> (left, y, right - left, 1.0f));
}

void drawThemedButtonBody (juce::Graphics& g, juce::Rectangle<float> area, bool toggled, bool down, bool highlighted)
{
    const auto inner = area.reduced (3.0f);
    // With 3 px taken off each side, an area under 14 px either way draws nothing.
    if (inner.getWidth() < 8.0f || inner.getHeight() < 8.0f)
        return;
    const auto corner = juce::jmin (11.0f, inner.getHeight() * 0.5f);
    const auto shades = themeGradientColours();

    g.setColour (shades.light.withAlpha ((juce::uint8) 76));
    g.drawRoundedRectangle ({ inner.getX() - 0.2f, inner.getY() + 0.4f, inner.getWidth() + 1.0f, inner.getHeight() + 1.0f },
                            corner, 1.0f);

    g.setColour (shades.faceColour (down ? 0.75f : 0.52f));
    g.fillRoundedRectangle (inner, corner);

    {
        juce::Graphics::ScopedSaveState state (g);
        juce::Path clip;
        clip.addRoundedRectangle (inner, corner);
        g.reduceClipRegion (clip);
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 56));
        // Moved down 1.3 px, the 2 px stroke lies 0.3 to 2.3 px below the top edge, while along
        // the bottom it falls outside the shape and is clipped away. What remains is an inner
        // shadow at the top.
        g.drawRoundedRectangle (inner.translated (0.0f, 1.3f), corner, 2.0f);
    }

    if (toggled)
    {
        const auto accent = hasAccentDetails() ? themeAccentColour() : juce::Colours::white;
        g.setColour (accent.withAlpha ((juce::uint8) 26));
        g.fillRoundedRectangle (inner, corner);
        g.setColour (accent.withAlpha ((juce::uint8) 230));
        g.drawRoundedRectangle (inner.reduced (0.5f), corner, 1.2f);
    }

    if (highlighted && ! down)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 13));
        g.fillRoundedRectangle (inner, corner);
    }
}

void drawSliderSlot (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto shades = themeGradientColours();
    g.setColour (shades.lightCards ? juce::Colours::black.withAlpha ((juce::uint8) 35)
                                   : shades.base.interpolatedWith (shades.dark, 0.4f));
    // Half the shorter side rounds the ends fully, whichever way the slot runs.
    g.fillRoundedRectangle (area, juce::jmin (area.getWidth(), area.getHeight()) * 0.5f);
}
