#include "engine/LagDifferences.h"
#include "support/SimdPaths.h"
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

    // Each compiled copy on its own, whichever one sum() picks on this machine.
    for (const auto path : vt::runnableSimdPaths())
    {
        double copy[lanes];
        LagDifferences::sum<step> (path, x, count, lag, copy);
        for (int j = 0; j < lanes; ++j)
            EXPECT_EQ (copy[j], oneLag (x, step, count, lag + j)) << "path " << (int) path << ", step " << step
                                                                 << ", lanes " << lanes << ", lag " << lag + j;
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
    // The widths the detector uses: sixteen lags over the frame, twelve over the input.
    expectEveryLagExact<1, 16> (signal, 1200, 185, 1);
    expectEveryLagExact<1, 16> (signal, 1200, 185, 170);
    expectEveryLagExact<-1, 12> (signal, 2999, 512, 217);
    expectEveryLagExact<-1, 12> (signal, 2999, 3, 40);
    // Huge and tiny values side by side: the double sums must still match exactly.
    std::vector<float> wide (signal);
    for (size_t i = 0; i < wide.size(); i += 7)
        wide[i] *= (i % 2 == 0) ? 1.0e30f : 1.0e-30f;
    expectEveryLagExact<1, 16> (wide, 1200, 185, 9);
    expectEveryLagExact<-1, 12> (wide, 2999, 512, 300);
    // Nothing to sum gives zeros.
    expectEveryLagExact<1, 4> (signal, 100, 0, 3);
}
