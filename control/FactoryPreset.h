#pragma once

#include "control/MasterPreset.h"
#include "engine/ParameterTable.h"

#include <cstddef>
#include <iterator>

/*  One factory master preset as the factory list writes it: its values named by parameter,
    checked against the parameter table at compile time.

    A value is { parameter, value }, the parameter named as in the table (ParameterIDs), so
    a value keeps its parameter wherever the table puts the master preset slots, and a
    misspelt name does not compile. checkFactoryPreset, run by a static_assert over the
    whole list, refuses to compile a preset that leaves out a value a master preset stores,
    names one twice, names a parameter master presets do not store or one of the values
    every factory preset shares (sameInEveryFactoryPreset), or gives a value outside the
    parameter's range (a switch 0 or 1 (true / false), a choice a whole index). */
namespace FactoryPresetParameters
{
/** Every parameter of the table, in table order. */
enum Parameter : int
{
#define VORLAN_FACTORY_PRESET_PARAMETER(member, ...) member,
    VORLAN_PARAMETER_TABLE (VORLAN_FACTORY_PRESET_PARAMETER)
#undef VORLAN_FACTORY_PRESET_PARAMETER
    numParameters
};
static_assert (numParameters == (int) ParameterTable::all.size());
} // namespace FactoryPresetParameters

struct FactoryPreset
{
    using Parameter = FactoryPresetParameters::Parameter;

    struct Value
    {
        Parameter parameter = FactoryPresetParameters::numParameters; ///< numParameters: left out
        float value = 0.0f;
    };

    /** The values that are the same in every factory preset. */
    static constexpr Value sameInEveryFactoryPreset[] {
        { FactoryPresetParameters::atmosphereReverbOn, true },
        { FactoryPresetParameters::powerPostAtmosphere, false },
        { FactoryPresetParameters::motionBusMix, false },
    };

    static constexpr size_t numValues =
        (size_t) ParameterTable::numMasterPresetParameters() - std::size (sameInEveryFactoryPreset);

    /** A module preset: the item position in that panel's preset box. */
    template <int module>
    struct ModulePreset
    {
        constexpr explicit ModulePreset (int position) : index (position) {}
        int index;
    };

    const char* category = "";
    const char* name = "";
    ModulePreset<0> control;
    ModulePreset<1> character;
    ModulePreset<2> atmosphere;
    ModulePreset<3> power;
    Value values[numValues] {};

    /** The master preset: every value in its slot, the shared ones included. */
    MasterPreset toMasterPreset() const;
};

namespace FactoryPresetParameters
{
constexpr FactoryPreset::ModulePreset<0> controlPreset (int index) { return FactoryPreset::ModulePreset<0> (index); }
constexpr FactoryPreset::ModulePreset<1> characterPreset (int index) { return FactoryPreset::ModulePreset<1> (index); }
constexpr FactoryPreset::ModulePreset<2> atmospherePreset (int index) { return FactoryPreset::ModulePreset<2> (index); }
constexpr FactoryPreset::ModulePreset<3> powerPreset (int index) { return FactoryPreset::ModulePreset<3> (index); }

/** Not constexpr: reaching it in a static_assert stops the build at the call, whose
    argument says what is wrong and whose caller shows which preset. */
inline void factoryPresetProblem (const char* /*what*/) {}

constexpr bool isInRange (const ParameterTable::Spec& spec, float value)
{
    if (! (spec.minimum <= value && value <= spec.maximum))
        return false;
    // Switches and choices take whole steps.
    return spec.kind == ParameterTable::Kind::continuous || value == (float) (int) value;
}

constexpr bool isShared (Parameter parameter)
{
    for (const auto& v : FactoryPreset::sameInEveryFactoryPreset)
        if (v.parameter == parameter)
            return true;
    return false;
}

constexpr bool checkSharedValues()
{
    int seen[numParameters] {};
    for (const auto& v : FactoryPreset::sameInEveryFactoryPreset)
    {
        const auto& spec = ParameterTable::all[(size_t) v.parameter];
        if (spec.masterPresetSlot < 0)
            factoryPresetProblem ("a shared value of a parameter master presets do not store");
        if (++seen[v.parameter] > 1)
            factoryPresetProblem ("a shared value named twice");
        if (! isInRange (spec, v.value))
            factoryPresetProblem ("a shared value outside its parameter's range or steps");
    }
    return true;
}
static_assert (checkSharedValues());

/** True, or stops the build (see factoryPresetProblem). Together with the count of values
    (numValues, every entry named) this means every master preset slot gets exactly one value. */
constexpr bool checkFactoryPreset (const FactoryPreset& preset)
{
    if (preset.category[0] == 0 || preset.name[0] == 0)
        factoryPresetProblem ("a preset without a category or a name");
    int seen[numParameters] {};
    for (const auto& v : preset.values)
    {
        if (v.parameter == numParameters)
        {
            factoryPresetProblem ("a value a master preset stores is left out");
            continue;
        }
        const auto& spec = ParameterTable::all[(size_t) v.parameter];
        if (spec.masterPresetSlot < 0)
            factoryPresetProblem ("a parameter master presets do not store");
        if (isShared (v.parameter))
            factoryPresetProblem ("a value every factory preset shares (sameInEveryFactoryPreset)");
        if (++seen[v.parameter] > 1)
            factoryPresetProblem ("a parameter named twice");
        if (! isInRange (spec, v.value))
            factoryPresetProblem ("a value outside its parameter's range or steps");
    }
    return true;
}

template <size_t n>
constexpr bool checkFactoryPresets (const FactoryPreset (&presets)[n])
{
    for (size_t i = 0; i < n; ++i)
    {
        checkFactoryPreset (presets[i]);
        for (size_t j = 0; j < i; ++j)
            if (ParameterTable::sameText (presets[i].name, presets[j].name))
                factoryPresetProblem ("two presets of the same name");
    }
    return true;
}
} // namespace FactoryPresetParameters
