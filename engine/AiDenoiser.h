#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

struct DenoiseState;

/** Recurrent-network noise suppression for the voice at 48 kHz.

    The voice is summed to mono and gathered into 480-sample frames for RNNoise. Only the
    energy ratio of RNNoise's output to its input is used: as a broadband gain, smoothed
    and dosed by the amount, applied to the unprocessed voice delayed by exactly one frame.
    At any other rate the denoiser is not ready and leaves the buffer untouched. */
class AiDenoiser
{
public:
    static constexpr int frameSize = 480;
    /** RNNoise's own output lags its input by two frames (measured: 959-960 samples). The
        energy ratio compares each output frame with the input frame it was made from. */
    static constexpr int libraryDelayFrames = 2;

    AiDenoiser() = default;
    ~AiDenoiser();

    /** Not on the audio thread: may create the RNNoise state (built-in model) at 48 kHz. */
    void prepare (double newSampleRate);

    /** 0..100, set every block. */
    void setAmount (float amount);

    /** Forgets the voice gathered so far (audio-thread safe, allocates nothing): what
        comes out next starts with one frame of silence, then fades in over the next frame.
        For a denoiser that skipped blocks (its module off, or the gate in its place), whose
        buffers still hold the voice from before. */
    void restart() noexcept;

    /** The whole block in place at the host rate; nothing when not ready or empty. */
    void process (juce::AudioBuffer<float>& buffer);

    bool isReady() const noexcept { return ready; }

    /** The broadband gain of the last analysed frame (0..1) and its smoothed value. */
    float getFrameGainTarget() const noexcept { return frameGainTarget; }
    float getFrameGainSmoothed() const noexcept { return frameGainSmoothed; }

private:
    void processFrame();

    double sampleRate = 44100.0;
    bool ready = false;
    DenoiseState* state = nullptr;

    std::array<float, frameSize> inputFrame {};
    std::array<float, frameSize> scaledFrame {};
    std::array<float, frameSize> outputFrame {};
    int inputCount = 0;

    static constexpr int fifoSize = 2 * frameSize;
    std::array<float, fifoSize> delayFifo {};
    int fifoWrite = 0, fifoRead = 0, fifoCount = 0;

    /** Input energies of the most recent frames, to pair with RNNoise's late output. */
    std::array<double, libraryDelayFrames + 1> inputEnergies {};
    int energyIndex = 0;

    float amountTarget = 0.0f;
    float amountSmoothed = 0.0f;
    float smoothingCoefficient = 0.0f;
    float frameGainTarget = 1.0f;
    float frameGainSmoothed = 1.0f;
    /** Samples of the fade-in after a restart still to come (0: none). */
    int fadeInRemaining = 0;

    JUCE_DECLARE_NON_COPYABLE (AiDenoiser)
};
