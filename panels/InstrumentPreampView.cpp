/*
 * Shows the preamp's five knobs in a row, each bound to its own parameter for as long as the view
 * lives.
 */
#include "panels/InstrumentPreampView.h"

#include "engine/ParameterIDs.h"
#include "panels/DecibelKnobText.h"

InstrumentPreampView::InstrumentPreampView (juce::AudioProcessorValueTreeState& state)
{
    using namespace ParameterIDs;

    // The text format is set after the binding is made. Gain is the one knob that keeps the
    // binding's own text, as its value is not in decibels.
    const auto setUp = [&] (RotaryKnob& knob, const juce::String& id, bool decibels)
    {
        addAndMakeVisible (knob);
        bindings.push_back (bind (knob, state, id));
        if (decibels)
            showDecibelsWithOneDecimal (knob.slider);
    };
    setUp (preampGainKnob, instrumentPreampGain, false);
    setUp (bassKnob, instrumentPreampBass, true);
    setUp (midKnob, instrumentPreampMid, true);
    setUp (trebleKnob, instrumentPreampTreble, true);
    setUp (levelKnob, instrumentPreampLevel, true);
}

InstrumentPreampView::~InstrumentPreampView()
{
    bindings.clear();
}

void InstrumentPreampView::resized()
{
    const int A = getWidth() - 32, H = getHeight();
    // A width of 832 gives columns of 160: knobs 128 wide at x = 32, 192 and so on, the last
    // ending at 800.
    const int col = juce::jmax (0, A) / 5;
    int i = 0;
    for (auto* knob : { &preampGainKnob, &bassKnob, &midKnob, &trebleKnob, &levelKnob })
        knob->setBounds (32 + i++ * col, 32, juce::jmax (0, col - 32), juce::jmax (0, H - 64));
}
