// Stand-in until the panel lands.
#pragma once

#include "editor/HoverInfoTarget.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

class ControlContent : public juce::Component
{
public:
    ControlContent (HoverInfoTarget&, juce::AudioProcessorValueTreeState&) {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlContent)
};
