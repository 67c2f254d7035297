/*
 * Lays out a response curve, four vertical band faders, an Air+ character switch with two lamps,
 * and a cut range slider, and connects them to the plugin's parameters. The controls write through
 * bindings, while the curve and the lamps read the raw parameter values, so they show the
 * parameters and not the positions of the controls. A ParameterFollower calls followParameters,
 * which passes a fresh state to the curve and repaints the lamps when the character flips. The
 * lamps are no components: paint draws them at points measured from the label texts.
 */
#include "panels/CharacterContent.h"

#include "look/ColourThemes.h"
#include "controls/ComponentProperties.h"
#include "look/Crimson3D.h"
#include "look/EditorFonts.h"
#include "engine/ParameterIDs.h"

namespace
{
const juce::Colour fizzetFaderFill (0xff25b0e9);
} // namespace

CharacterContent::CharacterContent (HoverInfoTarget& hoverTarget, juce::AudioProcessorValueTreeState& apvts)
{
    namespace ID = ParameterIDs;
    addAndMakeVisible (curve);
    curveValue = apvts.getRawParameterValue (ID::characterEqCurve);
    lowGainValue = apvts.getRawParameterValue (ID::characterLowGain);
    midGainValue = apvts.getRawParameterValue (ID::characterMidGain);
    highGainValue = apvts.getRawParameterValue (ID::characterHighGain);
    airGainValue = apvts.getRawParameterValue (ID::characterAirGain);
    airVintageValue = apvts.getRawParameterValue (ID::characterAirVintage);
    lowCutValue = apvts.getRawParameterValue (ID::characterLowCut);
    highCutValue = apvts.getRawParameterValue (ID::characterHighCut);
    // followParameters and paint dereference these pointers without testing them. JUCE returns
    // null for an unknown id, so every id above must exist in the parameter tree before the panel
    // is built.
    jassert (curveValue && lowGainValue && midGainValue && highGainValue && airGainValue && airVintageValue
             && lowCutValue && highCutValue);

    // One row per band, holding references to the members, so that a single loop styles, binds and
    // explains the faders alike.
    const struct
    {
        juce::Slider& slider;
        juce::Label& label;
        const juce::String& id;
        const char* help;
    } faderSpecs[] = {
        { lowSlider, lowLabel, ID::characterLowGain, "Low band -- boosts or cuts low frequencies" },
        { midSlider, midLabel, ID::characterMidGain, "Mid band -- boosts or cuts midrange frequencies" },
        { highSlider, highLabel, ID::characterHighGain, "High band -- boosts or cuts high frequencies" },
        { airSlider, airLabel, ID::characterAirGain,
          "Air+ -- blends in a compressed, isolated high-frequency layer for crisp sparkle; drag to bottom to turn off" },
    };
    for (const auto& f : faderSpecs)
    {
        f.slider.setSliderStyle (juce::Slider::LinearVertical);
        f.slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        addAndMakeVisible (f.slider);
        enablePercentagePopup (f.slider);
        f.label.setFont (makeFont (11.0f, false));
        f.label.setJustificationType (juce::Justification::centred);
        addAndMakeVisible (f.label);
        // Made after the popup: the popup then shows the parameter's own value text.
        bindings.push_back (bind (f.slider, apvts, f.id));
        hoverInfos.push_back (std::make_unique<HoverInfoAttachment> (f.slider, hoverTarget, f.help));
    }

    cutRangeSlider.setSliderStyle (juce::Slider::TwoValueHorizontal);
    cutRangeSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    addAndMakeVisible (cutRangeSlider);
    enablePercentagePopup (cutRangeSlider);
    cutRange = std::make_unique<CutRangeBinding> (cutRangeSlider, apvts, ID::characterLowCut, ID::characterHighCut);
    hoverInfos.push_back (std::make_unique<HoverInfoAttachment> (cutRangeSlider, hoverTarget,
                                                                 "Low/High cut -- filters everything outside this range"));

    for (auto* l : { &lowCutLabel, &highCutLabel })
    {
        l->setFont (makeFont (11.0f, false));
        addAndMakeVisible (*l);
    }
    lowCutLabel.setJustificationType (juce::Justification::centredLeft);
    highCutLabel.setJustificationType (juce::Justification::centredRight);

    addAndMakeVisible (airCharacterSwitch);
    for (auto* l : { &modernLabel, &vintageLabel })
    {
        l->setFont (makeFont (13.0f, true));
        // No border and no horizontal squeezing: the lamp positions are computed from the plain
        // text width, measured from the label's edge, and would miss the drawn text if either were
        // applied.
        l->setBorderSize ({});
        l->setMinimumHorizontalScale (1.0f);
        addAndMakeVisible (*l);
    }
    bindings.push_back (bind (airCharacterSwitch, apvts, ID::characterAirVintage, BindingOptions().withoutRightClickPopup()));
    hoverInfos.push_back (std::make_unique<HoverInfoAttachment> (
        airCharacterSwitch, hoverTarget,
        "Air+ character -- Modern: airier, isolates 12kHz+ with lighter compression. Vintage: crisper, isolates 8kHz+ with heavier compression"));

    addThemeListener (this);
    // The two texts hug the outer edges of their shared strip, which leaves the middle for the
    // lamps. The light centre methods measure from these same edges.
    modernLabel.setJustificationType (juce::Justification::centredLeft);
    vintageLabel.setJustificationType (juce::Justification::centredRight);
    applyThemeColours();

    // Set before the first followParameters call, so that call finds no change and asks for no
    // lamp repaint.
    lastVintage = airVintageValue->load() >= 0.5f;
    followParameters();
    // These are the same eight parameters that followParameters reads. One added to the curve's
    // state has to be listed here as well, or the curve would not react when it alone changes.
    follower = std::make_unique<ParameterFollower> (
        apvts,
        juce::StringArray { ID::characterEqCurve, ID::characterLowGain, ID::characterMidGain, ID::characterHighGain,
                            ID::characterLowCut, ID::characterHighCut, ID::characterAirGain, ID::characterAirVintage },
        [this] { followParameters(); });
}

CharacterContent::~CharacterContent()
{
    removeThemeListener (this);
}

juce::Array<juce::Slider*> CharacterContent::faders() { return { &lowSlider, &midSlider, &highSlider, &airSlider }; }

// The labels that take the theme's text colour and are marked as static text; a label left out of
// this list gets neither.
juce::Array<juce::Label*> CharacterContent::labels()
{
    return { &lowLabel, &midLabel, &highLabel, &airLabel, &lowCutLabel, &highCutLabel, &modernLabel, &vintageLabel };
}

void CharacterContent::applyThemeColours()
{
    const auto& palette = getThemePalette (getThemeIndex());
    for (auto* l : labels())
        l->setColour (juce::Label::textColourId, palette.textPrimary);
    for (auto* s : faders())
    {
        // The module colour is set on the slider itself and overrides the look-and-feel. Other
        // themes remove it again, so the slider falls back to the look-and-feel's colour.
        if (getCurrentThemePalette().moduleColourCards)
            s->setColour (juce::Slider::rotarySliderFillColourId, fizzetFaderFill);
        else
            s->removeColour (juce::Slider::rotarySliderFillColourId);
    }
}

void CharacterContent::followParameters()
{
    CharacterEqCurve::State s;
    // The raw value is a float, so it is rounded: 1.9999 must select curve 2, where a cast would
    // give 1.
    s.curveIndex = juce::roundToInt (curveValue->load());
    s.lowGain = lowGainValue->load();
    s.midGain = midGainValue->load();
    s.highGain = highGainValue->load();
    s.lowCut = lowCutValue->load();
    s.highCut = highCutValue->load();
    s.airGain = airGainValue->load();
    // The same 0.5 threshold as in the constructor and in paint; the three must agree for curve,
    // repaint and lamps to show the same character.
    s.vintage = airVintageValue->load() >= 0.5f;
    curve.setState (s);

    if (s.vintage != lastVintage)
    {
        lastVintage = s.vintage;
        // Limits the repaint to the strip around the two labels, where the lamps are drawn, since
        // other parameter changes do not affect them.
        repaint (modernLabel.getBounds().getUnion (vintageLabel.getBounds()).expanded (6));
    }
}

void CharacterContent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    applyThemeColours();
    modernLabel.setJustificationType (juce::Justification::centredLeft);
    vintageLabel.setJustificationType (juce::Justification::centredRight);
    resized();
    repaint();
}

void CharacterContent::resized()
{
    for (auto* l : labels())
        markAsStaticText (*l);

    const int W = juce::jmax (0, getWidth()), H = juce::jmax (0, getHeight());
    // The curve takes three tenths of the height, held between 104 and 170 but never more than the
    // panel: H = 500 gives 150, H = 300 gives 104 and H = 600 gives 170.
    const int h = juce::jmin (juce::jlimit (104, 170, (int) (0.3 * H)), H);
    curve.setBounds (6, 0, juce::jmax (0, W - 12), h);

    // The bottom 106 pixels are reserved for the switch block and the cut range, and the faders
    // fill what lies between. With H = 500 the curve ends at 150, the faders start at T = 158 with
    // F = 236, and T + F meets B at 394. F stops at 0 when the panel is too short.
    const int B = H - 106;
    const int T = h + 8;
    const int F = juce::jmax (0, H - h - 8 - 106);
    const int C = W / 4;
    const int labelH = juce::jmin (14, F);
    juce::Slider* columnsSliders[] = { &lowSlider, &midSlider, &highSlider, &airSlider };
    juce::Label* columnLabels[] = { &lowLabel, &midLabel, &highLabel, &airLabel };
    for (int i = 0; i < 4; ++i)
    {
        const int x = i * C;
        // The last column takes the remainder of the division: W = 402 gives three columns of 100
        // and one of 102.
        const int w = i < 3 ? C : W - 3 * C;
        columnLabels[i]->setBounds (x, T + F - labelH, juce::jmax (0, w), labelH);
        columnsSliders[i]->setBounds (x + 8, T, juce::jmax (0, w - 16), F - labelH);
    }

    // The switch block sits under the Air+ column but starts a little to its left to gain width.
    // At W = 400, L is 286 and A is 106, so the block runs from 290 to 396.
    const int L = juce::jmin (3 * C - 14, W);
    const int A = juce::jmax (0, W - L - 8);
    modernLabel.setBounds (L + 4, B + 2, A / 2, 16);
    vintageLabel.setBounds (L + 4 + A / 2, B + 2, A - A / 2, 16);
    // Below the 16 pixel labels and a gap of 2, the 26 pixel switch is centred in a band of 40,
    // which adds 7: its top is at B + 27.
    airCharacterSwitch.setBounds (L + 4, B + 2 + 16 + 2 + (40 - 26) / 2, A, 26);

    lowCutLabel.setBounds (0, B + 68, W / 2, 14);
    highCutLabel.setBounds (W / 2, B + 68, W - W / 2, 14);
    // Ends at B + 106, the panel's bottom edge.
    cutRangeSlider.setBounds (0, B + 82, W, 24);
}

juce::Point<float> CharacterContent::getModernLightCentre() const
{
    const auto r = modernLabel.getBounds();
    const auto textWidth = modernLabel.getFont().getStringWidthFloat (modernLabel.getText());
    // The lamp's centre lies 7 pixels past the end of the text: a label at 290 with text 40 wide
    // puts it at 337.
    return { (float) r.getX() + textWidth + 7.0f, (float) (r.getY() + r.getHeight() / 2) };
}

juce::Point<float> CharacterContent::getVintageLightCentre() const
{
    const auto r = vintageLabel.getBounds();
    const auto textWidth = vintageLabel.getFont().getStringWidthFloat (vintageLabel.getText());
    // Mirrors the other lamp, measuring back from the right edge: 396 with text 40 wide gives 349.
    // The height comes from the Modern label so that both lamps share one line.
    return { (float) r.getRight() - textWidth - 7.0f, (float) (modernLabel.getY() + modernLabel.getHeight() / 2) };
}

void CharacterContent::paint (juce::Graphics& g)
{
    // Reads the parameter afresh, so exactly one lamp is lit whatever caused the repaint. JUCE
    // paints child components after this, so the labels are drawn over the lamps.
    const bool vintage = airVintageValue->load() >= 0.5f;
    Crimson3D::drawLed (g, getModernLightCentre(), 8.0f, ! vintage);
    Crimson3D::drawLed (g, getVintageLightCentre(), 8.0f, vintage);
}
