#pragma once

#include "control/PresetValue.h"

#include <vector>

/** One entry of a module panel's preset box: a name and the values it applies, in order. */
struct ModulePreset
{
    juce::String name;
    std::vector<PresetValue> values;
};
