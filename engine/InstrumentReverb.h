#pragma once

#include "engine/BiquadFilter.h"
#include "engine/ReverbCore.h"
#include "engine/VoicePitchShifter.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>

/** The instrument channel's reverb: turns its buffer into a fully wet signal with one of
    nine algorithms, all built on a ReverbCore with their own room-size range, damping,
    width and shelving, most followed by a wet high-pass and low-pass, several with a
    treatment of their own (drift, spring slap, shimmer, cloud, bloom/swell fade-in, lofi).

    Every buffer and line is sized in prepare; process and the setters never allocate. */
class InstrumentReverb
{
public:
    enum Algorithm
    {
        room = 0,
        hall,
        plate,
        spring,
        shimmer,
        cloud,
        bloom,
        swell,
        lofi,
        numAlgorithms
    };

    /** A slowly swinging delay (0.3 Hz, the sides a quarter cycle apart) that gives the wet
        signal a gentle pitch drift. */
    class DriftDelay
    {
    public:
        void prepare (double newSampleRate);
        void reset();
        /** Replaces the first numSamples of channel 0 (and 1 when present) by the signal
            read between 2 and 2 x depth + 2 samples back. */
        void process (juce::AudioBuffer<float>& buffer, int numSamples, float depthSamples);
        int getLineLength() const noexcept { return line.getNumSamples(); }

    private:
        juce::AudioBuffer<float> line;
        int writePos = 0;
        float phaseLeft = 0.0f;
        float phaseRight = juce::MathConstants<float>::halfPi;
        double sampleRate = 44100.0;
    };

    /** Onset detector and fade-in gain: after the input has been quiet (below -50 dB) and
        rises above -40 dB, the gain restarts at 0 and climbs by gainStep per sample. */
    class SwellEnvelope
    {
    public:
        void prepare (double newSampleRate);
        void reset();
        /** One sample of the input's peak level; returns the fade-in gain for that sample. */
        float next (float peakLevel);

        float gainStep = 1.0f;

    private:
        double sampleRate = 44100.0;
        float envelopeDb = -100.0f;
        float attackCoefficient = 0.0f;
        float releaseCoefficient = 0.0f;
        float gain = 1.0f;
        bool armed = true;
    };

    InstrumentReverb();

    /** Sizes every buffer and line for the rate and block size, applies the settings and
        clears all state. Not for the audio thread. */
    void prepare (double newSampleRate, int blockSize);
    void reset();

    /** 0..8 (clamped). A change clears the state of the previous algorithm's treatments but
        keeps the main reverb's tail. */
    void setAlgorithm (int index);
    /** Each 0..100 (clamped); the algorithm is updated only when the value changed. */
    void setDecay (float percent);
    void setParam1 (float percent);
    void setParam2 (float percent);
    void setParam3 (float percent);

    /** Replaces the first numSamples (at most the prepared block size) of channels 0 and 1
        by the wet signal. Further channels are left untouched. */
    void process (juce::AudioBuffer<float>& buffer, int numSamples);

    int getAlgorithm() const noexcept { return algorithm; }
    const ReverbCore& getMainReverb() const noexcept { return mainReverb; }
    int getHoldSamples() const noexcept { return holdSamples; }
    float getDriftDepthSamples() const noexcept { return driftDepthSamples; }
    int getSpringDelaySamples() const noexcept { return springDelaySamples; }

    /** Room size of the main reverb at decay 0 and the rise to decay 100, per algorithm. */
    static constexpr std::array<float, numAlgorithms> roomSizeBase  { 0.15f, 0.55f, 0.35f, 0.15f, 0.5f, 0.7f, 0.7f, 0.5f, 0.3f };
    static constexpr std::array<float, numAlgorithms> roomSizeSlope { 0.40f, 0.43f, 0.40f, 0.30f, 0.4f, 0.3f, 0.3f, 0.35f, 0.4f };

private:
    void updateAlgorithm();
    static bool takeNew (float percent, float& stored);
    void clearTreatments();

    // The steps of process, each on the first numSamples of the buffer's first channels.
    /** Bloom and Swell: the fade-in gain of each sample into swellGains, from the dry input. */
    void followPhrases (const float* left, const float* right, int numSamples);
    /** The wet high-pass, and the low-pass except for Shimmer. */
    void filterWet (juce::AudioBuffer<float>& buffer, int channels, int numSamples);
    /** Spring: mixes in the signal of springDelaySamples ago, by param 3. */
    void addSpringSlap (float* left, float* right, int numSamples);
    /** Shimmer: adds the pitch-shifted wet signal, by param 3. */
    void addShimmer (juce::AudioBuffer<float>& buffer, int channels, int numSamples);
    /** Cloud: crossfades to the wet signal sent through a second, larger reverb, by param 3. */
    void blendCloud (juce::AudioBuffer<float>& buffer, int channels, int numSamples);
    /** Bloom and Swell: applies the gains followPhrases worked out. */
    void fadeIn (juce::AudioBuffer<float>& buffer, int channels, int numSamples);
    /** Lofi: sample and hold, then noise. */
    void holdAndHiss (juce::AudioBuffer<float>& buffer, int channels, int numSamples);

    int algorithm = room;
    float decay = 50.0f, param1 = 50.0f, param2 = 50.0f, param3 = 50.0f;
    double sampleRate = 44100.0;

    ReverbCore mainReverb;
    ReverbCore cloudReverb;
    juce::AudioBuffer<float> cloudBuffer;
    VoicePitchShifter shimmerShifter;
    juce::AudioBuffer<float> shimmerBuffer;
    BiquadFilter highPassLeft, highPassRight, lowPassLeft, lowPassRight;

    DriftDelay drift;
    float driftDepthSamples = 0.0f;

    juce::AudioBuffer<float> springLine;
    int springWritePos = 0;
    int springDelaySamples = 0;

    SwellEnvelope swellEnvelope;
    juce::AudioBuffer<float> swellGains;

    int holdSamples = 1;
    std::array<int, 2> holdCounters { 0, 0 };
    std::array<float, 2> heldValues { 0.0f, 0.0f };
    float noiseLevel = 0.0f;
    juce::Random noise;
};
