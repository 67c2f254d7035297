/*
 * Run-time access to the parameter table: names for display, lookup by identifier, and the
 * raw-value pointers, which cache fills from a tree that must already hold the table's parameters.
 */
#include "engine/ParameterTable.h"
#include "engine/InstrumentEqProfiles.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace ParameterTable
{
juce::StringArray instrumentEqProfileNames()
{
    juce::StringArray names;
    for (const auto& profile : getInstrumentEqProfiles())
        names.add (profile.name);
    return names;
}

juce::StringArray choiceNames (const Spec& spec)
{
    juce::StringArray names;
    if (spec.kind == Kind::choice)
        for (int i = 0; i < spec.numChoices(); ++i)
            names.add (spec.choices[(size_t) i]);
    else if (spec.kind == Kind::namedSteps && spec.stepNames != nullptr)
        names = spec.stepNames();
    return names;
}

const Spec* find (const juce::String& id)
{
    for (const auto& s : all)
        if (id == s.id)
            return &s;
    return nullptr;
}

void Pointers::cache (juce::AudioProcessorValueTreeState& tree)
{
// The same list expands into members and into all, so entry i of both comes from the same line;
// entry 0 is controlGateAmount in each.
#define VORLAN_PARAMETER_MEMBER(member, ...) &Pointers::member,
    static constexpr std::atomic<float>* Pointers::*members[] = { VORLAN_PARAMETER_TABLE (VORLAN_PARAMETER_MEMBER) };
#undef VORLAN_PARAMETER_MEMBER
    static_assert (std::size (members) == all.size());

    // The tree gives null for an identifier it lacks, and load dereferences without a check.
    for (size_t i = 0; i < all.size(); ++i)
        this->*members[i] = tree.getRawParameterValue (all[i].id);
}
} // namespace ParameterTable
