#pragma once

#include "controls/AirCharacterSwitch.h"
#include "controls/HoverInfoAttachment.h"
#include "controls/HoverInfoTarget.h"
#include "controls/RightClickSafe.h"
#include "panels/CharacterEqCurve.h"
#include "controls/CutRangeBinding.h"
#include "controls/ParameterBinding.h"
#include "controls/ParameterFollower.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>
#include <memory>
#include <vector>


/** The Character module's panel: the EQ response picture, faders for the low, mid and
    high bands and Air+, a two-thumb range for the low and high cut, and the Air+
    character switch (Modern / Vintage) with its two lights. The EQ curve itself is
    chosen with the frame's preset box. Message thread only. */
class CharacterContent : public juce::Component, private juce::ChangeListener
{
public:
    CharacterContent (HoverInfoTarget& hoverTarget, juce::AudioProcessorValueTreeState& apvts);
    ~CharacterContent() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    /** Centres of the Modern and Vintage lights, as last painted from the layout. */
    juce::Point<float> getModernLightCentre() const;
    juce::Point<float> getVintageLightCentre() const;

    CharacterEqCurve curve;
    SafeSlider lowSlider, midSlider, highSlider, airSlider;
    SafeSlider cutRangeSlider;
    AirCharacterSwitch airCharacterSwitch;

    juce::Label lowLabel { {}, "Low" }, midLabel { {}, "Mid" }, highLabel { {}, "High" }, airLabel { {}, "Air+" };
    juce::Label lowCutLabel { {}, "Low Cut" }, highCutLabel { {}, "High Cut" };
    juce::Label modernLabel { {}, "M" }, vintageLabel { {}, "V" };

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void applyThemeColours();
    /** The curve's inputs and the lights follow the parameters. */
    void followParameters();
    juce::Array<juce::Slider*> faders();
    juce::Array<juce::Label*> labels();

    bool lastVintage = false;

    std::atomic<float>* curveValue = nullptr;
    std::atomic<float>* lowGainValue = nullptr;
    std::atomic<float>* midGainValue = nullptr;
    std::atomic<float>* highGainValue = nullptr;
    std::atomic<float>* airGainValue = nullptr;
    std::atomic<float>* airVintageValue = nullptr;
    std::atomic<float>* lowCutValue = nullptr;
    std::atomic<float>* highCutValue = nullptr;

    std::vector<std::unique_ptr<HoverInfoAttachment>> hoverInfos;
    std::vector<std::unique_ptr<ParameterBinding>> bindings;
    std::unique_ptr<CutRangeBinding> cutRange;
    std::unique_ptr<ParameterFollower> follower;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CharacterContent)
};
