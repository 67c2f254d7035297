#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

/** A time-domain pitch shifter for voices: a linear-interpolating resampler reads the
    input at the pitch ratio, and an overlap-add time stretcher cuts the resampled signal
    into grains, each placed where it best matches the tail of the previous one (normalised
    cross-correlation), so the output keeps the input's length at the new pitch.

    All memory is allocated in prepare(); process() allocates nothing. Self-contained so that
    any stage (motion doubling, reverb shimmer) can own one. */
class VoicePitchShifter
{
public:
    VoicePitchShifter() = default;

    /** Sizes every ring for the rate, then resets. */
    void prepare (double newSampleRate);

    /** Clears rings, tails and counters; the ratio jumps to its target. */
    void reset();

    /** Pitch shift in semitones (ratio 2^(semitones/12)). */
    void setSemitones (float semitones);

    /** Asks for a new pitch ratio; the resampler glides to it over rampLength samples. */
    void setTargetRatio (float ratio);

    /** Wet share in percent (clamped to 0..100). */
    void setMix (float percent);

    /** Shifts channel 0 and channel 1 (or channel 0 as both sides of a mono buffer) in
        place. Passes the audio through and moves no state when the mix is 0, when the
        ratio rests at 1, or before prepare(). Further channels are left untouched. */
    void process (juce::AudioBuffer<float>& buffer);

    float getCurrentRatio() const noexcept { return currentRatio; }
    float getTargetRatio() const noexcept  { return targetRatio; }
    int getFrameSize() const noexcept      { return frameSize; }

private:
    void pushInput (float left, float right);
    void refillAnalysis();
    bool renderGrain();
    // The steps of renderGrain.
    /** Where, within radius of o, a grain best continues the tail (normalised correlation). */
    int64_t bestMatchFor (int64_t o, int radius);
    /** The left analysis samples from first on into searchWindow, enough for positions
        positions of a tail's length each. */
    void layOutSearchWindow (int64_t first, int positions);
    /** searchEnergies[p]: the energy of the tail-long stretch of searchWindow at p. */
    void measureSearchEnergies (int positions);
    void updateFadeWeights (int fadeLength);
    /** Pushes the grain's first crossfade + middle samples from ring index at, the first
        fadeLength faded in from the tail; returns the ring index after them. */
    int emitGrain (int at, int crossfade, int middle, int fadeLength);
    /** Keeps length samples from ring index at as the next grain's tail, with their energy. */
    void keepTail (int at, int length);
    void pushOutput (float left, float right);
    int grainLength() const noexcept;
    void updateGrainReadyAt() noexcept;

    /** Ring indices advance by one per sample: wrapping by comparison spares the division
        of position % size on every sample. */
    static int nextIndex (int index, int size) noexcept { return ++index < size ? index : 0; }

    double sampleRate = 44100.0;
    float mix = 0.0f;
    float currentRatio = 1.0f;
    float targetRatio = 1.0f;
    int rampLength = 441;
    int rampRemaining = 0;
    float rampStep = 0.0f;
    float frameMs = 20.0f;
    int frameSize = 882;
    int maxFrame = 0;
    int tailCapacity = 0;
    int maxOverlap = 0;

    std::vector<float> inputLeft, inputRight;
    int inputSize = 0;
    int64_t inputWritten = 0;
    int inputWriteIndex = 0;       ///< inputWritten % inputSize
    double inputReadPos = 0.0;
    int64_t resampledFrom = 0;     ///< the input sample the resampler read last ...
    int resampledFromIndex = 0;    ///< ... and its place in the input ring

    std::vector<float> analysisLeft, analysisRight;
    int analysisSize = 0;
    int64_t analysisWritten = 0;
    int analysisWriteIndex = 0;    ///< analysisWritten % analysisSize
    double frameReadPos = 0.0;

    /** analysisWritten from which renderGrain can make its next grain (it depends only on
        the read position and the tail, which change with each grain and on reset). */
    int64_t grainReadyAt = 0;
    bool hasPrevious = false;
    std::vector<float> tailLeft, tailRight;
    int tailLength = 0;
    double tailEnergy = 0.0;

    std::vector<float> outputLeft, outputRight;
    int outputSize = 0;
    int64_t outputWritten = 0, outputRead = 0;
    int outputWriteIndex = 0, outputReadIndex = 0; ///< the two counters % outputSize

    std::vector<float> dryLeft, dryRight;
    int drySize = 1;
    int dryPos = 0;

    /** The left analysis samples of one grain search laid out contiguously (in double, as
        the correlation reads them), so the correlation loops run without ring arithmetic. */
    std::vector<double> searchWindow;
    /** The correlation of the tail with each searched position (then its score). */
    std::vector<double> searchDots;
    /** The energy of the window at each searched position. */
    std::vector<double> searchEnergies;

    /** The weights of the fade from the previous tail into a grain, for fadeWeightsLength. */
    std::vector<float> fadeWeights;
    int fadeWeightsLength = 0;

    bool prepared = false;
};
