#pragma once

#include "control/BindingTarget.h"

#include <juce_core/juce_core.h>

/** One learned computer-keyboard binding. keyCode is a JUCE KeyPress key code whether
    the key was learned in the editor or through the global key layer, so both roads
    match each other's bindings. modifiers: Shift 1, Ctrl 2, Alt 4 (JUCE's bits). */
struct HotkeyBinding
{
    int type = BindingTarget::parameter;
    int keyCode = 0;
    int modifiers = 0;
    juce::String paramID;  ///< empty for a pad binding
    int padIndex = -1;     ///< -1 for a parameter binding
};
