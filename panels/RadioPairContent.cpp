/*
 * Builds a panel of two knobs and a radio pair from the texts, IDs and colour in a Variant. Only
 * the second button is bound to a parameter; the first mirrors its off state through the radio
 * group and lightFirstWhenSecondIsOff(). Theme changes recolour the controls, and resized() either
 * stacks the knobs or puts them side by side above the button row.
 */
#include "panels/RadioPairContent.h"

#include "look/ColourThemes.h"

RadioPairContent::RadioPairContent (HoverInfoTarget& hoverTarget, juce::AudioProcessorValueTreeState& state, Variant v)
    : variant (std::move (v))
{
    firstButton.setButtonText (variant.firstText);
    secondButton.setButtonText (variant.secondText);

    addAndMakeVisible (intensityKnob);
    bindings.push_back (bind (intensityKnob, state, variant.intensityParamID));
    for (auto* knob : { &intensityKnob, &outputKnob })
    {
        knob->label.bold = true;
        knob->label.repaint();
    }
    addAndMakeVisible (outputKnob);
    bindings.push_back (bind (outputKnob, state, variant.outputParamID));

    hoverInfos.push_back (std::make_unique<HoverInfoAttachment> (intensityKnob, hoverTarget, variant.intensityHover));
    hoverInfos.push_back (std::make_unique<HoverInfoAttachment> (outputKnob, hoverTarget, variant.outputHover));

    for (auto* b : { &firstButton, &secondButton })
    {
        b->setClickingTogglesState (true);
        // A radio group reaches only buttons with the same parent, so two panels can both use ID
        // 1.
        b->setRadioGroupId (1);
    }
    firstButton.setToggleState (true, juce::dontSendNotification);
    addAndMakeVisible (firstButton);
    addAndMakeVisible (secondButton);

    // The attachment switches the second button with the parameter, and the radio group
    // switches the first one off when the second comes on; the way back is ours.
    secondButton.onStateChange = [this] { lightFirstWhenSecondIsOff(); };
    // Bound after the handler is set, so a change made by the binding is already followed. The
    // call below settles the pair when no change was reported.
    bindings.push_back (bind (secondButton, state, variant.secondParamID, BindingOptions().withoutRightClickPopup()));
    lightFirstWhenSecondIsOff();

    hoverInfos.push_back (std::make_unique<HoverInfoAttachment> (firstButton, hoverTarget, variant.firstHover));
    hoverInfos.push_back (std::make_unique<HoverInfoAttachment> (secondButton, hoverTarget, variant.secondHover));

    addThemeListener (this);
    applyThemeColours();
}

RadioPairContent::~RadioPairContent()
{
    removeThemeListener (this);
    // Cut off before the bindings go, so no late state change calls into a panel being taken down.
    secondButton.onStateChange = nullptr;
    bindings.clear();
    hoverInfos.clear();
}

void RadioPairContent::lightFirstWhenSecondIsOff()
{
    // onStateChange also fires for hover and press, hence the test of both buttons. Lighting the
    // first sends no notification, so it writes no parameter.
    if (! secondButton.getToggleState() && ! firstButton.getToggleState())
        firstButton.setToggleState (true, juce::dontSendNotification);
}

juce::StringArray RadioPairContent::getHoverTexts() const
{
    juce::StringArray texts;
    for (const auto& h : hoverInfos)
        texts.add (h->getText());
    return texts;
}

void RadioPairContent::setSideBySideLayout()
{
    if (sideBySide)
        return;
    sideBySide = true;
    // The bounds have not changed, so the new layout has to be asked for directly.
    resized();
}

void RadioPairContent::applyThemeColours()
{
    // The colours are read afresh on each call, so the listener callback needs nothing from its
    // broadcaster.
    const bool moduleColours = getCurrentThemePalette().moduleColourCards;
    const auto knobFill = moduleColours ? variant.fizzetColour : juce::Colours::transparentBlack;
    intensityKnob.setAccentColour (knobFill);
    outputKnob.setAccentColour (knobFill);
    firstButton.setColour (juce::TextButton::buttonOnColourId,
                           moduleColours ? variant.fizzetColour : getThemePalette (getThemeIndex()).active);
    repaint();
}

void RadioPairContent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    applyThemeColours();
}

void RadioPairContent::resized()
{
    const int W = getWidth();
    auto area = getLocalBounds();
    const auto row = area.removeFromBottom (32);
    firstButton.setBounds (0, row.getY(), W / 2, row.getHeight());
    // Takes the odd pixel, so the pair fills the row: W = 201 gives 100 and 101.
    secondButton.setBounds (W / 2, row.getY(), W - W / 2, row.getHeight());
    area.removeFromBottom (10);
    const int C = area.getHeight();

    if (! sideBySide)
    {
        // Stacked: each knob is the largest square that fits its half, less 4 pixels. With W = 200
        // and C = 200 both are 96 wide at x = 52, at y = 2 and y = 102.
        const int T = C / 2, B = C - T;
        const int s1 = juce::jmax (juce::jmin (T, W) - 4, 0);
        intensityKnob.setBounds ((W - s1) / 2, (T - s1) / 2, s1, s1);
        const int s2 = juce::jmax (juce::jmin (B, W) - 4, 0);
        outputKnob.setBounds ((W - s2) / 2, T + (B - s2) / 2, s2, s2);
        return;
    }

    // Side by side: a knob is up to 18 pixels taller than wide, limited by the space. With W = 200
    // and C = 200 each is 92 by 110 at y = 45.
    const int inner = juce::jmax (C - 8, 0);
    const int L = W / 2;
    const int iL = juce::jmax (L - 8, 0), iR = juce::jmax (W - L - 8, 0);
    const int hL = juce::jmin (iL + 18, inner), hR = juce::jmin (iR + 18, inner);
    intensityKnob.setBounds (4, (inner - hL) / 2 + 4, iL, hL);
    outputKnob.setBounds (L + 4, (inner - hR) / 2 + 4, iR, hR);
}
