// Stand-in until the panel lands.
#pragma once

#include "editor/HoverInfoTarget.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
class AtmosphereContent : public juce::Component
{
public:
    AtmosphereContent (HoverInfoTarget&, juce::AudioProcessorValueTreeState&, std::function<float()>, std::function<float()>, std::function<float()>,
                       std::function<float()>, std::function<float()>, std::function<float()>) {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AtmosphereContent)
};
