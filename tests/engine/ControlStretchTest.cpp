#include "engine/ControlCompressor.h"
#include "engine/LevelDecibels.h"
#include "engine/NoiseGate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
/** A voice-like pair at 96 kHz: a loud vibrato tone with quiet gaps over a little noise. */
void voicePair (std::vector<float>& left, std::vector<float>& right, int seed)
{
    std::mt19937 rng ((unsigned) seed);
    std::uniform_real_distribution<float> noise (-0.004f, 0.004f);
    for (size_t i = 0; i < left.size(); ++i)
    {
        const float t = (float) i / 96000.0f;
        const float env = std::fmod (t, 0.25f) < 0.17f ? 0.9f : 0.0f;
        const float tone = std::sin (2.0f * 3.14159265f * 220.0f * t + 3.0f * std::sin (30.0f * t));
        left[i] = env * tone + noise (rng);
        right[i] = 0.8f * env * tone + noise (rng);
    }
}

float levelOf (float l, float r) { return LevelDecibels::fromLevel (std::max (std::abs (l), std::abs (r))); }

bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (a)) == 0; }

/** Runs the stretch path in stretches of uneven length, calling between stretches (at the
    positions the per-sample run calls it) the knob change the test asks for. */
template <typename Stretch, typename Change>
void inStretches (int total, Stretch&& stretch, Change&& change)
{
    const int sizes[] { 64, 1, 37, 64, 128, 5 };
    for (int start = 0, k = 0; start < total; ++k)
    {
        const int n = std::min (sizes[k % 6], total - start);
        change (start);
        stretch (start, n);
        start += n;
    }
}
} // namespace

// The compressor's stretch path holds its state in registers while the knobs rest and falls
// back to the per-sample path while they move: either way every sample must come out as the
// per-sample path gives it, for a curve with colour and knobs that move mid-run.
TEST (ControlStretch, CompressorStretchMatchesThePerSamplePathToTheBit)
{
    constexpr int total = 96000;
    std::vector<float> left (total), right (total);
    voicePair (left, right, 3);

    for (int curve : { 0, 1, 5 })
    {
        ControlCompressor bySample, byStretch;
        for (auto* c : { &bySample, &byStretch })
        {
            c->prepare (96000.0);
            c->setCurve (curve);
            c->setMacro (70.0f);
            c->setColour (100.0f);
        }

        // The knobs move at the same sample positions in both runs: the stretch run's
        // stretch boundaries decide them.
        std::vector<int> changes;
        auto change = [] (ControlCompressor& c, int at) {
            if (at >= 20000 && at < 20100)
                c.setMacro (30.0f);
            if (at >= 50000 && at < 50100)
                c.setColour (40.0f);
        };

        auto sl = left, sr = right;
        std::vector<float> levels (total);
        for (int i = 0; i < total; ++i)
            levels[(size_t) i] = levelOf (sl[(size_t) i], sr[(size_t) i]);
        inStretches (total, [&] (int start, int n) { byStretch.processStretch (sl.data() + start, sr.data() + start, levels.data() + start, n); },
                     [&] (int start) { changes.push_back (start); change (byStretch, start); });

        auto pl = left, pr = right;
        size_t next = 0;
        float deepestDb = 0.0f;
        for (int i = 0; i < total; ++i)
        {
            if (next < changes.size() && changes[next] == i)
                change (bySample, changes[next++]);
            bySample.processSampleAtLevel (pl[(size_t) i], pr[(size_t) i], levelOf (pl[(size_t) i], pr[(size_t) i]));
            deepestDb = std::max (deepestDb, bySample.getReductionDb());
        }

        for (int i = 0; i < total; ++i)
        {
            ASSERT_TRUE (sameBits (sl[(size_t) i], pl[(size_t) i])) << "curve " << curve << ", left " << i;
            ASSERT_TRUE (sameBits (sr[(size_t) i], pr[(size_t) i])) << "curve " << curve << ", right " << i;
        }
        EXPECT_EQ (byStretch.getReductionDb(), bySample.getReductionDb());
        EXPECT_GT (deepestDb, 3.0f) << "the tone should have been compressed";
    }
}

// With the knob at 0 the stretch path only moves the followers on: it must still leave every
// pair, the followers and the reduction as the per-sample path does, through an infinite and
// a NaN level (which poison the envelopes for good) and when the knob later turns up.
TEST (ControlStretch, CompressorAtRestMatchesThePerSamplePathToTheBit)
{
    constexpr int total = 60000;
    std::vector<float> left (total), right (total);
    voicePair (left, right, 9);
    std::vector<float> cleanLevels (total);
    for (int i = 0; i < total; ++i)
        cleanLevels[(size_t) i] = levelOf (left[(size_t) i], right[(size_t) i]);
    auto poisoned = cleanLevels;
    poisoned[45000] = std::numeric_limits<float>::infinity();
    poisoned[45500] = std::numeric_limits<float>::quiet_NaN();

    for (const auto* levels : { &cleanLevels, &poisoned })
    {
        ControlCompressor bySample, byStretch;
        for (auto* c : { &bySample, &byStretch })
        {
            c->prepare (96000.0);
            c->setCurve (3);
            c->setColour (100.0f);
        }
        auto change = [] (ControlCompressor& c, int at) {
            if (at >= 30000 && at < 30100)
                c.setMacro (60.0f);
        };

        std::vector<int> changes;
        auto sl = left, sr = right;
        inStretches (total, [&] (int start, int n) { byStretch.processStretch (sl.data() + start, sr.data() + start, levels->data() + start, n); },
                     [&] (int start) { changes.push_back (start); change (byStretch, start); });

        auto pl = left, pr = right;
        size_t next = 0;
        for (int i = 0; i < total; ++i)
        {
            if (next < changes.size() && changes[next] == i)
                change (bySample, changes[next++]);
            bySample.processSampleAtLevel (pl[(size_t) i], pr[(size_t) i], (*levels)[(size_t) i]);
            if (i == 29999)
                ASSERT_EQ (bySample.getReductionDb(), 0.0f);
        }

        for (int i = 0; i < total; ++i)
        {
            ASSERT_TRUE (sameBits (sl[(size_t) i], pl[(size_t) i])) << (levels == &poisoned) << " left " << i;
            ASSERT_TRUE (sameBits (sr[(size_t) i], pr[(size_t) i])) << (levels == &poisoned) << " right " << i;
        }
        EXPECT_TRUE (sameBits (byStretch.getReductionDb(), bySample.getReductionDb()));
    }
}

// The gate's stretch path leaves each pair and each level as the per-sample path and a fresh
// level reading would: closing in the gaps (levels rewritten) and open on the tone (kept).
TEST (ControlStretch, GateStretchMatchesThePerSamplePathAndUpdatesTheLevels)
{
    constexpr int total = 96000;
    std::vector<float> left (total), right (total);
    voicePair (left, right, 4);

    NoiseGate bySample, byStretch;
    for (auto* g : { &bySample, &byStretch })
    {
        g->prepare (96000.0);
        g->setAmount (70.0f);
    }

    auto sl = left, sr = right;
    std::vector<float> levels (total);
    for (int i = 0; i < total; ++i)
        levels[(size_t) i] = levelOf (sl[(size_t) i], sr[(size_t) i]);
    inStretches (total, [&] (int start, int n) { byStretch.processStretch (sl.data() + start, sr.data() + start, levels.data() + start, n); },
                 [] (int) {});

    auto pl = left, pr = right;
    int closed = 0;
    for (int i = 0; i < total; ++i)
    {
        float l = pl[(size_t) i], r = pr[(size_t) i];
        if (! bySample.processSampleAtLevel (l, r, levelOf (l, r)))
            ++closed;
        ASSERT_TRUE (sameBits (sl[(size_t) i], l)) << "left " << i;
        ASSERT_TRUE (sameBits (sr[(size_t) i], r)) << "right " << i;
        ASSERT_TRUE (sameBits (levels[(size_t) i], levelOf (l, r))) << "level " << i;
    }
    EXPECT_GT (closed, total / 10) << "the gaps should have closed the gate";
    EXPECT_EQ (byStretch.getGainDb(), bySample.getGainDb());
}
