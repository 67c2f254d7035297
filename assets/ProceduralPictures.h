#pragma once

#include <juce_graphics/juce_graphics.h>
#include <vector>

/** The editor's pictures, drawn in code at their fixed sizes (no image files are
    carried). Callers cache them; every function draws a new image. */
namespace ProceduralPictures
{
    constexpr int catSheetWidth = 2048, catSheetHeight = 415;
    constexpr int dinoSheetWidth = 2048, dinoSheetHeight = 635;
    constexpr int pawWidth = 221, pawHeight = 219;
    constexpr int logoWidth = 2338, logoHeight = 491;
    constexpr int logo3dWidth = 1153, logo3dHeight = 230;

    /** A sprite sheet with one sticker (die-cut white border, transparent margin of
        `margin` pixels) drawn inside each rectangle. */
    juce::Image drawCatSheet (const std::vector<juce::Rectangle<int>>& rects, int margin);
    juce::Image drawDinoSheet (const std::vector<juce::Rectangle<int>>& rects, int margin);

    /** The Cat theme's paw badge. */
    juce::Image drawPaw();

    enum class LogoStyle { silver, accentMask, raised3d };
    /** The "VORLAN" wordmark in the given font: silver face, white mask for an accent
        tint, or a raised face with a dark extrusion (the smaller picture). */
    juce::Image drawLogo (LogoStyle style, const juce::Font& font);
}
