#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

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

    /** The state is +0.0, bit for bit. */
    bool isAtRest() const noexcept
    {
        std::uint32_t a, b;
        std::memcpy (&a, &s1, sizeof (a));
        std::memcpy (&b, &s2, sizeof (b));
        return (a | b) == 0;
    }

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

    /** Filters two channels in place through two filters, as first.process (a, n) and
        second.process (b, n) would; the two independent recurrences interleave, so each
        hides the other's latency. */
    static void processPair (BiquadFilter& first, float* a, BiquadFilter& second, float* b, int n) noexcept
    {
        if (a == b)
        {
            // One buffer twice goes through both filters in turn, as the two calls would take it.
            first.process (a, n);
            second.process (b, n);
            return;
        }
        auto p1 = first.s1, p2 = first.s2, q1 = second.s1, q2 = second.s2;
        const auto pb0 = first.b0, pb1 = first.b1, pb2 = first.b2, pa1 = first.a1, pa2 = first.a2;
        const auto qb0 = second.b0, qb1 = second.b1, qb2 = second.b2, qa1 = second.a1, qa2 = second.a2;
        for (int i = 0; i < n; ++i)
        {
            const auto x = a[i];
            const auto u = b[i];
            const auto y = pb0 * x + p1;
            const auto v = qb0 * u + q1;
            p1 = pb1 * x - pa1 * y + p2;
            q1 = qb1 * u - qa1 * v + q2;
            p2 = pb2 * x - pa2 * y;
            q2 = qb2 * u - qa2 * v;
            a[i] = y;
            b[i] = v;
        }
        first.s1 = p1;
        first.s2 = p2;
        second.s1 = q1;
        second.s2 = q2;
    }

    /** Filters the n samples input (i) gives for i = 0 .. n-1, as n calls of processSample
        would, and returns the largest std::abs of the outputs (0 when there are none),
        folded with std::max in sample order. For detectors that only need a block's peak. */
    template <typename Input>
    float processPeak (int n, Input&& input) noexcept
    {
        auto z1 = s1, z2 = s2;
        const auto c0 = b0, c1 = b1, c2 = b2, d1 = a1, d2 = a2;
        float peak = 0.0f;
        for (int i = 0; i < n; ++i)
        {
            const auto x = input (i);
            const auto y = c0 * x + z1;
            z1 = c1 * x - d1 * y + z2;
            z2 = c2 * x - d2 * y;
            peak = std::max (peak, std::abs (y));
        }
        s1 = z1;
        s2 = z2;
        return peak;
    }

    /** True when the filter is the pass-through design (1, 0, 0, 0, 0) with a cleared
        state (both +0). Such a filter returns every finite sample other than -0 exactly as
        it is (x + 0) and keeps its state at +0, so a block for which
        isPassedThroughUnchanged holds may be skipped without a bit of difference. */
    bool isRestingPassThrough() const noexcept
    {
        return b0 == 1.0f && b1 == 0.0f && b2 == 0.0f && a1 == 0.0f && a2 == 0.0f
               && isPositiveZero (s1) && isPositiveZero (s2);
    }

    /** True when every sample is finite and none is -0: the samples a resting pass-through
        filter leaves unchanged (it would turn -0 into +0, and infinities into NaN state). */
    static bool isPassedThroughUnchanged (const float* data, int n) noexcept
    {
        std::uint32_t bad = 0;
        for (int i = 0; i < n; ++i)
        {
            std::uint32_t bits;
            std::memcpy (&bits, data + i, sizeof (bits));
            bad |= (std::uint32_t) ((bits & 0x7f800000u) == 0x7f800000u) | (std::uint32_t) (bits == 0x80000000u);
        }
        return bad == 0;
    }

    /** The state (s1, s2), for loops that run several filters side by side in vector lanes
        with this class's arithmetic and hand the state back with setState. */
    std::array<float, 2> getState() const noexcept { return { s1, s2 }; }
    void setState (float z1, float z2) noexcept
    {
        s1 = z1;
        s2 = z2;
    }

    /** The normalised coefficients (b0, b1, b2, a1, a2). */
    std::array<float, 5> getCoefficients() const noexcept { return { b0, b1, b2, a1, a2 }; }

private:
    static bool isPositiveZero (float x) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &x, sizeof (bits));
        return bits == 0u;
    }

    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float s1 = 0.0f, s2 = 0.0f;
};
