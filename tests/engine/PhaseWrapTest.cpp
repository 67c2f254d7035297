#include "engine/PhaseWrap.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

namespace
{
bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }

TEST (PhaseWrapTest, MatchesTheFmodFoldBitForBit)
{
    // Random angles at every scale a phase vocoder meets (up to thousands of radians for a
    // high bin's advance over a hop), then the floats right around each odd multiple of
    // pi, where a quotient rounded across an integer needs the one-period correction.
    std::mt19937 rng (5);
    for (float scale : { 1.0e-6f, 1.0f, 7.0f, 100.0f, 3300.0f, 12600.0f, 1.0e6f })
    {
        std::uniform_real_distribution<float> uniform (-scale, scale);
        for (int i = 0; i < 200000; ++i)
        {
            const float d = uniform (rng);
            ASSERT_TRUE (sameBits (PhaseWrap::wrap (d), PhaseWrap::wrapWithFmod (d))) << d;
        }
    }

    for (int k = -2100; k <= 2100; ++k)
    {
        float d = (float) ((2 * k + 1) * 3.14159265358979323846);
        for (int step = 0; step < 24; ++step)
            d = std::nextafter (d, -1.0e9f);
        for (int step = 0; step < 48; ++step, d = std::nextafter (d, 1.0e9f))
            ASSERT_TRUE (sameBits (PhaseWrap::wrap (d), PhaseWrap::wrapWithFmod (d))) << d;
    }
}

TEST (PhaseWrapTest, TheFourLaneFoldMatchesWrapWithinItsRange)
{
    const auto fourLane = [] (float d)
    {
        float lanes[4];
        _mm_storeu_ps (lanes, PhaseWrap::wrapWithin12000 (_mm_set_ps (0.0f, 1.0f, d, -d)));
        return std::make_pair (lanes[1], lanes[0]);
    };
    const auto check = [&] (float d)
    {
        const auto [positive, negative] = fourLane (d);
        return sameBits (positive, PhaseWrap::wrap (d)) && sameBits (negative, PhaseWrap::wrap (-d));
    };

    // The same probes as above, up to the stated range: random angles, then the floats
    // around each odd multiple of pi (where the one-period correction is needed).
    std::mt19937 rng (9);
    for (float scale : { 1.0e-6f, 1.0f, 7.0f, 100.0f, 3300.0f, 12000.0f })
    {
        std::uniform_real_distribution<float> uniform (-scale, scale);
        for (int i = 0; i < 200000; ++i)
        {
            const float d = uniform (rng);
            ASSERT_TRUE (check (d)) << d;
        }
    }
    for (int k = -1910; k <= 1910; ++k)
    {
        float d = (float) ((2 * k + 1) * 3.14159265358979323846);
        for (int step = 0; step < 24; ++step)
            d = std::nextafter (d, -1.0e9f);
        for (int step = 0; step < 48; ++step, d = std::nextafter (d, 1.0e9f))
            ASSERT_TRUE (check (d)) << d;
    }
    EXPECT_TRUE (std::isnan (fourLane (std::nanf ("")).first));
}

#if VORLAN_HAS_AVX2_PATH
VORLAN_TARGET_AVX2 void foldEight (const float* in, float* out)
{
    _mm256_storeu_ps (out, PhaseWrap::wrapWithin12000Avx2 (_mm256_loadu_ps (in)));
}

TEST (PhaseWrapTest, TheEightLaneFoldMatchesTheFourLaneOne)
{
    if (! SimdDispatch::avx2Available)
        GTEST_SKIP() << "no AVX2 on this processor";

    // Random angles over the range, the floats around the odd multiples of pi, and NaN.
    std::vector<float> angles;
    std::mt19937 rng (11);
    for (float scale : { 1.0f, 100.0f, 12000.0f })
    {
        std::uniform_real_distribution<float> uniform (-scale, scale);
        for (int i = 0; i < 100000; ++i)
            angles.push_back (uniform (rng));
    }
    for (int k = -1910; k <= 1910; ++k)
    {
        float d = (float) ((2 * k + 1) * 3.14159265358979323846);
        for (int step = 0; step < 24; ++step)
            d = std::nextafter (d, -1.0e9f);
        for (int step = 0; step < 48; ++step, d = std::nextafter (d, 1.0e9f))
            angles.push_back (d);
    }
    angles.push_back (std::nanf (""));
    while (angles.size() % 8 != 0)
        angles.push_back (0.0f);

    std::vector<float> eight (angles.size()), four (angles.size());
    for (size_t i = 0; i < angles.size(); i += 8)
        foldEight (angles.data() + i, eight.data() + i);
    for (size_t i = 0; i < angles.size(); i += 4)
        _mm_storeu_ps (four.data() + i, PhaseWrap::wrapWithin12000 (_mm_loadu_ps (angles.data() + i)));
    for (size_t i = 0; i < angles.size(); ++i)
        ASSERT_TRUE (sameBits (eight[i], four[i])) << angles[i];
}
#endif

TEST (PhaseWrapTest, NonFiniteAnglesStayNonFinite)
{
    for (float d : { std::nanf (""), INFINITY, -INFINITY })
        EXPECT_TRUE (std::isnan (PhaseWrap::wrap (d))) << d;
}
} // namespace
