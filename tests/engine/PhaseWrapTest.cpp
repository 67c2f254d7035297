#include "engine/PhaseWrap.h"
#include "support/SimdPaths.h"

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
        const Simd::Floats<4> lanes = PhaseWrap::wrapWithin12000 (Simd::Floats<4> { -d, d, 1.0f, 0.0f });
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

/** Folds n angles (a multiple of eight) a vector at a time. */
struct Fold
{
    template <int L>
    static VORLAN_SIMD_INLINE void run (const float* in, float* out, size_t n) noexcept
    {
        for (size_t i = 0; i < n; i += L)
            Simd::store (out + i, PhaseWrap::wrapWithin12000 (Simd::load<Simd::Floats<L>> (in + i)));
    }
};

// Every compiled copy (the AVX2 one eight lanes at a time) gives what four lanes give.
TEST (PhaseWrapTest, TheVectorFoldGivesTheSameBitsInEveryCopy)
{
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

    std::vector<float> four (angles.size());
    for (size_t i = 0; i < angles.size(); i += 4)
        Simd::store (four.data() + i, PhaseWrap::wrapWithin12000 (Simd::load<Simd::Floats<4>> (angles.data() + i)));
    for (const auto path : vt::runnableSimdPaths())
    {
        std::vector<float> eight (angles.size());
        Simd::run<Fold> (path, angles.data(), eight.data(), angles.size());
        for (size_t i = 0; i < angles.size(); ++i)
            ASSERT_TRUE (sameBits (eight[i], four[i])) << angles[i] << " path " << (int) path;
    }
}

TEST (PhaseWrapTest, NonFiniteAnglesStayNonFinite)
{
    for (float d : { std::nanf (""), INFINITY, -INFINITY })
        EXPECT_TRUE (std::isnan (PhaseWrap::wrap (d))) << d;
}
} // namespace
