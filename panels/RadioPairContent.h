#pragma once

#include "controls/ParameterBinding.h"
#include "controls/HoverInfoAttachment.h"
#include "controls/RightClickSafe.h"
#include "controls/RotaryKnob.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/** The shape shared by the motion and texture panels: an Intensity knob, an Output knob
    and a radio pair that shows one bool parameter (the second button lit when it is on,
    the first when it is off). Message thread only. */
class RadioPairContent : public juce::Component, public juce::ChangeListener
{
public:
    /** What the two panels differ in. */
    struct Variant
    {
        juce::String intensityParamID, outputParamID;
        juce::String firstText, secondText, secondParamID;
        juce::String intensityHover, outputHover, firstHover, secondHover;
        juce::Colour fizzetColour;
    };

    RadioPairContent (HoverInfoTarget& hoverTarget, juce::AudioProcessorValueTreeState& state, Variant variant);
    ~RadioPairContent() override;

    /** Switches to the knobs-side-by-side layout (once; later calls do nothing). */
    void setSideBySideLayout();
    bool isSideBySideLayout() const noexcept { return sideBySide; }

    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    juce::StringArray getHoverTexts() const;

    RotaryKnob intensityKnob { "Intensity", false };
    RotaryKnob outputKnob { "Output", false };
    SafeTextButton firstButton;
    SafeTextButton secondButton;

private:
    void applyThemeColours();
    void lightFirstWhenSecondIsOff();

    const Variant variant;
    bool sideBySide = false;
    std::vector<std::unique_ptr<HoverInfoAttachment>> hoverInfos;
    std::vector<std::unique_ptr<ParameterBinding>> bindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RadioPairContent)
};
