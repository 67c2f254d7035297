#pragma once

#include <juce_core/juce_core.h>

/** What a trigger does to a pad in the RETRIGGER play mode; stored as "retrigger". */
namespace PadRetriggerMode
{
enum : int
{
    restart = 0,
    overlap = 1,           // a further voice, up to eight; the oldest is stolen
    ignoreWhilePlaying = 2,
    queue = 3              // waits (at most eight) until voice 0 has stopped
};
constexpr int count = 4;
inline juce::StringArray getLabels()
{
    return { "Restart", "Overlap", "Ignore While Playing", "Queue" };
}
} // namespace PadRetriggerMode
