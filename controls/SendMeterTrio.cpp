/*
 * Turns three dB readings into fractions from 0 to 1 and draws them as vertical bars. setLevels
 * converts and stores them and asks for a repaint, resized() works out the title, bar and caption
 * areas, and paint only combines the two. The bars grow upwards, DUCK included: more gain
 * reduction means a taller bar.
 */
#include "controls/SendMeterTrio.h"
#include "look/ColourThemes.h"
#include "look/EditorFonts.h"
#include "look/ThemedPainters.h"

SendMeterTrio::SendMeterTrio (const juce::String& titleText) : title (titleText)
{
    // Lets mouse clicks through to whatever lies behind the meters.
    setInterceptsMouseClicks (false, false);
}

void SendMeterTrio::setLevels (float inDb, float duckDb, float outDb)
{
    // NaN from a broken meter reads as silence rather than poisoning the bars.
    const auto sane = [] (float v, float fallback) { return std::isfinite (v) ? v : fallback; };
    // The 72 dB span maps -60 to 0, -24 to 0.5 and +12 to 1.
    const auto in = (juce::jlimit (-60.0f, 12.0f, sane (inDb, -60.0f)) + 60.0f) / 72.0f;
    // Inverted, so that no ducking is empty: -6 dB gives 1 - 18 / 24 = 0.25.
    const auto duck = 1.0f - (juce::jlimit (-24.0f, 0.0f, sane (duckDb, 0.0f)) + 24.0f) / 24.0f;
    const auto out = (juce::jlimit (-60.0f, 12.0f, sane (outDb, -60.0f)) + 60.0f) / 72.0f;
    if (juce::approximatelyEqual (in, inLevel) && juce::approximatelyEqual (duck, duckAmount)
        && juce::approximatelyEqual (out, outLevel))
        return;
    inLevel = in;
    duckAmount = duck;
    outLevel = out;
    repaint();
}

void SendMeterTrio::resized()
{
    const int W = getWidth(), H = getHeight();
    // The title takes its height first, then the captions, and the bars get the rest. At a height
    // of 20 that is 14, 6 and 0, so no area turns negative.
    const int t = juce::jmin (H, 14);
    titleArea = { 0, 0, W, t };
    const int l = juce::jmin (H - t, 11);
    const int third = W / 3;
    const int rowY = H - l;
    labelAreas[0] = { 0, rowY, juce::jmin (W, third), l };
    labelAreas[1] = { third, rowY, juce::jmin (W - third, third), l };
    // Takes the remainder of the integer division: a width of 100 splits into 33, 33 and 34.
    labelAreas[2] = { 2 * third, rowY, W - 2 * third, l };

    const auto c = (float) W / 3.0f;
    const auto r = (float) (H - t - l);
    // Centres a bar 10 wide in each third, with a gap of up to 2 above the captions: at a width of
    // 90 the first starts at 30 * 0.5 - 5 = 10.
    for (int i = 0; i < 3; ++i)
        barAreas[(size_t) i] = { c * ((float) i + 0.5f) - 5.0f, (float) t, 10.0f, r - juce::jmin (r, 2.0f) };
}

void SendMeterTrio::paint (juce::Graphics& g)
{
    g.setColour (getThemePalette (getThemeIndex()).textPrimary);
    g.setFont (juce::Font (10.0f, juce::Font::bold));
    g.drawText (title, titleArea, juce::Justification::centred, true);

    const juce::Colour bar (0xfff2f3f5);
    const float values[] = { inLevel, duckAmount, outLevel };
    for (int i = 0; i < 3; ++i)
    {
        const auto well = barAreas[(size_t) i];
        drawThemedCard (g, well, 3.0f);
        const auto v = values[i];
        if (v > 0.0f)
        {
            const auto h = well.getHeight();
            const auto fill = juce::jmin (h, h * juce::jmin (v, 1.0f));
            // Inset by 2 on each side within the well. In a well 40 high, a value of 0.5 gives
            // fill 20 and a lit part from 22 to 38; a fill of 4 or less leaves no height.
            const juce::Rectangle<float> lit (well.getX() + 2.0f, well.getY() + h - fill + 2.0f,
                                              juce::jmax (well.getWidth() - 4.0f, 0.0f), juce::jmax (fill - 4.0f, 0.0f));
            // The faint halo, 1.5 wider on either side, goes down first so that the solid bar
            // covers its middle.
            g.setColour (bar.withAlpha ((juce::uint8) 0x43));
            g.fillRoundedRectangle (lit.withX (lit.getX() - 1.5f).withWidth (lit.getWidth() + 3.0f), 2.0f);
            g.setColour (bar);
            g.fillRoundedRectangle (lit, 1.5f);
        }
    }

    g.setFont (makeFont (9.0f, true));
    g.setColour (cardTextColour (*this));
    const char* captions[] = { "IN", "DUCK", "OUT" };
    for (int i = 0; i < 3; ++i)
        g.drawText (captions[i], labelAreas[(size_t) i], juce::Justification::centred, true);
}
