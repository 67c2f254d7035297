#pragma once

#include "editor/HoverInfoAttachment.h"
#include "editor/RotaryKnob.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class MidiLearnEngine;
class RightClickReset;

/** The twelve key names and the three scale names, in parameter index order. */
const juce::StringArray& pitchKeyNames();
const juce::StringArray& pitchScaleNames();

/** The pitch correction panel: Retune Speed and Correction knobs (their right-click popups
    offer MIDI learn) and the target key and scale boxes.

    The boxes have no parameter attachment: a choice writes its parameter with one set (no
    gesture), and a listener on each parameter moves its box when the key or scale changes
    elsewhere (a preset, the host, a macro, a MIDI controller on the audio thread) without
    writing anything back. Message thread only. */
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
    void setUpBox (juce::Label& label, const juce::String& caption, juce::ComboBox& box, const juce::StringArray& items,
                   const juce::String& paramID, const juce::String& hoverText);

    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> retuneAttachment, correctionAttachment;
    juce::AudioProcessorValueTreeState& state;
    HoverInfoTarget& hoverTarget;
    std::vector<std::unique_ptr<HoverInfoAttachment>> hoverInfos;
    std::vector<std::unique_ptr<RightClickReset>> resets;
    /** Keep each box on its parameter: called on the message thread for every change. */
    std::vector<std::unique_ptr<juce::ParameterAttachment>> boxFollowers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PitcherContent)
};
