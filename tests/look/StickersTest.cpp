/*
 * Places stickers on a painted card with computeStickerPlacements and checks how many come back,
 * where they sit, how they vary with the seed and what gets drawn. Both placement and drawing
 * depend on the current theme, so a ScopedTheme has to be alive around each such call. The
 * placement tests feed a FlatCard, whose painted pixels decide where free space is, and turn a
 * scale back into pixels with stickerSpan. The last test skips placement and hands
 * drawThemeStickers a placement written by hand.
 */
#include "editor/EditorTestSupport.h"
#include "look/EditorPictures.h"
#include "look/Stickers.h"

#include <gtest/gtest.h>

namespace
{
/** A card with a flat face and, optionally, a busy (noisy) right half. Free space is
    judged against each row's colour near the left edge, so the left stays flat. */
struct FlatCard : juce::Component
{
    bool busyRightHalf = false;
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff27402f));
        if (busyRightHalf)
        {
            // The fixed seed repeats the same noise on each paint, so the free space found does
            // not vary between runs.
            juce::Random random (7);
            for (int y = 0; y < getHeight(); y += 2)
                for (int x = getWidth() / 2; x < getWidth(); x += 2)
                {
                    // One random byte fills red, green and blue alike: 0x80 * 0x010101 gives
                    // 0x808080, and the OR makes it opaque grey.
                    g.setColour (juce::Colour (random.nextInt (256) * 0x010101u | 0xff000000u));
                    g.fillRect (x, y, 2, 2);
                }
        }
    }
};

float stickerSpan (const StickerPlacement& p)
{
    const auto& atlas = getStickerAtlas();
    const auto& r = atlas.rects[(size_t) p.index];
    // The margin lies on both sides of the atlas rectangle, hence it is taken off twice. A longer
    // side of 220 with margin 10 at scale 0.5 gives 0.5 * 200 / 0.9, about 111: the artwork counts
    // as 90% of the span.
    return p.scale * (float) (juce::jmax (r.getWidth(), r.getHeight()) - 2 * atlas.margin) / 0.9f;
}
} // namespace

TEST (Stickers, OnlyStickerThemesAndLargeEnoughCardsGetStickers)
{
    FlatCard card;
    card.setSize (300, 200);
    {
        et::ScopedTheme t (ThemeIndex::spotlightGold);
        EXPECT_TRUE (computeStickerPlacements (card, 1).empty());
    }
    for (auto theme : { ThemeIndex::dinoJungle, ThemeIndex::cat })
    {
        et::ScopedTheme t (theme);
        EXPECT_FALSE (computeStickerPlacements (card, 1).empty()) << theme;
        card.setSize (79, 200);
        EXPECT_TRUE (computeStickerPlacements (card, 1).empty()) << "narrower than 80";
        // 80 x 80 passes the size check, but its free space (8 cells from any edge
        // region) is too small for a sticker.
        card.setSize (80, 80);
        EXPECT_TRUE (computeStickerPlacements (card, 1).empty());
        card.setSize (300, 200);
    }
}

TEST (Stickers, PlacementIsDeterministicPerSeedAndStaysInBounds)
{
    et::ScopedTheme t (ThemeIndex::dinoJungle);
    FlatCard card;
    card.setSize (360, 240);

    const auto first = computeStickerPlacements (card, 42);
    const auto again = computeStickerPlacements (card, 42);
    // Asserted, because the loops and pair checks below index all three entries.
    ASSERT_EQ (first.size(), 3u);
    ASSERT_EQ (again.size(), first.size());

    bool someDifference = false;
    for (juce::uint32 seed : { 1u, 2u, 3u, 42u, 1000u, 0xffffffffu })
    {
        const auto other = computeStickerPlacements (card, seed);
        ASSERT_EQ (other.size(), first.size());
        for (size_t i = 0; i < first.size(); ++i)
        {
            // Positions come from the card's free space only; the seed picks the rest.
            EXPECT_EQ (other[i].x, first[i].x);
            EXPECT_EQ (other[i].y, first[i].y);
            EXPECT_GE (other[i].angle, -0.225f);
            EXPECT_LE (other[i].angle, 0.225f);
            // The slack absorbs rounding, since the span is recomputed from the scale in floats.
            EXPECT_LE (stickerSpan (other[i]), 96.0f + 1e-3f);
            EXPECT_GE (other[i].index, 0);
            // 24 is the number of images in the atlas of the theme set here.
            EXPECT_LT (other[i].index, 24);
            // Collected over all seeds: seed 42 repeats the first result by design, and another
            // seed may match it in a single pick.
            someDifference = someDifference || other[i].index != first[i].index || other[i].angle != first[i].angle;
        }
        // No sticker is used twice on one card.
        EXPECT_NE (other[0].index, other[1].index);
        EXPECT_NE (other[1].index, other[2].index);
        EXPECT_NE (other[0].index, other[2].index);
    }
    EXPECT_TRUE (someDifference);
    for (size_t i = 0; i < first.size(); ++i)
    {
        EXPECT_EQ (first[i].index, again[i].index);
        EXPECT_EQ (first[i].scale, again[i].scale);
        EXPECT_EQ (first[i].angle, again[i].angle);
    }
}

TEST (Stickers, StickersKeepOffBusyAreasEdgesAndEachOther)
{
    et::ScopedTheme t (ThemeIndex::cat);
    FlatCard card;
    card.busyRightHalf = true;
    card.setSize (400, 200);
    const auto placements = computeStickerPlacements (card, 5);
    ASSERT_FALSE (placements.empty());
    for (size_t i = 0; i < placements.size(); ++i)
    {
        const auto& p = placements[i];
        const auto half = stickerSpan (p) * 0.5f;
        // The noise starts at x = 400 / 2 = 200; one pixel of slack is allowed here and at the
        // edges.
        EXPECT_LE (p.x + half, 200.0f + 1.0f) << "sticker " << i << " overlaps the busy half";
        EXPECT_GE (p.x - half, 15.0f - 1.0f);
        EXPECT_GE (p.y - half, 15.0f - 1.0f);
        EXPECT_LE (p.y + half, 200.0f - 15.0f + 1.0f);
        // Comparing with earlier stickers only covers each pair once. The distance between centres
        // has to exceed half of the later sticker's span.
        for (size_t j = 0; j < i; ++j)
            EXPECT_GT (std::hypot (p.x - placements[j].x, p.y - placements[j].y), half) << i << " on " << j;
    }
}

TEST (Stickers, AtlasesBadgeAndDrawing)
{
    const auto& cat = getCatStickerAtlas();
    const auto& dino = getDinoStickerAtlas();
    ASSERT_EQ (cat.images.size(), 11u);
    ASSERT_EQ (dino.images.size(), 24u);
    for (const auto* atlas : { &cat, &dino })
        for (size_t i = 0; i < atlas->images.size(); ++i)
        {
            const auto& image = atlas->images[i];
            ASSERT_TRUE (image.isValid());
            EXPECT_EQ (image.getBounds().getWidth(), atlas->rects[i].getWidth());
            EXPECT_EQ (image.getBounds().getHeight(), atlas->rects[i].getHeight());
            EXPECT_EQ (image.getPixelAt (1, 1).getAlpha(), 0) << "transparent margin";
            EXPECT_EQ (image.getPixelAt (image.getWidth() / 2, image.getHeight() * 2 / 3).getAlpha(), 255) << "sticker body";
        }

    EXPECT_FALSE (getThemeBadgeImage (ThemeIndex::dinoJungle).isValid());
    const auto paw = getThemeBadgeImage (ThemeIndex::cat);
    ASSERT_TRUE (paw.isValid());
    EXPECT_EQ (paw.getWidth(), 221);
    EXPECT_EQ (paw.getHeight(), 219);

    const std::vector<StickerPlacement> one { { 0, 50, 50, 0.3f, 0.1f } };
    const juce::Colour bg (0xff27402f);
    {
        et::ScopedTheme t (ThemeIndex::dinoJungle);
        // More than 500 of the 10,000 pixels, over 5%, have to differ from the background.
        EXPECT_GT (et::changedPixels (et::render (100, 100, [&] (auto& g) { drawThemeStickers (g, one); }, bg), bg), 500);
    }
    et::ScopedTheme t (ThemeIndex::crimson);
    // The theme counts at drawing time too: the placement that just drew a sticker leaves the
    // canvas untouched here.
    EXPECT_EQ (et::changedPixels (et::render (100, 100, [&] (auto& g) { drawThemeStickers (g, one); }, bg), bg), 0);
}
