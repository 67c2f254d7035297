#include "engine/AudioMath.h"
#include "engine/DecibelGain.h"

#include "support/FloatBits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

using vt::bitsOf;
using vt::floatOf;
using vt::ulpDistance;

namespace
{
/** 10^(db/20) in double from the float quotient the gain computers form, rounded to float. */
float exactGain (float db)
{
    return db > -100.0f ? (float) std::pow (10.0, (double) (db / 20.0f)) : 0.0f;
}

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
} // namespace

// Over the decibels the gain computers can produce (the limiter's reduction down to the
// floor, the compressor's up to 16 dB, the air band's boost of up to 13 dB) and well beyond:
// every 97th float from -100 dB to +40 dB, and every float of the octaves -100..-50 dB,
// -1..-0.5 dB and 0.5..1 dB. The block function is checked against the exact value, the scalar one against
// the block function to the bit, and both stay within a rounding of the library's powf.
TEST (DecibelGain, PowerOfTenIsWithinOneUlpOfTheExactOne)
{
    std::vector<float> db;
    db.reserve (1 << 22);
    std::int64_t worst = 0, worstAgainstLibrary = 0;
    float worstAt = 0.0f;
    std::vector<float> gains;

    auto sweep = [&] {
        gains.resize (db.size());
        DecibelGain::fromDbs (db.data(), gains.data(), (int) db.size());
        for (size_t i = 0; i < db.size(); ++i)
        {
            const auto d = ulpDistance (gains[i], exactGain (db[i]));
            if (d > worst)
            {
                worst = d;
                worstAt = db[i];
            }
            worstAgainstLibrary = std::max (worstAgainstLibrary, ulpDistance (gains[i], AudioMath::gainFactorFromDb (db[i])));
            if (bitsOf (DecibelGain::fromDb (db[i])) != bitsOf (gains[i]))
                FAIL() << "scalar and block differ at " << db[i] << " dB";
        }
        db.clear();
    };
    auto add = [&] (float x) {
        db.push_back (x);
        if (db.size() == db.capacity())
            sweep();
    };

    for (std::uint32_t b = bitsOf (-100.0f); b >= 0x80000000u && b <= bitsOf (-100.0f); b -= 97)
        add (floatOf (b));
    for (std::uint32_t b = 0; b <= bitsOf (40.0f); b += 97)
        add (floatOf (b));
    // Whole octaves: the limiter's floor, and both sides of 0 dB.
    for (float nearer : { -50.0f, -0.5f, 0.5f })
        for (std::uint32_t b = bitsOf (nearer); b <= bitsOf (2.0f * nearer); ++b)
            add (floatOf (b));
    sweep();

    EXPECT_LE (worst, 1) << "at " << worstAt << " dB";
    EXPECT_LE (worstAgainstLibrary, 1);
}

TEST (DecibelGain, SpecialValuesReadAsTheLibraryFormulaReadsThem)
{
    struct Case { float db, expected; };
    const Case cases[] = {
        { 0.0f, 1.0f },  { -0.0f, 1.0f },   { 1.0e-45f, 1.0f }, { -1.0e-45f, 1.0f },
        { -100.0f, 0.0f }, { -1000.0f, 0.0f }, { -inf, 0.0f },    { notANumber, 0.0f },
        { 20.0f, 10.0f }, { -20.0f, 0.1f },   { -40.0f, 0.01f },  { 120.0f, 1.0e6f },
        { 770.0f, exactGain (770.0f) },       { 771.0f, inf },    { 1.0e30f, inf }, { inf, inf },
        { std::nextafter (-100.0f, 0.0f), exactGain (std::nextafter (-100.0f, 0.0f)) },
    };
    std::vector<float> in, plain, wide;
    for (const auto& c : cases)
    {
        const float g = DecibelGain::fromDb (c.db);
        if (c.expected == 0.0f || std::isinf (c.expected))
            EXPECT_EQ (bitsOf (g), bitsOf (c.expected)) << c.db << " dB";
        else
            EXPECT_LE (ulpDistance (g, c.expected), 1) << c.db << " dB";
        EXPECT_TRUE (std::isfinite (AudioMath::gainFactorFromDb (c.db)) == std::isfinite (g)) << c.db << " dB";
        in.push_back (c.db);
    }
    EXPECT_GT (DecibelGain::fromDb (std::nextafter (-100.0f, 0.0f)), 0.0f);

    // The block copies on the specials too, at every length around the four-lane steps.
    for (int n = 0; n <= (int) in.size(); ++n)
    {
        plain.assign ((size_t) n, -1.0f);
        DecibelGain::fromDbs (Simd::Path::baseline, in.data(), plain.data(), n);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ (bitsOf (plain[(size_t) i]), bitsOf (DecibelGain::fromDb (in[(size_t) i]))) << in[(size_t) i] << " dB";
        if (Simd::canRun (Simd::Path::avx2))
        {
            wide.assign ((size_t) n, -1.0f);
            DecibelGain::fromDbs (Simd::Path::avx2, in.data(), wide.data(), n);
            for (int i = 0; i < n; ++i)
                EXPECT_EQ (bitsOf (wide[(size_t) i]), bitsOf (plain[(size_t) i])) << in[(size_t) i] << " dB";
        }
    }
}

TEST (DecibelGain, BlockCopiesAgreeToTheBitAndMayWorkInPlace)
{
    std::vector<float> db;
    for (std::uint32_t b = bitsOf (-100.5f); b > 0x80000000u; b -= 104729)
        db.push_back (floatOf (b));
    for (std::uint32_t b = 0; b < bitsOf (30.0f); b += 104729)
        db.push_back (floatOf (b));
    db.push_back (notANumber);

    std::vector<float> plain (db.size()), inPlace (db);
    DecibelGain::fromDbs (Simd::Path::baseline, db.data(), plain.data(), (int) db.size());
    DecibelGain::fromDbs (inPlace.data(), inPlace.data(), (int) inPlace.size());
    for (size_t i = 0; i < db.size(); ++i)
        ASSERT_EQ (bitsOf (inPlace[i]), bitsOf (plain[i])) << db[i] << " dB";
    if (Simd::canRun (Simd::Path::avx2))
    {
        std::vector<float> wide (db.size());
        DecibelGain::fromDbs (Simd::Path::avx2, db.data(), wide.data(), (int) db.size());
        for (size_t i = 0; i < db.size(); ++i)
            ASSERT_EQ (bitsOf (wide[i]), bitsOf (plain[i])) << db[i] << " dB";
    }
}
