#pragma once

#include <juce_core/juce_core.h>

/** How a pad answers a trigger; stored as "mode" in "soundboard.json". */
namespace PadPlayMode
{
enum : int
{
    oneShot = 0,     // restart voice 0
    hold = 1,        // restart voice 0; a release stops it
    loop = 2,        // loops; a trigger starts it when stopped and stops it when playing
    toggle = 3,      // as loop, but plays once
    retrigger = 4,   // behaviour chosen by the pad's PadRetriggerMode
    continuePlay = 5,// starts only when not playing
    playPause = 6    // pauses, resumes, or restarts after the end
};
constexpr int count = 7;
inline juce::StringArray getLabels()
{
    return { "ONE SHOT", "HOLD", "LOOP", "TOGGLE", "RETRIGGER", "CONTINUE", "PLAY/PAUSE" };
}
} // namespace PadPlayMode
