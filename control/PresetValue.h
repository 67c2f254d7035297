#pragma once

#include <juce_core/juce_core.h>

/** One stored parameter setting: an identifier and a plain value in the parameter's own
    range and unit (a switch 0 or 1, a choice its index), never a normalised value. */
struct PresetValue
{
    juce::String paramID;
    float value = 0.0f;
};
