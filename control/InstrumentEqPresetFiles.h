#pragma once

#include "control/InstrumentEqPreset.h"

#include <functional>
#include <optional>
#include <vector>

/** The instrument EQ's files in the application-data folder: the named presets
    "instrumentEqPresets.json" (a JSON array of InstrumentEqPreset) and the gains each
    profile had when the user left it, "instrumentEqLastUsed.json" (an object of profile
    name -> seven gains). Every open editor shares both files, so changes are read, merged
    and written under the file's lock (SafeFile: complete before it replaces the old file;
    a file of another shape is set aside, never overwritten). Message thread only. */
class InstrumentEqPresetFiles
{
public:
    static juce::File presetsFile();
    static juce::File lastUsedFile();

    /** Every stored preset in file order; empty for a missing or unreadable file. */
    static std::vector<InstrumentEqPreset> loadPresets();

    /** The stored presets, or nothing when the file is present but is not a JSON array (so a
        caller can tell "no presets" from "a file it must not overwrite blindly"). */
    static std::optional<std::vector<InstrumentEqPreset>> readPresetsFile();

    /** Replaces the presets file with the list. Returns false when nothing could be written
        (the former file then stays as it was). */
    static bool savePresets (const std::vector<InstrumentEqPreset>& presets);

    /** Changes the stored list as it is now, under the file's lock: `change` gets the stored
        presets (those of `fallback` when the file is present but unusable) and returns false
        to write nothing. `result` receives the list as `change` left it, written or not.
        Returns true only when `change` accepted and the file was written; `accepted` (when
        given) tells the two failures apart. */
    static bool updatePresets (const std::vector<InstrumentEqPreset>& fallback,
                               const std::function<bool (std::vector<InstrumentEqPreset>&)>& change,
                               std::vector<InstrumentEqPreset>& result, bool* accepted = nullptr);

    /** The gains remembered for a profile; 0 dB wherever nothing usable is stored. */
    static InstrumentEqGains loadLastUsed (const juce::String& profileName);

    /** Remembers the gains of a profile, keeping every other member of the file. Returns false
        when the file could not be written. */
    static bool saveLastUsed (const juce::String& profileName, const InstrumentEqGains& gains);
};
