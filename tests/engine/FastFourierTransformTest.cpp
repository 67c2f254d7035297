/*
 * Checks a fast Fourier transform in three ways: against the defining sum worked out in double,
 * against JUCE's own transform, and bit for bit between its plain and wide code paths. Seeded
 * random signals feed every test, so a failing size fails again with the same data. The
 * parameterised tests take an order and run complex and real transforms of 2^order points,
 * allowing an error that grows with the size. The comparison of the two paths allows no error at
 * all.
 */
#include "engine/FastFourierTransform.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <complex>
#include <random>
#include <vector>

namespace
{
using ComplexD = std::complex<double>;

// The same n and seed give the same values within one standard library; the distribution's exact
// output may differ between libraries.
std::vector<float> randomSignal (int n, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    std::vector<float> v ((size_t) n);
    for (auto& x : v)
        x = uniform (rng);
    return v;
}

/** The defining sum, in double: sign -1 forward, +1 inverse (unscaled). */
std::vector<ComplexD> directTransform (const std::vector<float>& re, const std::vector<float>& im, int sign)
{
    const int n = (int) re.size();
    std::vector<ComplexD> out ((size_t) n);
    for (int k = 0; k < n; ++k)
    {
        ComplexD sum;
        // Quadratic in n: at 2048 points this runs about 4.2 million times per call, which limits
        // the sizes worth testing. For n = 8, k = 3, t = 5 the product 15 reduces to 7, so the
        // angle is 7/8 of a turn.
        for (int t = 0; t < n; ++t)
        {
            // Reduce k * t first so the angle stays exact for large sizes.
            const double angle = sign * 2.0 * juce::MathConstants<double>::pi * (double) ((long long) k * t % n) / n;
            sum += ComplexD (re[(size_t) t], im[(size_t) t]) * std::polar (1.0, angle);
        }
        out[(size_t) k] = sum;
    }
    return out;
}

/** Float rounding of an n-point transform of values up to 1: a few ulps per pass,
    growing with the sum's magnitude. A wrong twiddle, order or scale is off by O(1). */
double tolerance (int n) { return 2.0e-7 * std::sqrt ((double) n) * std::log2 ((double) n + 1.0) * 4.0; }

class FastFourierTransformSizes : public ::testing::TestWithParam<int>
{
};

TEST_P (FastFourierTransformSizes, ComplexTransformsMatchTheDefiningSumBothWays)
{
    const int order = GetParam();
    const int n = 1 << order;
    FastFourierTransform fft (order);
    // Fatal on purpose: the buffers below hold n values, so a transform of another size would run
    // past their ends.
    ASSERT_EQ (fft.getSize(), n);

    const auto inRe = randomSignal (n, 1u + (unsigned) order), inIm = randomSignal (n, 100u + (unsigned) order);
    for (int sign : { -1, 1 })
    {
        // The transforms overwrite their arguments, so each direction starts from fresh copies and
        // the direct sum still sees the untouched input.
        auto re = inRe, im = inIm;
        if (sign < 0)
            fft.forward (re.data(), im.data());
        else
            fft.inverse (re.data(), im.data());

        const auto expected = directTransform (inRe, inIm, sign);
        // The direct sum is unscaled while inverse() divides by n, so both the expected values and
        // the tolerance shrink by n. At n = 2048 the tolerance falls from about 4.0e-4 to 1.9e-7,
        // and the added 1.0e-7 keeps a small absolute floor.
        const double scale = sign < 0 ? 1.0 : 1.0 / n;
        double worst = 0.0;
        for (int k = 0; k < n; ++k)
            worst = std::max (worst, std::abs (ComplexD (re[(size_t) k], im[(size_t) k]) - expected[(size_t) k] * scale));
        EXPECT_LT (worst, tolerance (n) * (sign < 0 ? 1.0 : 1.0 / n) + 1.0e-7) << "size " << n << " sign " << sign;
    }
}

TEST_P (FastFourierTransformSizes, RealTransformsMatchTheDefiningSumAndInvertEachOther)
{
    const int order = GetParam();
    const int n = 1 << order;
    FastFourierTransform fft (order);
    const auto signal = randomSignal (n, 7u + (unsigned) order);

    // A real signal of n points needs only bins 0 to n/2, as the others are their conjugates: 5
    // bins for n = 8. The -99 fill makes a bin that was never written stand out.
    std::vector<float> re ((size_t) n / 2 + 1, -99.0f), im ((size_t) n / 2 + 1, -99.0f);
    fft.forwardReal (signal.data(), re.data(), im.data());
    const auto expected = directTransform (signal, std::vector<float> ((size_t) n, 0.0f), -1);
    double worst = 0.0;
    for (int k = 0; k <= n / 2; ++k)
        worst = std::max (worst, std::abs (ComplexD (re[(size_t) k], im[(size_t) k]) - expected[(size_t) k]));
    EXPECT_LT (worst, tolerance (n)) << "size " << n;
    // The first and last bins of a real signal have no imaginary part, and exact zeros are
    // required here, not merely small values.
    EXPECT_EQ (im[0], 0.0f);
    EXPECT_EQ (im[(size_t) n / 2], 0.0f);

    // Back again; the imaginary parts of the end bins are ignored, whatever they hold.
    im[0] = 5.0f;
    im[(size_t) n / 2] = -3.0f;
    std::vector<float> back ((size_t) n, -99.0f);
    fft.inverseReal (re.data(), im.data(), back.data());
    double roundTrip = 0.0;
    for (int t = 0; t < n; ++t)
        roundTrip = std::max (roundTrip, (double) std::abs (back[(size_t) t] - signal[(size_t) t]));
    EXPECT_LT (roundTrip, tolerance (n)) << "size " << n;
}

INSTANTIATE_TEST_SUITE_P (Orders, FastFourierTransformSizes, ::testing::Values (1, 2, 3, 4, 7, 11));

TEST (FastFourierTransformTest, RealInverseOfAHermitianSpectrumMatchesJucesComplexInverse)
{
    // The spectral processor's resynthesis: non-negative bins in, a real frame out, as
    // juce::dsp::FFT's inverse of the full conjugate-symmetric spectrum gives it.
    constexpr int order = 11, n = 1 << order;
    const auto re = randomSignal (n / 2 + 1, 3u), im = randomSignal (n / 2 + 1, 4u);

    std::vector<juce::dsp::Complex<float>> full ((size_t) n), out ((size_t) n);
    full[0] = { re[0], 0.0f };
    full[(size_t) n / 2] = { re[(size_t) n / 2], 0.0f };
    // Bin n - k gets the conjugate of bin k, which makes the inverse real: for n = 2048, bin 1
    // pairs with bin 2047. Bins 0 and n/2 are their own mirrors, so they are set above from their
    // real parts alone.
    for (int k = 1; k < n / 2; ++k)
    {
        full[(size_t) k] = { re[(size_t) k], im[(size_t) k] };
        full[(size_t) (n - k)] = { re[(size_t) k], -im[(size_t) k] };
    }
    juce::dsp::FFT (order).perform (full.data(), out.data(), true);

    FastFourierTransform fft (order);
    std::vector<float> frame ((size_t) n);
    fft.inverseReal (re.data(), im.data(), frame.data());
    for (int t = 0; t < n; ++t)
        ASSERT_NEAR (frame[(size_t) t], out[(size_t) t].real(), 1.0e-6f) << t;
}
} // namespace

TEST (FastFourierTransformTest, TheWideCopyComputesTheSameBitsAsThePlainOne)
{
    // Every transform, at sizes from the shortest passes to the shifters' frame, and with
    // values of very different magnitudes, so a changed order of operations would show.
    for (int order : { 1, 2, 3, 4, 5, 8, 11, 12 })
    {
        const int n = 1 << order;
        FastFourierTransform plain (order), wide (order);
        plain.setWideCopyAllowed (false);
        wide.setWideCopyAllowed (true);

        auto re = randomSignal (n, 11u + (unsigned) order), im = randomSignal (n, 99u + (unsigned) order);
        // Near 1.0e6 neighbouring floats are 0.0625 apart, so adding values below 1 rounds heavily
        // and the order of additions shows in the low bits. Index 0 is included, so even the
        // 2-point size gets one large value.
        for (int i = 0; i < n; i += 7)
            re[(size_t) i] *= 1.0e6f;
        // Comparing bytes is stricter than ==, since it also tells 0.0 from -0.0. Both vectors
        // must have the same length, as only a's size is used.
        const auto same = [] (const std::vector<float>& a, const std::vector<float>& b)
        { return std::memcmp (a.data(), b.data(), sizeof (float) * a.size()) == 0; };

        for (bool inverse : { false, true })
        {
            auto r1 = re, i1 = im, r2 = re, i2 = im;
            if (inverse)
            {
                plain.inverse (r1.data(), i1.data());
                wide.inverse (r2.data(), i2.data());
            }
            else
            {
                plain.forward (r1.data(), i1.data());
                wide.forward (r2.data(), i2.data());
            }
            EXPECT_TRUE (same (r1, r2) && same (i1, i2)) << "order " << order << (inverse ? " inverse" : " forward");
        }

        const size_t bins = (size_t) n / 2 + 1;
        std::vector<float> xr1 (bins), xi1 (bins), xr2 (bins), xi2 (bins), back1 ((size_t) n), back2 ((size_t) n);
        plain.forwardReal (re.data(), xr1.data(), xi1.data());
        wide.forwardReal (re.data(), xr2.data(), xi2.data());
        EXPECT_TRUE (same (xr1, xr2) && same (xi1, xi2)) << "order " << order << " real forward";
        plain.inverseReal (xr1.data(), xi1.data(), back1.data());
        // Both inverses read the plain path's spectrum, so a difference in the forward transform
        // cannot show up again as an inverse failure.
        wide.inverseReal (xr1.data(), xi1.data(), back2.data());
        EXPECT_TRUE (same (back1, back2)) << "order " << order << " real inverse";
    }
}
