#include "engine/ReverbLfo.h"
#include "support/SimdPaths.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <utility>
#include <vector>
#include <array>
#include <cmath>
#include <cstring>
#include <juce_core/juce_core.h>

// The eight comb LFOs are stepped side by side; each must take exactly the steps one LFO
// stepped on its own takes, through every wrap of the phase and every fold of the sine.
TEST (ReverbLfo, SideBySideStepsMatchThePlainOnesToTheBit)
{
    constexpr int steps = 3000;
    // Slow reverb rates and fast ones that wrap many times within the run.
    const std::array<float, 8> increments { 1.7e-5f, 3.9e-5f, 1.0e-4f, 0.0013f, 0.021f, 0.37f, 1.9f, 3.3f };
    const std::array<float, 8> startPhases { 0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 6.28f };
    auto fastPhases = startPhases, plainPhases = startPhases;
    std::vector<float> fast (steps * 8), plain (steps * 8);

    ReverbLfo::runPlain (plainPhases.data(), increments.data(), 3.0f, plain.data(), steps);

    // Every compiled copy this machine runs, then the one the processor picks.
    std::vector<std::pair<const char*, Simd::Path>> copies { { "picked", Simd::fastest() } };
    for (const auto path : vt::runnableSimdPaths())
        copies.push_back ({ path == Simd::Path::avx2 ? "AVX2" : "baseline", path });
    for (const auto& [name, path] : copies)
    {
        auto phases = startPhases;
        std::fill (fast.begin(), fast.end(), 0.0f);
        ReverbLfo::run (path, phases.data(), increments.data(), 3.0f, fast.data(), steps);
        for (int k = 0; k < steps * 8; ++k)
            ASSERT_EQ (fast[(size_t) k], plain[(size_t) k]) << name << ": step " << k / 8 << ", LFO " << k % 8;
        EXPECT_EQ (phases, plainPhases) << name;
    }
    fastPhases = plainPhases;

    ReverbLfo::skip (fastPhases.data(), increments.data(), 777);
    ReverbLfo::skipPlain (plainPhases.data(), increments.data(), 777);
    EXPECT_EQ (fastPhases, plainPhases);
    for (auto p : fastPhases)
        EXPECT_TRUE (p >= 0.0f && p <= ReverbLfo::twoPi) << p;
}

TEST (ReverbLfo, SineFollowsTheLibrarySineOverTheWholePhaseRange)
{
    float worst = 0.0f;
    for (int k = 0; k <= 100000; ++k)
    {
        const auto x = ReverbLfo::twoPi * (float) k / 100000.0f;
        worst = std::max (worst, std::abs (ReverbLfo::sine (x) - (float) std::sin ((double) x)));
    }
    EXPECT_LT (worst, 2.0e-7f);
}

// A resting reverb moves its LFOs on in strides instead of sample by sample; the phases must
// land on exactly the floats the single steps reach: at every rate the reverb runs at, from
// phases at, just below and just above the binade edges, near the wrap, and for increments
// that fall exactly half way between two floats of the phase's binade (where each step's
// rounding depends on the phase itself) or vanish in the rounding altogether.
TEST (ReverbLfo, StridedSkipLandsOnTheSameFloatsAsSingleSteps)
{
    std::vector<float> increments;
    for (double rate : { 8000.0, 44100.0, 48000.0, 96000.0, 192000.0 })
        for (int i = 0; i < ReverbLfo::count; ++i)
            increments.push_back ((float) ((i * 0.06 + 0.13) * 6.283185307179586 / rate));
    for (float inc : { 37.5f * std::ldexp (1.0f, -21), 3.5f * std::ldexp (1.0f, -22), 1.0e-9f, 0.0f, 0.01f, 0.7f, 2.5f, 6.3f })
        increments.push_back (inc);

    std::vector<float> phases { 0.0f, 1.0e-30f, 1.0e-6f, 0.3f, 1.0f, 2.0f, 4.0f, 3.1415927f, 6.0f, 6.2831f, ReverbLfo::twoPi };
    for (float edge : { 0.5f, 1.0f, 2.0f, 4.0f, ReverbLfo::twoPi })
        for (int k = 1; k <= 40; k += 13)
        {
            phases.push_back (edge - (float) k * std::nextafter (edge, 0.0f) * 1.0e-6f);
            phases.push_back (edge + (float) k * edge * 1.0e-6f);
        }
    juce::Random random (3);
    for (int k = 0; k < 40; ++k)
        phases.push_back (random.nextFloat() * ReverbLfo::twoPi);

    for (float inc : increments)
        for (float start : phases)
            for (int n : { 1, 2, 127, 128, 512, 777, 12000 })
            {
                if (start > ReverbLfo::twoPi)
                    continue;
                std::array<float, ReverbLfo::count> strided, single, incs;
                strided.fill (start);
                single.fill (start);
                incs.fill (inc);
                ReverbLfo::skip (strided.data(), incs.data(), n);
                ReverbLfo::skipPlain (single.data(), incs.data(), n);
                ASSERT_EQ (std::memcmp (strided.data(), single.data(), sizeof (strided)), 0)
                    << "phase " << start << ", increment " << inc << ", steps " << n << ": " << strided[0] << " vs " << single[0];
            }
}
