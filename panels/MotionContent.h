// Stand-in until the panel lands.
#pragma once

#include "editor/HoverInfoTarget.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

class MotionContent : public juce::Component
{
public:
    MotionContent (HoverInfoTarget&, juce::AudioProcessorValueTreeState&) {}
    void setSideBySideLayout() { sideBySide = true; }
    bool sideBySide = false;
private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MotionContent)
};
