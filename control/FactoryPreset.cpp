/*
 * Turns a compile-time factory preset into a master preset, scattering its named values into slot
 * order.
 */
#include "control/FactoryPreset.h"
#include "control/MasterPresetParameters.h"

MasterPreset FactoryPreset::toMasterPreset() const
{
    MasterPreset preset;
    preset.name = name;
    preset.category = category;
    preset.controlPresetIndex = control.index;
    preset.characterPresetIndex = character.index;
    preset.atmospherePresetIndex = atmosphere.index;
    preset.powerPresetIndex = power.index;

    // Slot order, as every master preset stores its values.
    const auto& ids = MasterPresetParameters::getMasterPresetParameterIDs();
    preset.values.resize (ids.size());
    auto put = [&] (const Value& v)
    {
        // The enumerator doubles as the table index; a left-out value (numParameters) or slot -1
        // would index out of bounds, so the preset must have passed checkFactoryPreset.
        const auto slot = (size_t) ParameterTable::all[(size_t) v.parameter].masterPresetSlot;
        preset.values[slot] = { ids[slot], v.value };
    };
    for (const auto& v : sameInEveryFactoryPreset)
        put (v);
    // No shared value is overwritten here, since checkFactoryPreset rejects presets naming one.
    for (const auto& v : values)
        put (v);
    return preset;
}
