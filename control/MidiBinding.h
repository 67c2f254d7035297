#pragma once

#include "control/BindingTarget.h"

#include <juce_core/juce_core.h>

/** One learned MIDI binding: a controller or a note, on one channel or any, driving
    a parameter or a pad. */
struct MidiBinding
{
    int type = BindingTarget::parameter;
    int channel = 0;         // 1..16; 0 matches every channel
    bool isNoteOn = false;   // true: a note; false: a controller change
    int ccOrNote = 0;
    juce::String paramID;    // for a parameter binding; empty for a pad
    int padIndex = -1;       // for a pad binding; -1 for a parameter
};
