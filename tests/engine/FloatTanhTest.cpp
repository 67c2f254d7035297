#include "engine/FloatTanh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
std::int64_t orderedBits (float x)
{
    std::uint32_t b;
    std::memcpy (&b, &x, sizeof (b));
    return (b & 0x80000000u) ? -(std::int64_t) (b & 0x7fffffffu) : (std::int64_t) b;
}
} // namespace

// Within one ulp of the exact tanh over every float a saturator can be fed: every 7th float
// of both signs (zero, denormals, the series' edge, the saturation to 1, the largest floats).
TEST (FloatTanh, IsWithinOneUlpOfTheExactTanhOverTheWholeRange)
{
    std::int64_t worst = 0;
    float worstAt = 0.0f;
    for (std::uint32_t b = 0; b < 0x7f800000u; b += 7)
        for (std::uint32_t sign : { 0u, 0x80000000u })
        {
            float x;
            const std::uint32_t bits = b | sign;
            std::memcpy (&x, &bits, sizeof (x));
            const auto d = std::llabs (orderedBits (FloatTanh::tanh (x)) - orderedBits ((float) std::tanh ((double) x)));
            if (d > worst)
            {
                worst = d;
                worstAt = x;
            }
        }
    EXPECT_LE (worst, 1) << "at " << worstAt;

    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ (FloatTanh::tanh (inf), 1.0f);
    EXPECT_EQ (FloatTanh::tanh (-inf), -1.0f);
    EXPECT_TRUE (std::isnan (FloatTanh::tanh (std::numeric_limits<float>::quiet_NaN())));
    EXPECT_TRUE (std::signbit (FloatTanh::tanh (-0.0f)));
    EXPECT_EQ (FloatTanh::tanh (0.0625f), (float) std::tanh (0.0625));
}

// The vector form (plain and AVX2 copies) gives the scalar form's bits for every value,
// across the series' edge, the saturation, the specials, and a tail shorter than four.
TEST (FloatTanh, VectorCopiesAgreeWithTheScalarFormToTheBit)
{
    std::vector<float> input;
    for (float x = -12.0f; x <= 12.0f; x += 0.00123f)
        input.push_back (x);
    for (float x : { 0.0f, -0.0f, 0.0625f, -0.0625f, std::nextafter (0.0625f, 0.0f), 1.0e-30f, -1.0e-42f, 3.0e38f,
                     std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                     std::numeric_limits<float>::quiet_NaN() })
        input.push_back (x);
    input.push_back (0.5f); // leaves a tail

    auto plain = input, wide = input;
    FloatTanh::tanhInPlace (Simd::Path::baseline, plain.data(), (int) plain.size());
    if (Simd::canRun (Simd::Path::avx2))
        FloatTanh::tanhInPlace (Simd::Path::avx2, wide.data(), (int) wide.size());
    else
        wide = plain;
    for (size_t i = 0; i < input.size(); ++i)
    {
        const float scalar = FloatTanh::tanh (input[i]);
        ASSERT_EQ (orderedBits (plain[i]), orderedBits (scalar)) << "plain at " << input[i];
        ASSERT_EQ (orderedBits (wide[i]), orderedBits (scalar)) << "avx2 at " << input[i];
    }
}

// The dispatching block form, in place, for every length up to a few vectors (the tails
// included): each value as the scalar form gives it.
TEST (FloatTanh, BlocksOfEveryLengthGiveTheScalarValues)
{
    std::vector<float> block;
    for (int n = 0; n < 19; ++n)
    {
        block.assign ((size_t) n, 0.0f);
        for (int i = 0; i < n; ++i)
            block[(size_t) i] = 0.37f * (float) (i - 7);
        FloatTanh::tanhInPlace (block.data(), n);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ (orderedBits (block[(size_t) i]), orderedBits (FloatTanh::tanh (0.37f * (float) (i - 7))))
                << n << " values, " << i;
    }
}
