#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

/** Small numeric helpers shared by the processor and its stages. */
namespace AudioMath
{
/** Floats are equal when they differ by at most the smallest normal float, or by at
    most float epsilon relative to the larger magnitude. Non-finite values compare exactly. */
inline bool approximatelyEqual (float a, float b)
{
    if (! (std::isfinite (a) && std::isfinite (b)))
        return a == b;

    const auto diff = std::abs (a - b);
    return diff <= std::numeric_limits<float>::min()
        || diff <= std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b));
}

/** 10^(dB/20), or 0 at -100 dB and below. */
inline float gainFactorFromDb (float db)
{
    if (db == 0.0f)
        return 1.0f; // the usual setting, without the power function's cost
    return db > -100.0f ? std::pow (10.0f, db / 20.0f) : 0.0f;
}

/** 20 log10 of a level, floored at -100 (0 and below read -100). */
inline float levelToDb (float level)
{
    return level > 0.0f ? std::max (20.0f * std::log10 (level), -100.0f) : -100.0f;
}

/** A time constant in seconds as a one-pole coefficient at the given rate. */
inline float onePoleCoefficient (float seconds, float sampleRate)
{
    return std::exp (-1.0f / (seconds * sampleRate));
}

/** The bitwise OR of the first n samples' bit patterns: 0 only for a block of +0.0. */
inline std::uint32_t orOfSampleBits (const float* data, int n)
{
    std::uint32_t bits = 0;
    for (int i = 0; i < n; ++i)
    {
        std::uint32_t b;
        std::memcpy (&b, data + i, sizeof (b));
        bits |= b;
    }
    return bits;
}

/** True when the first n samples are all +0.0, bit for bit (-0.0 and denormals are not):
    what a stage whose state is also +0.0 may pass through as its own output. */
inline bool isExactSilence (const float* data, int n) { return orOfSampleBits (data, n) == 0; }

/** True when no sample is a normal number (nor infinite, nor NaN): every one is +-0.0 or a
    denormal, which the processor's flush-to-zero mode reads as 0. What the vector minimum
    and maximum of such a block say under that mode: both 0. */
inline bool holdsOnlyZeros (const float* data, int n) { return (orOfSampleBits (data, n) & 0x7f800000u) == 0; }

/** Parameter readings as the block reads them. */
inline bool isOn (float raw)                       { return raw > 0.5f; }
inline int toIndex (float raw)                     { return (int) std::lround (raw); }
inline float toPercent (float raw)                 { return juce::jlimit (0.0f, 100.0f, raw) / 100.0f; }

/** Multiplies the first numSamples of every channel by a factor; nothing when the factor
    is 1 within float tolerance, a clear when it is 0. */
inline void applyGainFactor (juce::AudioBuffer<float>& buffer, int numSamples, float factor)
{
    if (approximatelyEqual (factor, 1.0f) || numSamples <= 0)
        return;

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        if (factor == 0.0f)
            juce::FloatVectorOperations::clear (buffer.getWritePointer (ch), numSamples);
        else
            juce::FloatVectorOperations::multiply (buffer.getWritePointer (ch), factor, numSamples);
    }
}
} // namespace AudioMath

/** The largest magnitude among the first numSamples of all channels; 0 for silence, no
    channels or no samples. A buffer flagged as clear counts as silence. */
float bufferPeak (const juce::AudioBuffer<float>& buffer, int numSamples);

/** The peak of the first numSamples of all channels in dBFS; -100 for silence, no channels
    or no samples. A buffer flagged as clear counts as silence. */
float bufferPeakDecibels (const juce::AudioBuffer<float>& buffer, int numSamples);

/** The peak over the whole buffer. */
float bufferPeakDecibels (const juce::AudioBuffer<float>& buffer);
