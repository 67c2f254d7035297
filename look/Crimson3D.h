#pragma once

#include <juce_graphics/juce_graphics.h>
#include <functional>

/** The moulded 3D look: raised plates, recessed wells, LEDs, switches, keys and the
    round power face. Stateless drawing functions for paint routines (message thread).

    The accent parts take the theme accent in a theme with accent details and white in
    the others;
    shadows and faces come from the theme's shades, so the shapes fit every theme. */

/** Draws one layer of a shape for (spread, dx, dy); see the make*Filler functions
    for how each kind reads the three values. */
using ShapeFiller = std::function<void (juce::Graphics&, float, float, float)>;

namespace ShapeFillers
{
    /** Fills the rounded rectangle moved by (dx, dy), grown by spread, corner + spread. */
    ShapeFiller roundedRectFill (juce::Rectangle<float> r, float corner);
    /** Fills the ellipse in r moved by (dx, dy), grown by spread. */
    ShapeFiller ellipseFill (juce::Rectangle<float> r);
    /** Inner shadows: strokes the rounded rectangle moved down by the second value,
        line width the third. */
    ShapeFiller roundedRectOutline (juce::Rectangle<float> r, float corner);
    /** Inner shadows: strokes the ellipse moved by (first, second), line width the third. */
    ShapeFiller ellipseOutline (juce::Rectangle<float> r);
}

/** A soft shadow under a shape: seven translucent layers, the widest first. */
void drawDropShadow (juce::Graphics& g, const ShapeFiller& filler, float offset, float spread, float strength);

/** Shading inside a recessed shape, clipped to it: dark from the top-left, light from the bottom-right. */
void drawInnerShadow (juce::Graphics& g, const juce::Path& clip, const ShapeFiller& filler, float size,
                      juce::Colour dark, juce::Colour light);

/** The round module on/off face with its power symbol. Nothing below a 16-pixel side. */
void drawPowerButtonFace (juce::Graphics& g, juce::Rectangle<float> area, bool on, bool down, bool highlighted);

namespace Crimson3D
{
    /** The accent of the 3D details: the theme accent in a theme with accent details, white elsewhere. */
    juce::Colour accent();

    void drawCardShadow (juce::Graphics& g, juce::Rectangle<float> card, float cornerSize);
    /** Raised dark plate (thumbs, handles, keys). Nothing below 2 x 2. */
    void drawBlackRaised (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize, float depth, bool withShadow);
    /** Recessed dark well (combo boxes, switch tracks, card wells). Nothing below 2 x 2. */
    void drawBlackWell (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize);
    void drawLed (juce::Graphics& g, juce::Point<float> centre, float diameter, bool on);
    /** Two-position slide switch: the knob sits right (or bottom) when on. */
    void drawSwitch (juce::Graphics& g, juce::Rectangle<float> area, bool on, bool highlighted, bool vertical);
    /** Rectangular key. Nothing when the area reduced by 5 is below 8 on a side. */
    void drawPowerKey (juce::Graphics& g, juce::Rectangle<float> area, bool lit, bool down, bool highlighted, bool withShadow);

    /** Geometry of drawSwitch, shared with tests and hit areas. */
    struct SwitchGeometry
    {
        bool drawable = false;
        juce::Rectangle<float> track;
        float thickness = 0, length = 0, knobDiameter = 0;
        juce::Point<float> knobCentre;
    };
    SwitchGeometry switchGeometry (juce::Rectangle<float> area, bool on, bool vertical);
}
