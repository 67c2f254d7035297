#pragma once

#include "assets/ProceduralPictures.h"

#include <juce_graphics/juce_graphics.h>
#include <vector>

/** The editor's pictures, each drawn once on first use and kept until the process ends. */

/** One sticker theme's pictures, cut from its sprite sheet in table order. */
struct StickerAtlas
{
    std::vector<juce::Image> images;
    std::vector<juce::Rectangle<int>> rects;   // each sticker's place in the sheet
    int margin = 3;                            // transparent border around each sticker
};

const StickerAtlas& getCatStickerAtlas();
const StickerAtlas& getDinoStickerAtlas();
/** The cat atlas in a theme with cat stickers, else the dinosaur atlas. */
const StickerAtlas& getStickerAtlas();

/** The paw badge for a theme with cat stickers, a null image for every other theme. */
juce::Image getThemeBadgeImage (int themeIndex);

/** The bottom bar's wordmark pictures. */
juce::Image getLogoImage (ProceduralPictures::LogoStyle style);

/** Sizes that fix the linear sliders' thumbs: the horizontal cap and the vertical
    fader handle (both drawn at half these sizes at most). */
namespace SliderPictureSizes
{
    constexpr int capWidth = 33, capHeight = 57;
    constexpr int handleWidth = 61, handleHeight = 81;
}
