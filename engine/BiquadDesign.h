#pragma once

#include <juce_dsp/juce_dsp.h>
#include <array>
#include <cmath>

/** Allocation-free coefficient updates for juce::dsp::IIR::Filter<float>.

    The framework's Coefficients::make* factories allocate a new object, which the audio
    thread must not do. The ArrayCoefficients designs return plain arrays instead; copying
    one into a filter's existing coefficient object reuses its storage once the filter has
    held a second-order design (done in prepare). */
namespace BiquadDesign
{
/** The highest design frequency, as a fraction of the sample rate. A cookbook design at or
    above Nyquist is undefined (the frequency warp diverges), so at low host rates every
    design frequency is pulled just below it. */
constexpr double maxFrequencyRatio = 0.49;

/** A design frequency kept inside (1 Hz, 0.49 x rate); non-finite input gives the ceiling. */
inline float clampFrequency (float hz, double sampleRate)
{
    const auto ceiling = (float) (sampleRate * maxFrequencyRatio);
    if (! std::isfinite (hz))
        return ceiling;
    return juce::jlimit (juce::jmin (1.0f, ceiling), ceiling, hz);
}

/** Copies a second-order design into the filter's coefficient object (no allocation once
    the object holds a second-order design). */
inline void assign (juce::dsp::IIR::Filter<float>& filter, const std::array<float, 6>& values)
{
    *filter.coefficients = values;
}
} // namespace BiquadDesign
