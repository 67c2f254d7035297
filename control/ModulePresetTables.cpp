#include "control/ModulePresetTables.h"

#include "engine/ParameterIDs.h"

#include <iterator>

namespace ModulePresetTables
{
namespace
{
/** One preset per choice of the parameter, named after it, each setting the parameter to
    the choice's position. */
std::vector<ModulePreset> choicePresets (const char* paramID)
{
    std::vector<ModulePreset> presets;
    int index = 0;
    for (const auto& name : ParameterTable::choiceNames (ParameterTable::specOf (paramID)))
        presets.push_back ({ name, { { paramID, (float) index++ } } });
    return presets;
}
} // namespace

std::vector<ModulePreset> controlPresets() { return choicePresets ("control_compressor_curve"); }

std::vector<ModulePreset> characterPresets() { return choicePresets ("character_eq_curve"); }

std::vector<ModulePreset> atmospherePresets()
{
    // The decay of each reverb curve, in the curves' order. It comes first in a preset: a
    // reverb curve change then lands on its own decay.
    static constexpr float decays[] = { 1.2f, 2.0f, 1.5f, 1.8f, 1.5f, 0.7f, 2.0f, 2.0f, 10.0f, 2.2f, 1.6f, 1.4f, 0.4f, 10.0f };
    static_assert (std::size (decays) == (size_t) ParameterTable::specOf ("atmosphere_reverb_curve").numChoices(),
                   "one decay per reverb curve");

    auto presets = choicePresets ("atmosphere_reverb_curve");
    for (size_t i = 0; i < presets.size(); ++i)
        presets[i].values.insert (presets[i].values.begin(), PresetValue { ParameterIDs::atmosphereReverbDecay, decays[i] });
    return presets;
}

std::vector<ModulePreset> texturePresets() { return choicePresets ("power_preset_type"); }

std::vector<ModulePreset> motionPresets() { return choicePresets ("motion_preset_type"); }

juce::StringArray namesOf (const std::vector<ModulePreset>& presets)
{
    juce::StringArray names;
    for (const auto& p : presets)
        names.add (p.name);
    return names;
}
} // namespace ModulePresetTables
