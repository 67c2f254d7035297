#include "engine/AccurateTanh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
float fromBits (std::uint32_t bits)
{
    float f;
    std::memcpy (&f, &bits, sizeof (f));
    return f;
}

/** Distance in units in the last place between two finite floats (ordered bit patterns). */
std::int64_t ulpDistance (float a, float b)
{
    const auto ordered = [] (float f) {
        std::int32_t i;
        std::memcpy (&i, &f, sizeof (i));
        return i < 0 ? (std::int64_t) std::numeric_limits<std::int32_t>::min() - i : (std::int64_t) i;
    };
    return std::llabs (ordered (a) - ordered (b));
}

/** Checks a batch against tanh in double precision, rounded once to float, and the AVX2
    copy against the plain one bit for bit; returns the largest distance seen. */
std::int64_t checkBatch (const std::vector<float>& in)
{
    std::vector<float> plain (in.size()), avx (in.size());
    AccurateTanh::processPlain (in.data(), plain.data(), (int) in.size());
    if (AccurateTanh::hasAvx2Copy())
    {
        AccurateTanh::processAvx2 (in.data(), avx.data(), (int) in.size());
        EXPECT_EQ (std::memcmp (plain.data(), avx.data(), in.size() * sizeof (float)), 0) << "AVX2 and plain copies differ";
    }

    std::int64_t worst = 0;
    for (size_t i = 0; i < in.size(); ++i)
    {
        const float expected = (float) std::tanh ((double) in[i]);
        const auto d = ulpDistance (plain[i], expected);
        if (d > worst)
            worst = d;
        if (d > 1)
        {
            ADD_FAILURE() << "tanh (" << in[i] << ") gave " << plain[i] << ", expected " << expected;
            return worst;
        }
    }
    return worst;
}
} // namespace

// Every binade of positive and negative floats, densely, and every float in the range where
// tanh is neither x nor +-1 more densely still: within one unit in the last place of tanh
// computed in double and rounded to float.
TEST (AccurateTanh, WithinOneUlpOverTheWholeFloatRange)
{
    std::vector<float> batch;
    std::int64_t worst = 0;
    const auto sweep = [&] (std::uint32_t from, std::uint32_t to, std::uint32_t stride) {
        for (std::uint64_t bits = from; bits < to; bits += stride)
        {
            batch.push_back (fromBits ((std::uint32_t) bits));
            if (batch.size() == 4093) // not a multiple of the vector widths: the tails run too
            {
                worst = std::max (worst, checkBatch (batch));
                batch.clear();
            }
        }
    };
    sweep (0u, 0x7f800000u, 97u);                   // all positive finite floats, sparsely
    sweep (0x80000000u, 0xff800000u, 193u);         // all negative ones
    sweep (0x39000000u, 0x41200000u, 5u);           // 2^-13 .. 10, where the formula works
    sweep (0xb9000000u, 0xc1200000u, 23u);
    if (! batch.empty())
        worst = std::max (worst, checkBatch (batch));
    EXPECT_LE (worst, 1);
}

// Signed zeros, subnormals, infinities, NaN and the limits of the three ranges.
TEST (AccurateTanh, SpecialValuesAndRangeEdges)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float values[] = { 0.0f, -0.0f, fromBits (1u), -fromBits (1u), fromBits (0x007fffffu), 1.0f / 4096.0f,
                             std::nextafter (1.0f / 4096.0f, 0.0f), 9.0f, 9.1f, 20.0f, 21.0f, 1.0e30f, -1.0e30f,
                             std::numeric_limits<float>::max(), inf, -inf };
    for (const float x : values)
    {
        SCOPED_TRACE (x);
        const float y = AccurateTanh::of (x);
        EXPECT_EQ (std::signbit (y), std::signbit (x));
        EXPECT_LE (ulpDistance (y, (float) std::tanh ((double) x)), 1);
    }
    EXPECT_EQ (AccurateTanh::of (inf), 1.0f);
    EXPECT_EQ (AccurateTanh::of (-inf), -1.0f);
    EXPECT_TRUE (std::isnan (AccurateTanh::of (std::numeric_limits<float>::quiet_NaN())));

    // A block of every length up to a few vectors, in place, equals the single values.
    std::vector<float> block;
    for (int n = 0; n < 19; ++n)
    {
        block.assign ((size_t) n, 0.0f);
        for (int i = 0; i < n; ++i)
            block[(size_t) i] = 0.37f * (float) (i - 7);
        AccurateTanh::process (block.data(), block.data(), n);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ (block[(size_t) i], AccurateTanh::of (0.37f * (float) (i - 7))) << n << " values, " << i;
    }
}
