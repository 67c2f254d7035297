/*
 * Paints raised plates, sunken wells, lamps, switches and power buttons from layered shadows and
 * gradients. Shapes reach the two shadow routines as ShapeFiller callables, which redraw one
 * rectangle or ellipse at changing offsets while the routine sets the colour. Larger controls are
 * stacked from smaller ones: a switch is a well with a shadowed knob, a power key a raised plate
 * with a glow. Painting order matters, since later layers hide unwanted parts of earlier ones.
 */
#include "look/Crimson3D.h"
#include "look/ColourThemes.h"
#include "look/ThemedPainters.h"

namespace
{
// The shadow colour: the theme's dark shade pushed further towards black.
juce::Colour deepShadow (juce::Colour dark)
{
    // Channels are cut down to whole numbers: 100 becomes 71. The result is opaque, so callers set
    // the alpha themselves.
    constexpr float k = 0.71428573f;
    return juce::Colour ((juce::uint8) (dark.getRed() * k), (juce::uint8) (dark.getGreen() * k),
                         (juce::uint8) (dark.getBlue() * k));
}

// Alpha runs from 0 to 255 here. The cast picks JUCE's byte overload; the float one expects 0 to
// 1.
juce::Colour withByteAlpha (juce::Colour c, int alpha) { return c.withAlpha ((juce::uint8) alpha); }

juce::Rectangle<float> nonNegative (juce::Rectangle<float> r)
{
    return r.withSize (juce::jmax (0.0f, r.getWidth()), juce::jmax (0.0f, r.getHeight()));
}
} // namespace

// The three numbers are spread, dx and dy for the two fills, as drawDropShadow passes them, but
// dx, dy and line width for the two outlines, as drawInnerShadow does. All share one type, so the
// compiler will not catch a mix-up.
ShapeFiller ShapeFillers::roundedRectFill (juce::Rectangle<float> r, float corner)
{
    return [r, corner] (juce::Graphics& g, float spread, float dx, float dy)
    {
        // The corner grows with the spread to keep the curves parallel: corner 6 with spread 3
        // draws 9.
        g.fillRoundedRectangle (nonNegative (r.translated (dx, dy).expanded (spread)), juce::jmax (0.0f, corner + spread));
    };
}

ShapeFiller ShapeFillers::ellipseFill (juce::Rectangle<float> r)
{
    return [r] (juce::Graphics& g, float spread, float dx, float dy)
    {
        g.fillEllipse (nonNegative (r.translated (dx, dy).expanded (spread)));
    };
}

// Ignores the horizontal offset, so the inner shadow of a rounded rectangle shifts only up and
// down, while that of an ellipse shifts diagonally.
ShapeFiller ShapeFillers::roundedRectOutline (juce::Rectangle<float> r, float corner)
{
    return [r, corner] (juce::Graphics& g, float, float dy, float width)
    {
        g.drawRoundedRectangle (r.translated (0.0f, dy), corner, width);
    };
}

ShapeFiller ShapeFillers::ellipseOutline (juce::Rectangle<float> r)
{
    return [r] (juce::Graphics& g, float dx, float dy, float width)
    {
        g.drawEllipse (r.translated (dx, dy), width);
    };
}

// Stacks seven faint copies in one colour, so the shadow is darkest where they overlap and fades
// outwards. Call it before painting the shape, which then covers the middle.
void drawDropShadow (juce::Graphics& g, const ShapeFiller& filler, float offset, float spread, float strength)
{
    const auto colour = deepShadow (themeGradientColours().dark)
                            .withAlpha (juce::jlimit (0.0f, 1.0f, strength * 0.42f * 0.17f));
    for (int i = 7; i >= 1; --i)
    {
        // Each layer moves down by as much as it grows, so the tops line up and the shadow widens
        // only sideways and downwards. For offset 2 and spread 3 the largest has s = 2.25 and sits
        // 3.65 lower.
        const auto s = ((float) i / 7.0f) * spread * 0.75f;
        g.setColour (colour);
        filler (g, s, 0.0f, offset * 0.7f + s);
    }
}

void drawInnerShadow (juce::Graphics& g, const juce::Path& clip, const ShapeFiller& filler, float size,
                      juce::Colour dark, juce::Colour light)
{
    juce::Graphics::ScopedSaveState state (g);
    // Without this clip the shifted outlines would spill over the shape's edge.
    g.reduceClipRegion (clip);
    for (int i = 0; i < 4; ++i)
    {
        // Size 0.7 gives shifts of 0.7, 1.33, 1.96 and 2.59, while the dark alpha falls from 0.6
        // to 0.18.
        const auto t = (0.9f * (float) i + 1.0f) * size;
        g.setColour (dark.withAlpha (juce::jmax (0.0f, 0.6f - 0.14f * (float) i)));
        filler (g, t, t, 2.0f);
        g.setColour (light.withAlpha (juce::jmax (0.0f, 0.42f - 0.1f * (float) i)));
        filler (g, -t, -t, 2.0f);
    }
}

juce::Colour Crimson3D::accent()
{
    return hasAccentDetails() ? themeAccentColour() : juce::Colours::white;
}

// The layers also reach under the card, so the card must be painted afterwards. Where all eight
// overlap they add up to about 38 percent.
void Crimson3D::drawCardShadow (juce::Graphics& g, juce::Rectangle<float> card, float cornerSize)
{
    g.setColour (withByteAlpha (deepShadow (themeGradientColours().dark), 15));
    for (int i = 8; i >= 1; --i)
    {
        // Growth runs from 30.6 down to 3.825 around a fixed drop of 8.8, so this shadow also
        // shows above the card, by up to 21.8.
        const auto grow = (float) i * 0.125f * 30.6f;
        g.fillRoundedRectangle (card.translated (0.0f, 8.8f).expanded (grow), cornerSize + grow);
    }
}

void Crimson3D::drawBlackRaised (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize, float depth, bool withShadow)
{
    if (area.getWidth() < 2.0f || area.getHeight() < 2.0f)
        return;
    if (withShadow)
        drawDropShadow (g, ShapeFillers::roundedRectFill (area, cornerSize), depth * 3.0f, depth * 5.0f, 0.8f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2c2d31), area.getTopLeft(),
                                             juce::Colour (0xff0d0d0f), area.getBottomRight(), false));
    g.fillRoundedRectangle (area, cornerSize);

    g.setColour (hasAccentDetails() ? withByteAlpha (themeAccentColour(), 178) : withByteAlpha (juce::Colours::white, 26));
    g.drawRoundedRectangle (area.reduced (0.5f), cornerSize, 1.0f);
}

void Crimson3D::drawBlackWell (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize)
{
    if (area.getWidth() < 2.0f || area.getHeight() < 2.0f)
        return;
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    // Both rims are drawn before the fill, which hides their inner parts: this light one remains
    // as a lip below the bottom edge, the dark one, 1.8 higher, above the top.
    g.setColour (hasAccentDetails() ? withByteAlpha (themeAccentColour(), 87) : withByteAlpha (juce::Colours::white, 51));
    g.drawRoundedRectangle ({ x - 0.5f, y + 0.5f, w + 1.0f, h + 1.0f }, cornerSize, 1.2f);

    g.setColour (withByteAlpha (juce::Colours::black, 71));
    g.drawRoundedRectangle ({ x - 0.5f, y - 1.3f, w + 1.0f, h + 1.0f }, cornerSize, 1.0f);

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff1c1e25), y, juce::Colour (0xff2a2d37), y + h));
    g.fillRoundedRectangle (area, cornerSize);

    juce::Path clip;
    clip.addRoundedRectangle (area, cornerSize);
    drawInnerShadow (g, clip, ShapeFillers::roundedRectOutline (area, cornerSize), 0.7f,
                     juce::Colours::black, juce::Colour (0xff4a4e5a));
}

// The diameter d is that of the lamp alone: for d = 10 the housing is 14.5 wide and the glow 32,
// so leave room around it.
void Crimson3D::drawLed (juce::Graphics& g, juce::Point<float> centre, float d, bool on)
{
    if (d <= 0.0f)
        return;
    const auto lamp = accent();
    const auto shades = themeGradientColours();
    const auto circle = [centre] (float diameter)
    { return juce::Rectangle<float> (diameter, diameter).withCentre (centre); };

    const auto housing = circle (1.45f * d);
    g.setColour (hasModuleColourCards() ? withByteAlpha (juce::Colours::black, 26) : shades.base.interpolatedWith (shades.dark, 0.3f));
    g.fillEllipse (housing);

    juce::Path clip;
    clip.addEllipse (housing);
    drawInnerShadow (g, clip, ShapeFillers::ellipseOutline (housing), 0.5f, shades.dark, shades.light);

    if (on)
    {
        const auto glowRadius = 1.6f * d;
        g.setGradientFill (juce::ColourGradient (withByteAlpha (lamp, 128), centre, withByteAlpha (lamp, 0),
                                                 centre.translated (glowRadius, 0.0f), true));
        g.fillEllipse (circle (2.0f * glowRadius));
    }

    g.setColour (on ? lamp : withByteAlpha (lamp, 71));
    g.fillEllipse (circle (d));

    g.setColour (juce::Colours::white.withAlpha (on ? 0.55f : 0.14f));
    g.fillEllipse (centre.x - 0.32f * d, centre.y - 0.32f * d, 0.4f * d, 0.4f * d);
}

// When drawable is false the track and knob are not worked out, so check it first.
Crimson3D::SwitchGeometry Crimson3D::switchGeometry (juce::Rectangle<float> area, bool on, bool vertical)
{
    SwitchGeometry s;
    const auto across = vertical ? area.getWidth() : area.getHeight();
    const auto along = vertical ? area.getHeight() : area.getWidth();
    // A horizontal area of 60 by 28 gives thickness 22 and length 46.2.
    s.thickness = juce::jmin (22.0f, across - 6.0f);
    s.length = juce::jmin (along - 6.0f, 2.1f * s.thickness);
    // Either way round, the width must reach 10 and the height 6, hence the swapped limits.
    s.drawable = vertical ? (s.thickness >= 10.0f && s.length >= 6.0f) : (s.length >= 10.0f && s.thickness >= 6.0f);
    if (! s.drawable)
        return s;

    const auto centre = area.getCentre();
    s.track = vertical ? juce::Rectangle<float> (s.thickness, s.length).withCentre (centre)
                       : juce::Rectangle<float> (s.length, s.thickness).withCentre (centre);
    s.knobDiameter = 0.76f * s.thickness;
    // Leaves the same gap at the track's end as at the knob's sides, 0.12 of the thickness. For
    // the 60 by 28 area: 23.1 - 8.36 - 2.64 = 12.1 either way from the centre.
    const auto travel = (s.length * 0.5f - s.knobDiameter * 0.5f) - 0.12f * s.thickness;
    const auto shift = on ? travel : -travel;
    s.knobCentre = vertical ? centre.translated (0.0f, shift) : centre.translated (shift, 0.0f);
    return s;
}

void Crimson3D::drawSwitch (juce::Graphics& g, juce::Rectangle<float> area, bool on, bool highlighted, bool vertical)
{
    const auto s = switchGeometry (area, on, vertical);
    if (! s.drawable)
        return;
    const auto corner = s.thickness * 0.5f;
    drawBlackWell (g, s.track, corner);

    const auto knob = juce::Rectangle<float> (s.knobDiameter, s.knobDiameter).withCentre (s.knobCentre);
    drawDropShadow (g, ShapeFillers::ellipseFill (knob), 2.0f, 3.0f, 1.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff55575e), knob.getTopLeft(),
                                             juce::Colour (0xff1d1d21), knob.getBottomRight(), false));
    g.fillEllipse (knob);

    if (highlighted)
    {
        g.setColour (withByteAlpha (juce::Colours::white, 18));
        g.fillRoundedRectangle (s.track, corner);
    }
}

void Crimson3D::drawPowerKey (juce::Graphics& g, juce::Rectangle<float> area, bool lit, bool down, bool highlighted, bool withShadow)
{
    // The margin of 5 holds the lit glow, which ends 3 outside the plate, even when a pressed
    // plate sits 1 lower.
    const auto inner = area.reduced (5.0f);
    if (inner.getWidth() < 8.0f || inner.getHeight() < 8.0f)
        return;
    const auto corner = juce::jmin (9.0f, inner.getHeight() * 0.42f);
    const auto plate = down ? inner.translated (0.0f, 1.0f) : inner;

    drawBlackRaised (g, plate, corner, down ? 0.25f : 0.8f, withShadow);

    if (lit)
    {
        const auto a = accent();
        g.setColour (withByteAlpha (a, 26));
        g.fillRoundedRectangle (plate.reduced (1.5f), corner);
        g.drawRoundedRectangle (plate.expanded (1.5f), corner + 1.5f, 3.0f);
        g.setColour (withByteAlpha (a, 230));
        g.drawRoundedRectangle (plate.reduced (0.5f), corner, 1.2f);
    }

    if (highlighted && ! down)
    {
        g.setColour (withByteAlpha (juce::Colours::white, 15));
        g.fillRoundedRectangle (inner, corner);
    }
}

// Draws in the largest centred circle that leaves a margin of 4: an area of 40 by 40 gives r = 16,
// and a short side under 16 draws nothing.
void drawPowerButtonFace (juce::Graphics& g, juce::Rectangle<float> area, bool on, bool down, bool highlighted)
{
    const auto size = juce::jmin (area.getWidth(), area.getHeight()) - 8.0f;
    if (size < 8.0f)
        return;
    const auto r = size * 0.5f;
    const auto centre = area.getCentre();
    const auto circle = juce::Rectangle<float> (size, size).withCentre (centre);
    const auto x0 = circle.getX(), y0 = circle.getY();
    const auto shades = themeGradientColours();
    const auto a = Crimson3D::accent();

    g.setColour (withByteAlpha (shades.light, 89));
    g.drawEllipse ({ x0, y0 + 0.4f, size + 1.0f, size + 1.0f }, 1.0f);

    g.setColour (shades.faceColour (down ? 0.75f : 0.55f));
    g.fillEllipse (circle);

    {
        // The clip must end with this block, because the halo below reaches 3 outside the circle.
        // The shifted ring leaves shade only along the upper left.
        juce::Graphics::ScopedSaveState state (g);
        juce::Path clip;
        clip.addEllipse (circle);
        g.reduceClipRegion (clip);
        g.setColour (withByteAlpha (juce::Colours::black, 76));
        g.drawEllipse ({ x0 + 1.1f, y0 + 1.4f, size, size }, 2.0f);
    }

    if (on)
    {
        g.setColour (withByteAlpha (a, 18));
        g.fillEllipse (circle.expanded (3.0f));
    }

    juce::Path symbol;
    // JUCE measures these angles clockwise from twelve o'clock, so the arc leaves a gap of about
    // 100 degrees at the top for the bar.
    symbol.addCentredArc (centre.x, centre.y, 0.54f * r, 0.54f * r, 0.0f,
                          0.28f * juce::MathConstants<float>::pi, 1.72f * juce::MathConstants<float>::pi, true);
    // Without a new sub-path a line would join the arc's end to the bar.
    symbol.startNewSubPath (centre.x, centre.y - 0.64f * r);
    symbol.lineTo (centre.x, centre.y - 0.02f * r);
    const auto stroke = [&] (juce::Colour c, float width)
    {
        g.setColour (c);
        g.strokePath (symbol, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    };
    const auto lineWidth = juce::jmax (1.4f, 0.17f * r);
    if (on)
    {
        // Widest and faintest first, solid line on top: for r = 16 the widths are 9.92, 6.08 and
        // 2.72.
        stroke (withByteAlpha (a, 23), 0.62f * r);
        stroke (withByteAlpha (a, 51), 0.38f * r);
        stroke (a, lineWidth);
    }
    else
    {
        stroke (hasAccentDetails() ? withByteAlpha (themeAccentColour(), 153) : withByteAlpha (juce::Colours::white, 140), lineWidth);
    }

    if (highlighted && ! down)
    {
        g.setColour (withByteAlpha (juce::Colours::white, 15));
        g.fillEllipse (circle);
    }
}
