#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

/** One sticker on a card: atlas index, centre in card coordinates, drawing scale and
    clockwise rotation in radians. */
struct StickerPlacement
{
    int index = 0;
    float x = 0, y = 0;
    float scale = 1;
    float angle = 0;
};

/** Up to three stickers on the free (flat-coloured) space of a card, in the themes with
    stickers only. The card is snapshotted to find that space; the seed picks the
    stickers and their angles. The same card content, size and seed give the same result. */
std::vector<StickerPlacement> computeStickerPlacements (juce::Component& card, juce::uint32 seed);

/** The placement step on a snapshot already taken (the card's pixels at scale 1). */
std::vector<StickerPlacement> computeStickerPlacements (const juce::Image& cardSnapshot, juce::uint32 seed,
                                                        const std::vector<juce::Rectangle<int>>& stickerRects, int margin);

void drawThemeStickers (juce::Graphics& g, const std::vector<StickerPlacement>& placements);
