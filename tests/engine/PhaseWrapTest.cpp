#include "engine/PhaseWrap.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <random>
#include <utility>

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

TEST (PhaseWrapTest, NonFiniteAnglesStayNonFinite)
{
    for (float d : { std::nanf (""), INFINITY, -INFINITY })
        EXPECT_TRUE (std::isnan (PhaseWrap::wrap (d))) << d;
}
} // namespace
