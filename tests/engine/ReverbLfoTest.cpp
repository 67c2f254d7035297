#include "engine/ReverbLfo.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <utility>
#include <vector>
#include <array>
#include <cmath>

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

    // Every vector copy the build has, called directly, then the one the processor picks.
    using Run = void (*) (float*, const float*, float, float*, int);
    std::vector<std::pair<const char*, Run>> copies { { "picked", &ReverbLfo::run } };
#if defined(__SSE2__)
    copies.push_back ({ "SSE2", &ReverbLfo::runSse2 });
#endif
#if VORLAN_HAS_AVX2_PATH
    if (SimdDispatch::avx2Available)
        copies.push_back ({ "AVX2", &ReverbLfo::runAvx2 });
#endif
    for (const auto& [name, copy] : copies)
    {
        auto phases = startPhases;
        std::fill (fast.begin(), fast.end(), 0.0f);
        copy (phases.data(), increments.data(), 3.0f, fast.data(), steps);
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
