#pragma once

#include <juce_core/juce_core.h>

/** What a learned binding drives: a parameter (named by its identifier) or a
    soundboard pad (named by its index). Shared by the MIDI and hotkey bindings;
    the values are stored in their files. */
namespace BindingTarget
{
enum : int
{
    parameter = 0,
    pad = 1
};
}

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
