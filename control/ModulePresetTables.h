#pragma once

#include "control/ModulePreset.h"

#include <juce_core/juce_core.h>

#include <vector>

/** The module presets of the five module frames that have a preset box. Entry i of a list
    carries the name of choice i of the module's choice parameter, so box entry i always
    applies preset i. */
namespace ModulePresetTables
{
std::vector<ModulePreset> controlPresets();
std::vector<ModulePreset> characterPresets();
std::vector<ModulePreset> atmospherePresets();
std::vector<ModulePreset> texturePresets();
std::vector<ModulePreset> motionPresets();

/** The names of a list, in list order (what a preset box shows). */
juce::StringArray namesOf (const std::vector<ModulePreset>& presets);
} // namespace ModulePresetTables
