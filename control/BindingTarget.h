#pragma once

/** What a learned binding (MIDI or hotkey) drives. The values are stored in the
    bindings files, so they never change. */
namespace BindingTarget
{
enum : int
{
    parameter = 0, ///< a parameter, named by its identifier ("parameter" in JSON)
    pad = 1        ///< a soundboard pad 0..11 ("pad" in JSON)
};
} // namespace BindingTarget
