#pragma once

#include "engine/BiquadFilter.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cmath>
#include <complex>

/** Helpers for designing biquads without allocation: coefficient sets live in fixed
    arrays (b0, b1, b2, a0, a1, a2, as juce::dsp::IIR::ArrayCoefficients returns them)
    and are copied into an existing juce::dsp::IIR::Coefficients object in place. The
    framework's Coefficients::make* factories allocate, which the audio thread must not do.
    Every cookbook design in the engine keeps its frequency below Nyquist through
    clampBelowNyquist. */
namespace FilterDesign
{
using Biquad = std::array<float, 6>;

/** The highest design frequency, as a fraction of the sample rate. The cookbook forms
    break down at half the rate (poles on the unit circle, NaN for the cuts), so every
    design frequency is kept a little below it. At 44.1 kHz and above this leaves the
    audible range untouched; at 32 kHz a 20 kHz corner becomes 15.68 kHz. */
constexpr double maximumDesignRatio = 0.49;

/** A design frequency kept inside (1 Hz, 0.49 x rate); non-finite input gives 1 Hz. */
inline float clampBelowNyquist (double hz, double sampleRate)
{
    const auto upper = maximumDesignRatio * sampleRate;
    if (! std::isfinite (hz) || hz < 1.0)
        return 1.0f;
    return (float) juce::jmin (hz, upper);
}

/** Cookbook bell; a gain factor of 0 or below is raised to the smallest usable value. */
inline Biquad peak (double sampleRate, double hz, float q, float gainFactor)
{
    return juce::dsp::IIR::ArrayCoefficients<float>::makePeakFilter (sampleRate, clampBelowNyquist (hz, sampleRate), q,
                                                                     juce::jmax (gainFactor, 1.0e-5f));
}

/** Second-order high-pass (Butterworth when q is 1/sqrt 2). */
inline Biquad highPass (double sampleRate, double hz, float q = 0.70710678f)
{
    return juce::dsp::IIR::ArrayCoefficients<float>::makeHighPass (sampleRate, clampBelowNyquist (hz, sampleRate), q);
}

/** Second-order low-pass (Butterworth when q is 1/sqrt 2). */
inline Biquad lowPass (double sampleRate, double hz, float q = 0.70710678f)
{
    return juce::dsp::IIR::ArrayCoefficients<float>::makeLowPass (sampleRate, clampBelowNyquist (hz, sampleRate), q);
}

/** Complex response of a coefficient set at hz (evaluated in double precision). */
inline std::complex<double> response (const Biquad& c, double hz, double sampleRate)
{
    const auto w = juce::MathConstants<double>::twoPi * juce::jlimit (0.0, sampleRate * 0.5, hz) / sampleRate;
    const std::complex<double> z1 = std::polar (1.0, -w), z2 = z1 * z1;
    const auto num = (double) c[0] + (double) c[1] * z1 + (double) c[2] * z2;
    const auto den = (double) c[3] + (double) c[4] * z1 + (double) c[5] * z2;
    return num / den;
}

inline double magnitude (const Biquad& c, double hz, double sampleRate)
{
    return std::abs (response (c, hz, sampleRate));
}

/** Makes a coefficient object that can later take any biquad in place without allocating
    (JUCE reserves room for eight values on the first assignment). Message thread only. */
inline juce::dsp::IIR::Coefficients<float>::Ptr makeCoefficients (const Biquad& initial)
{
    return new juce::dsp::IIR::Coefficients<float> (initial);
}

/** Copies a biquad into an existing second-order coefficient object: no allocation. */
inline void assign (juce::dsp::IIR::Coefficients<float>& target, const Biquad& values)
{
    target = values;
}

/** Copies a biquad into a filter's coefficient object (no allocation once the object holds
    a second-order design, which prepare makes sure of). */
inline void assign (juce::dsp::IIR::Filter<float>& filter, const Biquad& values)
{
    *filter.coefficients = values;
}

/** Gives an inlined biquad a new design (no allocation; the state is kept). */
inline void assign (BiquadFilter& filter, const Biquad& values) noexcept
{
    filter.setCoefficients (values);
}
} // namespace FilterDesign
