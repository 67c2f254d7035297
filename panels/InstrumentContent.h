#pragma once

#include "controls/ParameterBinding.h"
#include "controls/BypassToggleButton.h"
#include "controls/HoverInfoAttachment.h"
#include "controls/RotaryKnob.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

class HotkeyLearnEngine;
class MidiLearnEngine;

/** The nine instrument reverb algorithms, in the order of "instrument_reverb_algorithm". */
const juce::StringArray& instrumentReverbAlgorithmNames();

/** The captions of the three algorithm-dependent knobs, one row per algorithm. */
const std::array<std::array<const char*, 3>, 9>& instrumentReverbKnobLabels();

/** The instrument channel's panel: its on/off switch and volume, and the channel reverb
    (algorithm selector with "<" and ">", Decay, Mix and three knobs whose captions follow
    the algorithm).

    Every control is bound to its parameter; the captions follow the algorithm box, which
    follows the parameter when it changes elsewhere (a preset, the host, a macro, MIDI).
    The switch and the knobs offer MIDI learn on right-click, the switch hotkey learn too.
    Message thread only. */
class InstrumentContent : public juce::Component
{
public:
    InstrumentContent (HoverInfoTarget& hoverTarget, juce::AudioProcessorValueTreeState& state,
                       MidiLearnEngine& midiLearn, HotkeyLearnEngine& hotkeyLearn);
    ~InstrumentContent() override;

    /** Captions of the three small knobs for an algorithm (clamped to 0..8). */
    void setAlgorithmLabels (int index);

    /** Moves the selector by delta with wrap-around; no selection counts as index -1. */
    void stepAlgorithm (int delta);

    void resized() override;

    BypassToggleButton onButton { "ON" };
    juce::TextButton previousAlgorithmButton { "<" };
    juce::ComboBox algorithmBox;
    juce::TextButton nextAlgorithmButton { ">" };
    RotaryKnob decayKnob { "Decay", false };
    RotaryKnob mixKnob { "Mix", false };
    RotaryKnob param1Knob { "HP", false };
    RotaryKnob param2Knob { "LP", false };
    RotaryKnob param3Knob { "Drift", false };
    RotaryKnob volumeKnob { "Volume", false };

    /** The help texts in the order the controls were given them. */
    juce::StringArray getHoverTexts() const;

private:
    std::vector<std::unique_ptr<HoverInfoAttachment>> hoverInfos;
    std::vector<std::unique_ptr<ParameterBinding>> bindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InstrumentContent)
};
