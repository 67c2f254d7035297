#pragma once

#include "control/MasterPreset.h"

#include <vector>

/** The preset files: the user preset list "masterPresets.json", the favourite names
    "favoritePresets.json" (both in the application-data folder) and single ".vlpreset"
    files. Readers turn anything unexpected into an empty result; writers report whether
    the file was written. Message thread only. */
namespace MasterPresetFiles
{
juce::File masterPresetsFile();
juce::File favoritePresetsFile();

std::vector<MasterPreset> loadUserMasterPresets();
bool saveUserMasterPresets (const std::vector<MasterPreset>& presets);

std::vector<juce::String> loadFavoritePresetNames();
bool saveFavoritePresetNames (const std::vector<juce::String>& names);

/** Reads one preset file: true only for a JSON object with "name" and "values" whose
    name is not empty. The result is overwritten even when the answer is false. */
bool readMasterPresetFile (const juce::File& file, MasterPreset& result);

/** Writes one preset as a whole file (no folder is created); true when the file was replaced. */
bool writeMasterPresetFile (const MasterPreset& preset, const juce::File& file);

/** Multi-line JSON text as every preset file is written. */
juce::String toJsonText (const juce::var& json);
} // namespace MasterPresetFiles
