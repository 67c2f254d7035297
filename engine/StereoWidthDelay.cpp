/*
 * Blends the right channel with a copy of itself read from a circular line at a sine-swept
 * distance behind the write position. Until prepare has sized the line, process returns without
 * touching the buffer; reset clears the signal and sweep but keeps the amount, depth and switch.
 */
#include "engine/StereoWidthDelay.h"
#include "engine/PowerTypes.h"

#include <cmath>

void StereoWidthDelay::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;

    // 15 ms holds the longest swing (7 + 6 ms) with room for the interpolation neighbour.
    const auto length = 4 + (int) (0.015f * (float) sampleRate);
    line.assign ((size_t) length, 0.0f);
    lfoIncrement = juce::MathConstants<float>::twoPi * 0.3f / (float) sampleRate;
    writePos = 0;
    lfoPhase = 0.0f;
}

void StereoWidthDelay::reset()
{
    std::fill (line.begin(), line.end(), 0.0f);
    writePos = 0;
    lfoPhase = 0.0f;
}

void StereoWidthDelay::setAmount (float percent)
{
    mix = PowerTypes::clampPercent (percent) / 100.0f;
}

void StereoWidthDelay::setIntensity (float percent)
{
    // 50 percent gives 3 ms and 100 percent gives 6 ms, which keeps the total delay between 1 and
    // 13 ms, inside the line.
    depthMs = PowerTypes::clampPercent (percent) / 50.0f * 3.0f;
}

void StereoWidthDelay::process (juce::AudioBuffer<float>& buffer) noexcept
{
    if (! enabled || buffer.getNumChannels() < 2 || line.empty())
        return;

    constexpr auto twoPi = juce::MathConstants<float>::twoPi;
    const int length = (int) line.size();
    const auto fLength = (float) length;
    const auto rate = (float) sampleRate;
    const float wet = mix * 0.5f;
    const float dry = 1.0f - wet;
    auto* right = buffer.getWritePointer (1);
    auto* data = line.data();

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        lfoPhase += lfoIncrement;
        if (lfoPhase > twoPi)
            lfoPhase -= twoPi;

        float read = (float) writePos - (std::sin (lfoPhase) * depthMs + centreDelayMs) * 0.001f * rate;
        while (read < 0.0f)
            read += fLength;

        const auto whole = std::floor (read);
        // The remainder matters when a tiny negative read plus the length rounds up to the length
        // itself: the index then becomes 0 instead of running past the end.
        const int i0 = (int) whole % length;
        const int i1 = (i0 + 1) % length;
        const float frac = read - whole;
        const float delayed = (1.0f - frac) * data[i0] + frac * data[i1];

        // Stored before the mix overwrites right[i], so the line holds dry input and the delayed
        // signal never feeds back.
        data[writePos] = right[i];
        right[i] = dry * right[i] + wet * delayed;

        if (++writePos >= length)
            writePos = 0;
    }
}
