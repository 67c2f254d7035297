#pragma once

#include <juce_core/juce_core.h>

/** What a learned binding (MIDI or hotkey) drives. The values are stored in the
    bindings files, so they never change. */
namespace BindingTarget
{
enum : int
{
    parameter = 0, ///< a parameter, named by its identifier ("parameter" in JSON)
    pad = 1        ///< a soundboard pad 0..11 ("pad" in JSON)
};

/** The target a stored binding (one element of a bindings file) drives, as one text:
    what instances sharing a bindings file merge by. */
inline juce::String storedKey (const juce::var& binding)
{
    return binding.getProperty ("type", {}).toString() == "pad"
               ? "pad " + binding.getProperty ("padIndex", {}).toString()
               : "parameter " + binding.getProperty ("paramID", {}).toString();
}
} // namespace BindingTarget
