#pragma once

#include "controls/ParameterBinding.h"
#include "controls/AirCharacterSwitch.h"
#include "controls/DragValueBox.h"
#include "controls/HoverInfoAttachment.h"
#include "controls/HoverInfoTarget.h"
#include "controls/RightClickSafe.h"
#include "controls/RotaryKnob.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>
#include <vector>

/** The Control module's panel: a narrow column with the noise gate fader and the Gate / AI
    switch with its two lights, and beside it the compressor knob over its Color box and
    the de-esser knob over its frequency box and Listen key. The compressor curve is chosen
    with the frame's preset box. Message thread only. */
class ControlContent : public juce::Component, private juce::ChangeListener
{
public:
    ControlContent (HoverInfoTarget& hoverTarget, juce::AudioProcessorValueTreeState& apvts);
    ~ControlContent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::Point<float> getGateLightPosition() const noexcept { return gateLightPosition; }
    juce::Point<float> getAiLightPosition() const noexcept { return aiLightPosition; }

    SafeSlider gateSlider;
    AirCharacterSwitch gateModeSwitch;
    RotaryKnob compressorKnob { "Compressor", true };
    DragValueBox colorBox { DragValueBox::numeric };
    RotaryKnob deesserKnob { "De-esser", false };
    DragValueBox freqBox { DragValueBox::numeric };
    SafeTextButton listenButton { "L" };
    juce::Label gateLabel { {}, "Gate" };
    juce::Label gateModeLabel { {}, "GATE" }, aiModeLabel { {}, "AI" };

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void applyThemeColours();

    juce::Point<float> gateLightPosition, aiLightPosition;

    std::vector<std::unique_ptr<HoverInfoAttachment>> hoverInfos;
    std::vector<std::unique_ptr<ParameterBinding>> bindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlContent)
};
