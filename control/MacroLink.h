#pragma once

#include <juce_core/juce_core.h>

/** One parameter linked to a macro, with the normalised value (0..1) the parameter
    takes while the macro is on. Values read from the file are kept as they are and
    clamped only when applied. Never a macro switch. */
struct MacroLink
{
    juce::String paramID;
    float value = 0.0f;
};

/** One row of a macro's linked-settings list. */
struct MacroLinkInfo
{
    juce::String paramID;
    juce::String displayName; ///< e.g. "Texture: Amount"
    juce::String valueText;   ///< the parameter's own text for the link value; empty when it no longer exists
};
