#pragma once

#include "control/MasterPreset.h"

#include <functional>
#include <vector>

/** The preset files: the user preset list "masterPresets.json", the favourite names
    "favoritePresets.json" (both in the application-data folder) and single ".vlpreset"
    files. Readers turn anything unexpected into an empty result (a list file that cannot
    be read is set aside, never overwritten: SafeFile); writers report whether the file was
    written. Message thread only.

    Several editors (instances, processes) share the two list files. The merging savers
    write only what this editor changed since it last read: presets added, replaced or
    removed by name, favourites added or removed; everything another editor stored
    meanwhile stays. */
namespace MasterPresetFiles
{
juce::File masterPresetsFile();
juce::File favoritePresetsFile();

std::vector<MasterPreset> loadUserMasterPresets();
/** Writes exactly this list (used where the whole list is meant, e.g. in tests). */
bool saveUserMasterPresets (const std::vector<MasterPreset>& presets);
/** Merges the changes from lastRead to presets into the file as it is now. On success
    presets becomes the merged list (others' presets included); the caller keeps it as its
    next lastRead. On failure presets and the file stay as they were. */
bool saveUserMasterPresets (std::vector<MasterPreset>& presets, const std::vector<MasterPreset>& lastRead);

/** Adds a new preset under the file's lock: merges the changes from lastRead to presets
    into the file as it is now, then names the new preset with nameFor (given its wanted
    name and the merged list, so that a name another editor took meanwhile counts as
    taken) and appends it. On success presets becomes the merged list with the new preset
    last, and preset carries the name it was stored under. On failure nothing changes. */
bool addUserMasterPreset (std::vector<MasterPreset>& presets, const std::vector<MasterPreset>& lastRead, MasterPreset& preset,
                          const std::function<juce::String (const juce::String& wanted, const std::vector<MasterPreset>& list)>& nameFor);

std::vector<juce::String> loadFavoritePresetNames();
bool saveFavoritePresetNames (const std::vector<juce::String>& names);
/** The same merge for favourite names (added and removed names). */
bool saveFavoritePresetNames (std::vector<juce::String>& names, const std::vector<juce::String>& lastRead);

/** Reads one preset file: true only for a JSON object with "name" and "values" whose
    name is not empty. The result is overwritten even when the answer is false. */
bool readMasterPresetFile (const juce::File& file, MasterPreset& result);

/** Writes one preset as a whole file (no folder is created); true when the file was replaced. */
bool writeMasterPresetFile (const MasterPreset& preset, const juce::File& file);

/** Multi-line JSON text as every preset file is written. */
juce::String toJsonText (const juce::var& json);
} // namespace MasterPresetFiles
