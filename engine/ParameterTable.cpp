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

void Pointers::cache (juce::AudioProcessorValueTreeState& tree)
{
#define VORLAN_PARAMETER_MEMBER(member, ...) &Pointers::member,
    static constexpr std::atomic<float>* Pointers::*members[] = { VORLAN_PARAMETER_TABLE (VORLAN_PARAMETER_MEMBER) };
#undef VORLAN_PARAMETER_MEMBER
    static_assert (std::size (members) == all.size());

    for (size_t i = 0; i < all.size(); ++i)
        this->*members[i] = tree.getRawParameterValue (all[i].id);
}
} // namespace ParameterTable
