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

    /** Where the hop grid lies: frames are analysed samples (0..hopSize - 1) later in the
        stream than counted from the reset, the first after frameLength + samples samples.
        Several processors in one chain can so take their frames in different host blocks.
        The delay of both paths stays frameLength. Applies from the next prepare or reset. */
    void setFramePhase (int samples) noexcept;
    int getFramePhase() const noexcept { return framePhase; }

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
        (the factors change seldom, so each frame need not divide and round again). One
        array per field, so the lookups can run eight bins at a time (SpectralBinShift). */
    struct SourceTables
    {
        float pitchFactor = 0.0f, formantFactor = 0.0f;
        // Pitch: interpolation between bins low and high with weights keep and fraction,
        // for the bins below pitchEnd (the rest read from beyond the spectrum); the
        // nearest source bin and the window-centre phase slope at it, for every bin.
        std::vector<int> pitchLow, pitchHigh, nearest;
        std::vector<float> pitchKeep, pitchFraction, nearestSlope;
        int pitchEnd = 0;
        // Formant: the same interpolation for the envelope (clamped at the last bin).
        std::vector<int> formantLow, formantHigh;
        std::vector<float> formantKeep, formantFraction;
    };

    void resetChannels();
    void updateSourceTables() noexcept;
    void processFrame (SpectralChannelState& state) noexcept;
    // The steps of processFrame, in order; each works on the frame's work buffers.
    /** The newest frameLength input samples, oldest first, windowed into frame. */
    void windowNewestFrame (const SpectralChannelState& state) noexcept;
    /** Log magnitudes, phases and true frequencies of the analysis spectrum; the phases
        are left in the state's previousPhase. */
    void analyseBins (SpectralChannelState& state, bool firstFrame) noexcept;
    /** The log-magnitude spectrum split into envelope and fineStructure. */
    void splitEnvelope() noexcept;
    /** The output magnitudes, shifted frequencies and centred source phases. */
    void shiftSpectra (const SpectralChannelState& state) noexcept;
    /** The output magnitudes' local maxima into peakBins, in ascending order; returns how many. */
    int findPeaks() noexcept;
    /** The synthesis phase advance per Hz over one hop. */
    float hopPhasePerHz() const noexcept;
    /** With no peaks: every bin accumulates its own phase. */
    void advanceAllPhases (SpectralChannelState& state, bool firstFrame) noexcept;
    /** The peaks' own accumulated phases. */
    void advancePeakPhases (SpectralChannelState& state, int numPeaks, bool firstFrame) noexcept;
    /** Per bin, the peak its phase is locked to, with that peak's phases (lockBin ...). */
    void assignPeakRegions (const SpectralChannelState& state, int numPeaks) noexcept;
    /** Every bin's synthesis phase from its peak's, the peaks keeping their own. */
    void lockToPeaks (SpectralChannelState& state, int numPeaks) noexcept;
    /** The output spectrum from magnitudes and synthesis phases, transformed into outputFrame. */
    void resynthesise (const SpectralChannelState& state) noexcept;
    /** The windowed output frame added into the state's output and weight rings. */
    void overlapAdd (SpectralChannelState& state) noexcept;

    double sampleRate = 44100.0;
    FastFourierTransform fft { fftOrder };
    std::vector<float> window, windowSquared;
    SpectralChannelState channel[2];
    int inputRingSize = 0, outputRingSize = 0;
    int framePhase = 0;
    float pitchFactor = 1.0f;
    float formantFactor = 1.0f;
    float pitchSemitones = 0.0f, formantSemitones = 0.0f; // as last set (set every block)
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
    std::vector<int> lockBin;                      // per bin: the peak its phase is locked to,
    std::vector<float> lockPhase, lockCentred;     // that peak's synthesis and centred phase
    SourceTables sources;
};
