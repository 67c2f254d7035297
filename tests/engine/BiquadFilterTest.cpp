#include "engine/BiquadFilter.h"
#include "engine/FilterDesign.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace
{
using Design = juce::dsp::IIR::ArrayCoefficients<float>;

struct DesignCase
{
    const char* name;
    FilterDesign::Biquad first, second;
};

std::vector<DesignCase> designCases()
{
    const double rate = 48000.0;
    return {
        { "low-pass to high-pass", Design::makeLowPass (rate, 1200.0f), Design::makeHighPass (rate, 80.0f) },
        { "peak to low shelf", Design::makePeakFilter (rate, 3000.0f, 2.0f, 3.5f), Design::makeLowShelf (rate, 200.0f, 0.707f, 0.3f) },
        { "high shelf to band-pass", Design::makeHighShelf (rate, 6000.0f, 0.707f, 2.0f), Design::makeBandPass (rate, 5200.0f, 4.0f) },
        // Unnormalised sets: a0 far from 1 must be divided out the same way.
        { "scaled by a0", { 0.3f, -0.2f, 0.1f, 2.5f, -1.1f, 0.4f }, { 1.0f, 2.0f, 1.0f, 7.0f, 0.5f, 0.25f } },
        // A zero a0 silences the framework's filter; it must silence this one too.
        { "zero a0", { 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f }, { 0.5f, 0.5f, 0.5f, 0.0f, 0.1f, 0.1f } },
    };
}
} // namespace

// The inlined biquad replaces the framework's filter throughout the engine on the promise
// that not one output bit moves: same normalisation, same products, same order of sums,
// sample by sample and in blocks, and across a design change while the state is running.
TEST (BiquadFilter, MatchesTheFrameworkFilterBitForBit)
{
    const auto cases = designCases();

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

// The paired path (two channels interleaved) and the peak path (a detector that keeps only
// the block's largest output) must leave the same outputs and the same state as the
// single filter run sample by sample, block after block.
TEST (BiquadFilter, PairedAndPeakPathsMatchTheSingleFilter)
{
    const auto inputs = vt::noise (0.8f, 3000, 2, 11);
    const int n = inputs.getNumSamples();

    for (const auto& c : designCases())
    {
        BiquadFilter refA, refB, pairA, pairB, peakFilter;
        refA.setCoefficients (c.first);
        pairA.setCoefficients (c.first);
        peakFilter.setCoefficients (c.first);
        refB.setCoefficients (c.second);
        pairB.setCoefficients (c.second);

        std::vector<float> a (inputs.getReadPointer (0), inputs.getReadPointer (0) + n);
        std::vector<float> b (inputs.getReadPointer (1), inputs.getReadPointer (1) + n);
        const auto* x = inputs.getReadPointer (0);
        const auto* y = inputs.getReadPointer (1);

        for (int start = 0, size = 1; start < n; start += size, size = size * 5 % 307 + 1)
        {
            size = std::min (size, n - start);
            BiquadFilter::processPair (pairA, a.data() + start, pairB, b.data() + start, size);
            const float peak = peakFilter.processPeak (size, [&] (int i) { return x[start + i]; });

            float expectedPeak = 0.0f;
            for (int i = start; i < start + size; ++i)
            {
                const auto ya = refA.processSample (x[i]);
                const auto yb = refB.processSample (y[i]);
                expectedPeak = std::max (expectedPeak, std::abs (ya));
                ASSERT_EQ (a[(size_t) i], ya) << c.name << " first channel sample " << i;
                ASSERT_EQ (b[(size_t) i], yb) << c.name << " second channel sample " << i;
            }
            ASSERT_EQ (peak, expectedPeak) << c.name << " block at " << start;
        }
    }

    // One buffer given as both channels goes through the first filter, then the second.
    const auto design = Design::makeLowPass (48000.0, 900.0f);
    BiquadFilter first, second, serialFirst, serialSecond;
    for (auto* f : { &first, &second, &serialFirst, &serialSecond })
        f->setCoefficients (design);
    std::vector<float> shared (inputs.getReadPointer (0), inputs.getReadPointer (0) + n), serial = shared;
    BiquadFilter::processPair (first, shared.data(), second, shared.data(), n);
    serialFirst.process (serial.data(), n);
    serialSecond.process (serial.data(), n);
    EXPECT_EQ (shared, serial);
}

// A stage may skip a pass-through filter at rest only for blocks it would return bit for
// bit and after which it would still be at rest. The check must refuse exactly the blocks
// where running the filter makes a difference: -0 becomes +0, an infinity leaves NaN state.
TEST (BiquadFilter, RestingPassThroughIsSkippedOnlyWhereRunningItChangesNothing)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        std::vector<float> block;
        bool skippable;
    };
    const Case cases[] = {
        { "ordinary samples and +0", { 0.5f, -0.25f, 0.0f, 1.0e-30f, -3.0f }, true },
        { "a -0", { 0.5f, -0.0f, 0.25f }, false },
        { "an infinity", { 0.5f, -inf, 0.25f }, false },
        { "a NaN", { nan, 0.5f }, false },
        { "empty", {}, true },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (BiquadFilter::isPassedThroughUnchanged (c.block.data(), (int) c.block.size()), c.skippable) << c.name;

        BiquadFilter f;
        ASSERT_TRUE (f.isRestingPassThrough());
        auto out = c.block;
        f.process (out.data(), (int) out.size());
        const bool unchanged = out.size() == c.block.size()
                               && std::memcmp (out.data(), c.block.data(), out.size() * sizeof (float)) == 0;
        if (c.skippable)
        {
            EXPECT_TRUE (unchanged) << c.name;
            EXPECT_TRUE (f.isRestingPassThrough()) << c.name;
        }
        else
        {
            EXPECT_FALSE (unchanged && f.isRestingPassThrough()) << c.name;
        }
    }

    // Not resting: a pass-through with state left over from a cut, or any other design.
    BiquadFilter carrying;
    carrying.setCoefficients (Design::makePeakFilter (48000.0, 5000.0f, 2.0f, 0.5f));
    carrying.processSample (1.0f);
    EXPECT_FALSE (carrying.isRestingPassThrough());
    carrying.setCoefficients ({ 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f });
    EXPECT_FALSE (carrying.isRestingPassThrough());
    carrying.reset();
    EXPECT_TRUE (carrying.isRestingPassThrough());
}
