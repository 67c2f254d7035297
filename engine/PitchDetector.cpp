#include "engine/PitchDetector.h"
#include "engine/LagDifferences.h"

#include <algorithm>
#include <cmath>

namespace
{
int nextPowerOfTwo (int atLeast)
{
    int size = 1;
    while (size < atLeast)
        size <<= 1;
    return size;
}

constexpr double pi = 3.14159265358979323846;

// Lags summed in one pass: over the decimated frame and over the full-rate input. Wide
// passes keep several independent sums in flight (four AVX registers, or eight SSE2 ones,
// over the frame); the full-rate search has eleven candidates at 44.1 and 48 kHz, so
// twelve lanes cover it in one pass.
constexpr int framePass = 16;
constexpr int refinePass = 12;
constexpr int maxRefineCount = 512;
} // namespace

void PitchDetector::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    decimation = std::max (1, (int) std::lround (sampleRate / 11025.0));
    decimatedRate = sampleRate / decimation;
    minLag = std::max (2, (int) std::floor (decimatedRate / 1000.0));
    maxLag = (int) std::ceil (decimatedRate / 65.0);
    window = maxLag;
    frameLength = 2 * maxLag + 4;
    firLength = 8 * decimation + 1;

    // Hamming-windowed sinc low-pass at 0.4 of the reduced rate's Nyquist share, unity at DC.
    fir.assign ((size_t) firLength, 0.0f);
    {
        std::vector<double> taps ((size_t) firLength);
        const double centre = (firLength - 1) / 2.0;
        const double cutoff = 0.4 / decimation;
        double sum = 0.0;
        for (int i = 0; i < firLength; ++i)
        {
            const double x = i - centre;
            const double sinc = std::abs (x) < 1.0e-9 ? 2.0 * cutoff : std::sin (2.0 * pi * cutoff * x) / (pi * x);
            const double hamming = firLength > 1 ? 0.54 - 0.46 * std::cos (2.0 * pi * i / (firLength - 1)) : 1.0;
            taps[(size_t) i] = hamming * sinc;
            sum += taps[(size_t) i];
        }
        for (int i = 0; i < firLength; ++i)
            fir[(size_t) i] = (float) (taps[(size_t) i] / sum);
    }

    const int inputSize = nextPowerOfTwo (firLength + 656 + (maxLag + 4) * decimation);
    const int decimatedSize = nextPowerOfTwo (frameLength + 8);
    inputRing.assign ((size_t) inputSize, 0.0f);
    decimatedRing.assign ((size_t) decimatedSize, 0.0f);
    inputMask = inputSize - 1;
    decimatedMask = decimatedSize - 1;
    // The frame follows framePass zeros, which only the spare lags of a pass ever read.
    frame.assign ((size_t) (framePass + frameLength), 0.0f);
    difference.assign ((size_t) maxLag + 4, 0.0f);
    cmnd.assign ((size_t) maxLag + 4, 1.0f);
    // The refinement's stretch of input: its samples and the longest lag's (the period is at
    // most decimation x maxLag, plus the search's reach and one pass of spare lags).
    recentInput.assign ((size_t) (maxRefineCount + decimation * (maxLag + 2) + 2 * refinePass + 8), 0.0f);
    reset();
}

void PitchDetector::reset()
{
    std::fill (inputRing.begin(), inputRing.end(), 0.0f);
    std::fill (decimatedRing.begin(), decimatedRing.end(), 0.0f);
    std::fill (frame.begin(), frame.end(), 0.0f);
    std::fill (difference.begin(), difference.end(), 0.0f);
    std::fill (cmnd.begin(), cmnd.end(), 1.0f);
    differencesFrom = differencesTo = 0;
    phase = 0;
    inputCount = 0;
    decimatedCount = 0;
}

void PitchDetector::push (float sample) noexcept
{
    push (&sample, nullptr, 1);
}

void PitchDetector::push (const float* left, const float* right, int count) noexcept
{
    if (inputRing.empty() || left == nullptr)
        return;

    // In pieces the ring holds whole, together with the filter's reach into older input.
    const int piece = std::max (1, (int) inputRing.size() - firLength - 1);
    while (count > 0)
    {
        const int n = std::min (count, piece);
        pushPiece (left, right, n);
        left += n;
        if (right != nullptr)
            right += n;
        count -= n;
    }
}

void PitchDetector::pushPiece (const float* left, const float* right, int count) noexcept
{
    const auto firstIndex = inputCount;
    if (right != nullptr)
        for (int i = 0; i < count; ++i)
            inputRing[(size_t) ((firstIndex + i) & inputMask)] = (left[i] + right[i]) * 0.5f;
    else
        for (int i = 0; i < count; ++i)
            inputRing[(size_t) ((firstIndex + i) & inputMask)] = left[i];
    inputCount += count;

    // Every decimation-th sample completes one low-passed output: the first one this piece
    // completes, then one each decimation samples.
    int next = decimation - 1 - phase;
    phase = (phase + count) % decimation;

    const float* taps = fir.data();
    const auto tap = [this] (std::int64_t index) { return (double) inputRing[(size_t) (index & inputMask)]; };
    const auto store = [this] (double y)
    {
        decimatedRing[(size_t) (decimatedCount & decimatedMask)] = (float) y;
        ++decimatedCount;
    };

    // Four outputs at a time: each is summed over the taps in order, as one output alone
    // would be, but the four independent sums overlap instead of each waiting on its own
    // chain of additions.
    for (; next + 3 * decimation < count; next += 4 * decimation)
    {
        const auto n0 = firstIndex + next, n1 = n0 + decimation, n2 = n1 + decimation, n3 = n2 + decimation;
        double y0 = 0.0, y1 = 0.0, y2 = 0.0, y3 = 0.0;
        for (int j = 0; j < firLength; ++j)
        {
            const auto h = (double) taps[j];
            y0 += h * tap (n0 - j);
            y1 += h * tap (n1 - j);
            y2 += h * tap (n2 - j);
            y3 += h * tap (n3 - j);
        }
        store (y0);
        store (y1);
        store (y2);
        store (y3);
    }
    for (; next < count; next += decimation)
    {
        const auto newest = firstIndex + next;
        double y = 0.0;
        for (int j = 0; j < firLength; ++j)
            y += (double) taps[j] * tap (newest - j);
        store (y);
    }
}

float PitchDetector::cmndAt (int lag, double& runningSum) noexcept
{
    if (lag < differencesFrom || lag >= differencesTo)
    {
        // This lag and the next few in one pass.
        const int s0 = frameLength - window;
        LagDifferences::sum<1> (frame.data() + framePass + s0, window, lag, differenceSums);
        differencesFrom = lag;
        differencesTo = lag + framePass;
    }
    const double d = differenceSums[lag - differencesFrom];
    difference[(size_t) lag] = (float) d;
    runningSum += d;
    const float value = runningSum > 1.0e-12 ? (float) (lag * d / runningSum) : 1.0f;
    cmnd[(size_t) lag] = value;
    return value;
}

PitchEstimate PitchDetector::detect (float threshold) noexcept
{
    PitchEstimate result;
    if (frame.empty() || decimatedCount < frameLength)
        return result;

    // The newest frame, oldest sample first.
    const auto first = decimatedCount - frameLength;
    for (int i = 0; i < frameLength; ++i)
        frame[(size_t) (framePass + i)] = decimatedRing[(size_t) ((first + i) & decimatedMask)];
    differencesFrom = differencesTo = 0;

    // Silence has no period worth following (and would run the search to the longest lag,
    // since no lag of an empty frame falls below the threshold).
    double meanSquare = 0.0;
    for (int k = frameLength - window; k < frameLength; ++k)
        meanSquare += (double) frame[(size_t) (framePass + k)] * frame[(size_t) (framePass + k)];
    meanSquare /= window;
    if (meanSquare < 1.0e-8)
        return result;

    cmnd[0] = 1.0f;
    double runningSum = 0.0;
    int lag = -1;
    int bestLag = 0;
    float bestValue = 2.0f;
    int computedUpTo = 0;

    for (int b = 1; b <= maxLag; ++b)
    {
        const float value = cmndAt (b, runningSum);
        computedUpTo = b;
        if (b < minLag)
            continue;
        if (value < bestValue)
        {
            bestValue = value;
            bestLag = b;
        }
        if (value < threshold)
        {
            lag = b;
            break;
        }
    }

    float g = 1.0f;
    if (lag > 0)
    {
        // Walk down to the bottom of the dip.
        while (lag < maxLag)
        {
            const float next = computedUpTo > lag ? cmnd[(size_t) lag + 1] : cmndAt (lag + 1, runningSum);
            computedUpTo = std::max (computedUpTo, lag + 1);
            if (next < cmnd[(size_t) lag])
                ++lag;
            else
                break;
        }
        g = cmnd[(size_t) lag];
    }
    else if (bestValue < 0.4f && bestLag > 0)
    {
        lag = bestLag;
        g = bestValue;
    }
    else
    {
        return result;
    }

    double refinedLag = lag;
    if (lag > 1 && lag < maxLag)
    {
        if (computedUpTo <= lag)
            cmndAt (lag + 1, runningSum);
        const double a = cmnd[(size_t) lag - 1], m = cmnd[(size_t) lag], c = cmnd[(size_t) lag + 1];
        const double den = a - 2.0 * m + c;
        if (std::abs (den) > 1.0e-9)
            refinedLag = lag + std::clamp ((a - c) * 0.5 / den, -1.0, 1.0);
    }

    float period = (float) (decimation * refinedLag);
    period = refineAtFullRate (period);

    result.voiced = true;
    result.periodSamples = period;
    result.confidence = std::clamp (1.0f - g, 0.0f, 1.0f);
    return result;
}

float PitchDetector::refineAtFullRate (float period) noexcept
{
    const int candidates = 2 * decimation + 3;
    if (decimation <= 1 || candidates > 64)
        return period;

    const int count = std::min (decimation * window, 512);
    const long centre = std::lround (period);
    if (inputCount <= centre + decimation + count + 5)
        return period;

    const auto newest = inputCount - 1;
    const long firstLag = centre - decimation - 1;

    // The stretch the sums read, oldest sample first, out of the ring in at most two copies.
    const long lastLag = firstLag + (candidates + refinePass - 1) / refinePass * refinePass - 1;
    const long span = count - 1 + lastLag + 1;
    if (firstLag < 0 || span > (long) recentInput.size() || span > (long) inputRing.size())
        return period;
    {
        const auto oldest = newest - span + 1;
        const auto ringSize = (long) inputRing.size();
        const auto from = (long) (oldest & inputMask);
        const auto firstPart = std::min (span, ringSize - from);
        std::copy_n (inputRing.data() + from, firstPart, recentInput.data());
        std::copy_n (inputRing.data(), span - firstPart, recentInput.data() + firstPart);
    }
    // The newest sample, from which both runs step back in time.
    const float* newestSample = recentInput.data() + span - 1;

    double errors[64 + refinePass];
    for (int c = 0; c < candidates; c += refinePass)
    {
        double sums[refinePass];
        LagDifferences::sum<-1> (newestSample, count, (int) (firstLag + c), sums);
        for (int j = 0; j < refinePass; ++j)
            errors[c + j] = sums[j];
    }
    int best = 0;
    for (int c = 0; c < candidates; ++c)
        if (errors[c] < errors[best])
            best = c;

    if (best == 0 || best == candidates - 1)
        return period;

    double refined = (double) (firstLag + best);
    const double a = errors[best - 1], m = errors[best], c = errors[best + 1];
    const double den = a - 2.0 * m + c;
    if (std::abs (den) > 1.0e-12)
        refined += std::clamp ((a - c) * 0.5 / den, -1.0, 1.0);

    if (std::abs (refined - period) > decimation + 1)
        return period;
    return (float) refined;
}
