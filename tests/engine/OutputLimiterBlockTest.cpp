#include "engine/OutputLimiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace
{
/** A voice-like pair that rises well over the ceiling, falls back to a quiet voice, and carries a few
    non-finite samples from upstream. */
juce::AudioBuffer<float> loudPair (int numSamples)
{
    juce::AudioBuffer<float> b (2, numSamples);
    std::mt19937 rng (5);
    std::uniform_real_distribution<float> noise (-0.05f, 0.05f);
    for (int i = 0; i < numSamples; ++i)
    {
        const float swell = i < 6000 ? 2.5f * std::sin ((float) i * 3.14159f / 6000.0f) : 0.1f;
        const float tone = std::sin ((float) i * 0.0577f);
        b.setSample (0, i, swell * tone + noise (rng));
        b.setSample (1, i, 0.7f * swell * std::sin ((float) i * 0.0311f) + noise (rng));
    }
    b.setSample (0, 1000, std::numeric_limits<float>::quiet_NaN());
    b.setSample (1, 2000, std::numeric_limits<float>::infinity());
    b.setSample (0, 3001, -std::numeric_limits<float>::infinity());
    return b;
}

bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (a)) == 0; }
} // namespace

// The block path (levels converted a stretch at a time, gains applied afterwards) gives
// exactly what the sample-by-sample path gives, for stereo and mono, over blocks of uneven
// sizes, while limiting and while at rest, and with non-finite input.
TEST (OutputLimiterBlock, MatchesTheSampleBySamplePathToTheBit)
{
    constexpr int length = 40000;
    const auto input = loudPair (length);

    for (int channels : { 2, 1 })
    {
        OutputLimiter bySample, byBlock;
        bySample.prepare (48000.0);
        byBlock.prepare (48000.0);

        juce::AudioBuffer<float> expected (channels, length), actual (channels, length);
        for (int ch = 0; ch < channels; ++ch)
        {
            expected.copyFrom (ch, 0, input, ch, 0, length);
            actual.copyFrom (ch, 0, input, ch, 0, length);
        }

        float deepestDb = 0.0f;
        for (int i = 0; i < length; ++i)
        {
            float l = expected.getSample (0, i);
            float r = channels == 2 ? expected.getSample (1, i) : l;
            bySample.processSample (l, r);
            deepestDb = std::min (deepestDb, bySample.getGainReductionDb());
            expected.setSample (0, i, l);
            if (channels == 2)
                expected.setSample (1, i, r);
        }

        // Block sizes in turn: single samples, around the stretch length, longer ones.
        const int sizes[] { 1, 63, 64, 65, 128, 200, 7 };
        for (int start = 0, k = 0; start < length; ++k)
        {
            const int block = juce::jmin (sizes[k % 7], length - start);
            juce::AudioBuffer<float> view (actual.getArrayOfWritePointers(), channels, start, block);
            byBlock.process (view);
            start += block;
        }

        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < length; ++i)
                ASSERT_TRUE (sameBits (actual.getSample (ch, i), expected.getSample (ch, i)))
                    << channels << " channel(s), channel " << ch << ", sample " << i << ": "
                    << actual.getSample (ch, i) << " vs " << expected.getSample (ch, i);
        EXPECT_EQ (byBlock.getGainReductionDb(), bySample.getGainReductionDb());
        EXPECT_LT (deepestDb, -6.0f) << "the signal should have been limited";
        EXPECT_GT (bySample.getGainReductionDb(), -0.5f) << "and released again";
        EXPECT_LE (expected.getMagnitude (0, length), OutputLimiter::clipLevel);
    }
}
