#include "engine/SimdDispatch.h"
#include "engine/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace
{
float fromBits (std::uint32_t b)
{
    float f;
    std::memcpy (&f, &b, sizeof f);
    return f;
}

std::uint32_t toBits (float f)
{
    std::uint32_t b;
    std::memcpy (&b, &f, sizeof b);
    return b;
}

/** Distance of a float result from the exact value, in units of the float spacing at the
    exact value (the subnormal spacing below the normal range). Non-finite exact values
    must be matched exactly (NaN by NaN). */
double ulpError (float got, double exact)
{
    if (std::isnan (exact))
        return std::isnan (got) ? 0.0 : std::numeric_limits<double>::infinity();
    if (std::isinf (exact) || std::abs (exact) > (double) std::numeric_limits<float>::max())
    {
        // Beyond the largest float, the correctly rounded result is inf (or max, just
        // above it): accept either.
        if (std::isinf (got) && (got > 0) == (exact > 0))
            return 0.0;
        return std::abs ((double) got - exact) / std::ldexp (1.0, 104);
    }
    if (! std::isfinite (got))
        return std::numeric_limits<double>::infinity();
    int exponent = 0;
    std::frexp (exact, &exponent); // |exact| in [2^(e-1), 2^e)
    const double spacing = std::ldexp (1.0, std::max (exponent - 24, -149));
    return std::abs ((double) got - exact) / spacing;
}

/** Float values spread over the given bit-pattern range (positive floats are ordered like
    their patterns), every stride-th one, plus both ends. */
std::vector<float> sweep (float from, float to, std::uint32_t stride)
{
    std::vector<float> v;
    for (std::uint32_t b = toBits (from); b < toBits (to); b += stride)
        v.push_back (fromBits (b));
    v.push_back (to);
    return v;
}

std::vector<float> withNegatives (std::vector<float> v)
{
    const auto n = v.size();
    for (size_t i = 0; i < n; ++i)
        v.push_back (-v[i]);
    return v;
}

constexpr float inf = std::numeric_limits<float>::infinity();

/** A unary function in one compiled copy. */
std::function<void (const float*, float*, int)> inPath (Simd::Path path, void (*function) (Simd::Path, const float*, float*, int) noexcept)
{
    return [path, function] (const float* in, float* out, int n) { function (path, in, out, n); };
}
const float notANumber = std::numeric_limits<float>::quiet_NaN();

/** Checks a unary function's dispatching entry point against the exact value, and its two
    compiled copies against each other bit for bit (where the processor has AVX2). */
void checkUnary (const std::vector<float>& input, double maxUlp,
                 const std::function<void (const float*, float*, int)>& function,
                 const std::function<void (const float*, float*, int)>& baseline,
                 const std::function<void (const float*, float*, int)>& avx2,
                 const std::function<double (double)>& exact, const char* name)
{
    const int n = (int) input.size();
    std::vector<float> out ((size_t) n), plain ((size_t) n), wide ((size_t) n);
    function (input.data(), out.data(), n);
    double worst = 0.0;
    float worstAt = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        const double e = ulpError (out[(size_t) i], exact ((double) input[(size_t) i]));
        if (e > worst)
        {
            worst = e;
            worstAt = input[(size_t) i];
        }
    }
    EXPECT_LE (worst, maxUlp) << name << " at " << worstAt;

    if (Simd::canRun (Simd::Path::avx2))
    {
        // Odd lengths and offsets exercise the padded remainders of both copies.
        for (int offset : { 0, 1, 3 })
        {
            const int count = n - offset;
            baseline (input.data() + offset, plain.data(), count);
            avx2 (input.data() + offset, wide.data(), count);
            EXPECT_EQ (0, std::memcmp (plain.data(), wide.data(), sizeof (float) * (size_t) count)) << name;
        }
    }
}
} // namespace

TEST (VectorMathTest, LogIsWithinOneUlpOverEveryPositiveFloatAndKeepsTheLibrarysSpecialValues)
{
    auto input = sweep (fromBits (1), inf, 509); // subnormals to the largest float
    for (float x : { 1.0f, 0.0f, -0.0f, -1.0f, -fromBits (1), inf, -inf, notANumber, 1.0e-9f, 0.99999994f, 1.0000001f })
        input.push_back (x);
    checkUnary (input, 1.0, [] (const float* in, float* out, int n) { VectorMath::log (in, out, n); },
                inPath (Simd::Path::baseline, VectorMath::log), inPath (Simd::Path::avx2, VectorMath::log),
                [] (double x) { return std::log (x); }, "log");

    float out[4];
    const float specials[4] = { 0.0f, -0.0f, 1.0f, inf };
    VectorMath::log (specials, out, 4);
    EXPECT_EQ (-inf, out[0]);
    EXPECT_EQ (-inf, out[1]);
    EXPECT_EQ (0.0f, out[2]);
    EXPECT_EQ (inf, out[3]);
}

TEST (VectorMathTest, ExpIsWithinOneUlpOverEveryFloatIncludingOverflowAndSubnormalResults)
{
    // Below -104 the result rounds to 0, above 88.8 it is inf; the sweep reaches past both.
    auto input = withNegatives (sweep (fromBits (1), 200.0f, 467));
    for (float x : { 0.0f, -0.0f, inf, -inf, notANumber, 88.72283f, 88.72284f, -87.33655f, -103.97208f, -103.97209f,
                     std::numeric_limits<float>::max(), -std::numeric_limits<float>::max() })
        input.push_back (x);
    checkUnary (input, 1.0, [] (const float* in, float* out, int n) { VectorMath::exp (in, out, n); },
                inPath (Simd::Path::baseline, VectorMath::exp), inPath (Simd::Path::avx2, VectorMath::exp),
                [] (double x) { return std::exp (x); }, "exp");
}

TEST (VectorMathTest, SineAndCosineAreWithinOneUlpForAnyAngle)
{
    // Densely over the reduced range, more thinly beyond it, where the library takes over.
    auto input = withNegatives (sweep (fromBits (1), 1.0e5f, 397));
    const auto far = withNegatives (sweep (1.0e5f, std::numeric_limits<float>::max(), 4099));
    input.insert (input.end(), far.begin(), far.end());
    for (float x : { 0.0f, -0.0f, inf, -inf, notANumber, 1.5707964f, 3.1415927f, -3.1415927f, 4.712389f, 6.2831855f })
        input.push_back (x);

    const auto sineOf = [] (const float* in, float* out, int n)
    {
        std::vector<float> c ((size_t) n);
        VectorMath::sinCos (in, out, c.data(), n);
    };
    const auto cosineOf = [] (const float* in, float* out, int n)
    {
        std::vector<float> s ((size_t) n);
        VectorMath::sinCos (in, s.data(), out, n);
    };
    const auto copy = [] (bool wide, bool wantSine)
    {
        return [wide, wantSine] (const float* in, float* out, int n)
        {
            std::vector<float> other ((size_t) n);
            float* s = wantSine ? out : other.data();
            float* c = wantSine ? other.data() : out;
            VectorMath::sinCos (wide ? Simd::Path::avx2 : Simd::Path::baseline, in, s, c, n);
        };
    };
    checkUnary (input, 1.0, sineOf, copy (false, true), copy (true, true), [] (double x) { return std::sin (x); }, "sin");
    checkUnary (input, 1.0, cosineOf, copy (false, false), copy (true, false), [] (double x) { return std::cos (x); }, "cos");

    float s[2], c[2];
    const float zeros[2] = { 0.0f, -0.0f };
    VectorMath::sinCos (zeros, s, c, 2);
    EXPECT_TRUE (s[0] == 0.0f && ! std::signbit (s[0]) && std::signbit (s[1]));
    EXPECT_EQ (1.0f, c[0]);
    EXPECT_EQ (1.0f, c[1]);
}

TEST (VectorMathTest, Atan2AndHypotAreWithinOneUlpOverAGridOfSignsAndMagnitudes)
{
    // Magnitudes from the smallest subnormal to the largest float, both signs, zeros and
    // infinities: every pair of them, then random pairs of nearby values (where atan2
    // approaches pi / 4 and the series switches).
    auto values = withNegatives (sweep (fromBits (1), std::numeric_limits<float>::max(), 1u << 21));
    for (float x : { 0.0f, -0.0f, inf, -inf, notANumber, 1.0f, -1.0f })
        values.push_back (x);
    std::vector<float> ys, xs;
    for (float y : values)
        for (float x : values)
        {
            ys.push_back (y);
            xs.push_back (x);
        }
    std::mt19937 rng (5);
    std::uniform_real_distribution<float> base (-1000.0f, 1000.0f), ratio (0.3f, 3.0f);
    for (int i = 0; i < 2000000; ++i)
    {
        const float x = base (rng);
        ys.push_back (x * ratio (rng) * (i % 2 == 0 ? 1.0f : -1.0f));
        xs.push_back (x);
    }

    const int n = (int) xs.size();
    struct Function
    {
        const char* name;
        void (*dispatch) (const float*, const float*, float*, int) noexcept;
        void (*copy) (Simd::Path, const float*, const float*, float*, int) noexcept;
        double (*exact) (double, double);
    };
    const Function functions[] = {
        { "atan2", VectorMath::atan2, VectorMath::atan2,
          [] (double y, double x) { return std::atan2 (y, x); } },
        { "hypot", VectorMath::hypot, VectorMath::hypot,
          [] (double a, double b) { return std::hypot (a, b); } },
    };
    std::vector<float> out ((size_t) n), wide ((size_t) n);
    for (const auto& f : functions)
    {
        f.dispatch (ys.data(), xs.data(), out.data(), n);
        double worst = 0.0;
        int worstAt = 0;
        for (int i = 0; i < n; ++i)
        {
            // The library's rules for signed zeros and infinities hold exactly.
            const double e = ulpError (out[(size_t) i], f.exact (ys[(size_t) i], xs[(size_t) i]));
            const bool zeroSignMatches = out[(size_t) i] != 0.0f
                                         || std::signbit (out[(size_t) i]) == std::signbit (f.exact (ys[(size_t) i], xs[(size_t) i]));
            if (e > worst || ! zeroSignMatches)
            {
                worst = zeroSignMatches ? e : 1.0e9;
                worstAt = i;
            }
        }
        EXPECT_LE (worst, 1.0) << f.name << " (" << ys[(size_t) worstAt] << ", " << xs[(size_t) worstAt] << ")";

        if (Simd::canRun (Simd::Path::avx2))
        {
            f.copy (Simd::Path::baseline, ys.data() + 1, xs.data() + 1, out.data(), n - 1);
            f.copy (Simd::Path::avx2, ys.data() + 1, xs.data() + 1, wide.data(), n - 1);
            EXPECT_EQ (0, std::memcmp (out.data(), wide.data(), sizeof (float) * (size_t) (n - 1))) << f.name;
        }
    }
}

TEST (VectorMathTest, OutputsMayReplaceTheirInputs)
{
    std::vector<float> y { 1.0f, -2.0f, 0.5f, 3.0f, -0.25f }, x { 2.0f, 1.0f, -4.0f, 0.0f, -1.0f };
    std::vector<float> expected (y.size()), inPlace = y;
    VectorMath::atan2 (y.data(), x.data(), expected.data(), (int) y.size());
    VectorMath::atan2 (inPlace.data(), x.data(), inPlace.data(), (int) y.size());
    EXPECT_EQ (expected, inPlace);

    std::vector<float> v { 0.1f, 1.0f, 10.0f, 100.0f, 1000.0f }, logged (v.size()), inPlaceLog = v;
    VectorMath::log (v.data(), logged.data(), (int) v.size());
    VectorMath::log (inPlaceLog.data(), inPlaceLog.data(), (int) v.size());
    EXPECT_EQ (logged, inPlaceLog);
}
