#include "engine/AudioMath.h"
#include "engine/LevelDecibels.h"
#include "engine/SendDucker.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <thread>

namespace
{
constexpr double rate = 48000.0;

juce::AudioBuffer<float> constant (float level, int numSamples, int channels = 2)
{
    juce::AudioBuffer<float> b (channels, numSamples);
    for (int ch = 0; ch < channels; ++ch)
        juce::FloatVectorOperations::fill (b.getWritePointer (ch), level, numSamples);
    return b;
}
} // namespace

TEST (SendDucker, SteadyKeyLevelsDuckByTheirPlaceInTheRange)
{
    struct Case { float keyDb, amountPercent, gain, reportedDb; };
    const Case cases[] = {
        { 0.0f, 100.0f, 0.0f, -24.0f },        // above the top of the range: full
        { -6.0f, 100.0f, 0.0f, -24.0f },       // at the top: full
        { -28.0f, 100.0f, 0.5f, -6.0206f },    // halfway through -50..-6
        { -50.0f, 100.0f, 1.0f, 0.0f },        // at the bottom: nothing
        { -70.0f, 100.0f, 1.0f, 0.0f },        // quiet key: nothing
        { 0.0f, 50.0f, 0.5f, -6.0206f },       // full depth at half the amount
        { 0.0f, 250.0f, 0.0f, -24.0f },        // amount clamped to 100 %
    };

    for (const auto& c : cases)
    {
        SendDucker ducker;
        ducker.prepare (rate);
        ducker.setAmount (c.amountPercent);
        const auto key = constant (juce::Decibels::decibelsToGain (c.keyDb), 48000);
        auto target = constant (1.0f, 48000);
        ducker.process (key, target);

        EXPECT_NEAR (target.getSample (0, 47999), c.gain, 1.0e-4f) << "key " << c.keyDb << " dB";
        EXPECT_NEAR (target.getSample (1, 47999), c.gain, 1.0e-4f) << "key " << c.keyDb << " dB";
        EXPECT_NEAR (ducker.getGainReductionDb(), c.reportedDb, 1.0e-3f) << "key " << c.keyDb << " dB";
    }
}

TEST (SendDucker, AmountZeroLeavesTheSendAloneAndReportsNoReduction)
{
    SendDucker ducker;
    ducker.prepare (rate);
    ducker.setAmount (100.0f);
    const auto key = constant (1.0f, 4800);
    auto first = constant (1.0f, 4800);
    ducker.process (key, first);
    ASSERT_FLOAT_EQ (ducker.getGainReductionDb(), -24.0f);

    ducker.setAmount (0.0f);
    const auto original = vt::noise (0.5f, 4800);
    auto target = original;
    ducker.process (key, target);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 4800; ++i)
            ASSERT_EQ (target.getSample (ch, i), original.getSample (ch, i));
    EXPECT_EQ (ducker.getGainReductionDb(), 0.0f);

    ducker.setAmount (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (ducker.getAmount(), 0.0f);
}

TEST (SendDucker, AttacksInTenAndReleasesInThreeHundredMilliseconds)
{
    SendDucker ducker;
    ducker.prepare (rate);
    ducker.setAmount (100.0f);

    // Silence to 0 dBFS: after 10 ms the follower has covered 1 - 1/e of the 100 dB step.
    auto key = constant (1.0f, 48000);
    auto target = constant (1.0f, 48000);
    ducker.process (key, target);
    const auto envelopeAfter10ms = -100.0f * std::exp (-1.0f);
    EXPECT_NEAR (target.getSample (0, 479), 1.0f - (envelopeAfter10ms + 50.0f) / 44.0f, 0.01f);

    // 0 dBFS to silence: the follower falls below -50 dB after 0.3 x ln 2 = 208 ms.
    key.clear();
    target = constant (1.0f, 48000);
    ducker.process (key, target);
    EXPECT_LT (target.getSample (0, (int) (0.19 * rate)), 1.0f);
    EXPECT_EQ (target.getSample (0, (int) (0.23 * rate)), 1.0f);
    EXPECT_FLOAT_EQ (ducker.getGainReductionDb(), -24.0f) << "the deepest point of the block";
}

TEST (SendDucker, GainReductionIsReadableFromAnotherThreadWhileProcessing)
{
    SendDucker ducker;
    ducker.prepare (rate);
    ducker.setAmount (100.0f);

    std::atomic<bool> done { false };
    std::atomic<int> outOfRange { 0 }, reads { 0 };
    std::thread meter ([&]
    {
        while (! done.load())
        {
            const auto value = ducker.getGainReductionDb();
            if (! (value >= -24.0f && value <= 0.0f))
                ++outOfRange;
            ++reads;
        }
    });

    // At least 2000 blocks, and on until the meter thread has read while processing ran (on
    // a busy machine it may not be scheduled before the first 2000 are done).
    auto target = constant (1.0f, 256);
    for (int block = 0; block < 2000 || (reads.load() < 100 && block < 2000000); ++block)
    {
        const auto key = constant ((block / 50) % 2 == 0 ? 1.0f : 0.001f, 256);
        ducker.process (key, target);
    }
    done = true;
    meter.join();

    EXPECT_EQ (outOfRange.load(), 0);
    EXPECT_GE (reads.load(), 100);
}

TEST (SendDucker, FollowsThePerSampleFollowerForAChangingKeyWhateverTheBlocks)
{
    // A key that swells, falls silent and comes back, louder on one side: the stretch-wise
    // passes must give every sample the gain a plain per-sample follower built on
    // LevelDecibels::fromLevel gives it, across any split into blocks (stretch ends included).
    const int total = 24000;
    juce::AudioBuffer<float> key (2, total);
    for (int s = 0; s < total; ++s)
    {
        const float swell = (float) s / (float) total;
        const float tone = std::sin (0.05f * (float) s);
        const bool gap = (s / 3000) % 3 == 1;
        key.setSample (0, s, gap ? 0.0f : 0.6f * swell * tone);
        key.setSample (1, s, gap ? 0.0f : (0.02f + 0.9f * swell) * tone * 0.5f);
    }

    const float attack = AudioMath::onePoleCoefficient (0.01f, (float) rate);
    const float release = AudioMath::onePoleCoefficient (0.3f, (float) rate);
    std::vector<float> expectedGain ((size_t) total);
    float envelope = -100.0f;
    for (int s = 0; s < total; ++s)
    {
        const float k = std::max (std::abs (key.getSample (0, s)), std::abs (key.getSample (1, s)));
        const float level = LevelDecibels::fromLevel (k);
        envelope = level + (envelope - level) * (level > envelope ? attack : release);
        expectedGain[(size_t) s] = 1.0f - 0.8f * juce::jlimit (0.0f, 1.0f, (envelope + 50.0f) / 44.0f);
    }

    for (int split : { 1, 63, 64, 65, 480 })
    {
        SendDucker ducker;
        ducker.prepare (rate);
        ducker.setAmount (80.0f);
        auto target = constant (1.0f, total);
        float worst = 0.0f;
        for (int start = 0; start < total; start += split)
        {
            const int n = juce::jmin (split, total - start);
            const juce::AudioBuffer<float> keyView (key.getArrayOfWritePointers(), 2, start, n);
            juce::AudioBuffer<float> targetView (target.getArrayOfWritePointers(), 2, start, n);
            ducker.process (keyView, targetView, n);
        }
        for (int ch = 0; ch < 2; ++ch)
            for (int s = 0; s < total; ++s)
                worst = std::max (worst, std::abs (target.getSample (ch, s) - expectedGain[(size_t) s]));
        // The same float steps per sample: the same gains to the bit.
        EXPECT_EQ (worst, 0.0f) << "blocks of " << split;

        // The report is the deepest gain of the last block.
        const int lastStart = (total - 1) / split * split;
        const float deepest = *std::min_element (expectedGain.begin() + lastStart, expectedGain.end());
        const float reported = deepest > 0.0f ? std::max (20.0f * std::log10 (deepest), -24.0f) : -24.0f;
        EXPECT_EQ (ducker.getGainReductionDb(), reported) << "blocks of " << split;
    }
}

TEST (SendDucker, MonoShortAndClearedKeysGiveThePerSampleGains)
{
    // A mono key counts on its own; a key shorter than the send reads silence past its end;
    // a cleared key is silence throughout. Every sample gets the gain of the plain follower.
    const int total = 4000;
    juce::AudioBuffer<float> loud (2, total);
    for (int s = 0; s < total; ++s)
        for (int ch = 0; ch < 2; ++ch)
            loud.setSample (ch, s, (ch == 0 ? 0.7f : 0.2f) * std::sin (0.03f * (float) s));

    struct Case { const char* name; int channels, length; bool cleared; };
    const Case cases[] = { { "mono", 1, total, false }, { "short", 2, 2500, false },
                           { "short mono", 1, 1700, false }, { "cleared", 2, total, true } };
    const float attack = AudioMath::onePoleCoefficient (0.01f, (float) rate);
    const float release = AudioMath::onePoleCoefficient (0.3f, (float) rate);

    for (const auto& c : cases)
    {
        juce::AudioBuffer<float> key (c.channels, c.length);
        for (int ch = 0; ch < c.channels; ++ch)
            key.copyFrom (ch, 0, loud, ch, 0, c.length);
        if (c.cleared)
            key.clear();

        SendDucker ducker;
        ducker.prepare (rate);
        ducker.setAmount (100.0f);
        auto target = constant (1.0f, total);
        ducker.process (key, target, total);

        float envelope = -100.0f;
        for (int s = 0; s < total; ++s)
        {
            float k = 0.0f;
            if (s < c.length && ! c.cleared)
                for (int ch = 0; ch < c.channels; ++ch)
                    k = std::max (k, std::abs (key.getSample (ch, s)));
            const float level = LevelDecibels::fromLevel (k);
            envelope = level + (envelope - level) * (level > envelope ? attack : release);
            const float gain = 1.0f - juce::jlimit (0.0f, 1.0f, (envelope + 50.0f) / 44.0f);
            ASSERT_EQ (target.getSample (0, s), gain) << c.name << " at " << s;
            ASSERT_EQ (target.getSample (1, s), gain) << c.name << " at " << s;
        }
        if (! c.cleared)
            EXPECT_LT (ducker.getGainReductionDb(), -1.0f) << c.name;
    }
}
