#pragma once

#include <array>
#include <cstdint>
#include <vector>

/** Stereo time-domain pitch shifter: a delay line read at a variable speed. When the
    read head drifts too close to or too far from the write head it jumps by whole pitch
    periods, at a splice point found by cross-correlation, through a raised-cosine
    crossfade. Adds a short, period-dependent delay of its own. */
class PitchShifter
{
public:
    void prepare (double sampleRate);
    void reset();

    /** In place; with a null right pointer the left channel feeds both rings and only
        the left is written back. */
    void process (float* left, float* right, int count) noexcept;

    /** Starts a crossfade to a read distance about shift samples larger (or smaller when negative). */
    void startSplice (double shift, int halfPeriod) noexcept;

    void setRatioTarget (float newRatio) noexcept   { ratioTarget = newRatio; }
    void setPeriodTarget (float newPeriod) noexcept { periodTarget = newPeriod; }

    float getRatio() const noexcept      { return ratio; }
    float getMinPeriod() const noexcept  { return minPeriod; }
    float getMaxPeriod() const noexcept  { return maxPeriod; }
    double getDelay() const noexcept     { return delay; }
    int getRingSize() const noexcept     { return ringSize; }

private:
    void read (double distance, float& outLeft, float& outRight) const noexcept;

    double sampleRate = 44100.0;
    int ringSize = 0, ringMask = 0;
    std::vector<float> ringLeft, ringRight;
    std::int64_t writeCount = 0;
    float ratio = 1.0f, ratioTarget = 1.0f;
    float ratioCoefficient = 0.0f;
    float period = 200.0f, periodTarget = 200.0f;
    float minPeriod = 40.0f, maxPeriod = 735.0f;
    double delay = 0.0;
    double spliceDelay = 0.0;
    bool started = false;
    bool crossfading = false;
    int crossfadeLength = 8, crossfadePosition = 0;
    /** Longest crossfade: halfPeriod is clamped to 160 and a searched splice is no longer. */
    static constexpr int maxCrossfadeLength = 160;
    std::array<float, maxCrossfadeLength> crossfadeWeights {};
    int weightsLength = 0; // the length crossfadeWeights holds, 0 for none yet
};
