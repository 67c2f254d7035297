#pragma once

#include <cstdint>
#include <vector>

/** One period estimate of the voice. */
struct PitchEstimate
{
    bool voiced = false;
    float periodSamples = 0.0f; ///< in input samples
    float confidence = 0.0f;    ///< 0..1
};

/** Finds the period of a mono voice: the input is low-passed and decimated to about
    11 kHz, a cumulative mean normalised difference (YIN) picks the lag on the reduced
    rate, and a short squared-difference search refines it at the full rate. */
class PitchDetector
{
public:
    void prepare (double sampleRate);
    void reset();

    /** One mono input sample at the host rate. */
    void push (float sample) noexcept;

    /** count samples at the host rate: the mean of left and right, or left alone when
        right is null. The same as pushing them one at a time. */
    void push (const float* left, const float* right, int count) noexcept;

    /** The period of the newest analysis frame; unvoiced while the frame is not full,
        silent, or shows no clear periodicity. */
    PitchEstimate detect (float threshold) noexcept;

    int getDecimationFactor() const noexcept   { return decimation; }
    double getDecimatedRate() const noexcept   { return decimatedRate; }
    int getMinLag() const noexcept             { return minLag; }
    int getMaxLag() const noexcept             { return maxLag; }
    int getFrameLength() const noexcept        { return frameLength; }
    int getFirLength() const noexcept          { return firLength; }

private:
    void pushPiece (const float* left, const float* right, int count) noexcept;
    float cmndAt (int lag, double& runningSum) noexcept;
    float refineAtFullRate (float period) noexcept;

    double sampleRate = 44100.0;
    double decimatedRate = 11025.0;
    int decimation = 4;
    int minLag = 11, maxLag = 170, window = 170, frameLength = 344, firLength = 33;

    std::vector<float> fir, inputRing, decimatedRing, frame, difference, cmnd, recentInput;
    // Squared differences are summed several lags at a time: those of lags
    // differencesFrom .. differencesTo - 1 for the current frame.
    int differencesFrom = 0, differencesTo = 0;
    double differenceSums[16] {};
    int inputMask = 0, decimatedMask = 0;
    int phase = 0;
    std::int64_t inputCount = 0, decimatedCount = 0;
};
