#pragma once

#include "control/PresetValue.h"

#include <vector>

/** A named snapshot of the master parameters together with the module preset chosen in
    four module panels. The indices are item positions in the panels' preset boxes
    (-1: nothing was selected). */
struct MasterPreset
{
    juce::String name;
    juce::String category;   // factory entries only; never stored in files
    bool isUser = false;
    juce::String author;
    std::vector<PresetValue> values;
    int controlPresetIndex = 0;
    int characterPresetIndex = 0;
    int atmospherePresetIndex = 0;
    int powerPresetIndex = 0;

    /** The JSON object: "name", "author", the four indices, then "values" as
        [{ "id", "v" }, ...]. Category and user flag are not written. */
    juce::var toVar() const;

    /** Reads a JSON object leniently: every member is optional ("Untitled" without a name);
        the result is always a user preset without a category. */
    static MasterPreset fromVar (const juce::var& json);
};
