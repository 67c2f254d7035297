#pragma once

#include <juce_core/juce_core.h>
#include <cmath>

/** The indices of "power_preset_type", and the percent clamp the power processors share.
    Indices outside this list fall to the saturator with the Amber Drive voicing. */
namespace PowerTypes
{
constexpr int amberDrive = 0;
constexpr int telephone = 1;
constexpr int stageWidth = 2;
constexpr int analogTape = 3;
constexpr int gritAmp = 4;
constexpr int warmBody = 5;

/** A percent setting clamped to 0..100; a value that is not a number counts as 0. */
inline float clampPercent (float percent)
{
    return std::isnan (percent) ? 0.0f : juce::jlimit (0.0f, 100.0f, percent);
}
} // namespace PowerTypes
