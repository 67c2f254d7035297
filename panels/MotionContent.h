#pragma once

#include "panels/RadioPairContent.h"

/** The motion module's panel: Intensity and Output knobs and the Blend / Bus Mix pair. */
class MotionContent : public RadioPairContent
{
public:
    MotionContent (HoverInfoTarget& hoverTarget, juce::AudioProcessorValueTreeState& state);
};
