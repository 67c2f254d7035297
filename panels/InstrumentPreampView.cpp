#include "panels/InstrumentPreampView.h"

#include "editor/ComponentProperties.h"
#include "editor/RightClickReset.h"
#include "engine/ParameterIDs.h"
#include "panels/DecibelKnobText.h"

InstrumentPreampView::InstrumentPreampView (juce::AudioProcessorValueTreeState& state)
{
    using namespace ParameterIDs;

    const auto setUp = [&] (RotaryKnob& knob, const juce::String& id, bool decibels)
    {
        auto& s = knob.slider;
        s.setRange (decibels ? -12.0 : 0.0, decibels ? 12.0 : 100.0, 0.0);
        addAndMakeVisible (knob);
        if (state.getParameter (id) != nullptr)
            attachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, id, s));
        if (decibels)
            showDecibelsWithOneDecimal (s);
        setMacroParamIDs (s, id);
        resets.push_back (std::make_unique<RightClickReset> (s, [&s] { s.setValue (0.0, juce::sendNotificationSync); }));
    };
    setUp (preampGainKnob, instrumentPreampGain, false);
    setUp (bassKnob, instrumentPreampBass, true);
    setUp (midKnob, instrumentPreampMid, true);
    setUp (trebleKnob, instrumentPreampTreble, true);
    setUp (levelKnob, instrumentPreampLevel, true);
}

InstrumentPreampView::~InstrumentPreampView()
{
    resets.clear();
    attachments.clear();
}

void InstrumentPreampView::resized()
{
    const int A = getWidth() - 32, H = getHeight();
    const int col = juce::jmax (0, A) / 5;
    int i = 0;
    for (auto* knob : { &preampGainKnob, &bassKnob, &midKnob, &trebleKnob, &levelKnob })
        knob->setBounds (32 + i++ * col, 32, juce::jmax (0, col - 32), juce::jmax (0, H - 64));
}
