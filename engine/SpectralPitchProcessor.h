#pragma once

#include "engine/FastFourierTransform.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** Short-time Fourier phase vocoder that shifts the pitch of the voice and, on its own,
    its spectral envelope (formants). Each frame's log-magnitude spectrum is split by
    cepstral liftering into a smooth envelope and a fine structure; the fine structure and
    the bin frequencies move by the pitch factor, the envelope by the formant factor.
    Spectral peaks carry their phase from frame to frame and the bins around each peak are
    locked to it, so a partial's bins stay coherent. The mono wet signal is loudness-matched to the dry one and mixed with a dry path delayed
    to line up with it exactly (both paths are frameLength samples late). */
class SpectralPitchProcessor
{
public:
    static constexpr int fftOrder = 11;
    static constexpr int frameLength = 1 << fftOrder; // 2048
    static constexpr int hopSize = 512;
    static constexpr int binCount = frameLength / 2 + 1;
    static constexpr int ringSize = 8192;

    SpectralPitchProcessor();

    void prepare (double sampleRate);
    void reset();

    void setPitchSemitones (float semitones) noexcept;
    void setFormantSemitones (float semitones) noexcept;
    /** Mix in percent, 0..100 (clamped). */
    void setMix (float amount) noexcept;

    /** In place on channels 0 and 1 (channel 0 alone for a mono buffer). Returns at once
        when the mix is 0, when not prepared, or without channels. */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    float getPitchFactor() const noexcept   { return pitchFactor; }
    float getFormantFactor() const noexcept { return formantFactor; }
    float getMix() const noexcept           { return mix; }
    float getGain() const noexcept          { return gain; }
    bool isPrepared() const noexcept        { return inputRingSize > 0; }

private:
    struct SpectralChannelState
    {
        std::vector<float> inputRing;
        int inputPosition = 0;
        bool havePreviousFrame = false;
        std::vector<float> previousPhase, synthesisPhase;
        std::vector<float> outputAccumulator, windowAccumulator;
        int outputPosition = 0;
        int samplesUntilFrame = frameLength;
        std::vector<float> dryRing;
        int dryPosition = 0;
    };

    /** Per output bin, where the shifts read from, for the factors they were built for
        (the factors change seldom, so each frame need not divide and round again). */
    struct SourceTables
    {
        struct Source
        {
            bool inRange = false;         // the source lies within the spectrum
            int low = 0, high = 0;        // interpolation between these bins
            float keep = 1.0f, fraction = 0.0f; // with these weights
            int nearest = 0;              // the nearest source bin (pitch only)
            float nearestSlope = 0.0f;    // the window-centre phase slope at it
        };
        float pitchFactor = 0.0f, formantFactor = 0.0f;
        std::vector<Source> pitch, formant;
    };

    void resetChannels();
    void updateSourceTables() noexcept;
    void processFrame (SpectralChannelState& state) noexcept;

    double sampleRate = 44100.0;
    FastFourierTransform fft { fftOrder };
    std::vector<float> window, windowSquared;
    SpectralChannelState channel[2];
    int inputRingSize = 0, outputRingSize = 0;
    float pitchFactor = 1.0f;
    float formantFactor = 1.0f;
    float mix = 0.0f;
    float dryPower = 0.0f, wetPower = 0.0f;
    float gain = 1.0f;
    float powerCoefficient = 0.0005f;
    float gainCoefficient = 0.002f;

    // Work buffers of one frame: the windowed input and the resynthesised output (frameLength
    // samples), the real cepstrum (frameLength), and spectra as real and imaginary parts of
    // the binCount non-negative frequency bins (the signals are real).
    std::vector<float> frame, cepstrum, outputFrame;
    std::vector<float> analysisReal, analysisImag, envelopeImag, zeroImag, synthesisReal, synthesisImag;
    std::vector<float> analysisPhase, logMagnitude, envelope, fineStructure, trueFrequency, shiftedFrequency;
    std::vector<float> magnitudeOut, centredPhase; // output magnitudes, source phases without the window slope
    std::vector<int> peakBins;                     // output bins that carry a partial's own phase
    SourceTables sources;
};
