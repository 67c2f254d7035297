#include "engine/BiquadFilter.h"
#include "engine/FilterDesign.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Design = juce::dsp::IIR::ArrayCoefficients<float>;

struct DesignCase
{
    const char* name;
    FilterDesign::Biquad first, second;
};
} // namespace

// The inlined biquad replaces the framework's filter throughout the engine on the promise
// that not one output bit moves: same normalisation, same products, same order of sums,
// sample by sample and in blocks, and across a design change while the state is running.
TEST (BiquadFilter, MatchesTheFrameworkFilterBitForBit)
{
    const double rate = 48000.0;
    const DesignCase cases[] = {
        { "low-pass to high-pass", Design::makeLowPass (rate, 1200.0f), Design::makeHighPass (rate, 80.0f) },
        { "peak to low shelf", Design::makePeakFilter (rate, 3000.0f, 2.0f, 3.5f), Design::makeLowShelf (rate, 200.0f, 0.707f, 0.3f) },
        { "high shelf to band-pass", Design::makeHighShelf (rate, 6000.0f, 0.707f, 2.0f), Design::makeBandPass (rate, 5200.0f, 4.0f) },
        // Unnormalised sets: a0 far from 1 must be divided out the same way.
        { "scaled by a0", { 0.3f, -0.2f, 0.1f, 2.5f, -1.1f, 0.4f }, { 1.0f, 2.0f, 1.0f, 7.0f, 0.5f, 0.25f } },
        // A zero a0 silences the framework's filter; it must silence this one too.
        { "zero a0", { 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f }, { 0.5f, 0.5f, 0.5f, 0.0f, 0.1f, 0.1f } },
    };

    const auto input = vt::noise (0.8f, 4096, 1, 3);
    const auto* x = input.getReadPointer (0);

    for (const auto& c : cases)
    {
        juce::dsp::IIR::Filter<float> reference (FilterDesign::makeCoefficients (c.first));
        BiquadFilter perSample, inBlocks;
        perSample.setCoefficients (c.first);
        inBlocks.setCoefficients (c.first);

        std::vector<float> blockOut (x, x + input.getNumSamples());
        int changedAt = 1500;
        for (int start = 0, size = 1; start < input.getNumSamples(); start += size, size = size * 3 % 509 + 1)
        {
            size = std::min (size, input.getNumSamples() - start);
            if (start >= changedAt)
            {
                FilterDesign::assign (reference, c.second);
                perSample.setCoefficients (c.second);
                inBlocks.setCoefficients (c.second);
                changedAt = input.getNumSamples();
            }
            inBlocks.process (blockOut.data() + start, size);
            for (int i = start; i < start + size; ++i)
            {
                const auto expected = reference.processSample (x[i]);
                ASSERT_EQ (perSample.processSample (x[i]), expected) << c.name << " sample " << i;
                ASSERT_EQ (blockOut[(size_t) i], expected) << c.name << " block sample " << i;
            }
        }
    }
}

TEST (BiquadFilter, StartsAsPassThroughAndResetClearsOnlyTheState)
{
    BiquadFilter f;
    EXPECT_EQ (f.processSample (0.37f), 0.37f);
    EXPECT_EQ (f.processSample (-1.5f), -1.5f);

    const auto design = Design::makeLowPass (44100.0, 500.0f);
    f.setCoefficients (design);
    BiquadFilter fresh;
    fresh.setCoefficients (design);
    for (int i = 0; i < 50; ++i)
        f.processSample (1.0f);
    f.reset();
    // After a reset the filter answers exactly as a new one with the same design.
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ (f.processSample (i == 0 ? 1.0f : 0.0f), fresh.processSample (i == 0 ? 1.0f : 0.0f));
}
