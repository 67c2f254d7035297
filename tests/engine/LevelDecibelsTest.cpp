#include "engine/AudioMath.h"
#include "engine/LevelDecibels.h"

#include "support/FloatBits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using vt::bitsOf;
using vt::floatOf;
using vt::ulpDistance;

// The logarithm stays within float rounding of the exact one over every level the followers
// can be fed above the floor: every 13th float from 2^-17 up to the largest float, and every
// float of the octaves around full scale, where the result crosses zero.
TEST (LevelDecibels, LogarithmIsWithinOneUlpOfTheExactOne)
{
    std::int64_t worst = 0;
    float worstAt = 0.0f;
    auto check = [&] (float x) {
        const auto exact = (float) std::log10 ((double) x);
        const auto d = ulpDistance (LevelDecibels::log10OfNormalLevel (x), exact);
        if (d > worst)
        {
            worst = d;
            worstAt = x;
        }
    };
    for (std::uint32_t b = LevelDecibels::detail::smallestLevelBits; b < 0x7f800000u; b += 13)
        check (floatOf (b));
    for (std::uint32_t b = bitsOf (0.25f); b <= bitsOf (4.0f); ++b)
        check (floatOf (b));
    check (std::numeric_limits<float>::max());
    EXPECT_LE (worst, 1) << "at " << worstAt;
}

// The decibel reading keeps the helper's definition: the floor, silence, invalid levels and
// infinity, and the same value as 20 log10 up to float rounding everywhere else.
TEST (LevelDecibels, ReadsAsTheLevelHelperDoes)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { float level, expectedDb; };
    const Case exactCases[] {
        { 0.0f, -100.0f }, { -0.0f, -100.0f }, { -0.5f, -100.0f }, { nan, -100.0f },
        { std::numeric_limits<float>::denorm_min(), -100.0f }, { std::numeric_limits<float>::min(), -100.0f },
        { 1.0e-6f, -100.0f }, { floatOf (LevelDecibels::detail::smallestLevelBits - 1), -100.0f },
        { 1.0f, 0.0f }, { 10.0f, 20.0f }, { 0.1f, -20.0f }, { inf, inf },
    };
    for (const auto& c : exactCases)
        EXPECT_EQ (LevelDecibels::fromLevel (c.level), c.expectedDb) << c.level;

    for (float level : { 1.0e-5f, 1.00001e-5f, 0.5f, 0.7071068f, 0.9999999f, 1.0000001f, 1.41421366f, 3.0e38f })
        EXPECT_LE (ulpDistance (LevelDecibels::fromLevel (level), AudioMath::levelToDb (level)), 2) << level;
}

// The block conversion, its AVX2 copy and the scalar one give the same bits for every pair,
// including the special levels and block lengths that leave a scalar tail.
TEST (LevelDecibels, BlockCopiesAgreeWithTheScalarConversionToTheBit)
{
    std::mt19937 rng (11);
    std::uniform_real_distribution<float> exponent (-30.0f, 4.0f);
    std::uniform_int_distribution<int> sign (0, 1);
    std::vector<float> left (1027), right (1027);
    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = (sign (rng) ? -1.0f : 1.0f) * std::exp2 (exponent (rng));
        right[i] = (sign (rng) ? -1.0f : 1.0f) * std::exp2 (exponent (rng));
    }
    const float specials[] { 0.0f, -0.0f, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min(),
                             1.0f, -1.0f, 7.62939453e-6f };
    for (size_t i = 0; i < std::size (specials); ++i)
    {
        left[3 * i] = specials[i];
        right[3 * i + 1] = specials[i];
    }

    for (int n : { 1027, 1024, 3, 0 })
    {
        std::vector<float> plain ((size_t) n + 1, 5.0f), wide ((size_t) n + 1, 5.0f);
        LevelDecibels::fromPairPeaks (Simd::Path::baseline, left.data(), right.data(), plain.data(), n);
        if (Simd::canRun (Simd::Path::avx2))
            LevelDecibels::fromPairPeaks (Simd::Path::avx2, left.data(), right.data(), wide.data(), n);
        else
            wide = plain;
        for (int i = 0; i < n; ++i)
        {
            const auto scalar = LevelDecibels::fromLevel (std::max (std::abs (left[(size_t) i]), std::abs (right[(size_t) i])));
            ASSERT_EQ (bitsOf (plain[(size_t) i]), bitsOf (scalar)) << "plain, sample " << i;
            ASSERT_EQ (bitsOf (wide[(size_t) i]), bitsOf (scalar)) << "avx2, sample " << i;
        }
        EXPECT_EQ (plain[(size_t) n], 5.0f) << "wrote past the block";
        EXPECT_EQ (wide[(size_t) n], 5.0f) << "wrote past the block";
    }
}
