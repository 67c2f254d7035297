/*
 * Checks three passes over spectral bins: shifting them by pitch and formant tables, finding
 * frequencies from phase advances, and locking phases to peaks. Each pass is compared with values
 * worked out in the test, and its runnable vector copies are compared with the one-by-one loop bit
 * for bit. Inputs come from seeded generators, so the copies being compared start from identical
 * data. Shift and locking only read their shared inputs, while the analysis overwrites some of its
 * own, so those are generated afresh for each run. The runners take the copy under test as a
 * callable, which lets one set-up serve both the plain loop and the vector paths.
 */
#include "engine/PhaseWrap.h"
#include "support/SimdPaths.h"
#include "engine/SpectralBinShift.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <utility>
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
            // A low bin on the last bin makes both taps the same bin. With 37 bins, low 36 gives
            // high 36 instead of reading index 37.
            high[i] = std::min (low[i] + 1, bins - 1);
            fraction[i] = unit (rng);
            keep[i] = 1.0f - fraction[i];
            nearest[i] = bin (rng);
            // Tied to the nearest bin, so the offset added to a centred phase grows with the
            // source bin, not with the output bin k.
            slope[i] = 3.14f * (float) nearest[i];
            formantLow[i] = bin (rng);
            formantHigh[i] = std::min (formantLow[i] + 1, bins - 1);
            formantFraction[i] = unit (rng);
            formantKeep[i] = 1.0f - formantFraction[i];
            fine[i] = wide (rng);
            frequency[i] = 1000.0f * unit (rng);
            envelope[i] = wide (rng);
            // Scales -40..40 down to about -3.12..3.12, just inside -pi..pi.
            phase[i] = wide (rng) * 0.078f;
        }
    }

    // The returned pointers refer to this fixture's own vectors, so they hold only while the
    // fixture lives and its vectors keep their size.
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

    template <typename Copy>
    Output run (Copy copy) const
    {
        // The -1 fill marks bins a copy never writes: if one copy skips a bin that the other
        // fills, the comparison shows it.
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

// Compares representations, not values: +0 and -0 count as different, and NaNs with equal bits as
// equal. The size test comes first so that memcmp never reads past the shorter vector.
bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}
} // namespace

TEST (SpectralBinShiftTest, InterpolatesTheSourcesAndZeroesBinsBeyondThePitchSource)
{
    // Only bins 0 to 19 have a pitch source. Bins 20 to 36 must come out with frequency 0 and the
    // formant envelope alone as magnitude, because their fine structure counts as 0.
    const Fixture f (37, 20, 3);
    const auto out = f.run (SpectralBinShift::shiftOneByOne);
    for (int k = 0; k < f.count; ++k)
    {
        const auto i = (size_t) k;
        // The reference is computed in double, so the tolerances below only have to cover the
        // float rounding of the code under test.
        const double envelope = (double) f.formantKeep[i] * f.envelope[(size_t) f.formantLow[i]]
                                + (double) f.formantFraction[i] * f.envelope[(size_t) f.formantHigh[i]];
        const double fine = k < f.end ? (double) f.keep[i] * f.fine[(size_t) f.low[i]] + (double) f.fraction[i] * f.fine[(size_t) f.high[i]] : 0.0;
        const double frequency = k < f.end ? 1.37 * ((double) f.keep[i] * f.frequency[(size_t) f.low[i]]
                                                     + (double) f.fraction[i] * f.frequency[(size_t) f.high[i]])
                                           : 0.0;
        EXPECT_NEAR (out.magnitude[i], envelope + fine, 1.0e-4) << k;
        EXPECT_NEAR (out.frequency[i], frequency, 1.0e-3) << k;
        // Exact equality works here because the centred phase is one lookup and one float
        // addition, with no interpolation. It also applies beyond the pitch source, since the
        // nearest bin is not limited by the pitch end.
        EXPECT_EQ (out.centred[i], f.phase[(size_t) f.nearest[i]] + f.slope[i]) << k;
    }
}

// Each compiled copy of the vector body gives the bits of the one-bin-at-a-time loop.
TEST (SpectralBinShiftTest, VectorCopiesComputeTheSameBitsAsTheOneByOneLoop)
{
    // Bin counts around multiples of eight and pitch runs that end mid-vector, empty or full.
    struct Case { int bins, pitchEnd; };
    // For example, 683 is 85 x 8 + 3, so one group of eight holds three bins with a pitch source
    // and five without. The 7-bin case never fills a group of eight.
    for (const Case c : { Case { 1025, 1025 }, Case { 1025, 683 }, Case { 1025, 0 }, Case { 13, 5 }, Case { 16, 8 },
                          Case { 7, 7 }, Case { 40, 33 } })
    {
        const Fixture f (c.bins, c.pitchEnd, (unsigned) (c.bins * 31 + c.pitchEnd));
        const auto plain = f.run (SpectralBinShift::shiftOneByOne);
        for (const auto path : vt::runnableSimdPaths())
        {
            // The lambda binds the path, giving shift the two-argument form that run expects. The
            // fixture is const, so each path reads the inputs the plain loop read.
            const auto wide = f.run ([path] (const auto& t, const auto& s) { SpectralBinShift::shift (path, t, s); });
            EXPECT_TRUE (sameBits (plain.frequency, wide.frequency)) << c.bins << " " << c.pitchEnd << " path " << (int) path;
            EXPECT_TRUE (sameBits (plain.magnitude, wide.magnitude)) << c.bins << " " << c.pitchEnd << " path " << (int) path;
            EXPECT_TRUE (sameBits (plain.centred, wide.centred)) << c.bins << " " << c.pitchEnd << " path " << (int) path;
        }
    }
}

namespace
{
// What one analysis leaves behind. The previous phases and magnitudes are inputs that the analysis
// updates in place; the frequencies are pure output.
struct AnalysisRun
{
    std::vector<float> previous, magnitude, frequency;
};

/** Phases within -pi..pi as atan2 gives them; previous phases the same. */
template <typename Copy>
AnalysisRun analyseWith (Copy copy, int count, bool firstFrame, unsigned seed)
{
    // Calls with the same seed and count draw the same phases and levels, so each copy starts from
    // fresh inputs rather than from those an earlier copy has already overwritten.
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> angle (-3.14159265f, 3.14159265f), level (0.0f, 10.0f);
    std::vector<float> phase ((size_t) count);
    AnalysisRun run { std::vector<float> ((size_t) count), std::vector<float> ((size_t) count),
                      std::vector<float> ((size_t) count, -1.0f) };
    for (int j = 0; j < count; ++j)
    {
        phase[(size_t) j] = angle (rng);
        run.previous[(size_t) j] = angle (rng);
        run.magnitude[(size_t) j] = level (rng);
    }
    SpectralBinShift::Analysis a;
    a.count = count;
    a.firstFrame = firstFrame;
    a.rate = 48000.0f;
    a.binWidth = 48000.0f / 2048.0f;
    // The phase a bin gains per hop, per bin number: a quarter turn here, as the hop is a quarter
    // of the frame.
    a.expectedAdvance = 6.283185307179586f * 512.0f / 2048.0f;
    a.hopSize = 512.0f;
    a.phase = phase.data();
    a.previousPhase = run.previous.data();
    a.magnitude = run.magnitude.data();
    a.frequency = run.frequency.data();
    copy (a);
    return run;
}
} // namespace

TEST (SpectralBinShiftTest, AnalysisFindsTheFrequencyFromThePhaseAdvance)
{
    // Bin 100 of a 2048-point frame at 48 kHz is 2343.75 Hz; a phase that advanced a
    // quarter turn more than that bin's own advance over a 512-sample hop is
    // 48000 / 512 / 4 = 23.4375 Hz higher. Bins between the vector blocks and the tail alike.
    for (const int bin : { 100, 1021, 1024 })
    {
        const float advance = 6.283185307179586f * 512.0f / 2048.0f;
        std::vector<float> phase (1025, 0.0f), previous (1025, 0.0f), magnitude (1025, 0.0f), frequency (1025, 0.0f);
        // Wraps the phase into -pi..pi, so the analysis has to recover the lost whole turns
        // itself. Bin 100 advances by 25 turns plus the extra quarter, which leaves pi / 2.
        const double expected = std::remainder ((double) bin * advance + 3.14159265358979 / 2.0, 2.0 * 3.14159265358979);
        phase[(size_t) bin] = (float) expected;
        SpectralBinShift::Analysis a;
        a.count = 1025;
        a.rate = 48000.0f;
        a.binWidth = 48000.0f / 2048.0f;
        a.expectedAdvance = advance;
        a.hopSize = 512.0f;
        a.phase = phase.data();
        a.previousPhase = previous.data();
        a.magnitude = magnitude.data();
        a.frequency = frequency.data();
        SpectralBinShift::analyse (a);
        EXPECT_NEAR (frequency[(size_t) bin], bin * 48000.0 / 2048.0 + 23.4375, 0.01) << bin;
        // The call stores the current phases as the previous ones, ready for the next hop.
        EXPECT_EQ (previous[(size_t) bin], phase[(size_t) bin]);
        // A magnitude of zero comes back as a small positive floor, whose logarithm is finite.
        EXPECT_EQ (magnitude[0], 1.0e-9f);

        // The previous phases now equal the current ones, but a first frame must ignore them and
        // report the bin's centre. Bin 1021 tells the two apart: its own advance ends in a quarter
        // turn, so a zero advance would read as 23.4375 Hz too low.
        a.firstFrame = true;
        SpectralBinShift::analyse (a);
        EXPECT_FLOAT_EQ (frequency[(size_t) bin], bin * 48000.0f / 2048.0f);
    }
}

TEST (SpectralBinShiftTest, VectorAnalysisComputesTheSameBitsAsTheOneByOneLoop)
{
    // 1025 leaves one bin after the groups of eight, 1024 leaves none, 13 leaves five, and 7 is
    // all remainder.
    for (const int count : { 1025, 1024, 13, 7 })
        for (const bool firstFrame : { false, true })
        {
            const auto plain = analyseWith (SpectralBinShift::analyseOneByOne, count, firstFrame, (unsigned) count);
            for (const auto path : vt::runnableSimdPaths())
            {
                const auto wide = analyseWith ([path] (const auto& a) { SpectralBinShift::analyse (path, a); },
                                               count, firstFrame, (unsigned) count);
                EXPECT_TRUE (sameBits (plain.frequency, wide.frequency)) << count << " " << firstFrame << " path " << (int) path;
                // Compared as well because the analysis writes it: a copy that failed to carry a
                // phase over would only give wrong frequencies one hop later.
                EXPECT_TRUE (sameBits (plain.previous, wide.previous)) << count << " " << firstFrame << " path " << (int) path;
                EXPECT_TRUE (sameBits (plain.magnitude, wide.magnitude)) << count << " " << firstFrame << " path " << (int) path;
            }
        }
}

TEST (SpectralBinShiftTest, LockingFollowsThePeakOfEachBinInEveryCopy)
{
    // Regions of random width around peaks, centred phases as large as the shifter's
    // (up to about 1024 pi), the locked phase of every bin against the per-bin formula.
    constexpr int bins = 1025;
    const float slope = 3.14159265f * 2047.0f / 2048.0f;
    std::mt19937 rng (17);
    std::uniform_real_distribution<float> angle (-3.14159265f, 3.14159265f);
    std::uniform_int_distribution<int> width (1, 9);
    std::vector<int> peakBin (bins + 8, 0);
    std::vector<float> peakPhase (bins + 8, 0.0f), peakCentred (bins + 8, 0.0f), centred (bins + 8, 0.0f);
    // Has to be filled completely before the regions are built, since they copy the centred phase
    // of their peak from it. The slope is multiplied by a random bin, so neighbours can lie
    // hundreds of turns apart.
    for (int m = 0; m < bins; ++m)
        centred[(size_t) m] = angle (rng) + slope * (float) std::uniform_int_distribution<int> (0, bins - 1) (rng);
    // The regions join without gaps from bin 1 to bin 1023; bins 0 and 1024 belong to none.
    for (int start = 1; start < bins - 1;)
    {
        // A width of at least 1 keeps end above start, so the peak can be drawn from start to end
        // - 1 and the loop always moves on.
        const int end = std::min (start + width (rng), bins - 1);
        const int peak = std::uniform_int_distribution<int> (start, end - 1) (rng);
        const float phase = angle (rng);
        for (int m = start; m < end; ++m)
        {
            peakBin[(size_t) m] = peak;
            peakPhase[(size_t) m] = phase;
            // The peak's values are repeated for each bin of its region, so locking bin m reads
            // them at index m.
            peakCentred[(size_t) m] = centred[(size_t) peak];
        }
        start = end;
    }

    const auto run = [&] (auto copy, int first, int end)
    {
        // -100 lies outside the range of a wrapped phase, so it marks the bins that locking must
        // leave untouched.
        std::vector<float> out (bins, -100.0f);
        SpectralBinShift::Locking l;
        l.first = first;
        l.end = end;
        l.slope = slope;
        l.peakBin = peakBin.data();
        l.peakPhase = peakPhase.data();
        l.peakCentred = peakCentred.data();
        l.centred = centred.data();
        l.out = out.data();
        copy (l);
        return out;
    };

    // The ranges hold 1023, 11 and 0 bins: many groups of eight with seven left over, one group
    // with three left over, and an empty range that must write nothing.
    for (const auto [first, end] : { std::pair { 1, bins - 1 }, std::pair { 3, 14 }, std::pair { 5, 5 } })
    {
        const auto plain = run (SpectralBinShift::lockOneByOne, first, end);
        for (int m = 0; m < bins; ++m)
        {
            const auto i = (size_t) m;
            // At the peak itself both differences are zero, leaving just the wrapped peak phase.
            // Elsewhere the slope term takes out the part of the centred difference that grows
            // with the distance from the peak.
            const float expected = m < first || m >= end ? -100.0f
                                       : PhaseWrap::wrap (peakPhase[i] + (centred[i] - peakCentred[i]) - slope * (float) (m - peakBin[i]));
            ASSERT_EQ (plain[i], expected) << m;
        }
        // The whole output is compared, including the bins outside the range, so a vector copy
        // that writes before first or past end fails too.
        for (const auto path : vt::runnableSimdPaths())
            EXPECT_TRUE (sameBits (plain, run ([path] (const auto& l) { SpectralBinShift::lock (path, l); }, first, end)))
                << first << " " << end << " path " << (int) path;
    }
}
