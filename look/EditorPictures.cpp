/*
 * Builds the sticker atlases, the paw and the logos, each inside a function-local static, so the
 * first call draws and later calls return the kept picture. An atlas comes from one table of
 * rectangles used twice: to lay out the sheet and to cut it. Images returned by value share their
 * pixels with the kept one, so callers must not draw into them.
 */
#include "look/EditorPictures.h"
#include "look/ColourThemes.h"
#include "look/EditorFonts.h"

namespace
{
// Each entry is x, y, width, height, and its position in the list is the sticker's index.
// Neighbours touch (601 + 182 = 783, where another starts), so only the margin inside each
// rectangle separates the pictures.
std::vector<juce::Rectangle<int>> catRects()
{
    return { { 601, 0, 182, 216 }, { 1598, 0, 208, 174 }, { 1806, 0, 211, 169 }, { 0, 246, 196, 169 },
             { 783, 0, 209, 209 }, { 992, 0, 194, 207 }, { 1186, 0, 211, 207 }, { 0, 0, 206, 246 },
             { 394, 0, 207, 217 }, { 1397, 0, 201, 204 }, { 206, 0, 188, 235 } };
}

std::vector<juce::Rectangle<int>> dinoRects()
{
    return { { 571, 0, 208, 223 },   { 189, 250, 234, 199 }, { 590, 250, 223, 196 }, { 0, 0, 206, 250 },
             { 1173, 250, 246, 190 }, { 206, 0, 175, 235 },   { 423, 250, 167, 197 }, { 1773, 0, 179, 204 },
             { 0, 451, 175, 184 },    { 813, 250, 190, 194 }, { 355, 451, 192, 173 }, { 779, 0, 217, 220 },
             { 1813, 250, 134, 185 }, { 1003, 250, 170, 193 }, { 1186, 0, 175, 208 }, { 0, 250, 189, 201 },
             { 1582, 0, 191, 205 },   { 1419, 250, 183, 189 }, { 381, 0, 190, 234 },  { 996, 0, 190, 217 },
             { 547, 451, 151, 171 },  { 175, 451, 180, 184 }, { 1361, 0, 221, 207 }, { 1602, 250, 211, 186 } };
}

StickerAtlas cutAtlas (const juce::Image& sheet, std::vector<juce::Rectangle<int>> rects)
{
    StickerAtlas atlas;
    atlas.margin = 3;
    atlas.rects = std::move (rects);
    for (const auto& r : atlas.rects)
    {
        // A copy, not a shared sub-section: each sticker then owns its pixels and the
        // sheet can go.
        const auto clipped = r.getIntersection (sheet.getBounds());
        // A rectangle outside the sheet still adds a null image, so images and rects keep the same
        // indices.
        atlas.images.push_back (sheet.isValid() && ! clipped.isEmpty() ? sheet.getClippedImage (clipped).createCopy()
                                                                       : juce::Image());
    }
    return atlas;
}
} // namespace

const StickerAtlas& getCatStickerAtlas()
{
    static const StickerAtlas atlas = []
    {
        const auto rects = catRects();
        // The 3 must equal the margin set in cutAtlas.
        return cutAtlas (ProceduralPictures::drawCatSheet (rects, 3), rects);
    }();
    return atlas;
}

const StickerAtlas& getDinoStickerAtlas()
{
    static const StickerAtlas atlas = []
    {
        const auto rects = dinoRects();
        return cutAtlas (ProceduralPictures::drawDinoSheet (rects, 3), rects);
    }();
    return atlas;
}

const StickerAtlas& getStickerAtlas()
{
    // Themes without stickers get the dinosaurs too, so callers check for a sticker theme first.
    return getCurrentThemePalette().stickers == ThemeStickers::cats ? getCatStickerAtlas() : getDinoStickerAtlas();
}

juce::Image getThemeBadgeImage (int themeIndex)
{
    if (getThemePalette (themeIndex).stickers != ThemeStickers::cats)
        return {};
    static const juce::Image paw = ProceduralPictures::drawPaw();
    return paw;
}

juce::Image getLogoImage (ProceduralPictures::LogoStyle style)
{
    using S = ProceduralPictures::LogoStyle;
    const auto draw = [] (S s) { return ProceduralPictures::drawLogo (s, makeFont (10.0f, true)); };
    switch (style)
    {
        // A static per case means a style is drawn only once it is asked for.
        case S::silver:     { static const juce::Image image = draw (S::silver); return image; }
        case S::accentMask: { static const juce::Image image = draw (S::accentMask); return image; }
        case S::raised3d:   { static const juce::Image image = draw (S::raised3d); return image; }
    }
    return {};
}
