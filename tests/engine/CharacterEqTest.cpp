/*
 * Checks the curve table, the response calculation, the running equaliser and the air band against
 * closed-form values, against each other or against a slow reference. Most settings go in as knob
 * positions or decibels, and what comes out is compared either as a magnitude in dB or as measured
 * samples. The response tests share one logarithmic frequency grid, and the signal tests build a
 * generated buffer, process it in place and then measure it. The last air band test rebuilds the
 * whole band sample by sample and holds the block-wise version to it. Settings are made before
 * prepare in some tests and after it in others, so both orders have to work.
 */
#include "engine/AirBand.h"
#include "engine/AudioMath.h"
#include "engine/CharacterEq.h"
#include "engine/CharacterEqCurves.h"
#include "engine/FilterDesign.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <climits>
#include <cmath>
#include <complex>

namespace
{
// Log-spaced grid: k = 0 gives 20 Hz and k = 159 gives 20 * 1000 = 20 kHz, each step being about
// 4.4 % above the one before.
std::array<double, characterEqResponsePoints> displayFrequencies()
{
    std::array<double, characterEqResponsePoints> f {};
    for (int k = 0; k < characterEqResponsePoints; ++k)
        f[(size_t) k] = 20.0 * std::pow (1000.0, k / 159.0);
    return f;
}

// Compares exactly, without tolerance, because two lookups of the same table entry should yield
// identical numbers.
bool sameShape (const CharacterEqCurveShape& a, const CharacterEqCurveShape& b)
{
    return a.lowHz == b.lowHz && a.midHz == b.midHz && a.highHz == b.highHz && a.lowQ == b.lowQ && a.midQ == b.midQ
        && a.highQ == b.highQ && a.saturation == b.saturation && a.lowGainScale == b.lowGainScale
        && a.midGainScale == b.midGainScale && a.highGainScale == b.highGainScale;
}

/** Steady-state amplitude of a channel over [start, end), from its RMS (whole periods assumed). */
double amplitude (const juce::AudioBuffer<float>& b, int channel, int start, int end)
{
    return vt::rms (b, channel, start, end) * std::sqrt (2.0);
}

/** Both poles of a biquad lie strictly inside the unit circle (stability triangle). */
bool isStable (const FilterDesign::Biquad& c)
{
    // Coefficients are stored unnormalised with a0 at index 3, so both feedback terms are divided
    // by it first; a zero a0 gives an infinity or NaN, which the finite check turns into a
    // failure. Example: a1 = -1.8 and a2 = 0.81 pass because 1.8 < 1.81, which is a double pole at
    // 0.9.
    const auto a1 = (double) c[4] / c[3], a2 = (double) c[5] / c[3];
    return std::isfinite (a1) && std::isfinite (a2) && std::abs (a2) < 1.0 && std::abs (a1) < 1.0 + a2;
}
} // namespace

TEST (CharacterEqCurvesTest, IndicesOutsideTheTableGiveNaturalBalance)
{
    const auto natural = getCharacterEqCurveShape (0);
    // -1 and 8 sit just outside the valid range 0 to 7, while the two integer limits would expose
    // index arithmetic that overflows.
    for (int index : { -1, 8, 9, 1000, INT_MIN, INT_MAX })
        EXPECT_TRUE (sameShape (getCharacterEqCurveShape (index), natural)) << "index " << index;
    // Guards the loop above: a lookup that returned entry 0 for any index would otherwise pass.
    EXPECT_FALSE (sameShape (getCharacterEqCurveShape (7), natural));
}

TEST (CharacterEqCurvesTest, CutMappingCoversTwentyHzToTwentyKHz)
{
    EXPECT_FLOAT_EQ (cutFrequencyHz (0.0f), 20.0f);
    // The mapping is exponential, so the half-way knob is the geometric middle: 20 * sqrt (1000) =
    // 632.456 Hz.
    EXPECT_NEAR (cutFrequencyHz (0.5f), 632.456f, 0.01f);
    EXPECT_NEAR (cutFrequencyHz (1.0f), 20000.0f, 0.5f);
    // Knob values outside 0 to 1 are held at the nearer end, and NaN lands on the 20 Hz end.
    EXPECT_FLOAT_EQ (cutFrequencyHz (-3.0f), 20.0f);
    EXPECT_NEAR (cutFrequencyHz (7.0f), 20000.0f, 0.5f);
    EXPECT_FLOAT_EQ (cutFrequencyHz (std::nanf ("")), 20.0f);
}

TEST (CharacterEqCurvesTest, FlatSettingsGiveAFlatResponseOnEveryCurve)
{
    const auto f = displayFrequencies();
    for (int curve = 0; curve < 8; ++curve)
    {
        const auto db = computeResponseDb (curve, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 48000.0, f);
        // The cuts stay in the response even at 20 Hz and 20 kHz and bend it near the ends, so
        // flatness is only asked for between 100 Hz and 10 kHz.
        for (size_t i = 0; i < f.size(); ++i)
            if (f[i] >= 100.0 && f[i] <= 10000.0)
                EXPECT_NEAR (db[i], 0.0f, 0.1f) << "curve " << curve << " at " << f[i] << " Hz";
    }
}

TEST (CharacterEqCurvesTest, ResponseGivesTheCurvesGainScaling)
{
    // Each case turns a single knob, so the other two bands stay flat and the reading is that
    // knob's gain times the curve's scale, for example 12 * 1.24 = 14.88 dB.
    struct Case { int curve; float low, mid, high; double hz; float expectedDb; };
    const Case cases[] = {
        { 2, 12.0f, 0.0f, 0.0f, 180.0, 14.88f },  // Clarity's low knob acts 1.24 times
        { 2, 0.0f, 0.0f, 12.0f, 8500.0, 7.56f },  // and its high knob 0.63 times
        { 0, 0.0f, -12.0f, 0.0f, 1000.0, -12.0f },
        { 1, 0.0f, 6.0f, 0.0f, 1200.0, 6.0f },
    };
    for (const auto& c : cases)
    {
        std::array<double, characterEqResponsePoints> f {};
        // The calculation takes a full grid, so the one frequency of interest fills it and the
        // first point is read back.
        f.fill (c.hz);
        const auto db = computeResponseDb (c.curve, c.low, c.mid, c.high, 0.0f, 1.0f, 48000.0, f);
        EXPECT_NEAR (db[0], c.expectedDb, 0.05f) << "curve " << c.curve << " at " << c.hz << " Hz";
    }
}

TEST (CharacterEqCurvesTest, ResponseIsFlooredAtMinusSixty)
{
    const auto f = displayFrequencies();
    // Every band cut, and the cuts crossed so that almost nothing passes.
    const auto db = computeResponseDb (4, -12.0f, -12.0f, -12.0f, 1.0f, 0.0f, 48000.0, f);
    float lowest = 0.0f;
    for (auto v : db)
    {
        EXPECT_TRUE (std::isfinite (v));
        EXPECT_GE (v, -60.0f);
        lowest = std::min (lowest, v);
    }
    // Proves that the floor is really reached, which the lower bound in the loop alone would not.
    // The low cut at knob 1 sits at 20 kHz and the high cut at knob 0 at 20 Hz, so they leave no
    // common passband.
    EXPECT_FLOAT_EQ (lowest, -60.0f);

    // No usable rate: nothing passes, and nothing is NaN.
    for (auto v : computeResponseDb (0, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0, f))
        EXPECT_FLOAT_EQ (v, -60.0f);
}

TEST (CharacterEqTest, SettersReportOnlyRealChanges)
{
    CharacterEq eq;
    eq.prepare (48000.0);

    // A new equaliser already holds curve 0, flat gains and fully open cuts, so setting these
    // again must report no change.
    EXPECT_FALSE (eq.setCurve (0));
    EXPECT_FALSE (eq.setLowGain (0.0f));
    EXPECT_FALSE (eq.setLowCut (0.0f));  // 20 Hz is already set
    EXPECT_FALSE (eq.setHighCut (1.0f)); // and 20 kHz

    EXPECT_TRUE (eq.setCurve (3));
    EXPECT_FALSE (eq.setCurve (3));
    EXPECT_TRUE (eq.setMidGain (3.0f));
    // The next float above 3 is only about 2.4e-7 away, too little to count as a new setting.
    EXPECT_FALSE (eq.setMidGain (std::nextafter (3.0f, 4.0f))); // within float tolerance
    EXPECT_TRUE (eq.setHighGain (-2.0f));
    EXPECT_TRUE (eq.setLowCut (0.5f));
    // The setting is kept in Hz rather than as a knob position.
    EXPECT_NEAR (eq.getSettings().lowCutHz, 632.456f, 0.01f);
    EXPECT_TRUE (eq.setHighCut (0.5f));

    // Not-a-number input falls back to the neutral setting instead of poisoning the filters.
    EXPECT_TRUE (eq.setMidGain (std::nanf ("")));
    // The mid gain was 3 dB before, so falling back to 0 is itself a real change and the setter
    // returns true.
    EXPECT_EQ (eq.getSettings().midGainDb, 0.0f);
}

TEST (CharacterEqTest, MagnitudeMatchesTheDisplayedResponse)
{
    CharacterEq eq;
    eq.prepare (48000.0);
    eq.setCurve (6);
    eq.setLowGain (5.0f);
    eq.setMidGain (-7.0f);
    eq.setHighGain (9.0f);
    eq.setLowCut (0.2f);
    eq.setHighCut (0.9f);

    const auto f = displayFrequencies();
    const auto db = computeResponseDb (6, 5.0f, -7.0f, 9.0f, 0.2f, 0.9f, 48000.0, f);
    // The equaliser reports a linear magnitude, hence the conversion to dB; every seventh grid
    // point is enough to cover the range.
    for (size_t i = 0; i < f.size(); i += 7)
        EXPECT_NEAR (20.0 * std::log10 (eq.magnitudeAt (f[i])), db[i], 1.0e-3) << f[i] << " Hz";
}

TEST (CharacterEqTest, SaturatingCurvesBoundAFullScaleSine)
{
    struct Case { int curve; float bound; };
    for (const auto& c : { Case { 7, 1.0f / 3.0f }, Case { 5, 1.0f / 1.5f } })
    {
        CharacterEq eq;
        eq.setCurve (c.curve);
        eq.prepare (48000.0);
        auto buffer = vt::sine (440.0, 1.0f, 48000.0, 48000);
        eq.process (buffer);
        // The first 4800 samples, 0.1 s, are left out so that the start-up transient does not
        // count towards the peak.
        const auto p = vt::peak (buffer, 4800);
        EXPECT_LE (p, c.bound + 1.0e-6f) << "curve " << c.curve;
        EXPECT_GT (p, 0.9f * c.bound) << "curve " << c.curve; // saturated, not silenced
    }
}

TEST (FilterDesignTest, DesignFrequenciesStayBelowNyquist)
{
    // Half of 32 kHz is 16 kHz, and the result has to lie strictly below it, not on it.
    EXPECT_LT (FilterDesign::clampBelowNyquist (20000.0, 32000.0), 16000.0f);
    EXPECT_LT (FilterDesign::clampBelowNyquist (18000.0, 32000.0), 16000.0f);
    EXPECT_FLOAT_EQ (FilterDesign::clampBelowNyquist (20000.0, 44100.0), 20000.0f); // untouched where it fits
    EXPECT_FLOAT_EQ (FilterDesign::clampBelowNyquist (std::nan (""), 48000.0), 1.0f);

    // Every band of every curve at its extremes, at low and high host rates: stable
    // coefficients, and filtering noise gives finite, bounded output.
    for (double rate : { 8000.0, 16000.0, 22050.0, 32000.0, 44100.0, 48000.0, 96000.0 })
    {
        for (int curve = 0; curve < 8; ++curve)
        {
            for (float gain : { -12.0f, 12.0f })
            {
                CharacterEqSettings s;
                s.curve = curve;
                s.lowGainDb = s.midGainDb = s.highGainDb = gain;
                s.highCutHz = cutFrequencyHz (1.0f);
                s.lowCutHz = cutFrequencyHz (0.0f);
                // The same settings are tested twice: here as bare coefficients, and below through
                // the setters and prepare, where the gains arrive before the rate is known.
                const auto c = designCharacterEq (s, rate);
                for (const auto& band : { c.lowCut, c.highCut, c.lowBell, c.midBell, c.highBell })
                    EXPECT_TRUE (isStable (band)) << rate << " Hz, curve " << curve;

                CharacterEq eq;
                eq.setCurve (curve);
                eq.setLowGain (gain);
                eq.setMidGain (gain);
                eq.setHighGain (gain);
                eq.prepare (rate);
                // The cast applies to the rate before the division, so this is a quarter of a
                // second: 2000 samples at 8 kHz.
                auto buffer = vt::noise (0.5f, (int) rate / 4);
                eq.process (buffer);
                EXPECT_TRUE (vt::allFinite (buffer)) << rate << " Hz, curve " << curve;
                // A loose ceiling that catches a filter running away; it says nothing about the
                // exact level.
                EXPECT_LT (vt::peak (buffer), 20.0f) << rate << " Hz, curve " << curve;
            }
        }

        // The modern voicing's 12 kHz high-pass lies above Nyquist at 8, 16 and 22.05 kHz, so
        // these rates exercise the limit on the design frequency.
        AirBand air;
        air.setVintage (false);
        air.prepare (rate);
        air.setAmount (100.0f);
        auto buffer = vt::noise (0.5f, (int) rate / 4);
        air.process (buffer);
        EXPECT_TRUE (vt::allFinite (buffer)) << rate << " Hz";
        EXPECT_LT (vt::peak (buffer), 20.0f) << rate << " Hz";
    }
}

//==============================================================================
TEST (AirBandTest, AmountZeroLeavesTheSignalBitIdentical)
{
    AirBand air;
    air.prepare (48000.0);
    air.setVintage (true);
    air.setAmount (0.0f);
    const auto input = vt::noise (0.8f, 4096);
    auto buffer = input;
    air.process (buffer);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i));

    air.setAmount (-5.0f); // clamped to 0
    air.process (buffer);
    EXPECT_EQ (vt::peak (buffer), vt::peak (input));
}

TEST (AirBandTest, QuietSignalsGetTheVoicingsFullBoost)
{
    // Below the threshold nothing is compressed: out = x + amount/50 * 10^(boost/20) * highPass(x),
    // so a sine's amplitude follows from the high-pass filter's complex response.
    struct Case { bool vintage; float amount; double hz; };
    const Case cases[] = {
        { false, 100.0f, 14000.0 }, { false, 50.0f, 14000.0 }, { false, 100.0f, 3000.0 },
        { true, 100.0f, 10000.0 },  { true, 100.0f, 3000.0 },  { true, 25.0f, 12000.0 },
    };
    constexpr double rate = 48000.0;
    constexpr float level = 0.002f; // -54 dBFS: the high band stays under both thresholds

    for (const auto& c : cases)
    {
        AirBand air;
        air.setVintage (c.vintage);
        air.prepare (rate);
        air.setAmount (c.amount);

        auto buffer = vt::sine (c.hz, level, rate, 96000);
        air.process (buffer);

        const auto v = AirBand::getVoicing (c.vintage);
        // The response is complex, and its phase matters because the filtered signal is added to
        // the dry one.
        const auto h = FilterDesign::response (FilterDesign::highPass (rate, v.frequencyHz, 0.707f), c.hz, rate);
        const auto k = c.amount / 50.0 * std::pow (10.0, v.boostDb / 20.0);
        // Magnitudes must not simply be added. At the filter's corner h is about 0.707j, so with k
        // = 2 the sum is |1 + 1.414j| = 1.73, not 2.41.
        const auto expected = level * std::abs (1.0 + k * h);

        // Measures the second of the two seconds, after settling; one full second holds whole
        // periods of these whole-number frequencies, as amplitude() assumes.
        EXPECT_NEAR (amplitude (buffer, 0, 48000, 96000), expected, expected * 1.0e-3)
            << (c.vintage ? "vintage " : "modern ") << c.amount << " at " << c.hz << " Hz";
        EXPECT_EQ (air.getReductionDb(), 0.0f);
    }

    // At 100 the modern band adds its 12 kHz high-passed signal about 6.3 times over.
    EXPECT_NEAR (2.0 * std::pow (10.0, AirBand::getVoicing (false).boostDb / 20.0), 6.32, 0.01);
}

TEST (AirBandTest, LoudHighBandIsCompressedAndVoicingSwitchKeepsState)
{
    AirBand air;
    air.prepare (48000.0);
    air.setAmount (100.0f);
    auto buffer = vt::sine (14000.0, 0.5f, 48000.0, 24000);
    air.process (buffer);

    // The high band sits near -7 dBFS, some 28 dB over the modern threshold; at 8:1 that
    // asks for about 24 dB of reduction.
    const auto reduction = air.getReductionDb();
    // 8:1 keeps one eighth of the overshoot, so 28 dB over gives 28 * 7 / 8 = 24.5 dB; the wide
    // window allows for the rough level estimate and the followers' ripple.
    EXPECT_GT (reduction, 18.0f);
    EXPECT_LT (reduction, 28.0f);

    // A voicing change recomputes the filter and time constants but clears nothing.
    air.setVintage (true);
    // Nothing is processed between the two readings, so exact equality shows that the switch left
    // the follower alone.
    EXPECT_EQ (air.getReductionDb(), reduction);
    EXPECT_TRUE (air.isVintage());
}

TEST (AirBandTest, FollowsAPerSampleReferenceWhateverTheBlocksAndLayout)
{
    // Loud and quiet passages (the followers attack and release across the threshold) and a
    // voicing switch halfway: the stretch-wise processing must follow the plain per-sample
    // band built on the library's log10 and pow to within their rounding, in stereo and mono,
    // for any split into blocks (stretch ends included).
    constexpr double rate = 48000.0;
    constexpr int total = 24000;
    auto input = vt::noise (1.0f, total, 2, 5);
    for (int s = 0; s < total; ++s)
    {
        // Passages of 2000 samples repeat in threes: the middle one is held at 0.002, the others
        // ramp from 0 towards 0.9. Sample 1000 is scaled by 0.45, sample 2500 by 0.002 and sample
        // 4500 by 0.225.
        const float swell = (s / 2000) % 3 == 1 ? 0.002f : 0.9f * (float) (s % 2000) / 2000.0f;
        input.setSample (0, s, input.getSample (0, s) * swell);
        input.setSample (1, s, input.getSample (1, s) * swell * 0.5f);
    }

    auto reference = [&] (int channels) {
        juce::AudioBuffer<float> out (channels, total);
        BiquadFilter filters[2];
        float envelope = -100.0f, reduction = 0.0f;
        AirBand::Voicing v {};
        float attack = 0.0f, release = 0.0f;
        // Changes the filter design and time constants only; envelope and reduction live outside
        // it and carry on across the switch.
        auto voice = [&] (bool vintage) {
            v = AirBand::getVoicing (vintage);
            for (auto& f : filters)
                FilterDesign::assign (f, FilterDesign::highPass (rate, v.frequencyHz, 0.707f));
            attack = AudioMath::onePoleCoefficient (v.attackMs * 0.001f, (float) rate);
            release = AudioMath::onePoleCoefficient (v.releaseMs * 0.001f, (float) rate);
        };
        voice (false);
        for (int s = 0; s < total; ++s)
        {
            if (s == total / 2)
                voice (true);
            float h[2] {};
            for (int ch = 0; ch < channels; ++ch)
                h[ch] = filters[ch].processSample (input.getSample (ch, s));
            if (channels == 1)
                h[1] = h[0];
            // One detector serves both channels and follows the louder one, so both get the same
            // gain.
            const float level = AudioMath::levelToDb (std::max (std::abs (h[0]), std::abs (h[1])));
            // The coefficient is the share of the old distance that remains. With a level of -20
            // dB, an envelope of -40 dB and a coefficient of 0.9, the new envelope is -20 - 20 *
            // 0.9 = -38 dB.
            envelope = level + (envelope - level) * (level > envelope ? attack : release);
            const float target = envelope > v.thresholdDb ? (1.0f - 1.0f / v.ratio) * (envelope - v.thresholdDb) : 0.0f;
            // Second smoothing stage, on the reduction itself: it grows at the attack rate and
            // recovers at the release rate.
            reduction = target + (reduction - target) * (target > reduction ? attack : release);
            // 1.6 is 80 / 50, the scale for the amount of 80 set on the band under test; the two
            // must change together.
            const float g = AudioMath::gainFactorFromDb (v.boostDb - reduction) * 1.6f;
            for (int ch = 0; ch < channels; ++ch)
                out.setSample (ch, s, input.getSample (ch, s) + g * h[ch]);
        }
        return out;
    };

    for (int channels : { 2, 1 })
    {
        const auto expected = reference (channels);
        // 1 makes a call per sample, 63 to 65 straddle a 64-sample boundary, and 500 spans several
        // such stretches.
        for (int split : { 1, 63, 64, 65, 500 })
        {
            AirBand air;
            air.prepare (rate);
            air.setAmount (80.0f);
            juce::AudioBuffer<float> buffer (channels, total);
            for (int ch = 0; ch < channels; ++ch)
                buffer.copyFrom (ch, 0, input, ch, 0, total);
            for (int start = 0; start < total;)
            {
                if (start == total / 2)
                    air.setVintage (true);
                // Blocks are cut short at the half-way point so that one starts exactly there.
                // With blocks of 65, the one starting at 11960 ends at 12000 instead of 12025;
                // otherwise the switch above would be stepped over.
                const int end = std::min (start + split, start < total / 2 ? total / 2 : total);
                // The view refers to the buffer's own memory, so processing it writes straight
                // into the buffer compared below.
                juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), channels, start, end - start);
                air.process (view);
                start = end;
            }
            float worst = 0.0f;
            for (int ch = 0; ch < channels; ++ch)
                for (int s = 0; s < total; ++s)
                    worst = std::max (worst, std::abs (buffer.getSample (ch, s) - expected.getSample (ch, s)));
            EXPECT_LT (worst, 2.0e-6f) << channels << " channels, blocks of " << split;
            // The last passage ramps up to 0.9, so the band should still be compressing at the
            // end; this confirms that the comparison covered active gain reduction.
            EXPECT_GT (air.getReductionDb(), 1.0f);
        }
    }
}
