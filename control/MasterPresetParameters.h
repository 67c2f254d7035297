#pragma once

#include "control/MasterPreset.h"
#include "control/ModulePreset.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** How presets meet the parameter tree. Message thread only. */
namespace MasterPresetParameters
{
/** The identifiers a master preset stores (32), in the order of the parameter table's
    master preset slots. */
const std::vector<juce::String>& getMasterPresetParameterIDs();

/** Sets each listed parameter (snapped and clamped to its range) through
    setValueNotifyingHost, in order; unknown identifiers are skipped. */
void applyPresetValues (juce::AudioProcessorValueTreeState& tree, const ModulePreset& preset);

/** True when every value of the preset equals the current plain value within 0.001
    (unknown identifiers never match). */
bool presetMatchesParameters (juce::AudioProcessorValueTreeState& tree, const MasterPreset& preset);
bool presetMatchesParameters (juce::AudioProcessorValueTreeState& tree, const std::vector<PresetValue>& values);

/** The current master parameters as a user preset. */
MasterPreset makeUserMasterPreset (juce::AudioProcessorValueTreeState& tree, const juce::String& name,
                                   int controlPresetIndex, int characterPresetIndex,
                                   int atmospherePresetIndex, int powerPresetIndex);

/** Every master parameter at its default, named "Default", all indices 0. */
MasterPreset makeDefaultMasterPreset (juce::AudioProcessorValueTreeState& tree);

/** A file chooser for importing one ".vlpreset" (not launched). */
std::unique_ptr<juce::FileChooser> importPresetChooser (const juce::File& startingLocation);
} // namespace MasterPresetParameters
