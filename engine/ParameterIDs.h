#pragma once

#include "engine/ParameterTable.h"

#include <juce_core/juce_core.h>

// Identifiers of the host parameters, lower snake case with a module prefix, one constant
// per line of the parameter table (engine/ParameterTable.h), named as there.
namespace ParameterIDs
{
#define VORLAN_PARAMETER_ID(member, id, ...) inline const juce::String member { id };
VORLAN_PARAMETER_TABLE (VORLAN_PARAMETER_ID)
#undef VORLAN_PARAMETER_ID
}

// Component properties shared by the editor's controls.
namespace PropertyIDs
{
inline const juce::Identifier macroParamIDs { "vorlanMacroParamIDs" };
inline const juce::Identifier hasRightClickPopup { "vorlanHasRightClickPopup" };
}

namespace ParameterIDs
{
/** "instrument_eq_band<n>_gain" for bands 0..6. */
inline const juce::String& instrumentEqBandGainID (int band)
{
    static const juce::String ids[] = { instrumentEqBand0Gain, instrumentEqBand1Gain, instrumentEqBand2Gain, instrumentEqBand3Gain,
                                        instrumentEqBand4Gain, instrumentEqBand5Gain, instrumentEqBand6Gain };
    return ids[juce::jlimit (0, 6, band)];
}

/** "macro_<n>_on" of the macro with this index, 0..11 (limited to that range). */
inline const juce::String& macroOn (int index)
{
    static const juce::String ids[] = { macro1On, macro2On, macro3On, macro4On, macro5On, macro6On,
                                        macro7On, macro8On, macro9On, macro10On, macro11On, macro12On };
    return ids[juce::jlimit (0, 11, index)];
}

inline constexpr int numParameters = (int) ParameterTable::all.size();
}
