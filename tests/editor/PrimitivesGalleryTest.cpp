/*
 * Paints one large picture with a row for each theme: a column for each primitive, then a wider
 * area at the right holding a card with either stickers or the wordmark. A table pairs each
 * caption with a drawing function, and both the header and the cell loop walk that table, so a new
 * entry gets its column and caption without other changes. The theme is switched once per row, and
 * what follows in that row paints under it. The picture is then written to disk, and the checks
 * ask only whether the file exists and is not tiny.
 */
#include "EditorTestSupport.h"
#include "look/Crimson3D.h"
#include "look/EditorFonts.h"
#include "look/EditorPictures.h"
#include "look/Stickers.h"
#include "look/ThemedPainters.h"

#include <gtest/gtest.h>

// Every primitive and painter in every theme, in one picture for people to look at.
// Nothing is compared pixel by pixel.
TEST (Gallery, WritesEveryPrimitiveInEveryTheme)
{
    using R = juce::Rectangle<float>;
    using Draw = std::function<void (juce::Graphics&, R)>;
    // Each function gets its whole cell, 96 by 110, and insets itself, so reduced (18, 22) leaves
    // 60 by 66 for the raised panel. The order here is the order of the columns.
    const std::vector<std::pair<const char*, Draw>> cells = {
        { "raised", [] (auto& g, R r) { Crimson3D::drawBlackRaised (g, r.reduced (18, 22), 6, 1, true); } },
        { "well", [] (auto& g, R r) { Crimson3D::drawBlackWell (g, r.reduced (14, 24), 8); } },
        { "led on", [] (auto& g, R r) { Crimson3D::drawLed (g, r.getCentre(), 14, true); } },
        { "led off", [] (auto& g, R r) { Crimson3D::drawLed (g, r.getCentre(), 14, false); } },
        { "switch off", [] (auto& g, R r) { Crimson3D::drawSwitch (g, r.reduced (10, 20), false, false, false); } },
        { "switch on", [] (auto& g, R r) { Crimson3D::drawSwitch (g, r.reduced (10, 20), true, true, false); } },
        { "vertical", [] (auto& g, R r) { Crimson3D::drawSwitch (g, r.reduced (30, 8), true, false, true); } },
        { "key", [] (auto& g, R r) { Crimson3D::drawPowerKey (g, r.reduced (8, 14), false, false, false, true); } },
        { "key lit", [] (auto& g, R r) { Crimson3D::drawPowerKey (g, r.reduced (8, 14), true, false, true, true); } },
        { "key down", [] (auto& g, R r) { Crimson3D::drawPowerKey (g, r.reduced (8, 14), true, true, true, true); } },
        { "power on", [] (auto& g, R r) { drawPowerButtonFace (g, r.reduced (16, 6), true, false, false); } },
        { "power off", [] (auto& g, R r) { drawPowerButtonFace (g, r.reduced (16, 6), false, false, true); } },
        { "button", [] (auto& g, R r) { drawThemedButtonBody (g, r.reduced (6, 16), false, false, false); } },
        { "toggled", [] (auto& g, R r) { drawThemedButtonBody (g, r.reduced (6, 16), true, false, false); } },
        { "small card", [] (auto& g, R r) { drawThemedCard (g, r.reduced (14, 10), 6); } },
        { "module card", [] (auto& g, R r)
          {
              // The shadow goes first, around the same rectangle as the card, so that the card
              // body is painted over it.
              Crimson3D::drawCardShadow (g, r.reduced (12), 10);
              drawModuleCardBackground (g, r.reduced (12), 10, juce::Colours::transparentBlack, hasModuleColourCards());
              drawCardDivider (g, r.getX() + 16, r.getRight() - 16, r.getY() + 26, hasModuleColourCards());
          } },
        { "slot", [] (auto& g, R r) { drawSliderSlot (g, r.reduced (10, 31)); } },
    };

    // The width of the picture follows from the table: 17 entries give 110 + 17 * 96 + 260 = 2002
    // pixels.
    constexpr int cellW = 96, cellH = 110, labelW = 110, headerH = 16;
    const int stickerW = 260;
    juce::Image gallery (juce::Image::RGB, labelW + cellW * (int) cells.size() + stickerW, headerH + cellH * numThemes, true);
    juce::Graphics g (gallery);
    g.fillAll (juce::Colour (0xff101010));
    g.setFont (makeFont (11.0f, true));
    g.setColour (juce::Colours::white);
    for (size_t c = 0; c < cells.size(); ++c)
        g.drawText (cells[c].first, labelW + (int) c * cellW, 0, cellW, headerH, juce::Justification::centred);
    g.drawText ("stickers / logo", labelW + (int) cells.size() * cellW, 0, stickerW, headerH, juce::Justification::centred);

    for (int theme = 0; theme < numThemes; ++theme)
    {
        // Lasts for one pass of the loop. The painters take no theme argument, so this has to come
        // before the drawing of the row.
        et::ScopedTheme t (theme);
        const auto rowY = headerH + theme * cellH;
        g.setColour (getThemePalette (theme).background);
        g.fillRect (0, rowY, gallery.getWidth(), cellH);
        g.setColour (getThemePalette (theme).textStrong);
        g.setFont (makeFont (12.0f, true));
        g.drawText (getThemeName (theme), 4, rowY, labelW - 8, cellH, juce::Justification::centredLeft);
        for (size_t c = 0; c < cells.size(); ++c)
        {
            // Restores clip, colour and font after each cell. Without it the clip regions would
            // intersect, and the second cell would already have nothing left to draw in.
            juce::Graphics::ScopedSaveState state (g);
            const R area ((float) (labelW + (int) c * cellW), (float) rowY, (float) cellW, (float) cellH);
            g.reduceClipRegion (area.toNearestInt());
            if (hasModuleColourCards())
            {
                g.setColour (juce::Colour (0xffe9e9ec));
                g.fillRect (area.reduced (2));
            }
            cells[c].second (g, area);
        }

        // A card with its stickers (sticker themes) or the wordmark.
        juce::Image card (juce::Image::ARGB, stickerW, cellH, true);
        {
            // The inner scope ends this context before the card's pixels are handed on below.
            juce::Graphics cg (card);
            drawModuleCardBackground (cg, card.getBounds().toFloat(), 8, juce::Colours::transparentBlack, false);
        }
        // Placements are computed from the painted card and are relative to it, which is why the
        // origin moves to the card's corner before they are drawn.
        const auto placements = hasStickerTheme()
            ? computeStickerPlacements (card, (juce::uint32) theme * 977u, getStickerAtlas().rects, getStickerAtlas().margin)
            : std::vector<StickerPlacement>();
        g.drawImageAt (card, labelW + (int) cells.size() * cellW, rowY);
        {
            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (labelW + (int) cells.size() * cellW, rowY);
            drawThemeStickers (g, placements);
            // Empty for a theme without stickers, but also if a sticker theme got no placement;
            // both cases show the wordmark, silver in even rows and raised in odd ones, counted
            // from 0.
            if (placements.empty())
            {
                const auto logo = getLogoImage (theme % 2 == 0 ? ProceduralPictures::LogoStyle::silver
                                                               : ProceduralPictures::LogoStyle::raised3d);
                g.drawImage (logo, juce::Rectangle<float> (20, 14, (float) stickerW - 40, (float) cellH - 28),
                             juce::RectanglePlacement::centred);
            }
            if (auto badge = getThemeBadgeImage (theme); badge.isValid())
                g.drawImage (badge, juce::Rectangle<float> (6, 6, 14, 14));
        }
    }

    const auto file = et::writeGalleryImage (gallery, "primitives.png");
    ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();
    // A rough floor: it catches a picture that is nearly empty, not one that is drawn wrongly.
    EXPECT_GT (file.getSize(), 10000);
}
