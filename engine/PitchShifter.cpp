/*
 * Shifts pitch by reading a ring of recent input at a moving delay. The delay changes by 1 - ratio
 * per sample, so it shrinks when pitch goes up and grows when it goes down. Before it runs too
 * short or too long, process calls startSplice, which picks a jump of about a whole number of
 * periods, and then crossfades from the old read to the new one. prepare sizes the ring, and
 * process leaves the audio untouched until that is done.
 */
#include "engine/PitchShifter.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;

int nextPowerOfTwo (int atLeast)
{
    int size = 1;
    while (size < atLeast)
        size <<= 1;
    return size;
}

/** 4-point Catmull-Rom interpolation between b and c at t in 0..1. */
inline float catmullRom (float a, float b, float c, float d, float t) noexcept
{
    const float t2 = t * t, t3 = t2 * t;
    // The four weights add up to 1, so a constant signal passes unchanged; t = 0 returns b and t =
    // 1 returns c.
    return a * (-0.5f * t3 + t2 - 0.5f * t)
         + b * (1.5f * t3 - 2.5f * t2 + 1.0f)
         + c * (-1.5f * t3 + 2.0f * t2 + 0.5f * t)
         + d * (0.5f * t3 - 0.5f * t2);
}

/** The raised-cosine crossfade's weight of the new read at position k of length samples. */
inline float crossfadeWeight (int k, int length) noexcept
{
    // The half-sample offset makes the fade symmetric: the weights at k and length - 1 - k add up
    // to 1.
    return (float) ((1.0 - std::cos (pi * (k + 0.5) / length)) * 0.5);
}
} // namespace

void PitchShifter::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    // A power of two lets a bit mask wrap the index. At 44.1 kHz, 8820 rounds up to 16384 samples.
    ringSize = nextPowerOfTwo ((int) (0.2 * sampleRate));
    ringMask = ringSize - 1;
    ringLeft.assign ((size_t) ringSize, 0.0f);
    ringRight.assign ((size_t) ringSize, 0.0f);
    ratioCoefficient = (float) (1.0 - std::exp (-1.0 / (0.002 * sampleRate)));
    minPeriod = (float) (sampleRate / 1100.0);
    maxPeriod = (float) (sampleRate / 60.0);
    reset();
}

void PitchShifter::reset()
{
    std::fill (ringLeft.begin(), ringLeft.end(), 0.0f);
    std::fill (ringRight.begin(), ringRight.end(), 0.0f);
    writeCount = 0;
    ratio = ratioTarget = 1.0f;
    started = false;
    crossfading = false;
    crossfadePosition = 0;
    period = periodTarget = (float) (sampleRate / 220.0);
    delay = spliceDelay = 0.0;
}

void PitchShifter::read (double distance, float& outLeft, float& outRight) const noexcept
{
    // Distance 0 is the newest sample. The interpolation reaches two samples ahead, so the
    // distance must be at least 2 to stay within written input.
    const double position = (double) (writeCount - 1) - distance;
    // floor (position) without a library call: the distance is clamped, so the position is
    // a finite double well inside the integer range, and truncation is exact for it.
    auto i = (std::int64_t) position;
    // Truncation rounds toward zero, which is wrong for the negative positions met before the ring
    // has filled: -3.5 becomes -3 and needs to be -4.
    if ((double) i > position)
        --i;
    const auto whole = (double) i;
    const auto t = (float) (position - whole);
    const auto at = [this, i] (const std::vector<float>& ring, int offset)
    { return ring[(size_t) ((i + offset) & ringMask)]; };

    outLeft = catmullRom (at (ringLeft, -1), at (ringLeft, 0), at (ringLeft, 1), at (ringLeft, 2), t);
    outRight = catmullRom (at (ringRight, -1), at (ringRight, 0), at (ringRight, 1), at (ringRight, 2), t);
}

void PitchShifter::process (float* left, float* right, int count) noexcept
{
    if (ringSize == 0 || left == nullptr)
        return;

    for (int s = 0; s < count; ++s)
    {
        const float inLeft = left[s];
        // Mono input fills both rings, so the right one stays current.
        const float inRight = right != nullptr ? right[s] : inLeft;
        ringLeft[(size_t) (writeCount & ringMask)] = inLeft;
        ringRight[(size_t) (writeCount & ringMask)] = inRight;
        ++writeCount;

        ratio += (ratioTarget - ratio) * ratioCoefficient;
        period += (periodTarget - period) * 0.02f;

        const int halfPeriod = std::clamp ((int) (0.5f * period), 24, 160);
        // The shortest delay at which a splice can still begin. It covers the half period that
        // startSplice compares, what a ratio above 1 eats up during the fade, and 4 samples of
        // margin. A half period of 100 at ratio 1.06 gives 6 + 100 + 4 = 110.
        const double minDelay = std::max (ratio - 1.0f, 0.0f) * halfPeriod + halfPeriod + 4.0;

        if (! started)
        {
            started = true;
            delay = 0.5 * period + minDelay;
        }

        // No new splice starts during a fade. Too short a delay jumps back in time, too long a one
        // forward. With period 200 and 231 samples of excess the jump is 200, and the 31 left over
        // leave room for the search in startSplice to shift the landing point.
        if (! crossfading)
        {
            if (minDelay > delay)
                startSplice (std::max (1.0, std::ceil ((minDelay - delay) / period)) * period, halfPeriod);
            else if ((delay > minDelay + 1.15 * period && ratio < 0.9995f) || delay > minDelay + 2.2 * period)
                startSplice (-std::max (1.0, std::floor ((delay - minDelay) / period)) * period, halfPeriod);
        }

        float outLeft, outRight;
        read (delay, outLeft, outRight);

        // The write position moves on by 1 and the read position by ratio, so at 1.06 the delay
        // loses 0.06 per sample.
        const double advance = 1.0 - ratio;
        if (crossfading)
        {
            float newLeft, newRight;
            read (spliceDelay, newLeft, newRight);
            const auto w = weightsLength == crossfadeLength ? crossfadeWeights[(size_t) crossfadePosition]
                                                            : crossfadeWeight (crossfadePosition, crossfadeLength);
            outLeft += (newLeft - outLeft) * w;
            outRight += (newRight - outRight) * w;
            delay += advance;
            // Both reads move at the same speed, which keeps their distance, and so the waveform
            // match, constant through the fade.
            spliceDelay += advance;
            if (++crossfadePosition >= crossfadeLength)
            {
                delay = spliceDelay;
                crossfading = false;
            }
        }
        else
        {
            delay += advance;
        }

        delay = std::clamp (delay, 2.0, (double) ringSize - 8.0);

        left[s] = outLeft;
        if (right != nullptr)
            right[s] = outRight;
    }
}

void PitchShifter::startSplice (double shift, int halfPeriod) noexcept
{
    const auto readPosition = (std::int64_t) std::floor ((double) (writeCount - 1) - delay);
    // Keeps the compared segment, which runs forward from the read position, within input already
    // written. Under 12 samples a score would say little, so the plain whole-period jump is used.
    const int n = std::min ((int) delay - 3, halfPeriod);
    const bool search = n >= 12;

    if (search)
    {
        // Candidate read distances around the whole-period jump, scored by how well the
        // segment there matches the one about to be played (normalised cross-correlation).
        const long centre = std::lround (shift);
        // The limit of 31 gives at most 63 candidates, which fit in scores. A period of 200 gives
        // radius 16 and 33 candidates.
        const int radius = std::min (std::max (2, (int) (period / 12.0f)), 31);
        double scores[64];
        const int candidates = 2 * radius + 1;
        // Only the left channel is scored; both channels share the resulting delay, so they stay
        // aligned.
        const auto x = [this] (std::int64_t index) { return (double) ringLeft[(size_t) (index & ringMask)]; };

        int best = -1;
        for (int c = 0; c < candidates; ++c)
        {
            const long s = centre - radius + c;
            const double target = delay + (double) s;
            if (target < n + 3 || target > ringSize - 16)
            {
                // Lies below any correlation, which cannot go under -1, and so marks a distance
                // that would leave the usable part of the ring.
                scores[c] = -2.0;
                continue;
            }

            double cross = 0.0, energyNow = 0.0, energyThere = 0.0;
            for (int k = 0; k < n; ++k)
            {
                const double a = x (readPosition + k), b = x (readPosition + k - s);
                cross += a * b;
                energyNow += a * a;
                energyThere += b * b;
            }
            // The small constant avoids a division by zero in silence, where the score becomes 0.
            scores[c] = cross / (std::sqrt (energyThere * energyNow) + 1.0e-12);
            if (best < 0 || scores[c] > scores[best])
                best = c;
        }

        if (best >= 0)
        {
            double offset = (double) (centre - radius + best);
            if (scores[best] > -1.5 && best > 0 && best < candidates - 1
                && scores[best - 1] > -1.5 && scores[best + 1] > -1.5)
            {
                const double a = scores[best - 1], m = scores[best], c = scores[best + 1];
                const double curvature = a - 2.0 * m + c;
                // A parabola through the three scores places the peak between samples, if they do
                // form a peak. Scores 0.90, 0.98 and 0.94 give -0.02 / -0.12, about 0.17 toward
                // the higher neighbour.
                if (curvature < -1.0e-12)
                    offset += std::clamp ((a - c) * 0.5 / curvature, -0.5, 0.5);
            }
            shift = offset;
        }
    }

    spliceDelay = std::clamp (delay + shift, 4.0, (double) ringSize - 16.0);
    crossfadePosition = 0;
    crossfading = true;
    // After a search the fade lasts exactly as long as the segment that was matched.
    crossfadeLength = std::max (8, search ? n : halfPeriod);

    // The raised-cosine weights of a crossfade depend on its length alone, and a steady voice
    // splices with the same length again and again: reuse them while it stays the same.
    // (A longer one, which only a direct caller could ask for, computes them as it goes.)
    if (crossfadeLength != weightsLength && crossfadeLength <= maxCrossfadeLength)
    {
        for (int k = 0; k < crossfadeLength; ++k)
            crossfadeWeights[(size_t) k] = crossfadeWeight (k, crossfadeLength);
        weightsLength = crossfadeLength;
    }
}
