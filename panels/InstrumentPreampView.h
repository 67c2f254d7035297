#pragma once

#include "controls/ParameterBinding.h"
#include "controls/RotaryKnob.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/** The instrument preamp's five large knobs: Gain (drive, 0..100) and the Bass, Mid,
    Treble and Level gains in dB. Right-click offers RESET and "Add to Macro..." only.
    Message thread only. */
class InstrumentPreampView : public juce::Component
{
public:
    explicit InstrumentPreampView (juce::AudioProcessorValueTreeState& state);
    ~InstrumentPreampView() override;

    void paint (juce::Graphics&) override {}
    void resized() override;

    RotaryKnob preampGainKnob { "Gain", true };
    RotaryKnob bassKnob { "Bass", true };
    RotaryKnob midKnob { "Mid", true };
    RotaryKnob trebleKnob { "Treble", true };
    RotaryKnob levelKnob { "Level", true };

private:
    std::vector<std::unique_ptr<ParameterBinding>> bindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InstrumentPreampView)
};
