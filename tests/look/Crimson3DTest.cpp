/*
 * Renders the themed controls (raised plates, wells, power keys, lamps, switches) into small
 * images and checks single pixels, brightness or the extent of what was drawn. The background is a
 * known plain colour, so a pixel that still equals it was left untouched. Tests that loop over
 * et::representativeThemes() put each theme in force for one pass, and read the accent colour
 * during that pass. Sample points are worked out from each control's area, so changing an area
 * means moving its points too.
 */
#include "editor/EditorTestSupport.h"
#include "look/Crimson3D.h"
#include "look/ThemedPainters.h"

#include <gtest/gtest.h>

namespace
{
const juce::Colour grey (0xff808080);

// One size to try: drawn says whether any pixel at all must differ from the background after draw
// gets an area of w by h.
struct GuardCase
{
    const char* what;
    float w, h;
    bool drawn;
    std::function<void (juce::Graphics&, juce::Rectangle<float>)> draw;
};
} // namespace

// Sizes come in pairs on either side of a limit: 2 for raised plates and wells, 14 for the button
// body, 16 for the power face and the switch's width, 18 for the power key. The vertical switch
// and the card are tried only below theirs.
TEST (Crimson3D, SizeGuardsDrawNothingBelowTheirLimits)
{
    using R = juce::Rectangle<float>;
    const std::vector<GuardCase> cases = {
        { "raised 1.5 wide", 1.5f, 20, false, [] (auto& g, R r) { Crimson3D::drawBlackRaised (g, r, 1, 1, false); } },
        { "raised 2 x 2", 2, 2, true, [] (auto& g, R r) { Crimson3D::drawBlackRaised (g, r, 1, 1, false); } },
        { "well 1.9 high", 30, 1.9f, false, [] (auto& g, R r) { Crimson3D::drawBlackWell (g, r, 1); } },
        { "well 2 x 2", 2, 2, true, [] (auto& g, R r) { Crimson3D::drawBlackWell (g, r, 1); } },
        { "key 17 x 40", 17, 40, false, [] (auto& g, R r) { Crimson3D::drawPowerKey (g, r, true, false, true, true); } },
        { "key 18 x 18", 18, 18, true, [] (auto& g, R r) { Crimson3D::drawPowerKey (g, r, false, false, false, false); } },
        { "power face 15", 15, 15, false, [] (auto& g, R r) { drawPowerButtonFace (g, r, true, false, true); } },
        { "power face 16", 16, 16, true, [] (auto& g, R r) { drawPowerButtonFace (g, r, false, false, false); } },
        { "switch 15 x 12", 15, 12, false, [] (auto& g, R r) { Crimson3D::drawSwitch (g, r, true, true, false); } },
        { "switch 16 x 12", 16, 12, true, [] (auto& g, R r) { Crimson3D::drawSwitch (g, r, true, false, false); } },
        { "vertical switch 15 wide", 15, 40, false, [] (auto& g, R r) { Crimson3D::drawSwitch (g, r, true, true, true); } },
        { "button body 13 x 40", 13, 40, false, [] (auto& g, R r) { drawThemedButtonBody (g, r, true, false, true); } },
        { "button body 14 x 14", 14, 14, true, [] (auto& g, R r) { drawThemedButtonBody (g, r, false, false, false); } },
        { "card 1.9 wide", 1.9f, 30, false, [] (auto& g, R r) { drawThemedCard (g, r, 2); } },
    };

    for (auto theme : et::representativeThemes())
    {
        et::ScopedTheme t (theme);
        for (const auto& c : cases)
        {
            // Drawn at an offset, so that a guard that let through a shadow or rim would
            // have room to show it.
            const auto image = et::render (60, 60, [&] (auto& g) { c.draw (g, { 10, 10, c.w, c.h }); }, grey);
            EXPECT_EQ (et::changedPixels (image, grey) > 0, c.drawn) << c.what << " in theme " << theme;
        }
    }
}

TEST (Crimson3D, PowerKeyPlateIsTheAreaReducedByFive)
{
    // An 18 x 18 key draws an 8 x 8 plate: its body covers (5, 5)..(13, 13) only.
    const auto image = et::render (18, 18, [] (auto& g) { Crimson3D::drawPowerKey (g, { 0, 0, 18, 18 }, false, false, false, false); }, grey);
    EXPECT_EQ (et::drawnBounds (image, grey), juce::Rectangle<int> (5, 5, 8, 8));
}

TEST (Crimson3D, LedOnGlowsAndOffIsDim)
{
    for (auto theme : et::representativeThemes())
    {
        et::ScopedTheme t (theme);
        // With a diameter of 16 the housing ends 11.6 from the centre at 40, at about 51.6. The
        // glow is sampled at 40 + (int) 19.2 = 59, well outside it, so only light can change that
        // pixel.
        const float d = 16;
        const auto draw = [d] (bool on) { return et::render (80, 80, [&] (auto& g) { Crimson3D::drawLed (g, { 40, 40 }, d, on); }, grey); };
        const auto on = draw (true), off = draw (false);

        // The glow reaches beyond the housing (0.725 d) only when lit.
        EXPECT_NE (on.getPixelAt (40 + (int) (1.2f * d), 40), grey) << theme;
        EXPECT_EQ (off.getPixelAt (40 + (int) (1.2f * d), 40), grey) << theme;
        // The lamp's lower half (away from the highlight) is the lamp colour when on.
        const auto lampOn = on.getPixelAt (40, 44), lampOff = off.getPixelAt (40, 44);
        EXPECT_GT (et::brightness (lampOn), et::brightness (lampOff) + 60) << theme;
        // Read with the theme in force, so each theme's lamp is compared with its own colour.
        const auto lamp = Crimson3D::accent();
        EXPECT_NEAR (lampOn.getRed(), lamp.getRed(), 12) << theme;
        EXPECT_NEAR (lampOn.getBlue(), lamp.getBlue(), 12) << theme;
    }
}

TEST (Crimson3D, SwitchKnobSitsOnTheOnSide)
{
    // For a 40 x 20 area the expected numbers fit together: thickness 14 is 0.7 of the height,
    // length 29.4 is 2.1 times 14, the knob's 10.64 is 0.76 times 14, and its offset 7.7 is (29.4
    // - 14) / 2.
    const auto geometry = Crimson3D::switchGeometry ({ 0, 0, 40, 20 }, true, false);
    ASSERT_TRUE (geometry.drawable);
    EXPECT_FLOAT_EQ (geometry.thickness, 14.0f);
    EXPECT_NEAR (geometry.length, 29.4f, 1e-4f);
    EXPECT_NEAR (geometry.knobDiameter, 10.64f, 1e-4f);
    // Measured from the area's middle at x 20, so a positive value puts the knob to the right when
    // on.
    EXPECT_NEAR (geometry.knobCentre.x - 20.0f, 7.7f, 1e-4f);

    for (auto theme : et::representativeThemes())
    {
        et::ScopedTheme t (theme);
        for (bool vertical : { false, true })
        {
            const auto area = vertical ? juce::Rectangle<float> (0, 0, 28, 60) : juce::Rectangle<float> (0, 0, 60, 28);
            for (bool on : { false, true })
            {
                const auto image = et::render (60, 60, [&] (auto& g) { Crimson3D::drawSwitch (g, area, on, false, vertical); }, grey);
                const auto knob = Crimson3D::switchGeometry (area, on, vertical).knobCentre;
                // Where the knob would be in the opposite state. In this image that spot is bare
                // well, so the comparison fails if the painter and the geometry disagree on the
                // side.
                const auto other = Crimson3D::switchGeometry (area, ! on, vertical).knobCentre;
                // The knob is a lighter moulded disc than the dark well under it.
                EXPECT_GT (et::brightnessAt (image, knob.x, knob.y), et::brightnessAt (image, other.x, other.y) + 8)
                    << "theme " << theme << (vertical ? " vertical" : " horizontal") << (on ? " on" : " off");
            }
        }
    }
}

TEST (Crimson3D, RaisedPlateIsLitFromAboveAndWellFromBelow)
{
    for (auto theme : et::representativeThemes())
    {
        et::ScopedTheme t (theme);
        // The area spans y 10 to 70: rows 20 and 60 lie 10 inside its top and bottom, while 72 and
        // 74 lie 2 and 4 below it, on the background.
        const juce::Rectangle<float> area (10, 10, 80, 60);
        const auto raised = et::render (100, 80, [&] (auto& g) { Crimson3D::drawBlackRaised (g, area, 6, 1, true); }, grey);
        const auto well = et::render (100, 80, [&] (auto& g) { Crimson3D::drawBlackWell (g, area, 6); }, grey);

        EXPECT_GT (et::brightnessAt (raised, 50, 20), et::brightnessAt (raised, 50, 60) + 4) << theme;
        EXPECT_LT (et::brightnessAt (well, 50, 20), et::brightnessAt (well, 50, 60) - 4) << theme;
        // The raised plate casts a shadow below itself; the well none.
        EXPECT_LT (et::brightnessAt (raised, 50, 72), et::brightness (grey) - 2) << theme;
        EXPECT_EQ (well.getPixelAt (50, 74), grey) << theme;
    }
}

TEST (Crimson3D, MidasNoirEdgesAreGoldElsewhereWhite)
{
    const auto edge = [] (int theme)
    {
        et::ScopedTheme t (theme);
        const auto image = et::render (40, 40, [] (auto& g) { Crimson3D::drawBlackRaised (g, { 5, 5, 30, 30 }, 0, 1, false); },
                                       juce::Colours::black);
        // The plate starts at y 5 and is centred on x 20, so this is the middle of its top edge.
        return image.getPixelAt (20, 5);
    };
    const auto gold = edge (ThemeIndex::midasNoir);
    // Gold has far more red than blue; a white edge over black has the two nearly equal, whatever
    // its opacity.
    EXPECT_GT ((int) gold.getRed() - (int) gold.getBlue(), 40);
    for (auto theme : { ThemeIndex::spotlightGold, ThemeIndex::fizzet })
    {
        const auto c = edge (theme);
        EXPECT_NEAR (c.getRed(), c.getBlue(), 4) << theme;
    }
}

TEST (Crimson3D, PowerFaceShowsStateAndLetsLightCardsShowThrough)
{
    const juce::Colour lightCard (0xffe6e6e6);
    for (auto theme : et::representativeThemes())
    {
        et::ScopedTheme t (theme);
        // The centre is at 24, so the stem spans y 11.2 to 23.6 and the sample at 17 falls inside
        // it.
        const auto draw = [&] (bool on) { return et::render (48, 48, [&] (auto& g) { drawPowerButtonFace (g, { 0, 0, 48, 48 }, on, false, false); }, lightCard); };
        const auto on = draw (true), off = draw (false);
        // size 40, r 20: the stem runs from cy - 12.8 to cy - 0.4 on the centre line.
        const auto stemOn = on.getPixelAt (24, 24 - 7), stemOff = off.getPixelAt (24, 24 - 7);
        const auto accent = Crimson3D::accent();
        EXPECT_NEAR (stemOn.getRed(), accent.getRed(), 10) << theme;
        EXPECT_NEAR (stemOn.getGreen(), accent.getGreen(), 10) << theme;
        EXPECT_NE (stemOn, stemOff) << theme;

        // The face below the symbol: translucent on Fizzet's light cards, solid elsewhere.
        const auto face = off.getPixelAt (24, 24 + 16);
        // The card behind is light, so a see-through face comes out above 130 while a solid dark
        // one stays below 60.
        if (theme == ThemeIndex::fizzet)
            EXPECT_GT (et::brightness (face), 130) << "the light card shows through";
        else
            EXPECT_LT (et::brightness (face), 60) << theme;
    }
}
