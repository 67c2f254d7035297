#include "control/ModulePresetTables.h"

#include "engine/ParameterIDs.h"

namespace ModulePresetTables
{
namespace
{
/** One preset per name, each setting the choice parameter to the name's position. */
std::vector<ModulePreset> choicePresets (const juce::String& paramID, std::initializer_list<const char*> names)
{
    std::vector<ModulePreset> presets;
    int index = 0;
    for (auto* name : names)
        presets.push_back ({ name, { { paramID, (float) index++ } } });
    return presets;
}
} // namespace

std::vector<ModulePreset> controlPresets()
{
    return choicePresets (ParameterIDs::controlCompressorCurve,
                          { "Polish", "Snap", "Blend Glue", "Dual Drive", "Front Line", "Amber Punch", "Silk" });
}

std::vector<ModulePreset> characterPresets()
{
    return choicePresets (ParameterIDs::characterEqCurve,
                          { "Natural Balance", "Transparent", "Clarity", "Focus", "Contour", "Heritage", "Crestline",
                            "Amber Glow" });
}

std::vector<ModulePreset> atmospherePresets()
{
    // The decay comes first: a reverb curve change then lands on its own decay.
    struct Row { const char* name; float decay; };
    static constexpr Row rows[] = {
        { "Close Quarters", 1.2f }, { "Shadow Hall", 2.0f },  { "Steel Bloom", 1.5f }, { "Clearwave", 1.8f },
        { "Stone Chamber", 1.5f },  { "Quick Bloom", 0.7f },  { "Glass Air", 2.0f },   { "Sunlit Hall", 2.0f },
        { "Everglow", 10.0f },      { "Full Bloom", 2.2f },   { "Open Space", 1.6f },  { "Old Tape", 1.4f },
        { "Whisper Space", 0.4f },  { "Cathedral", 10.0f },
    };

    std::vector<ModulePreset> presets;
    int index = 0;
    for (const auto& row : rows)
        presets.push_back ({ row.name,
                             { { ParameterIDs::atmosphereReverbDecay, row.decay },
                               { ParameterIDs::atmosphereReverbCurve, (float) index++ } } });
    return presets;
}

std::vector<ModulePreset> texturePresets()
{
    return choicePresets (ParameterIDs::powerPresetType,
                          { "Amber Drive", "Telephone", "Stage Width", "Analog Tape", "Grit Amp", "Warm Body" });
}

std::vector<ModulePreset> motionPresets()
{
    return choicePresets (ParameterIDs::motionPresetType, { "Twin Voice", "Wild Motion", "Shimmer", "Sweep" });
}

juce::StringArray namesOf (const std::vector<ModulePreset>& presets)
{
    juce::StringArray names;
    for (const auto& p : presets)
        names.add (p.name);
    return names;
}
} // namespace ModulePresetTables
