/*
 * Places up to three stickers on the empty parts of a card and draws them. A snapshot becomes a
 * grid of blocked and free cells, a distance transform finds the cell farthest from anything
 * blocked, and a sticker sized to that distance goes there. Its surroundings are then blocked and
 * the search repeats. Drawing is a separate step that looks the indices up in the current theme's
 * atlas.
 */
#include "look/Stickers.h"
#include "look/EditorPictures.h"
#include "look/ThemedPainters.h"

#include <cmath>
#include <numeric>

namespace
{
constexpr int cell = 3;              // grid cell in pixels
constexpr float unlimited = 1000000.0f;
constexpr int edgeCells = 5;         // no sticker this close to the card's edge

// drand48's generator, so a seed always gives the same stickers.
struct Lcg48
{
    juce::uint64 state;
    juce::uint64 next()
    {
        // The 64-bit product may wrap, which does no harm because only its low 48 bits are kept.
        // The result is the top 32 of those.
        state = (state * 0x5DEECE66DULL + 11ULL) & ((1ULL << 48) - 1ULL);
        return state >> 16;
    }
};

bool pixelsMatch (juce::PixelARGB a, juce::PixelARGB b)
{
    const int diff = std::abs ((int) a.getRed() - (int) b.getRed()) + std::abs ((int) a.getGreen() - (int) b.getGreen())
                   + std::abs ((int) a.getBlue() - (int) b.getBlue()) + std::abs ((int) a.getAlpha() - (int) b.getAlpha());
    return diff < 19;
}

// Turns each non-zero cell into its approximate distance, in cells, from the nearest zero cell.
// The first pass carries distances from the top and left, the second from the bottom and right;
// both are needed. A cell 3 across and 1 down from the only zero gets 2 + 1.4 = 3.4.
void chamferTransform (std::vector<float>& grid, int cols, int rows)
{
    const auto at = [&] (int c, int r) -> float& { return grid[(size_t) (r * cols + c)]; };
    const auto relax = [&] (int c, int r, int nc, int nr, float step)
    {
        if (nc >= 0 && nc < cols && nr >= 0 && nr < rows)
            at (c, r) = juce::jmin (at (c, r), at (nc, nr) + step);
    };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (at (c, r) > 0.0f)
            {
                relax (c, r, c - 1, r, 1.0f);
                relax (c, r, c, r - 1, 1.0f);
                relax (c, r, c - 1, r - 1, 1.4f);
                relax (c, r, c + 1, r - 1, 1.4f);
            }
    for (int r = rows - 1; r >= 0; --r)
        for (int c = cols - 1; c >= 0; --c)
            if (at (c, r) > 0.0f)
            {
                relax (c, r, c + 1, r, 1.0f);
                relax (c, r, c, r + 1, 1.0f);
                relax (c, r, c + 1, r + 1, 1.4f);
                relax (c, r, c - 1, r + 1, 1.4f);
            }
}
} // namespace

std::vector<StickerPlacement> computeStickerPlacements (const juce::Image& snapshot, juce::uint32 seed,
                                                        const std::vector<juce::Rectangle<int>>& rects, int margin)
{
    std::vector<StickerPlacement> result;
    if (! snapshot.isValid() || rects.empty())
        return result;

    const int width = snapshot.getWidth(), height = snapshot.getHeight();
    const int cols = width / cell, rows = height / cell;
    if (cols <= 0 || rows <= 0)
        return result;

    const juce::Image::BitmapData pixels (snapshot, juce::Image::BitmapData::readOnly);
    std::vector<float> grid ((size_t) (cols * rows), 0.0f);
    for (int r = 0; r < rows; ++r)
    {
        // Each row of cells has its own reference pixel near the left edge, so a background that
        // changes slowly from top to bottom still counts as free.
        const auto reference = pixels.getPixelColour (juce::jmin (6, width - 1), r * cell).getPixelARGB();
        for (int c = 0; c < cols; ++c)
        {
            bool free = true;
            for (int dy = 0; dy < cell && free; ++dy)
                for (int dx = 0; dx < cell && free; ++dx)
                    free = pixelsMatch (pixels.getPixelColour (c * cell + dx, r * cell + dy).getPixelARGB(), reference);
            const bool nearEdge = c < edgeCells || r < edgeCells || c >= cols - edgeCells || r >= rows - edgeCells;
            grid[(size_t) (r * cols + c)] = (free && ! nearEdge) ? unlimited : 0.0f;
        }
    }

    std::vector<int> order ((size_t) rects.size());
    std::iota (order.begin(), order.end(), 0);
    Lcg48 random { (juce::uint64) seed };
    for (int i = (int) order.size() - 1; i >= 1; --i)
    {
        // Scales a 32-bit number to 0..i: with i = 10, a draw of 2^31 gives 5.
        const auto j = (int) ((random.next() * (juce::uint64) (i + 1)) >> 32);
        std::swap (order[(size_t) i], order[(size_t) j]);
    }

    for (size_t k = 0; k < 3 && k < order.size(); ++k)
    {
        chamferTransform (grid, cols, rows);

        float best = -1.0f;
        int bestCol = 0, bestRow = 0;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
            {
                const auto v = grid[(size_t) (r * cols + c)];
                if (v < unlimited && v > best)
                {
                    best = v;
                    bestCol = c;
                    bestRow = r;
                }
            }
        // Less than 24 pixels of clear radius, after a 5-pixel gap, ends the search: 9 cells leave
        // 22 and stop, 10 leave 25 and give a size of 46.
        if (best < 0.0f || best * (float) cell - 5.0f < 24.0f)
            break;

        const auto size = juce::jmin (96.0f, (best * (float) cell - 5.0f) * 2.0f * 0.92f);
        const auto index = order[k];
        const auto& rect = rects[(size_t) index];
        const auto span = (float) (juce::jmax (rect.getWidth(), rect.getHeight()) - 2 * margin);

        StickerPlacement p;
        p.index = index;
        // The longer side without its margins fills 0.9 of the size: a 182 x 216 picture at size
        // 96 has a span of 210 and a scale of about 0.41.
        p.scale = span > 0.0f ? size / span * 0.9f : 0.0f;
        p.x = (float) (bestCol * cell + 1);
        p.y = (float) (bestRow * cell + 1);
        // The angle runs from -0.225 to just under 0.225 radians. These draws follow those of the
        // shuffle, so reordering them changes the result for a given seed.
        const auto u = juce::jmin (0.9999999, (double) random.next() / 4294967296.0);
        p.angle = (float) ((u - 0.5) * 0.45);
        result.push_back (p);

        // Keep the next stickers away from this one.
        const auto radius = (size * 0.5f + 14.0f) / (float) cell;
        // At size 96 this blocks a radius of (48 + 14) / 3, about 20.7 cells. Other free cells go
        // back to unlimited for the next transform to measure afresh.
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
            {
                auto& v = grid[(size_t) (r * cols + c)];
                const auto distance = std::hypot ((float) (c - bestCol), (float) (r - bestRow));
                if (distance < radius)
                    v = 0.0f;
                else if (v > 0.0f)
                    v = unlimited;
            }
    }
    return result;
}

std::vector<StickerPlacement> computeStickerPlacements (juce::Component& card, juce::uint32 seed)
{
    if (! hasStickerTheme() || card.getWidth() < 80 || card.getHeight() < 80)
        return {};
    const auto snapshot = card.createComponentSnapshot (card.getLocalBounds(), true, 1.0f);
    const auto& atlas = getStickerAtlas();
    return computeStickerPlacements (snapshot, seed, atlas.rects, atlas.margin);
}

void drawThemeStickers (juce::Graphics& g, const std::vector<StickerPlacement>& placements)
{
    if (placements.empty() || ! hasStickerTheme())
        return;
    const auto& atlas = getStickerAtlas();
    juce::Graphics::ScopedSaveState state (g);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.setOpacity (1.0f);
    for (const auto& p : placements)
    {
        // The cat atlas has 11 pictures and the dinosaur one 24, so an index computed under the
        // other theme can be out of range.
        if (p.index < 0 || (size_t) p.index >= atlas.images.size())
            continue;
        const auto& image = atlas.images[(size_t) p.index];
        if (! image.isValid())
            continue;
        // The picture's centre moves to the origin first, so that scaling and rotation act around
        // it, and then to its place on the card.
        const auto transform = juce::AffineTransform::translation (-(float) image.getWidth() * 0.5f, -(float) image.getHeight() * 0.5f)
                                   .scaled (p.scale)
                                   .rotated (p.angle)
                                   .translated (p.x, p.y);
        g.drawImageTransformed (image, transform);
    }
}
