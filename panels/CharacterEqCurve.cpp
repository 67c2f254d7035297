/*
 * Draws a picture of the character EQ's response from the inputs last handed to setState(). A
 * changed state is stored and triggers a repaint; paint() then recomputes the curve from the
 * stored state, so no levels are cached between paints. The grid, the Air+ shading and the curve
 * share two mappings, logarithmic for frequency and linear for decibels, which keeps them aligned
 * on the same plot area. The sampling frequencies depend on neither size nor state and are worked
 * out a single time.
 */
#include "panels/CharacterEqCurve.h"

#include "look/ColourThemes.h"
#include "look/EditorFonts.h"
#include "engine/CharacterEqCurves.h"

#include <cmath>

namespace
{
constexpr double minimumHz = 20.0;
// This is the ratio of the highest to the lowest frequency, not a number of decades: 20 Hz times
// 1000 is 20 kHz, which spans three decades.
constexpr double decadesSpan = 1000.0;   // 20 Hz .. 20 kHz
constexpr float plotRangeDb = 14.0f;
// A fixed rate keeps the picture the same whatever rate the audio runs at. Its Nyquist frequency,
// 24 kHz, lies above the last plotted point.
constexpr double plotSampleRate = 48000.0;

const std::array<double, characterEqResponsePoints>& plotFrequencies()
{
    // The table is built on the first call and then shared. Equal ratios between neighbours give
    // equal steps on the logarithmic axis: the first point is 20 Hz and the last 20 kHz. The
    // division needs at least two points.
    static const auto frequencies = [] {
        std::array<double, characterEqResponsePoints> f {};
        for (size_t k = 0; k < f.size(); ++k)
            f[k] = minimumHz * std::pow (decadesSpan, (double) k / (double) (f.size() - 1));
        return f;
    }();
    return frequencies;
}
} // namespace

bool CharacterEqCurve::State::operator== (const State& o) const
{
    // The floats are compared exactly, so even the smallest move of a parameter counts as a change
    // and redraws the curve.
    return curveIndex == o.curveIndex && lowGain == o.lowGain && midGain == o.midGain && highGain == o.highGain
        && lowCut == o.lowCut && highCut == o.highCut && airGain == o.airGain && vintage == o.vintage;
}

CharacterEqCurve::CharacterEqCurve()
{
    // Clicks on the picture go through to whatever lies behind it.
    setInterceptsMouseClicks (false, false);
}

bool CharacterEqCurve::setState (const State& newState)
{
    if (newState == state)
        return false;
    state = newState;
    repaint();
    return true;
}

juce::Rectangle<float> CharacterEqCurve::getPlotArea() const
{
    // The clamps keep the size from going negative before the first layout. A component of 200 by
    // 100 gives a plot at (1, 1) of 198 by 84, once the 14 px label strip is taken off.
    auto plot = juce::Rectangle<float> (1.0f, 1.0f, juce::jmax ((float) getWidth() - 2.0f, 0.0f),
                                        juce::jmax ((float) getHeight() - 2.0f, 0.0f));
    plot.removeFromBottom (juce::jmin (14.0f, plot.getHeight()));
    return plot;
}

float CharacterEqCurve::xForFrequency (juce::Rectangle<float> plot, double hz)
{
    // 20 Hz falls on the left edge and 20 kHz on the right; 1 kHz is log 50 / log 1000, about 0.57
    // of the width. The result is not clamped, and hz must be above zero.
    return plot.getX() + plot.getWidth() * (float) (std::log (hz / minimumHz) / std::log (decadesSpan));
}

float CharacterEqCurve::yForDecibels (juce::Rectangle<float> plot, float db)
{
    const auto half = plot.getHeight() / 2.0f;
    // 0 dB sits at mid-height and y grows downwards, hence the subtraction. For a plot at y 1 and
    // 84 high, +12 dB gives 1 + 42 - 36 = 7.
    return plot.getY() + half - juce::jlimit (-plotRangeDb, plotRangeDb, db) / plotRangeDb * half;
}

juce::String CharacterEqCurve::frequencyLabel (double hz)
{
    if (hz < 1000.0)
        return juce::String (juce::roundToInt (hz)) + "Hz";
    // One decimal is kept only where it says something: 1500 gives "1.5kHz", while 1000 gives
    // "1.0" and is cut to "1kHz".
    auto text = juce::String (hz / 1000.0, 1);
    if (text.endsWith (".0"))
        text = text.dropLastCharacters (2);
    return text + "kHz";
}

void CharacterEqCurve::paint (juce::Graphics& g)
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff15171c), 0.0f, 0.0f, juce::Colour (0xff0b0c0f), 0.0f, H, false));
    g.fillRoundedRectangle (0.0f, 0.0f, W, H, 5.0f);

    const auto P = getPlotArea();
    // Below this size only the background is drawn, as grid and text would not fit.
    if (P.getWidth() < 40.0f || P.getHeight() < 24.0f)
        return;

    const auto& palette = getThemePalette (getThemeIndex());
    const auto x = [&] (double hz) { return xForFrequency (P, hz); };
    const auto y = [&] (float db) { return yForDecibels (P, db); };

    // Air+ shading: strongest at the top end, fading out where the air layer starts.
    if (state.airGain > 0.5f)
    {
        const auto colour = state.vintage ? juce::Colour (0xffd9692a) : juce::Colour (0xff5fd0ff);
        const double startHz = state.vintage ? 0.3 * 8000.0 : 0.4 * 12000.0;
        // At an air gain of 50 the alpha at the right edge is 0.1 + 0.225 = 0.325. The 0.1 base
        // keeps small amounts visible.
        const auto alpha = 0.1f + 0.45f * juce::jlimit (0.0f, 1.0f, state.airGain / 100.0f);
        // The saved state ends with this block, which lifts the clip again; the frequency labels
        // further down lie outside the plot and would otherwise be cut away.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (P.toNearestInt());
        const auto startX = x (startHz);
        g.setGradientFill (juce::ColourGradient (colour.withAlpha (alpha), P.getRight(), 0.0f,
                                                 colour.withAlpha (0.0f), startX, 0.0f, false));
        g.fillRect (P.withLeft (juce::jmax (P.getX(), startX)));
    }

    // Grid.
    g.setColour (juce::Colour (0xff1f2128));
    // Line positions are rounded to whole pixels so that the 1 px lines stay sharp.
    for (auto db : { -12.0f, 12.0f })
        g.fillRect (P.getX(), (float) juce::roundToInt (y (db)), P.getWidth(), 1.0f);
    g.setColour (juce::Colour (0xff2b2e37));
    const double gridHz[] = { 180.0, 1000.0, 5000.0 };
    for (auto hz : gridHz)
        g.fillRect ((float) juce::roundToInt (x (hz)), P.getY(), 1.0f, P.getHeight());
    g.setColour (juce::Colour (0xff3a3d47));
    g.fillRect (P.getX(), (float) juce::roundToInt (y (0.0f)), P.getWidth(), 1.0f);

    // Scale text.
    g.setFont (makeFont (9.0f, false));
    g.setColour (palette.textSecondary);
    const auto scaleText = [&] (const juce::String& text, float top) {
        g.drawText (text, juce::Rectangle<float> (P.getX() + 4.0f, top, 34.0f, 10.0f), juce::Justification::centredLeft, false);
    };
    scaleText ("12 dB", y (12.0f) + 1.0f);
    scaleText ("0 dB", y (0.0f) - 10.0f);
    scaleText ("-12 dB", y (-12.0f) - 10.0f);
    for (auto hz : gridHz)
    {
        // Each label is 44 px wide, so its centre stays 22 px inside the plot. The inner jmax
        // keeps the upper limit from dropping below the lower one when the plot is narrower than
        // 44 px.
        const auto centre = juce::jlimit (P.getX() + 22.0f, juce::jmax (P.getX() + 22.0f, P.getRight() - 22.0f), x (hz));
        g.drawText (frequencyLabel (hz), juce::Rectangle<float> (centre - 22.0f, P.getBottom() + 2.0f, 44.0f, 11.0f),
                    juce::Justification::centred, false);
    }

    // The response, from the same function the character EQ designs its filters with.
    const auto& frequencies = plotFrequencies();
    const auto levels = computeResponseDb (state.curveIndex, state.lowGain, state.midGain, state.highGain, state.lowCut,
                                           state.highCut, plotSampleRate, frequencies);
    juce::Path curvePath, fillPath;
    for (size_t k = 0; k < frequencies.size(); ++k)
    {
        const juce::Point<float> p (x (frequencies[k]), y (levels[k]));
        if (k == 0)
        {
            curvePath.startNewSubPath (p);
            fillPath.startNewSubPath (p);
        }
        else
        {
            curvePath.lineTo (p);
            fillPath.lineTo (p);
        }
    }
    // The outline is closed along the bottom of the plot, so the fill covers everything beneath
    // the curve.
    fillPath.lineTo (P.getBottomRight());
    fillPath.lineTo (P.getBottomLeft());
    fillPath.closeSubPath();

    // Levels beyond the range run along the plot's edge, where half of the wide glow would spill
    // over the rim or the labels without this clip. The sharp line goes on last, over fill and
    // glow.
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (P.toNearestInt());
    const auto accent = palette.accent;
    g.setGradientFill (juce::ColourGradient (accent.withAlpha ((juce::uint8) 56), 0.0f, P.getY(),
                                             accent.withAlpha ((juce::uint8) 5), 0.0f, P.getBottom(), false));
    g.fillPath (fillPath);
    const juce::PathStrokeType glow (4.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    const juce::PathStrokeType line (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.setColour (accent.withAlpha ((juce::uint8) 46));
    g.strokePath (curvePath, glow);
    g.setColour (accent.withAlpha ((juce::uint8) 255));
    g.strokePath (curvePath, line);
}
