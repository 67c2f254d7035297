#include "engine/ReverbCombs.h"
#include "engine/ReverbCore.h"
#include "support/SimdPaths.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
/** Sixteen comb lines as ReverbCore sizes them at 48 kHz, filled with noise, each lane with
    its own position, filter state, feedback and damping. Copies share nothing. */
struct Bank
{
    std::array<std::vector<float>, ReverbCombs::numLanes> lines;
    ReverbCombs::State state {};

    explicit Bank (juce::Random& random)
    {
        for (int lane = 0; lane < ReverbCombs::numLanes; ++lane)
        {
            const int pair = lane % ReverbCombs::numPairs;
            const int tuning = ReverbCore::combTunings[(size_t) pair] + (lane >= ReverbCombs::numPairs ? ReverbCore::stereoSpread : 0);
            const int delay = (int) std::lround (tuning * 48000.0 / 44100.0);
            auto& line = lines[(size_t) lane];
            line.resize ((size_t) delay + 10);
            for (auto& x : line)
                x = random.nextFloat() * 2.0f - 1.0f;
            state.delays[lane] = delay;
            state.lengths[lane] = (int) line.size();
            state.writePos[lane] = random.nextInt ((int) line.size());
            state.filterStore[lane] = random.nextFloat() - 0.5f;
            state.feedback[lane] = 0.7f + 0.28f * random.nextFloat();
            state.damp[lane] = 0.9f * random.nextFloat();
            state.undamp[lane] = 1.0f - state.damp[lane];
        }
        point();
    }

    Bank (const Bank& other) : lines (other.lines), state (other.state) { point(); }

    void point()
    {
        for (int lane = 0; lane < ReverbCombs::numLanes; ++lane)
            state.buffers[lane] = lines[(size_t) lane].data();
    }
};

void expectSameBits (const float* a, const float* b, int n, const char* what, int stretch)
{
    ASSERT_EQ (std::memcmp (a, b, sizeof (float) * (size_t) n), 0) << what << " differ in stretch " << stretch;
}

/** Runs one stretch through both ways (each bank in its own copy) and expects the same
    bits everywhere: sums, loudest output, lines, positions and filter states. Returns the
    loudest output. */
float runBothAndCompare (Simd::Path path, Bank& plain, Bank& wide, const std::vector<float>& input, const std::vector<float>& modulation,
                         int n, const std::vector<float>& initialSums, float loudestSoFar, int stretch)
{
    const int maxN = (int) initialSums.size() / 2;
    auto sumsPlain = initialSums, sumsWide = initialSums;
    float loudPlain = loudestSoFar, loudWide = loudestSoFar;
    ReverbCombs::runPlain (plain.state, input.data(), modulation.data(), n, sumsPlain.data(), sumsPlain.data() + maxN, loudPlain);
    ReverbCombs::runVector (path, wide.state, input.data(), modulation.data(), n, sumsWide.data(), sumsWide.data() + maxN, loudWide);

    expectSameBits (sumsPlain.data(), sumsWide.data(), 2 * maxN, "sums", stretch);
    EXPECT_EQ (loudPlain, loudWide) << "stretch " << stretch;
    for (int lane = 0; lane < ReverbCombs::numLanes; ++lane)
    {
        expectSameBits (plain.lines[(size_t) lane].data(), wide.lines[(size_t) lane].data(), plain.state.lengths[lane], "lines", stretch);
        EXPECT_EQ (plain.state.writePos[lane], wide.state.writePos[lane]) << "lane " << lane;
        EXPECT_EQ (std::memcmp (&plain.state.filterStore[lane], &wide.state.filterStore[lane], sizeof (float)), 0) << "lane " << lane;
    }
    return loudPlain;
}
} // namespace

// The sixteen-lane copy reads, filters and writes in another order than the pair-by-pair
// one; every comb must still take exactly the same float steps: the lines, positions,
// filter states, the banks' sums and the loudest output agree to the bit, over stretches
// of every awkward length, through line wraps, and at the read positions where the
// wrap-around arithmetic rounds (a read a hair before the write position); in each
// compiled copy of the vector code that this machine runs.
TEST (ReverbCombs, SixteenLaneCopyMatchesThePairByPairOneToTheBit)
{
    for (const auto path : vt::runnableSimdPaths())
    {
        SCOPED_TRACE ((int) path);
        juce::Random random (77);
        Bank plain (random);
        // One lane as short as the sixteen-lane copy accepts: its reads come closest to the
        // samples the same stretch writes.
        plain.lines[5].resize (47);
        plain.state.delays[5] = 37;
        plain.state.lengths[5] = 47;
        plain.state.writePos[5] = 40;
        plain.point();
        Bank wide (plain);
        ASSERT_TRUE (ReverbCombs::canRunVector (wide.state));

        // One lane reads at exactly its write position minus a hair: readPos rounds to the line length.
        plain.state.writePos[3] = plain.state.delays[3];
        wide.state.writePos[3] = wide.state.delays[3];

        constexpr int maxN = 256;
        const int lengths[] = { 1, 7, 8, 9, 31, 32, 33, 64, 100, 128, 255, 256, 5, 256, 256, 256, 256, 256, 256, 256, 256, 256 };
        int stretch = 0;
        for (int n : lengths)
        {
            std::vector<float> input ((size_t) n), modulation ((size_t) n * ReverbCombs::numPairs);
            for (auto& x : input)
                x = (random.nextFloat() - 0.5f) * 0.03f;
            for (auto& m : modulation)
                m = (random.nextFloat() * 2.0f - 1.0f) * ReverbCombs::maxModulation;
            if (stretch == 0)
                modulation[3] = 1.0e-9f;
            modulation[(size_t) (n - 1) * ReverbCombs::numPairs] = ReverbCombs::maxModulation;
            modulation[(size_t) (n - 1) * ReverbCombs::numPairs + 1] = -ReverbCombs::maxModulation;

            std::vector<float> sums (2 * maxN);
            for (auto& x : sums)
                x = random.nextFloat() - 0.5f;
            EXPECT_GT (runBothAndCompare (path, plain, wide, input, modulation, n, sums, 0.01f, stretch), 0.01f);
            if (HasFatalFailure())
                return;
            ++stretch;
        }
    }
}

// With the reverb's own slow modulation a line is read at consecutive samples for long
// runs, which the sixteen-lane copy loads as blocks. Those blocks must hold exactly the
// samples single reads would: through runs that cross a line's end (where the following
// index wraps to 0), through integer steps of the read position inside a run, and with
// faster modulation where runs break up and the single reads take over.
TEST (ReverbCombs, SixteenLaneCopyMatchesWithSmoothModulation)
{
    for (const auto path : vt::runnableSimdPaths())
    {
        SCOPED_TRACE ((int) path);
        // Radians per sample of the pairs' sines: the reverb's rates, then ones fast enough to
        // move the read position by a sample within a few samples.
        for (const double rate : { 2.0e-5, 7.0e-5, 0.05, 0.4 })
        {
            juce::Random random (11);
            Bank plain (random);
            // A few lanes start so that their reads reach the end of the line within the first stretches.
            for (int lane : { 0, 6, 9, 15 })
                plain.state.writePos[lane] = plain.state.delays[lane] - 20 - lane;
            Bank wide (plain);

            constexpr int maxN = 256;
            const int lengths[] = { 256, 40, 256, 17, 256, 256, 128, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256 };
            double phase = 0.3;
            int stretch = 0;
            for (int n : lengths)
            {
                std::vector<float> input ((size_t) n), modulation ((size_t) n * ReverbCombs::numPairs);
                for (auto& x : input)
                    x = (random.nextFloat() - 0.5f) * 0.03f;
                for (int s = 0; s < n; ++s, phase += rate)
                    for (int i = 0; i < ReverbCombs::numPairs; ++i)
                        modulation[(size_t) (s * ReverbCombs::numPairs + i)] = (float) (ReverbCombs::maxModulation * std::sin (phase * (1.0 + 0.1 * i) + i));

                SCOPED_TRACE (rate);
                runBothAndCompare (path, plain, wide, input, modulation, n, std::vector<float> (2 * maxN, 0.0f), 0.0f, stretch);
                if (HasFatalFailure())
                    return;
                ++stretch;
            }
        }
    }
}

// The sixteen-lane copy defers its writes to the end of a short stretch, so it must refuse
// lines so short that a read would reach a sample written in the same stretch, and lines
// with no room for the modulation.
TEST (ReverbCombs, SixteenLaneCopyRefusesLinesTooShortForItsOrder)
{
    juce::Random random (5);
    Bank bank (random);
    EXPECT_TRUE (ReverbCombs::canRunVector (bank.state));

    struct Case { int lane, delay, length; bool accepted; };
    const Case cases[] = {
        { 0, 30, 40, false },   // the reads of a stretch would overlap its own writes
        { 15, 36, 46, false },
        { 7, 200, 203, false }, // no room on the line for the modulation
        { 7, 200, 210, true },
        { 15, 37, 47, true },
    };
    for (const auto& c : cases)
    {
        auto state = bank.state;
        state.delays[c.lane] = c.delay;
        state.lengths[c.lane] = c.length;
        state.writePos[c.lane] = 0;
        EXPECT_EQ (ReverbCombs::canRunVector (state), c.accepted) << "delay " << c.delay << ", length " << c.length;
    }

    auto state = bank.state;
    state.buffers[9] = nullptr;
    EXPECT_FALSE (ReverbCombs::canRunVector (state));
}
