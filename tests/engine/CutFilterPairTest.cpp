#include "engine/CutFilterPair.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <cstring>

namespace
{
/** Steady-state gain of the pair for a sine (the first half second is left to settle). */
float sineGain (CutFilterPair& pair, double frequency, double rate)
{
    auto b = vt::sine (frequency, 0.5f, rate, (int) rate);
    pair.process (b);
    const int settled = (int) (0.5 * rate);
    return vt::rms (b, 0, settled, b.getNumSamples()) * std::sqrt (2.0f) / 0.5f;
}
} // namespace

TEST (CutFilterPair, KnobPositionsMapExponentiallyOntoTheAudioBand)
{
    EXPECT_FLOAT_EQ (CutFilterPair::normalisedCutToHz (0.0f), 20.0f);
    EXPECT_NEAR (CutFilterPair::normalisedCutToHz (0.5f), 632.456f, 0.01f);
    EXPECT_FLOAT_EQ (CutFilterPair::normalisedCutToHz (1.0f), 20000.0f);
    EXPECT_FLOAT_EQ (CutFilterPair::normalisedCutToHz (-1.0f), 20.0f);
    EXPECT_FLOAT_EQ (CutFilterPair::normalisedCutToHz (3.0f), 20000.0f);
}

TEST (CutFilterPair, ButterworthSlopesAroundEachCutoff)
{
    constexpr double rate = 48000.0;
    const double fc = CutFilterPair::normalisedCutToHz (0.5f);

    struct Case { bool lowCut; double frequency; float gain, tolerance; };
    const Case cases[] = {
        { true, fc, 0.7071f, 0.01f },          // -3 dB at the cutoff
        { true, fc / 10.0, 0.01f, 0.002f },    // 12 dB/octave: -40 dB a decade below
        { true, fc * 10.0, 1.0f, 0.01f },
        { false, fc, 0.7071f, 0.01f },
        { false, fc * 10.0, 0.01f, 0.002f },
        { false, fc / 10.0, 1.0f, 0.01f },
    };

    for (const auto& c : cases)
    {
        CutFilterPair pair;
        pair.prepare (rate);
        if (c.lowCut)
            pair.setLowCut (0.5f);
        else
            pair.setHighCut (0.5f);
        EXPECT_NEAR (sineGain (pair, c.frequency, rate), c.gain, c.tolerance)
            << (c.lowCut ? "low cut, " : "high cut, ") << c.frequency << " Hz";
    }
}

TEST (CutFilterPair, OpenCutsPassTheVoiceAtEveryHostRate)
{
    // 20 kHz lies above Nyquist at 32 kHz and below: the design is pulled under it.
    for (const double rate : { 8000.0, 16000.0, 22050.0, 32000.0, 44100.0, 48000.0, 96000.0 })
    {
        CutFilterPair pair;
        pair.prepare (rate);
        pair.setLowCut (0.0f);
        pair.setHighCut (1.0f);
        EXPECT_NEAR (sineGain (pair, 440.0, rate), 1.0f, 0.02f) << rate;

        auto burst = vt::noise (0.9f, (int) rate / 4);
        pair.process (burst);
        EXPECT_TRUE (vt::allFinite (burst)) << rate;
        EXPECT_LT (vt::peak (burst), 4.0f) << rate;
    }
}

TEST (CutFilterPair, ProcessesBothChannelsAloneAndIgnoresNonFiniteSettings)
{
    CutFilterPair pair;
    pair.prepare (48000.0);
    pair.setLowCut (0.3f);
    const auto hz = pair.getLowCutHz();
    pair.setLowCut (std::numeric_limits<float>::quiet_NaN());
    pair.setHighCut (std::numeric_limits<float>::infinity());
    EXPECT_EQ (pair.getLowCutHz(), hz);
    EXPECT_EQ (pair.getHighCutHz(), 20000.0f);

    auto b = vt::silence (4800);
    auto loud = vt::noise (0.5f, 4800, 1);
    b.copyFrom (0, 0, loud, 0, 0, 4800);
    pair.process (b);
    EXPECT_GT (vt::rms (b, 0), 0.0f);
    EXPECT_EQ (vt::rms (b, 1), 0.0f) << "the channels have their own filters";
}

// Both channels run through one vector path; each must come out exactly as it does alone
// (the single-channel path), across blocks of changing length, through a cutoff change.
TEST (CutFilterPair, StereoChannelsMatchTheirOwnMonoRunsBitForBit)
{
    const auto left = vt::noise (0.5f, 5000, 1, 5);
    const auto right = vt::sine (330.0, 0.5f, 48000.0, 5000, 1);
    CutFilterPair stereo, one, other;
    for (auto* p : { &stereo, &one, &other })
    {
        p->prepare (48000.0);
        p->setLowCut (0.35f);
        p->setHighCut (0.7f);
    }

    const int lengths[] = { 1, 2, 3, 128, 37, 500 };
    for (int start = 0, k = 0; start < left.getNumSamples(); ++k)
    {
        const int n = std::min (lengths[k % 6], left.getNumSamples() - start);
        if (start > 2500)
            for (auto* p : { &stereo, &one, &other })
                p->setHighCut (0.5f);
        juce::AudioBuffer<float> both (2, n), l (1, n), r (1, n);
        both.copyFrom (0, 0, left, 0, start, n);
        both.copyFrom (1, 0, right, 0, start, n);
        l.copyFrom (0, 0, left, 0, start, n);
        r.copyFrom (0, 0, right, 0, start, n);
        stereo.process (both);
        one.process (l);
        other.process (r);
        for (int i = 0; i < n; ++i)
        {
            ASSERT_EQ (both.getSample (0, i), l.getSample (0, i)) << "sample " << start + i;
            ASSERT_EQ (both.getSample (1, i), r.getSample (0, i)) << "sample " << start + i;
        }
        start += n;
    }
}

// Silence through filters whose state has reached +0.0 is skipped: every cutoff, including
// ones near Nyquist (where the feedback coefficients change sign), gives bit for bit what one
// unbroken run gives (16-sample blocks against a single call that never sees a silent block).
TEST (CutFilterPair, RestingThroughSilenceChangesNoBit)
{
    juce::ScopedNoDenormals noDenormals; // as the processor runs it: the tails reach +0.0
    auto signal = vt::silence (96000);
    const auto burst = vt::noise (0.8f, 1000, 2, 4);
    for (int ch = 0; ch < 2; ++ch)
    {
        signal.copyFrom (ch, 0, burst, ch, 0, 1000);
        signal.copyFrom (ch, 90000, burst, ch, 0, 1000); // the 20 Hz high-pass rests after about 1.5 s
    }

    const std::pair<float, float> cuts[] = { { 0.0f, 1.0f }, { 0.35f, 0.7f }, { 0.9f, 0.97f }, { 0.1f, 0.2f } };
    for (const auto& [low, high] : cuts)
    {
        SCOPED_TRACE (juce::String (low) + " / " + juce::String (high));
        CutFilterPair blocks, whole;
        for (auto* p : { &blocks, &whole })
        {
            p->prepare (48000.0);
            p->setLowCut (low);
            p->setHighCut (high);
        }
        auto inBlocks = signal;
        auto once = signal;
        bool rested = false;
        for (int start = 0; start < inBlocks.getNumSamples(); start += 16)
        {
            juce::AudioBuffer<float> view (inBlocks.getArrayOfWritePointers(), 2, start, 16);
            blocks.process (view);
            rested = rested || blocks.isAtRest();
        }
        whole.process (once);
        EXPECT_TRUE (rested);
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ (std::memcmp (inBlocks.getReadPointer (ch), once.getReadPointer (ch), sizeof (float) * 96000), 0) << "channel " << ch;
    }
}
