#include "PanelTestWindow.h"
#include "PeerMouse.h"
#include "controls/ComponentProperties.h"
#include "controls/RightClickPopupContent.h"
#include "engine/CharacterEqCurves.h"
#include "engine/ParameterIDs.h"
#include "panels/CharacterContent.h"

#include <gtest/gtest.h>

// The shared macro-aware editor fixture, named after this file's subject.
using CharacterContentTest = et::MacroUiTest;


namespace
{
namespace ID = ParameterIDs;
constexpr auto left = juce::ModifierKeys::leftButtonModifier;
constexpr auto right = juce::ModifierKeys::rightButtonModifier;

using CharacterWindow = et::PanelWindow<CharacterContent>;

std::unique_ptr<CharacterWindow> makeWindow (VorlanAudioProcessor& p)
{
    return std::make_unique<CharacterWindow> (p.getValueTreeState(), "Character", "EQ", juce::StringArray { "Natural Balance", "Clarity" });
}

/** The row of a column whose colour is nearest the given one (the curve's opaque line). */
int rowNearestColour (const juce::Image& image, int x, juce::Colour colour, int top, int bottom)
{
    int best = -1;
    float bestDistance = 1.0e9f;
    for (int y = top; y < bottom; ++y)
    {
        const auto p = image.getPixelAt (x, y);
        const float d = std::abs ((float) p.getRed() - colour.getRed()) + std::abs ((float) p.getGreen() - colour.getGreen())
                      + std::abs ((float) p.getBlue() - colour.getBlue());
        if (d < bestDistance)
        {
            bestDistance = d;
            best = y;
        }
    }
    return best;
}

/** A curve drawn alone at the size it has in the panel, on the desktop so that it paints. */
juce::Image renderCurve (CharacterEqCurve& curve, int w = 187, int h = 122)
{
    curve.setSize (w, h);
    return et::render (w, h, [&] (juce::Graphics& g) { curve.paintEntireComponent (g, true); }, juce::Colours::black);
}

/** The level the picture shows in column x: the drawn line's row read back through the dB scale. */
float drawnDecibels (const juce::Image& image, const CharacterEqCurve& curve, int x)
{
    const auto plot = curve.getPlotArea();
    const auto accent = getThemePalette (getThemeIndex()).accent;
    const int row = rowNearestColour (image, x, accent, (int) plot.getY(), (int) plot.getBottom());
    const auto half = plot.getHeight() / 2.0f;
    return (plot.getY() + half - ((float) row + 0.5f)) / half * 14.0f;
}
} // namespace

TEST_F (CharacterContentTest, CharacterFadersAndSwitchWriteTheirParametersAndFollowTheHost)
{
    auto window = makeWindow (*processor);
    auto& c = window->content;
    et::PeerMouse mouse (*window);
    ASSERT_TRUE (mouse.valid());

    const struct
    {
        juce::Slider& slider;
        const juce::String& id;
        float hostValue;
    } faders[] = {
        { c.lowSlider, ID::characterLowGain, -7.5f },
        { c.midSlider, ID::characterMidGain, 4.0f },
        { c.highSlider, ID::characterHighGain, 11.0f },
        { c.airSlider, ID::characterAirGain, 35.0f },
    };
    for (const auto& f : faders)
    {
        SCOPED_TRACE (f.id.toStdString());
        auto& p = param (f.id);
        const auto before = et::plainValue (p);
        mouse.click (window->centreOf (f.slider), left, { 0.0f, -40.0f });
        EXPECT_GT (et::plainValue (p), before + 1.0f) << "an upward drag raises the parameter";
        EXPECT_NEAR (et::plainValue (p), (float) f.slider.getValue(), 1.0e-3f);

        et::setFromHost (p, f.hostValue);
        EXPECT_NEAR (f.slider.getValue(), f.hostValue, 1.0e-3);
        EXPECT_EQ (getMacroParamIDs (f.slider), juce::StringArray (f.id));
    }

    // The switch: a click turns Vintage on and moves the lit light from M to V.
    auto& vintage = param (ID::characterAirVintage);
    const auto lightBrightness = [&] (juce::Point<float> centre) {
        const auto image = window->snapshot();
        const auto p = window->getLocalPoint (&c, centre);
        return et::brightnessAt (image, p.x, p.y);
    };
    const auto modernOn = lightBrightness (c.getModernLightCentre()), vintageOff = lightBrightness (c.getVintageLightCentre());
    EXPECT_GT (modernOn, vintageOff + 30.0f);
    mouse.click (window->centreOf (c.airCharacterSwitch), left);
    EXPECT_EQ (vintage.getValue(), 1.0f);
    et::dispatchPendingMessages();
    EXPECT_TRUE (c.curve.getState().vintage);
    EXPECT_GT (lightBrightness (c.getVintageLightCentre()), lightBrightness (c.getModernLightCentre()) + 30.0f);
    et::setFromHost (vintage, 0.0f);
    EXPECT_FALSE (c.airCharacterSwitch.getToggleState());
}

TEST_F (CharacterContentTest, CharacterCutRangeWritesBothParametersAndFollowsTheHostExceptWhileHeld)
{
    auto window = makeWindow (*processor);
    auto& c = window->content;
    auto& low = param (ID::characterLowCut);
    auto& high = param (ID::characterHighCut);
    et::PeerMouse mouse (*window);
    ASSERT_TRUE (mouse.valid());
    EXPECT_EQ (c.cutRangeSlider.getMinValue(), 0.0);
    EXPECT_EQ (c.cutRangeSlider.getMaxValue(), 1.0);

    // Drag each thumb inwards: each writes its own filter, and the other keeps its value.
    const auto bounds = window->getLocalArea (&c, c.cutRangeSlider.getBounds()).toFloat();
    const auto thumbX = [&] (double v) { return bounds.getX() + (float) c.cutRangeSlider.getPositionOfValue (v); };
    // The slider reports thumb moves asynchronously: the follow after the release must not
    // pull the released thumb back to the parameter's old value.
    mouse.click ({ thumbX (0.0), bounds.getCentreY() }, left, { 60.0f, 0.0f });
    et::dispatchPendingMessages();
    EXPECT_GT (et::plainValue (low), 0.2f);
    EXPECT_NEAR (et::plainValue (low), (float) c.cutRangeSlider.getMinValue(), 1.0e-4f);
    EXPECT_EQ (et::plainValue (high), 1.0f);
    mouse.click ({ thumbX (1.0), bounds.getCentreY() }, left, { -50.0f, 0.0f });
    et::dispatchPendingMessages();
    EXPECT_LT (et::plainValue (high), 0.85f);
    EXPECT_NEAR (et::plainValue (high), (float) c.cutRangeSlider.getMaxValue(), 1.0e-4f);
    EXPECT_GT (et::plainValue (low), 0.2f);

    // Host changes follow at once; crossed values never cross the thumbs.
    et::setFromHost (low, 0.8f);
    et::setFromHost (high, 0.3f);
    EXPECT_NEAR (c.cutRangeSlider.getMinValue(), 0.3, 1.0e-4);
    EXPECT_NEAR (c.cutRangeSlider.getMaxValue(), 0.8, 1.0e-4);
    et::setFromHost (low, 0.1f);
    et::setFromHost (high, 0.9f);

    // While the user holds a thumb, outside changes wait for the release.
    juce::int64 time = juce::Time::currentTimeMillis() + 100000;
    const juce::Point<float> onThumb { thumbX (0.1), bounds.getCentreY() };
    et::sendMouse (*window, onThumb, {}, time);
    et::sendMouse (*window, onThumb, juce::ModifierKeys (left), time);
    ASSERT_TRUE (c.cutRangeSlider.isMouseButtonDown());
    const auto heldMin = c.cutRangeSlider.getMinValue();
    et::setFromHost (high, 0.6f);
    EXPECT_NEAR (c.cutRangeSlider.getMaxValue(), 0.9, 1.0e-4) << "not moved while held";
    EXPECT_EQ (c.cutRangeSlider.getMinValue(), heldMin);
    et::sendMouse (*window, onThumb, {}, time);
    et::dispatchPendingMessages();
    EXPECT_NEAR (c.cutRangeSlider.getMaxValue(), 0.6, 1.0e-4) << "follows after the release";
    EXPECT_EQ (getMacroParamIDs (c.cutRangeSlider), juce::StringArray (ID::characterLowCut, ID::characterHighCut));

    // A right-click resets the nearer thumb to its default, and both parameters follow.
    mouse.click ({ thumbX (0.1), bounds.getCentreY() }, right);
    et::dispatchPendingMessages();
    EXPECT_EQ (et::plainValue (low), 0.0f);
    EXPECT_NEAR (et::plainValue (high), 0.6f, 1.0e-4f);
}

TEST (CharacterEqCurve, DrawsTheEngineResponseOnItsDecibelScale)
{
    CharacterEqCurve curve;
    const auto plot = [&] { return curve.getPlotArea(); };

    // +12 dB low gain reads about +12 dB at 180 Hz, where 0 dB reads 0.
    CharacterEqCurve::State s;
    curve.setState (s);
    auto image = renderCurve (curve);
    const int x180 = (int) CharacterEqCurve::xForFrequency (plot(), 180.0);
    EXPECT_NEAR (drawnDecibels (image, curve, x180), 0.0f, 0.6f);
    s.lowGain = 12.0f;
    curve.setState (s);
    image = renderCurve (curve);
    EXPECT_NEAR (drawnDecibels (image, curve, x180), 12.0f, 0.8f);

    // Along the whole width the picture follows the engine's own response function.
    s = {};
    s.curveIndex = 4;
    s.lowGain = 9.0f;
    s.midGain = -8.0f;
    s.highGain = 6.0f;
    s.lowCut = 0.15f;
    s.highCut = 0.9f;
    curve.setState (s);
    image = renderCurve (curve);
    std::array<double, characterEqResponsePoints> frequencies {};
    frequencies.fill (1000.0);
    std::vector<int> columns;
    for (int x = (int) plot().getX() + 4; x < (int) plot().getRight() - 4; x += 9)
        columns.push_back (x);
    ASSERT_LE (columns.size(), frequencies.size());
    for (size_t i = 0; i < columns.size(); ++i)
        frequencies[i] = 20.0 * std::pow (1000.0, ((double) columns[i] + 0.5 - plot().getX()) / plot().getWidth());
    const auto expected = computeResponseDb (s.curveIndex, s.lowGain, s.midGain, s.highGain, s.lowCut, s.highCut, 48000.0, frequencies);
    for (size_t i = 0; i < columns.size(); ++i)
        if (std::abs (expected[i]) < 13.0f)
            EXPECT_NEAR (drawnDecibels (image, curve, columns[i]), expected[i], 1.0f) << frequencies[i] << " Hz";

    // Far below a cut filter the response is floored and drawn on the plot's bottom edge.
    s = {};
    s.lowCut = 0.6f;
    curve.setState (s);
    image = renderCurve (curve);
    EXPECT_NEAR (drawnDecibels (image, curve, (int) plot().getX() + 1), -14.0f, 0.6f);
}

TEST (CharacterEqCurve, AirBandGridLabelsAndTinySizes)
{
    CharacterEqCurve curve;
    const auto plot = [&] { return curve.getPlotArea(); };
    EXPECT_EQ (CharacterEqCurve::frequencyLabel (180.0), "180Hz");
    EXPECT_EQ (CharacterEqCurve::frequencyLabel (1000.0), "1kHz");
    EXPECT_EQ (CharacterEqCurve::frequencyLabel (5000.0), "5kHz");
    EXPECT_EQ (CharacterEqCurve::frequencyLabel (2400.0), "2.4kHz");

    // Air+ shades the top end only above 0.5, stronger with more Air+, never left of its start.
    const auto shadeAt = [&] (float air, bool vintage, double hz) {
        CharacterEqCurve::State s;
        s.airGain = air;
        s.vintage = vintage;
        curve.setState (s);
        const auto image = renderCurve (curve);
        const auto x = (int) CharacterEqCurve::xForFrequency (plot(), hz);
        return image.getPixelAt (x, (int) CharacterEqCurve::yForDecibels (plot(), -6.0f));
    };
    const auto none = shadeAt (0.0f, false, 15000.0);
    EXPECT_EQ (shadeAt (0.5f, false, 15000.0), none);
    EXPECT_GT (et::brightness (shadeAt (100.0f, false, 15000.0)), et::brightness (shadeAt (20.0f, false, 15000.0)) + 10.0f);
    EXPECT_EQ (shadeAt (100.0f, false, 3000.0), shadeAt (0.0f, false, 3000.0)) << "Modern starts at 4.8 kHz";
    EXPECT_NE (shadeAt (100.0f, true, 3000.0), shadeAt (0.0f, true, 3000.0)) << "Vintage starts at 2.4 kHz";
    const auto vintageColour = shadeAt (100.0f, true, 15000.0);
    EXPECT_GT (vintageColour.getRed(), vintageColour.getBlue()) << "warm Vintage shade";
    const auto modernColour = shadeAt (100.0f, false, 15000.0);
    EXPECT_GT (modernColour.getBlue(), modernColour.getRed()) << "cool Modern shade";

    // Too small for a plot: the background only, no accent line.
    CharacterEqCurve::State s;
    s.lowGain = 12.0f;
    curve.setState (s);
    const auto accent = getThemePalette (getThemeIndex()).accent;
    for (auto [w, h] : { std::pair { 41, 40 }, std::pair { 200, 39 } })
    {
        const auto image = renderCurve (curve, w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_LT (et::brightness (image.getPixelAt (x, y)), 40.0f) << w << "x" << h;
    }
    const auto big = renderCurve (curve, 187, 122);
    const int x180 = (int) CharacterEqCurve::xForFrequency (plot(), 180.0);
    EXPECT_GE (rowNearestColour (big, x180, accent, 0, 122), 0);
}

TEST (CharacterEqCurve, RepaintsOnlyWhenAnInputChanges)
{
    struct CountingCurve : CharacterEqCurve
    {
        void paint (juce::Graphics& g) override
        {
            ++paints;
            CharacterEqCurve::paint (g);
        }
        int paints = 0;
    };
    CountingCurve curve;
    curve.setSize (187, 122);
    et::PeerMouse onDesktop (curve);
    ASSERT_TRUE (onDesktop.valid());
    // Runs the message loop until the condition holds or the time is up (the window system
    // paints on its own schedule, slower when the machine is busy).
    const auto runUntil = [] (int milliseconds, const std::function<bool()>& done) {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        while (juce::Time::getMillisecondCounter() < end && ! done())
        {
            et::dispatchPendingMessages();
            juce::Thread::sleep (5);
        }
    };
    const auto never = [] { return false; };
    runUntil (3000, [&] { return curve.paints > 0; });
    ASSERT_GT (curve.paints, 0) << "the window shows the curve";
    runUntil (200, never);
    curve.paints = 0;

    CharacterEqCurve::State s;
    EXPECT_FALSE (curve.setState (s));
    runUntil (300, never);
    EXPECT_EQ (curve.paints, 0) << "the same state again";

    // Each of the eight inputs on its own causes a repaint.
    const std::function<void (CharacterEqCurve::State&)> changes[] = {
        [] (auto& x) { x.curveIndex = 3; }, [] (auto& x) { x.lowGain = 1.0f; },  [] (auto& x) { x.midGain = -1.0f; },
        [] (auto& x) { x.highGain = 2.0f; }, [] (auto& x) { x.lowCut = 0.1f; },  [] (auto& x) { x.highCut = 0.9f; },
        [] (auto& x) { x.airGain = 50.0f; }, [] (auto& x) { x.vintage = true; },
    };
    for (size_t i = 0; i < std::size (changes); ++i)
    {
        changes[i] (s);
        curve.paints = 0;
        EXPECT_TRUE (curve.setState (s)) << i;
        runUntil (3000, [&] { return curve.paints > 0; });
        EXPECT_GE (curve.paints, 1) << i;
    }
}

TEST_F (CharacterContentTest, CharacterRefreshFeedsTheCurveFromTheParameters)
{
    auto window = makeWindow (*processor);
    auto& c = window->content;
    et::dispatchPendingMessages();
    const auto before = c.curve.getState();
    et::dispatchPendingMessages();
    EXPECT_TRUE (c.curve.getState() == before);

    et::setFromHost (param (ID::characterEqCurve), 5.0f);
    et::setFromHost (param (ID::characterLowGain), 12.0f);
    et::setFromHost (param (ID::characterAirGain), 60.0f);
    et::setFromHost (param (ID::characterHighCut), 0.7f);
    et::dispatchPendingMessages();
    const auto& s = c.curve.getState();
    EXPECT_EQ (s.curveIndex, 5);
    EXPECT_FLOAT_EQ (s.lowGain, 12.0f);
    EXPECT_FLOAT_EQ (s.airGain, 60.0f);
    EXPECT_NEAR (s.highCut, 0.7f, 1.0e-5f);
    EXPECT_EQ (s.lowCut, 0.0f);
}

TEST_F (CharacterContentTest, CharacterLayoutInsideTheModuleFrame)
{
    auto window = makeWindow (*processor);
    auto& c = window->content;
    ASSERT_EQ (c.getBounds(), juce::Rectangle<int> (10, 131, 199, 407));
    // Curve 30 % of the height; four fader columns of 49 px (the last takes the rest);
    // the cut range along the bottom; the switch beside the Air+ column.
    EXPECT_EQ (c.curve.getBounds(), juce::Rectangle<int> (6, 0, 187, 122));
    EXPECT_EQ (c.lowSlider.getBounds(), juce::Rectangle<int> (8, 130, 33, 157));
    EXPECT_EQ (c.airSlider.getBounds(), juce::Rectangle<int> (155, 130, 36, 157));
    EXPECT_EQ (c.airLabel.getBounds(), juce::Rectangle<int> (147, 287, 52, 14));
    EXPECT_EQ (c.cutRangeSlider.getBounds(), juce::Rectangle<int> (0, 383, 199, 24));
    EXPECT_EQ (c.highCutLabel.getBounds(), juce::Rectangle<int> (99, 369, 100, 14));
    EXPECT_EQ (c.airCharacterSwitch.getBounds(), juce::Rectangle<int> (137, 328, 58, 26));
    EXPECT_EQ (c.modernLabel.getBounds(), juce::Rectangle<int> (137, 303, 29, 16));

    // A panel squeezed to nothing lays out without negative sizes.
    c.setBounds (0, 0, 20, 30);
    for (auto* child : c.getChildren())
        EXPECT_TRUE (child->getWidth() >= 0 && child->getHeight() >= 0);
}
