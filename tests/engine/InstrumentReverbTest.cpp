// The instrument reverb's algorithms, each checked against what it should do to a signal.

#include "support/TestSupport.h"
#include "engine/InstrumentReverb.h"

#include <gtest/gtest.h>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

using R = InstrumentReverb;

std::unique_ptr<InstrumentReverb> makeReverb (int algorithm, float decay = 50.0f, float p1 = 50.0f, float p2 = 50.0f, float p3 = 50.0f)
{
    auto r = std::make_unique<InstrumentReverb>();
    r->prepare (rate, blockSize);
    r->setAlgorithm (algorithm);
    r->setDecay (decay);
    r->setParam1 (p1);
    r->setParam2 (p2);
    r->setParam3 (p3);
    r->reset();
    return r;
}

/** Processes a whole signal block by block and returns the wet result. */
juce::AudioBuffer<float> wet (InstrumentReverb& r, const juce::AudioBuffer<float>& input)
{
    juce::AudioBuffer<float> b (input);
    for (int start = 0; start < b.getNumSamples(); start += blockSize)
    {
        const int n = juce::jmin (blockSize, b.getNumSamples() - start);
        juce::AudioBuffer<float> view (b.getArrayOfWritePointers(), b.getNumChannels(), start, n);
        r.process (view, n);
    }
    return b;
}

/** A short noise burst, then silence. */
juce::AudioBuffer<float> burst (int total, int burstLength = 2400)
{
    auto b = vt::noise (0.5f, total);
    for (int ch = 0; ch < 2; ++ch)
        b.clear (ch, burstLength, total - burstLength);
    return b;
}
} // namespace

TEST (InstrumentReverbTest, DecaySpansEachAlgorithmsRoomSizeRange)
{
    struct Case { int algorithm; float atZero; float atFull; };
    const Case cases[] = { { R::room, 0.15f, 0.55f }, { R::hall, 0.55f, 0.98f }, { R::plate, 0.35f, 0.75f },
                           { R::spring, 0.15f, 0.45f }, { R::shimmer, 0.5f, 0.9f }, { R::cloud, 0.7f, 1.0f },
                           { R::bloom, 0.7f, 1.0f }, { R::swell, 0.5f, 0.85f }, { R::lofi, 0.3f, 0.7f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.algorithm);
        EXPECT_NEAR (makeReverb (c.algorithm, 0.0f)->getMainReverb().getRoomSize(), c.atZero, 1.0e-6f);
        EXPECT_NEAR (makeReverb (c.algorithm, 100.0f)->getMainReverb().getRoomSize(), c.atFull, 1.0e-6f);
    }
    // Hall at full decay: the longest-ringing setting of the channel.
    EXPECT_NEAR (makeReverb (R::hall, 100.0f)->getMainReverb().getComb (0, 0).feedback, 0.9744f, 1.0e-5f);
    // Out-of-range values clamp to the ends.
    EXPECT_NEAR (makeReverb (R::hall, 250.0f)->getMainReverb().getRoomSize(), 0.98f, 1.0e-6f);
    EXPECT_EQ (makeReverb (42)->getAlgorithm(), (int) R::lofi);
}

TEST (InstrumentReverbTest, SpringAtFullDwellMixesASevenMillisecondSlapAtHalf)
{
    const auto input = burst (8 * blockSize);
    const auto plain = wet (*makeReverb (R::spring, 50.0f, 50.0f, 50.0f, 0.0f), input);
    const auto slap = wet (*makeReverb (R::spring, 50.0f, 50.0f, 50.0f, 100.0f), input);
    const int d = (int) std::lround (0.007 * rate);
    ASSERT_EQ (d, 336);

    float worst = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            const auto delayed = i >= d ? plain.getSample (ch, i - d) : 0.0f;
            worst = std::max (worst, std::abs (slap.getSample (ch, i) - (0.5f * plain.getSample (ch, i) + 0.5f * delayed)));
        }
    EXPECT_LT (worst, 1.0e-6f);
    EXPECT_GT (vt::peak (plain), 0.01f);
}

TEST (InstrumentReverbTest, LofiHoldsEachValueForItsPeriodAndAddsNoNoiseAtZero)
{
    const auto input = vt::noise (0.5f, 8 * blockSize);
    struct Case { float param1; int period; };
    for (const auto c : { Case { 0.0f, 1 }, Case { 100.0f, 20 } })
    {
        SCOPED_TRACE (c.period);
        auto r = makeReverb (R::lofi, 50.0f, c.param1, 0.0f, 0.0f); // no noise, no drift
        EXPECT_EQ (r->getHoldSamples(), c.period);
        const auto out = wet (*r, input);

        // Runs of equal values start every period samples, across block boundaries.
        bool steps = true, holds = true;
        for (int i = 1; i < out.getNumSamples(); ++i)
        {
            const bool same = out.getSample (0, i) == out.getSample (0, i - 1);
            if (i % c.period == 0)
                steps = steps && (! same || out.getSample (0, i) == 0.0f);
            else
                holds = holds && same;
        }
        EXPECT_TRUE (holds);
        EXPECT_TRUE (steps);
    }

    // Noise at full param2: +-0.125 on top of the same held signal.
    auto quiet = makeReverb (R::lofi, 50.0f, 0.0f, 0.0f, 0.0f);
    auto noisy = makeReverb (R::lofi, 50.0f, 0.0f, 100.0f, 0.0f);
    const auto a = wet (*quiet, input), b = wet (*noisy, input);
    float biggest = 0.0f;
    for (int i = 0; i < a.getNumSamples(); ++i)
        biggest = std::max (biggest, std::abs (b.getSample (0, i) - a.getSample (0, i)));
    EXPECT_GT (biggest, 0.1f);
    EXPECT_LE (biggest, 0.125f);
}

TEST (InstrumentReverbTest, SwellEnvelopeRestartsTheFadeOnlyAfterTheInputWentQuiet)
{
    R::SwellEnvelope env;
    env.prepare (rate);
    env.gainStep = 1.0f / 960.0f; // a 20 ms fade at 48 kHz

    // Silence keeps the gain at 1.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ (env.next (0.0f), 1.0f);

    // A loud onset: the gain drops to 0 once and climbs back over 960 samples.
    int onset = -1, full = -1;
    for (int i = 0; i < 4800; ++i)
    {
        const auto g = env.next (0.5f);
        if (onset < 0 && g < 1.0f) onset = i;
        if (onset >= 0 && full < 0 && g >= 1.0f) full = i;
    }
    ASSERT_GE (onset, 0);
    // The 5 ms attack climbs from -100 dB past -40 dB toward -6 dB: 5 ms x ln(94 / 34).
    EXPECT_NEAR (onset, 244, 2);
    EXPECT_NEAR (full - onset, 959, 1);

    // A dip to -45 dB does not re-arm it; only falling below -50 dB does.
    for (int i = 0; i < 48000; ++i) env.next (juce::Decibels::decibelsToGain (-45.0f));
    EXPECT_EQ (env.next (0.5f), 1.0f);
    for (int i = 0; i < 48000; ++i) env.next (0.0f);
    float first = 1.0f;
    for (int i = 0; i < 480; ++i) first = std::min (first, env.next (0.5f));
    EXPECT_LT (first, 0.05f);
}

TEST (InstrumentReverbTest, CloudToRoomKeepsTheMainTailAndResetSilencesIt)
{
    auto r = makeReverb (R::cloud, 100.0f);
    const auto fed = wet (*r, burst (8 * blockSize));
    EXPECT_GT (vt::peak (fed, 4 * blockSize), 0.01f);

    r->setAlgorithm (R::room);
    const auto tail = wet (*r, vt::silence (4 * blockSize));
    EXPECT_GT (vt::rms (tail, 0), 1.0e-3f) << "the main reverb rings on after the switch";

    r->reset();
    EXPECT_EQ (vt::peak (wet (*r, vt::silence (blockSize))), 0.0f);
}

TEST (InstrumentReverbTest, ShimmerWithoutAmountIsThePlainReverbWhateverThePitch)
{
    // Without the layer the pitch setting must not matter, and no low-pass runs: the
    // low-pass would depend on param2 too.
    const auto input = burst (24 * blockSize);
    const auto low = wet (*makeReverb (R::shimmer, 50.0f, 50.0f, 0.0f, 0.0f), input);
    const auto high = wet (*makeReverb (R::shimmer, 50.0f, 50.0f, 100.0f, 0.0f), input);
    for (int i = 0; i < input.getNumSamples(); ++i)
        ASSERT_EQ (low.getSample (0, i), high.getSample (0, i)) << i;

    // With the full amount the octave-up layer is added on top of the same reverb.
    const auto layered = wet (*makeReverb (R::shimmer, 50.0f, 50.0f, 50.0f, 100.0f), input);
    const auto lowMid = wet (*makeReverb (R::shimmer, 50.0f, 50.0f, 50.0f, 0.0f), input);
    const int from = 4 * blockSize;
    EXPECT_GT (vt::rms (layered, 0, from), vt::rms (lowMid, 0, from) * 1.1f);
}

TEST (InstrumentReverbTest, DriftDelaysTheSidesAQuarterCycleApart)
{
    R::DriftDelay drift;
    drift.prepare (rate);
    EXPECT_EQ (drift.getLineLength(), 2 * 144 + 16);

    auto b = vt::impulse (0, 64);
    drift.process (b, 64, 10.0f);
    // Left starts at sin 0: delay 10 + 2; right at sin(pi/2): delay 2 x 10 + 2.
    EXPECT_NEAR (b.getSample (0, 12), 1.0f, 1.0e-2f);
    EXPECT_EQ (vt::peakIndex (b, 0), 12);
    EXPECT_NEAR (b.getSample (1, 22), 1.0f, 1.0e-2f);
    EXPECT_EQ (vt::peakIndex (b, 1), 22);
}
