#pragma once

#include <juce_core/juce_core.h>

namespace hosttest
{
// The bundle's module driven through the VST3 interfaces themselves (factory, component and
// edit controller, connected as a host connects them): what JUCE's own hosting does not show.

/** The step counts and list flags the parameters are published with. */
void choiceParametersArePublishedAsLists (const juce::File& bundle);

/** Drives the bundle through the VST3 interfaces as Ardour 7 drives it on a mono track: a
    mono input bus agreed, two channels passed. The voice must sound on both sides at a
    stereo track's level (JUCE's own hosting always passes what was agreed). */
void monoTrackAsArdourDrivesIt (const juce::File& bundle);

/** The MIDI controller assignments the edit controller gives: one published parameter for
    every channel and controller number a host may ask for, none for numbers outside them. */
void midiControllerAssignmentsStayInRange (const juce::File& bundle);
} // namespace hosttest
