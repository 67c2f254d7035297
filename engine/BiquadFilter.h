#pragma once

#include <array>

/** A second-order IIR filter (transposed direct form II) small enough to inline into the
    per-sample loops that run it.

    The arithmetic is that of juce::dsp::IIR::Filter<float> holding a second-order
    coefficient set, product for product and sum for sum in the same order, and the
    coefficients are normalised by a0 exactly as juce::dsp::IIR::Coefficients does it. A
    stage may therefore swap one for the other without its output moving by a single bit;
    what it gains is that the state and the coefficients stay in registers instead of
    behind a reference-counted pointer and a call per sample.

    Like the framework's per-sample path, nothing is flushed to zero here: denormals are
    left to the processor's ScopedNoDenormals. Default-constructed it passes the signal
    through unchanged. Never allocates. */
class BiquadFilter
{
public:
    /** Coefficients as (b0, b1, b2, a0, a1, a2), the layout of
        juce::dsp::IIR::ArrayCoefficients and FilterDesign::Biquad. The state is kept, as
        assigning new coefficients to a running framework filter keeps it. An a0 of zero
        gives the silent filter the framework gives. */
    void setCoefficients (const std::array<float, 6>& c) noexcept
    {
        const auto a0 = c[3];
        const auto a0Inv = a0 != 0.0f ? 1.0f / a0 : 0.0f;
        b0 = c[0] * a0Inv;
        b1 = c[1] * a0Inv;
        b2 = c[2] * a0Inv;
        a1 = c[4] * a0Inv;
        a2 = c[5] * a0Inv;
    }

    /** Clears the state; the coefficients stay. */
    void reset() noexcept { s1 = s2 = 0.0f; }

    float processSample (float x) noexcept
    {
        const auto y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }

    /** Filters n samples in place, as n calls of processSample would. */
    void process (float* data, int n) noexcept
    {
        auto z1 = s1, z2 = s2;
        const auto c0 = b0, c1 = b1, c2 = b2, d1 = a1, d2 = a2;
        for (int i = 0; i < n; ++i)
        {
            const auto x = data[i];
            const auto y = c0 * x + z1;
            z1 = c1 * x - d1 * y + z2;
            z2 = c2 * x - d2 * y;
            data[i] = y;
        }
        s1 = z1;
        s2 = z2;
    }

    /** The normalised coefficients (b0, b1, b2, a1, a2). */
    std::array<float, 5> getCoefficients() const noexcept { return { b0, b1, b2, a1, a2 }; }

private:
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float s1 = 0.0f, s2 = 0.0f;
};
