#pragma once

#include "controls/ParameterBinding.h"
#include "controls/HoverInfoAttachment.h"
#include "controls/LevelMeter.h"
#include "controls/RightClickSafe.h"
#include "controls/RotaryKnob.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>
#include <vector>

class HotkeyLearnEngine;
class MidiLearnEngine;

/** The strip across the bottom of the editor: input gain knob and input meter, the logo,
    output meter and output gain knob, and the voice mute key. The meters read the
    processor's levels through the two getters (dBFS) every 33 ms. */
class BottomBar : public juce::Component, private juce::Timer, private juce::ChangeListener
{
public:
    using LevelGetter = std::function<float()>;

    BottomBar (HoverInfoTarget& hoverTarget, juce::AudioProcessorValueTreeState& parameters, LevelGetter inputLevel,
               LevelGetter outputLevel, MidiLearnEngine& midiLearn, HotkeyLearnEngine& hotkeyLearn);
    ~BottomBar() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The timer's work, one tick: the meters follow the getters. */
    void timerCallback() override;

    static constexpr int timerIntervalMs = 33;
    /** The accent colours of the two knobs in the Fizzet theme. */
    static constexpr juce::uint32 fizzetInputAccent = 0xffa7e00b, fizzetOutputAccent = 0xffee1489;

    RotaryKnob inputKnob { "Input", false };
    RotaryKnob outputKnob { "Output", false };
    /** Right-clicks open its popup and never toggle it. */
    SafeTextButton muteButton { "MUTE" };

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;


public:
    juce::ImageComponent logo;
    LevelMeter inputMeter, outputMeter;

private:
    LevelGetter inputLevel, outputLevel;
    std::unique_ptr<HoverInfoAttachment> inputHoverInfo, outputHoverInfo;
    std::vector<std::unique_ptr<ParameterBinding>> bindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BottomBar)
};
