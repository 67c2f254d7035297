#include "engine/LagDifferences.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
/** The sum for one lag as the textbook loop writes it. */
double oneLag (const float* x, int step, int count, int lag)
{
    double d = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const double diff = (double) x[step * i] - x[step * i - lag];
        d += diff * diff;
    }
    return d;
}

template <int step, int lanes>
void expectEveryLagExact (const std::vector<float>& signal, int origin, int count, int lag)
{
    const float* x = signal.data() + origin;
    double fast[lanes], plain[lanes];
    LagDifferences::sum<step> (x, count, lag, fast);
    LagDifferences::sumPlain<step> (x, count, lag, plain);
    for (int j = 0; j < lanes; ++j)
    {
        const auto expected = oneLag (x, step, count, lag + j);
        EXPECT_EQ (fast[j], expected) << "step " << step << ", lanes " << lanes << ", lag " << lag + j;
        EXPECT_EQ (plain[j], expected) << "plain, step " << step << ", lanes " << lanes << ", lag " << lag + j;
    }
}
} // namespace

// Several lags share one pass (and, where available, one vector register per two lags): each
// sum must still come out exactly as its own loop would give it, in the lag it belongs to.
TEST (LagDifferences, EveryLagOfAPassMatchesItsOwnLoopToTheBit)
{
    const auto noise = vt::noise (0.7f, 3000, 1, 11);
    std::vector<float> signal (noise.getReadPointer (0), noise.getReadPointer (0) + noise.getNumSamples());

    // Forwards as over the decimated frame, backwards from the newest sample as over the input.
    expectEveryLagExact<1, 8> (signal, 1200, 185, 1);
    expectEveryLagExact<1, 8> (signal, 1200, 185, 178);
    expectEveryLagExact<1, 4> (signal, 600, 37, 5);
    expectEveryLagExact<-1, 4> (signal, 2999, 512, 400);
    expectEveryLagExact<-1, 8> (signal, 2999, 700, 1000);
    // Nothing to sum gives zeros.
    expectEveryLagExact<1, 4> (signal, 100, 0, 3);
}
