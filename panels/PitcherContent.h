#pragma once

#include "controls/ParameterBinding.h"
#include "controls/HoverInfoAttachment.h"
#include "controls/RotaryKnob.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class MidiLearnEngine;

/** The pitch correction panel: Retune Speed and Correction knobs (their right-click popups
    offer MIDI learn) and the target key and scale boxes.

    Every control is bound to its parameter: the boxes list the parameters' choices and
    follow the key or scale when it changes elsewhere (a preset, the host, a macro, a MIDI
    controller on the audio thread) without writing anything back. Message thread only. */
class PitcherContent : public juce::Component
{
public:
    PitcherContent (HoverInfoTarget& hoverTarget, juce::AudioProcessorValueTreeState& state, MidiLearnEngine& midiLearn);
    ~PitcherContent() override;

    void resized() override;

    RotaryKnob retuneKnob { "Retune Speed", false };
    RotaryKnob correctionKnob { "Correction", false };
    juce::Label keyLabel;
    juce::ComboBox keyBox;
    juce::Label scaleLabel;
    juce::ComboBox scaleBox;

    juce::StringArray getHoverTexts() const;

private:
    void setUpBox (juce::Label& label, const juce::String& caption, juce::ComboBox& box, const juce::String& paramID,
                   const juce::String& hoverText);

    juce::AudioProcessorValueTreeState& state;
    HoverInfoTarget& hoverTarget;
    std::vector<std::unique_ptr<HoverInfoAttachment>> hoverInfos;
    std::vector<std::unique_ptr<ParameterBinding>> bindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PitcherContent)
};
