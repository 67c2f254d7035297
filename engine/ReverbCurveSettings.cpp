#include "engine/ReverbCurveSettings.h"

#include <juce_core/juce_core.h>
#include <array>
#include <cmath>

namespace
{
// Close Quarters, Shadow Hall, Steel Bloom, Clearwave, Stone Chamber, Quick Bloom, Glass Air,
// Sunlit Hall, Everglow, Full Bloom, Open Space, Old Tape, Whisper Space, Cathedral.
constexpr std::array<ReverbCurveSettings, 14> curves { {
    { 0.5f,  0.7f,   0.0f,  0.0f },
    { 0.8f,  1.0f,   2.0f, -3.0f },
    { 0.2f,  1.0f,  -1.0f,  2.0f },
    { 0.3f,  1.0f,   0.0f,  1.0f },
    { 0.4f,  0.85f,  0.0f,  0.0f },
    { 0.25f, 0.9f,  -1.0f,  2.0f },
    { 0.1f,  1.0f,  -2.0f,  4.0f },
    { 0.3f,  1.0f,   0.0f,  2.0f },
    { 0.55f, 0.85f,  2.0f, -2.0f },
    { 0.35f, 1.0f,   1.0f,  1.0f },
    { 0.5f,  0.9f,   0.0f,  0.0f },
    { 0.7f,  0.6f,   2.0f, -4.0f },
    { 0.5f,  0.8f,   0.0f,  0.0f },
    { 0.15f, 1.0f,   0.0f,  3.0f },
} };
} // namespace

ReverbCurveSettings reverbCurveSettings (int curveIndex)
{
    if (curveIndex < 1 || curveIndex >= (int) curves.size())
        return curves[0];
    return curves[(size_t) curveIndex];
}

float reverbRoomSizeFromDecay (float decaySeconds)
{
    if (! std::isfinite (decaySeconds))
        return 0.0f;
    return juce::jlimit (0.0f, 1.0f, (decaySeconds - 0.1f) / 9.9f);
}
