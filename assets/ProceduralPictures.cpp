/*
 * Draws the pictures from vector paths into new images that start out transparent. The two sheet
 * functions hand drawCat or drawDino to drawSheet, which calls it once per rectangle with the
 * shrunken box and the rectangle's position in the list. That index alone picks colours and
 * variations, so reordering the list changes which look lands where. Both figures collect their
 * silhouette in one path, pass it to drawStickerBase and then paint the details, which that call
 * would otherwise cover. The paw and the wordmark fill paths of their own without a sheet.
 */
#include "assets/ProceduralPictures.h"

#include <cmath>

namespace
{
using juce::Colour;
using juce::Path;
using juce::Rectangle;

// A sticker: the outline drawn in white, fat, as the die-cut border, then the shape.
void drawStickerBase (juce::Graphics& g, const Path& outline, Colour fill, float border)
{
    // A stroke is centred on its path, so half of it lies outside: the white reaches border pixels
    // out and the shadow one pixel further. A border of 12 gives widths of 24 and 26.
    g.setColour (juce::Colours::black.withAlpha (0.25f));
    g.strokePath (outline, juce::PathStrokeType (border * 2.0f + 2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (juce::Colours::white);
    g.strokePath (outline, juce::PathStrokeType (border * 2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.fillPath (outline);
    // The fill comes last to hide the inner half of the strokes and the seams where parts of the
    // outline overlap.
    g.setColour (fill);
    g.fillPath (outline);
}

// Every variation has a period that divides 6 (fur 6, ears and eyes 3, stripes 2), so cat 6 has
// the look of cat 0. The index must not be negative, as it selects from the fur table.
void drawCat (juce::Graphics& g, Rectangle<float> box, int index)
{
    static const juce::uint32 furs[] = { 0xfff39c12, 0xff8e8e93, 0xff2b2b2e, 0xfff3e0c0, 0xff8b5a2b, 0xffd35400 };
    const auto fur = Colour (furs[index % 6]);
    const auto border = box.getWidth() * 0.06f;
    // Leaves room for the white border and the shadow outside the shape, which together reach
    // border + 1 pixels; drawSheet clips at the box.
    const auto b = box.reduced (border + 2.0f);
    const auto cx = b.getCentreX();
    const auto headR = juce::jmin (b.getWidth(), b.getHeight()) * 0.38f;
    const auto cy = b.getBottom() - headR * 1.1f;

    Path shape;
    shape.addEllipse (cx - headR * 1.1f, cy - headR, headR * 2.2f, headR * 2.0f);
    // Gives -0.12, 0 or 0.12, which puts the ear tips 0.73, 0.85 or 0.97 head radii from the
    // centre line, mirrored by side.
    const auto tilt = (float) ((index % 3) - 1) * 0.12f;
    for (int side = -1; side <= 1; side += 2)
    {
        Path ear;
        ear.addTriangle (cx + (float) side * headR * 0.25f, cy - headR * 0.7f,
                         cx + (float) side * headR * 1.05f, cy - headR * 0.2f,
                         cx + (float) side * headR * (0.85f + tilt), cy - headR * 1.75f);
        shape.addPath (ear);
    }
    drawStickerBase (g, shape, fur, border);

    // Stripes on every other cat.
    if (index % 2 == 0)
    {
        g.setColour (fur.darker (0.5f));
        for (int i = -1; i <= 1; ++i)
            g.fillRoundedRectangle (cx + (float) i * headR * 0.22f - headR * 0.05f, cy - headR * 0.95f, headR * 0.1f, headR * 0.35f, 3.0f);
    }

    const auto eyeColour = index % 3 == 0 ? Colour (0xff6ab04c) : Colour (0xfff9ca24);
    for (int side = -1; side <= 1; side += 2)
    {
        const auto ex = cx + (float) side * headR * 0.42f;
        const auto ey = cy - headR * 0.05f;
        g.setColour (eyeColour);
        g.fillEllipse (ex - headR * 0.17f, ey - headR * 0.2f, headR * 0.34f, headR * 0.4f);
        g.setColour (Colour (0xff111111));
        g.fillEllipse (ex - headR * 0.06f, ey - headR * 0.17f, headR * 0.12f, headR * 0.34f);
        g.setColour (juce::Colours::white);
        // The offset is not multiplied by side, so the glint sits left of the centre in both eyes,
        // as from one light.
        g.fillEllipse (ex - headR * 0.1f, ey - headR * 0.14f, headR * 0.07f, headR * 0.07f);
    }
    Path nose;
    nose.addTriangle (cx - headR * 0.1f, cy + headR * 0.3f, cx + headR * 0.1f, cy + headR * 0.3f, cx, cy + headR * 0.42f);
    g.setColour (Colour (0xffe88c9c));
    g.fillPath (nose);
    // Fur 2 is nearly black, so its whiskers are light.
    g.setColour (index % 6 == 2 ? Colour (0xffdddddd) : Colour (0xff222222));
    for (int side = -1; side <= 1; side += 2)
        for (int k = -1; k <= 1; ++k)
            g.drawLine (cx + (float) side * headR * 0.25f, cy + headR * 0.45f,
                        cx + (float) side * headR * 1.05f, cy + headR * (0.4f + 0.15f * (float) k), 2.0f);
}

void drawDino (juce::Graphics& g, Rectangle<float> box, int index)
{
    static const juce::uint32 skins[] = { 0xff6ab04c, 0xff2ecc71, 0xff16a085, 0xff27ae60, 0xff8e44ad, 0xff2980b9, 0xffe67e22, 0xff9be65b };
    const auto skin = Colour (skins[index % 8]);
    const auto border = box.getWidth() * 0.05f;
    const auto b = box.reduced (border + 2.0f);
    const bool facingRight = index % 2 == 0;
    // Mirrors x about the middle of b for odd indices: with b from 0 to 100, 18 becomes 82.
    const auto flip = [&] (float x) { return facingRight ? x : b.getRight() - (x - b.getX()); };
    const auto w = b.getWidth(), h = b.getHeight();
    const auto X = [&] (float fx) { return flip (b.getX() + fx * w); };
    const auto Y = [&] (float fy) { return b.getY() + fy * h; };

    Path shape;
    // An ellipse needs its left edge, but mirroring swaps the two ends. The smaller of both is the
    // left one either way: 0.18 facing right, 1 - 0.68 = 0.32 facing left. The head, legs and
    // belly do the same.
    shape.addEllipse (juce::jmin (X (0.18f), X (0.68f)), Y (0.42f), w * 0.5f, h * 0.32f);   // body
    Path neck;
    neck.startNewSubPath (X (0.55f), Y (0.5f));
    neck.lineTo (X (0.7f), Y (0.2f));
    neck.lineTo (X (0.82f), Y (0.22f));
    neck.lineTo (X (0.68f), Y (0.62f));
    neck.closeSubPath();
    shape.addPath (neck);
    shape.addEllipse (juce::jmin (X (0.64f), X (0.94f)), Y (0.08f), w * 0.3f, h * 0.2f);     // head
    Path tail;
    tail.startNewSubPath (X (0.25f), Y (0.5f));
    tail.lineTo (X (0.0f), Y (0.72f));
    tail.lineTo (X (0.28f), Y (0.7f));
    tail.closeSubPath();
    shape.addPath (tail);
    for (float lx : { 0.28f, 0.5f })
        shape.addRoundedRectangle (juce::jmin (X (lx), X (lx + 0.09f)), Y (0.65f), w * 0.09f, h * 0.3f, w * 0.03f);
    drawStickerBase (g, shape, skin, border);

    // Back plates.
    g.setColour (skin.darker (0.45f));
    const int plates = 3 + index % 3;
    for (int i = 0; i < plates; ++i)
    {
        // Spreads the plates evenly from 0.25 to 0.55 of the width: three stand at 0.25, 0.4 and
        // 0.55. The count is 3 to 5, so the divisor is 2 to 4.
        const auto fx = 0.25f + 0.3f * (float) i / (float) juce::jmax (1, plates - 1);
        Path plate;
        plate.addTriangle (X (fx - 0.04f), Y (0.45f), X (fx + 0.04f), Y (0.45f), X (fx), Y (0.33f));
        g.fillPath (plate);
    }
    // Belly and spots.
    g.setColour (skin.brighter (0.5f).withAlpha (0.8f));
    g.fillEllipse (juce::jmin (X (0.3f), X (0.6f)), Y (0.58f), w * 0.3f, h * 0.12f);
    g.setColour (skin.darker (0.25f));
    // X gives the mirrored centre and half the width is taken off afterwards, so no jmin is
    // needed. Both diameters use w, which keeps the spots round in a box that is not square.
    for (int i = 0; i < 3; ++i)
        g.fillEllipse (X (0.3f + 0.1f * (float) i) - w * 0.025f, Y (0.48f + 0.03f * (float) (i % 2)), w * 0.05f, w * 0.05f);
    // Eye and smile.
    g.setColour (juce::Colours::white);
    g.fillEllipse (X (0.82f) - w * 0.035f, Y (0.13f), w * 0.07f, w * 0.07f);
    g.setColour (Colour (0xff111111));
    // The pupil's centre lies 0.01 further forward than the eye's, so it looks ahead in both
    // directions.
    g.fillEllipse (X (0.83f) - w * 0.018f, Y (0.145f), w * 0.036f, w * 0.036f);
    g.drawLine (X (0.8f), Y (0.23f), X (0.9f), Y (0.21f), 2.5f);
}

template <typename DrawOne>
juce::Image drawSheet (int width, int height, const std::vector<Rectangle<int>>& rects, int margin, DrawOne drawOne)
{
    juce::Image sheet (juce::Image::ARGB, width, height, true);
    juce::Graphics g (sheet);
    for (size_t i = 0; i < rects.size(); ++i)
    {
        // Restores the clip region after each sprite. Clips only ever shrink, so without this the
        // second box would be cut down to its overlap with the first.
        juce::Graphics::ScopedSaveState state (g);
        const auto box = rects[i].reduced (margin);
        g.reduceClipRegion (box);
        drawOne (g, box.toFloat(), (int) i);
    }
    return sheet;
}

// The pad and four toes as fractions of b, symmetric about its middle. None overlaps another, so
// each part gets a complete outline when stroked.
Path pawPath (Rectangle<float> b)
{
    Path p;
    const auto w = b.getWidth(), h = b.getHeight();
    p.addEllipse (b.getX() + w * 0.22f, b.getY() + h * 0.45f, w * 0.56f, h * 0.48f);
    const float toes[4][2] = { { 0.05f, 0.38f }, { 0.27f, 0.1f }, { 0.53f, 0.1f }, { 0.75f, 0.38f } };
    for (const auto& t : toes)
        p.addEllipse (b.getX() + w * t[0], b.getY() + h * t[1], w * 0.2f, h * 0.26f);
    return p;
}
} // namespace

juce::Image ProceduralPictures::drawCatSheet (const std::vector<Rectangle<int>>& rects, int margin)
{
    return drawSheet (catSheetWidth, catSheetHeight, rects, margin, drawCat);
}

juce::Image ProceduralPictures::drawDinoSheet (const std::vector<Rectangle<int>>& rects, int margin)
{
    return drawSheet (dinoSheetWidth, dinoSheetHeight, rects, margin, drawDino);
}

juce::Image ProceduralPictures::drawPaw()
{
    juce::Image image (juce::Image::ARGB, pawWidth, pawHeight, true);
    juce::Graphics g (image);
    // The inset leaves room for the outline, which reaches 3 pixels beyond the path.
    const auto path = pawPath (image.getBounds().toFloat().reduced (8.0f));
    g.setColour (juce::Colour (0xfff7ead9));
    g.fillPath (path);
    g.setColour (juce::Colour (0xff6b4b36));
    g.strokePath (path, juce::PathStrokeType (6.0f));
    return image;
}

juce::Image ProceduralPictures::drawLogo (LogoStyle style, const juce::Font& font)
{
    const bool small = style == LogoStyle::raised3d;
    const int w = small ? logo3dWidth : logoWidth, h = small ? logo3dHeight : logoHeight;
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);

    juce::GlyphArrangement glyphs;
    const auto f = font.withHeight ((float) h * 0.9f).withExtraKerningFactor (0.08f);
    // One line with a minimum horizontal scale of 1, so the letters are not squeezed to fit the
    // width.
    glyphs.addFittedText (f, "VORLAN", 0.0f, 0.0f, (float) w, (float) h, juce::Justification::centred, 1, 1.0f);
    juce::Path text;
    glyphs.createPath (text);
    // The bounds of the letters, not of the image, so the gradients spend their full range on the
    // glyphs.
    const auto bounds = text.getBounds();

    switch (style)
    {
        case LogoStyle::silver:
            g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xfff4f5f7), bounds.getY(),
                                                               juce::Colour (0xff8d9096), bounds.getBottom()));
            g.fillPath (text);
            break;
        case LogoStyle::accentMask:
            g.setColour (juce::Colours::white);
            g.fillPath (text);
            break;
        case LogoStyle::raised3d:
            // Draws the extrusion from back to front: the copy at (4.8, 8) with alpha 0.35 first,
            // the one at (0.6, 1) with alpha 0.91 last. The face then covers them all at no
            // offset.
            for (int i = 8; i >= 1; --i)
            {
                g.setColour (juce::Colour (0xff0d0d0f).withAlpha (0.35f + 0.08f * (float) (8 - i)));
                g.fillPath (text, juce::AffineTransform::translation ((float) i * 0.6f, (float) i));
            }
            g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xffffffff), bounds.getY(),
                                                               juce::Colour (0xffa7aab0), bounds.getBottom()));
            g.fillPath (text);
            break;
    }
    return image;
}
