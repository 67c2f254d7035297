#pragma once

#include "panels/RadioPairContent.h"

/** The texture (power) module's panel: Intensity and Output knobs and the pair that puts
    the stage before or after the atmosphere. */
class PowerContent : public RadioPairContent
{
public:
    PowerContent (HoverInfoTarget& hoverTarget, juce::AudioProcessorValueTreeState& state);
};
