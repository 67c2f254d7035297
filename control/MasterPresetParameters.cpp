/*
 * Moves values between the parameter tree and the presets. Taking a preset reads the listed
 * parameters as plain values in their own units, and applying one converts such values back to the
 * normalised 0..1 the host expects. Matching goes through the same conversion as taking, so a
 * preset just taken compares equal to the parameters it came from.
 */
#include "control/MasterPresetParameters.h"
#include "engine/ParameterTable.h"

namespace MasterPresetParameters
{
const std::vector<juce::String>& getMasterPresetParameterIDs()
{
    // Built on the first call and kept for the life of the program, so callers may hold the
    // reference. The slot is the index: a spec with slot 3 lands in list[3] wherever it stands in
    // the table.
    static const auto ids = [] {
        std::vector<juce::String> list ((size_t) ParameterTable::numMasterPresetParameters());
        for (const auto& spec : ParameterTable::all)
            if (spec.masterPresetSlot >= 0)
                list[(size_t) spec.masterPresetSlot] = spec.id;
        return list;
    }();
    return ids;
}

namespace
{
/** The current (or default) plain value of a parameter, snapped to its range. */
float plainValue (juce::RangedAudioParameter& param, float normalised)
{
    // Snapping comes last, in plain units: with a linear range of 0 to 10 in steps of 0.5, a
    // normalised 0.33 becomes 3.3 and then 3.5.
    const auto& range = param.getNormalisableRange();
    return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised)));
}

MasterPreset snapshot (juce::AudioProcessorValueTreeState& tree, bool defaults)
{
    MasterPreset preset;
    // An identifier the tree lacks is left out, so the preset may hold fewer values than there are
    // identifiers.
    for (const auto& id : getMasterPresetParameterIDs())
        if (auto* param = tree.getParameter (id))
            preset.values.push_back ({ id, plainValue (*param, defaults ? param->getDefaultValue() : param->getValue()) });
    return preset;
}
} // namespace

void applyPresetValues (juce::AudioProcessorValueTreeState& tree, const ModulePreset& preset)
{
    for (const auto& v : preset.values)
    {
        auto* param = tree.getParameter (v.paramID);
        if (param == nullptr)
            continue;

        const auto& range = param->getNormalisableRange();
        // A NaN or infinite value would pass through the range arithmetic unchecked, so the
        // parameter's default takes its place.
        const auto value = std::isfinite (v.value) ? v.value : param->convertFrom0to1 (param->getDefaultValue());
        param->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (value)));
    }
}

bool presetMatchesParameters (juce::AudioProcessorValueTreeState& tree, const std::vector<PresetValue>& values)
{
    for (const auto& v : values)
    {
        auto* param = tree.getParameter (v.paramID);
        if (param == nullptr)
            return false;
        // Written as a negated "within" so that a stored NaN, which fails every comparison, counts
        // as a mismatch. An empty list of values matches.
        if (! (std::abs (plainValue (*param, param->getValue()) - v.value) <= 0.001f))
            return false;
    }
    return true;
}

bool presetMatchesParameters (juce::AudioProcessorValueTreeState& tree, const MasterPreset& preset)
{
    return presetMatchesParameters (tree, preset.values);
}

MasterPreset makeUserMasterPreset (juce::AudioProcessorValueTreeState& tree, const juce::String& name,
                                   int controlPresetIndex, int characterPresetIndex,
                                   int atmospherePresetIndex, int powerPresetIndex)
{
    auto preset = snapshot (tree, false);
    preset.name = name;
    preset.isUser = true;
    preset.controlPresetIndex = controlPresetIndex;
    preset.characterPresetIndex = characterPresetIndex;
    preset.atmospherePresetIndex = atmospherePresetIndex;
    preset.powerPresetIndex = powerPresetIndex;
    return preset;
}

MasterPreset makeDefaultMasterPreset (juce::AudioProcessorValueTreeState& tree)
{
    auto preset = snapshot (tree, true);
    preset.name = "Default";
    return preset;
}

std::unique_ptr<juce::FileChooser> importPresetChooser (const juce::File& startingLocation)
{
    // The caller owns the chooser and must keep it alive while its dialog is open.
    return std::make_unique<juce::FileChooser> ("Import a VORLAN preset", startingLocation, "*.vlpreset");
}
} // namespace MasterPresetParameters
