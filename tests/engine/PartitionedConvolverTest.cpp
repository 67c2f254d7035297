/*
 * Checks a two-channel block convolver and its spectrum kernel against slow, plain references: a
 * direct sum in double for the convolver, a one-bin loop for the kernel. The convolver tests share
 * one order of calls: prepare, allocateFilter, computeFilter, setFilter, then process, which
 * overwrites its input. Input and filters come from seeded generators, so a failure can be
 * repeated. Expected outputs are worked out from the input as it was before processing, either
 * ahead of the run or from a copy.
 */
#include "engine/PartitionedConvolver.h"
#include "engine/SpectrumMultiplyAccumulate.h"
#include "support/SimdPaths.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// Uniform values between -scale and scale. The same seed gives the same values, so the two
// channels take different seeds to make a mix-up between them visible.
std::vector<float> randomValues (int n, unsigned seed, float scale = 1.0f)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> uniform (-scale, scale);
    std::vector<float> v ((size_t) n);
    for (auto& x : v)
        x = uniform (rng);
    return v;
}

/** y[t] = sum h[k] x[t - k], in double. */
std::vector<double> directConvolution (const std::vector<float>& x, const std::vector<float>& h)
{
    std::vector<double> y (x.size(), 0.0);
    // The result is as long as the input, so the filter's tail past the end is dropped. The limit
    // k <= t treats everything before the first sample as zero, as for a convolver that has just
    // been prepared: y[0] is h[0] x[0] alone.
    for (size_t t = 0; t < x.size(); ++t)
        for (size_t k = 0; k < h.size() && k <= t; ++k)
            y[t] += (double) h[k] * (double) x[t - k];
    return y;
}

/** A decaying random filter, like a real one: output of random input stays near 1. */
std::vector<float> randomFilter (int numTaps, unsigned seed)
{
    auto h = randomValues (numTaps, seed);
    // The envelope falls from 0.2 at the first tap to about 0.01 at the last (0.2 times e to the
    // -3).
    for (int k = 0; k < numTaps; ++k)
        h[(size_t) k] *= 0.2f * std::exp (-3.0f * (float) k / (float) numTaps);
    return h;
}

/** Runs both channels through the convolver in calls of random length 1..maximum (every
    fourth call exactly maximum); calls onCall (samples done) before each call. */
template <typename OnCall>
void runRagged (PartitionedConvolver& convolver, std::vector<float>& left, std::vector<float>& right, int maximum,
                unsigned seed, OnCall&& onCall)
{
    std::mt19937 rng (seed);
    std::uniform_int_distribution<int> length (1, maximum);
    // The length is taken from the left channel, so the right one must be at least as long.
    const int total = (int) left.size();
    for (int done = 0, call = 0; done < total; ++call)
    {
        // Calls 3, 7, 11 and so on ask for the maximum; the last call is cut to what is left.
        const int n = std::min (total - done, call % 4 == 3 ? maximum : length (rng));
        // Comes before process, so a filter changed in the callback takes effect from sample
        // number done onwards.
        onCall (done);
        // Processing is in place: afterwards both vectors hold output, and a caller who still
        // needs the input must copy it first.
        float* channels[] = { left.data() + done, right.data() + done };
        convolver.process (channels, 2, n);
        done += n;
    }
}

// The largest absolute difference. The expected values must be at least as many as the actual
// ones.
double maxError (const std::vector<float>& actual, const std::vector<double>& expected)
{
    double worst = 0.0;
    for (size_t i = 0; i < actual.size(); ++i)
        worst = std::max (worst, std::abs ((double) actual[i] - expected[i]));
    return worst;
}

// Outputs are of order 1; float transforms of a few hundred points round to a few 1e-7. An
// off-by-one partition, block or bin gives errors of order 0.1.
constexpr double tolerance = 5.0e-6;
} // namespace

TEST (PartitionedConvolver, EqualsDirectConvolutionForAnyCallLengths)
{
    struct Case { int maximumBlock; int numTaps; };
    const Case cases[] = {
        { 1, 1023 },    // single-sample calls: the smallest partitions
        { 64, 1023 },
        { 128, 1023 },
        { 480, 1023 },  // not a power of two
        { 512, 1023 },
        { 1024, 1023 }, // one partition
        { 4096, 1023 }, // calls longer than a partition
        { 128, 200 },   // a filter shorter than the storage's last partition
    };
    for (const auto& c : cases)
    {
        PartitionedConvolver convolver;
        // Storage is always prepared for 1023 taps, whatever the case's filter length, and with a
        // fade length of 0 because no filter is changed here.
        convolver.prepare (c.maximumBlock, 1023, 0);
        PartitionedConvolver::Filter filter, idle;
        convolver.allocateFilter (filter);
        convolver.allocateFilter (idle);
        const auto h = randomFilter (c.numTaps, 11u + (unsigned) c.maximumBlock);
        convolver.computeFilter (h.data(), c.numTaps, filter);
        // The first filter plays at once; the second is the one the next changeFilter would hand
        // back.
        convolver.setFilter (&filter, &idle);

        auto left = randomValues (9000, 1u), right = randomValues (9000, 2u, 0.5f);
        // Must come before the run, which overwrites left and right.
        const auto expectedLeft = directConvolution (left, h), expectedRight = directConvolution (right, h);
        runRagged (convolver, left, right, c.maximumBlock, 5u, [] (int) {});
        EXPECT_LT (maxError (left, expectedLeft), tolerance) << "block " << c.maximumBlock << ", taps " << c.numTaps;
        EXPECT_LT (maxError (right, expectedRight), tolerance) << "block " << c.maximumBlock << ", taps " << c.numTaps;
    }
}

TEST (PartitionedConvolver, ChangingTheFilterCrossfadesLinearlyOverTheWholeHistory)
{
    // The fade is longer than both the filter and the largest call, so it spans many calls and
    // partitions.
    constexpr int numTaps = 1023, fade = 2400, maximumBlock = 256;
    PartitionedConvolver convolver;
    convolver.prepare (maximumBlock, numTaps, fade);
    // Three filters are needed: during a fade one comes in and one goes out, which leaves one free
    // to be handed back.
    PartitionedConvolver::Filter a, b, spare;
    for (auto* f : { &a, &b, &spare })
        convolver.allocateFilter (*f);
    const auto ha = randomFilter (numTaps, 21u), hb = randomFilter (numTaps, 22u);
    convolver.computeFilter (ha.data(), numTaps, a);
    convolver.computeFilter (hb.data(), numTaps, b);
    convolver.setFilter (&a, &spare);

    auto left = randomValues (12000, 3u), right = randomValues (12000, 4u);
    const auto inputLeft = left, inputRight = right;

    // The change lands inside a partition (ragged calls), after the filter's length of input.
    int changedAt = -1;
    PartitionedConvolver::Filter* released = nullptr;
    runRagged (convolver, left, right, maximumBlock, 9u, [&] (int done) {
        // changedAt also serves as the flag that lets the change happen only once.
        if (changedAt < 0 && done >= 3001)
        {
            ASSERT_FALSE (convolver.isCrossfading());
            changedAt = done;
            released = convolver.changeFilter (&b);
            EXPECT_TRUE (convolver.isCrossfading());
        }
    });
    // A change on a partition boundary would pass without testing the harder case.
    ASSERT_GT (changedAt % convolver.getPartitionSize(), 0) << "the test means to change mid-partition";
    EXPECT_EQ (released, &spare);
    // Calls are at most 256 long, so the change comes at sample 3256 at the latest and the fade
    // ends by 5656, well before the 12000 samples run out.
    EXPECT_FALSE (convolver.isCrossfading());

    for (int ch = 0; ch < 2; ++ch)
    {
        const auto& input = ch == 0 ? inputLeft : inputRight;
        const auto& output = ch == 0 ? left : right;
        // Both filters are convolved with the entire input, so the new one is expected to sound
        // from its first faded sample as if it had been playing all along, not to start from an
        // empty history.
        const auto ya = directConvolution (input, ha), yb = directConvolution (input, hb);
        std::vector<double> expected (input.size());
        for (size_t t = 0; t < input.size(); ++t)
        {
            const int k = (int) t - changedAt; // 0 on the first sample of the fade
            // With a fade of 2400 the old filter weighs 1 before the change, 2399/2400 on the
            // first sample of the fade and 0 from its last sample (k = 2399) onwards. The new
            // filter gets the rest, so the weights add up to 1.
            const double oldWeight = k < 0 ? 1.0 : std::max (0, fade - 1 - k) / (double) fade;
            expected[t] = oldWeight * ya[t] + (1.0 - oldWeight) * yb[t];
        }
        EXPECT_LT (maxError (output, expected), tolerance) << "channel " << ch;
    }

    // The next change hands back the filter that faded out.
    EXPECT_EQ (convolver.changeFilter (&spare), &a);
}

TEST (PartitionedConvolver, ResetClearsTheHistoryAndEndsACrossfade)
{
    PartitionedConvolver convolver;
    // The fade of 1000 samples is far longer than the 100 processed after the change, so reset is
    // called in the middle of it.
    convolver.prepare (128, 300, 1000);
    PartitionedConvolver::Filter a, b, spare;
    for (auto* f : { &a, &b, &spare })
        convolver.allocateFilter (*f);
    const auto ha = randomFilter (300, 31u), hb = randomFilter (300, 32u);
    convolver.computeFilter (ha.data(), 300, a);
    convolver.computeFilter (hb.data(), 300, b);
    convolver.setFilter (&a, &spare);

    auto left = randomValues (1000, 5u), right = randomValues (1000, 6u);
    float* noise[] = { left.data(), right.data() };
    convolver.process (noise, 2, 77);
    convolver.changeFilter (&b);
    // This reads the start of the buffers again, which now holds the first call's output. That
    // does no harm, since the history only has to be something other than silence.
    convolver.process (noise, 2, 100);
    convolver.reset();
    EXPECT_FALSE (convolver.isCrossfading());

    // Silence stays exactly silent; an impulse then plays the newer filter alone.
    std::vector<float> impulseLeft (600, 0.0f), impulseRight (600, 0.0f);
    // Only the left channel gets the impulse, so the right must stay at zero throughout. The 300
    // taps should appear at samples 200 to 499, which makes 500 the first sample after the filter.
    impulseLeft[200] = 1.0f;
    float* channels[] = { impulseLeft.data(), impulseRight.data() };
    for (int done = 0; done < 600; done += 50)
    {
        float* block[] = { channels[0] + done, channels[1] + done };
        convolver.process (block, 2, 50);
    }
    // Compared exactly, because leftover history could be too faint for a tolerance to catch. The
    // taps below get one, as the transforms round.
    for (int t = 0; t < 200; ++t)
        ASSERT_EQ (impulseLeft[(size_t) t], 0.0f) << t;
    for (int t = 0; t < 600; ++t)
        ASSERT_EQ (impulseRight[(size_t) t], 0.0f) << t;
    for (int k = 0; k < 300; ++k)
        ASSERT_NEAR (impulseLeft[(size_t) (200 + k)], hb[(size_t) k], 1.0e-6f) << "tap " << k;
    EXPECT_NEAR (impulseLeft[500], 0.0f, 1.0e-6f);
}

TEST (SpectrumMultiplyAccumulate, EveryCopyGivesTheSameBitsAsTheOneBinLoop)
{
    // Covers the paths this machine can run. The counts lie around multiples of 4, 8 and 16, so
    // that full vectors and leftover bins are both exercised.
    for (const auto path : vt::runnableSimdPaths())
        for (int n : { 1, 3, 4, 7, 8, 9, 15, 16, 17, 129, 136, 1032 })
        {
            std::mt19937 rng ((unsigned) n);
            std::uniform_real_distribution<float> exponent (-30.0f, 30.0f), sign (-1.0f, 1.0f);
            // Values over a wide range of magnitudes, so that every rounding is exercised.
            std::vector<float> values ((size_t) (6 * n));
            // Magnitudes stay below 2 to the 30, so a product stays below 2 to the 60 and cannot
            // overflow a float.
            for (auto& v : values)
                v = sign (rng) * std::exp2 (exponent (rng));
            // The buffer holds six runs of n values: the real and imaginary parts of x, of h, and
            // of the sums to add to. For n = 3 they start at 0, 3, 6, 9, 12 and 15.
            const float* xr = values.data();
            const float* xi = xr + n;
            const float* hr = xi + n;
            const float* hi = hr + n;
            std::vector<float> plainReal (values.begin() + 4 * n, values.begin() + 5 * n);
            std::vector<float> plainImag (values.begin() + 5 * n, values.end());
            // Both versions add to what is there, so they must start from equal copies.
            auto avxReal = plainReal, avxImag = plainImag;

            SpectrumMultiplyAccumulate::oneByOne (xr, xi, hr, hi, plainReal.data(), plainImag.data(), n);
            SpectrumMultiplyAccumulate::run (path, xr, xi, hr, hi, avxReal.data(), avxImag.data(), n);
            // Compares bits, not values, so even 0 and -0 count as different. A path must round at
            // the same points as the plain loop: fusing a multiply and an add in only one of them
            // can change the last bit.
            EXPECT_EQ (std::memcmp (plainReal.data(), avxReal.data(), sizeof (float) * (size_t) n), 0) << n << " path " << (int) path;
            EXPECT_EQ (std::memcmp (plainImag.data(), avxImag.data(), sizeof (float) * (size_t) n), 0) << n << " path " << (int) path;

            // And both are the complex product added to what was there.
            for (int k = 0; k < n; ++k)
            {
                // Worked out in double, where the product of two floats is exact.
                const double re = (double) xr[k] * hr[k] - (double) xi[k] * hi[k] + values[(size_t) (4 * n + k)];
                // The bound grows with the size of the terms, not just of the result. When large
                // terms cancel, as in 1000000 - 1000000 + 1, the result is small but can still
                // carry the rounding error of the large ones.
                EXPECT_NEAR (plainReal[(size_t) k], re, 1.0e-5 * (std::abs (re) + std::abs ((double) xr[k] * hr[k]) + std::abs ((double) xi[k] * hi[k]) + std::abs (values[(size_t) (4 * n + k)])));
            }
        }
}
