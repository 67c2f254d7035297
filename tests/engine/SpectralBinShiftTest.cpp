#include "engine/SimdDispatch.h"
#include "engine/SpectralBinShift.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
/** Random spectra and source tables shaped like the shifter's: interpolation pairs
    (low, low + 1 clamped at the last bin), weights summing to one, a leading run of bins
    with a pitch source. */
struct Fixture
{
    explicit Fixture (int bins, int pitchEnd, unsigned seed)
        : count (bins), end (pitchEnd)
    {
        std::mt19937 rng (seed);
        std::uniform_int_distribution<int> bin (0, bins - 1);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f), wide (-40.0f, 40.0f);
        for (auto* v : { &low, &high, &nearest, &formantLow, &formantHigh })
            v->resize ((size_t) bins);
        for (auto* v : { &keep, &fraction, &slope, &formantKeep, &formantFraction, &fine, &frequency, &envelope, &phase })
            v->resize ((size_t) bins);
        for (int k = 0; k < bins; ++k)
        {
            const auto i = (size_t) k;
            low[i] = bin (rng);
            high[i] = std::min (low[i] + 1, bins - 1);
            fraction[i] = unit (rng);
            keep[i] = 1.0f - fraction[i];
            nearest[i] = bin (rng);
            slope[i] = 3.14f * (float) nearest[i];
            formantLow[i] = bin (rng);
            formantHigh[i] = std::min (formantLow[i] + 1, bins - 1);
            formantFraction[i] = unit (rng);
            formantKeep[i] = 1.0f - formantFraction[i];
            fine[i] = wide (rng);
            frequency[i] = 1000.0f * unit (rng);
            envelope[i] = wide (rng);
            phase[i] = wide (rng) * 0.078f;
        }
    }

    SpectralBinShift::Tables tables() const
    {
        SpectralBinShift::Tables t;
        t.pitchLow = low.data();
        t.pitchHigh = high.data();
        t.pitchKeep = keep.data();
        t.pitchFraction = fraction.data();
        t.pitchEnd = end;
        t.nearest = nearest.data();
        t.nearestSlope = slope.data();
        t.formantLow = formantLow.data();
        t.formantHigh = formantHigh.data();
        t.formantKeep = formantKeep.data();
        t.formantFraction = formantFraction.data();
        return t;
    }

    struct Output
    {
        std::vector<float> frequency, magnitude, centred;
    };

    Output run (void (*copy) (const SpectralBinShift::Tables&, const SpectralBinShift::Spectra&)) const
    {
        Output out { std::vector<float> ((size_t) count, -1.0f), std::vector<float> ((size_t) count, -1.0f),
                     std::vector<float> ((size_t) count, -1.0f) };
        SpectralBinShift::Spectra s;
        s.count = count;
        s.pitchFactor = 1.37f;
        s.fineStructure = fine.data();
        s.trueFrequency = frequency.data();
        s.envelope = envelope.data();
        s.analysisPhase = phase.data();
        s.shiftedFrequency = out.frequency.data();
        s.logMagnitude = out.magnitude.data();
        s.centredPhase = out.centred.data();
        copy (tables(), s);
        return out;
    }

    int count, end;
    std::vector<int> low, high, nearest, formantLow, formantHigh;
    std::vector<float> keep, fraction, slope, formantKeep, formantFraction, fine, frequency, envelope, phase;
};

bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}
} // namespace

TEST (SpectralBinShiftTest, PlainCopyInterpolatesTheSourcesAndZeroesBinsBeyondThePitchSource)
{
    const Fixture f (37, 20, 3);
    const auto out = f.run (SpectralBinShift::shiftPlain);
    for (int k = 0; k < f.count; ++k)
    {
        const auto i = (size_t) k;
        const double envelope = (double) f.formantKeep[i] * f.envelope[(size_t) f.formantLow[i]]
                                + (double) f.formantFraction[i] * f.envelope[(size_t) f.formantHigh[i]];
        const double fine = k < f.end ? (double) f.keep[i] * f.fine[(size_t) f.low[i]] + (double) f.fraction[i] * f.fine[(size_t) f.high[i]] : 0.0;
        const double frequency = k < f.end ? 1.37 * ((double) f.keep[i] * f.frequency[(size_t) f.low[i]]
                                                     + (double) f.fraction[i] * f.frequency[(size_t) f.high[i]])
                                           : 0.0;
        EXPECT_NEAR (out.magnitude[i], envelope + fine, 1.0e-4) << k;
        EXPECT_NEAR (out.frequency[i], frequency, 1.0e-3) << k;
        EXPECT_EQ (out.centred[i], f.phase[(size_t) f.nearest[i]] + f.slope[i]) << k;
    }
}

TEST (SpectralBinShiftTest, Avx2CopyComputesTheSameBitsAsThePlainOne)
{
    if (! SimdDispatch::avx2Available)
        GTEST_SKIP() << "no AVX2 on this processor";

    // Bin counts around multiples of eight and pitch runs that end mid-vector, empty or full.
    struct Case { int bins, pitchEnd; };
    for (const Case c : { Case { 1025, 1025 }, Case { 1025, 683 }, Case { 1025, 0 }, Case { 13, 5 }, Case { 16, 8 },
                          Case { 7, 7 }, Case { 40, 33 } })
    {
        const Fixture f (c.bins, c.pitchEnd, (unsigned) (c.bins * 31 + c.pitchEnd));
        const auto plain = f.run (SpectralBinShift::shiftPlain);
        const auto wide = f.run (SpectralBinShift::shiftAvx2);
        EXPECT_TRUE (sameBits (plain.frequency, wide.frequency)) << c.bins << " " << c.pitchEnd;
        EXPECT_TRUE (sameBits (plain.magnitude, wide.magnitude)) << c.bins << " " << c.pitchEnd;
        EXPECT_TRUE (sameBits (plain.centred, wide.centred)) << c.bins << " " << c.pitchEnd;
    }
}
