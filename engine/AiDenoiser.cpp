#include "engine/AiDenoiser.h"

#include <rnnoise.h>

#include <algorithm>
#include <cmath>
#include <limits>

AiDenoiser::~AiDenoiser()
{
    if (state != nullptr)
        rnnoise_destroy (state);
}

void AiDenoiser::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    // The network is trained for 48 kHz frames of 10 ms; any other rate is left alone.
    const double target = 48000.0;
    const double diff = std::abs (sampleRate - target);
    ready = std::isfinite (sampleRate)
                ? (diff <= std::numeric_limits<double>::min()
                   || diff <= std::numeric_limits<double>::epsilon() * std::max (target, std::abs (sampleRate)))
                : sampleRate == target;

    const float smoothingSamples = 0.02f * (float) sampleRate;
    smoothingCoefficient = smoothingSamples > 0.0f ? std::exp (-1.0f / smoothingSamples) : 0.0f;

    // Created once, here and never on the audio thread; it lives until the destructor.
    if (ready && state == nullptr)
        state = rnnoise_create (nullptr);

    if (state == nullptr)
        ready = false;

    restart();
    fadeInRemaining = 0;
}

void AiDenoiser::restart() noexcept
{
    inputCount = 0;
    fifoWrite = fifoRead = fifoCount = 0;
    amountSmoothed = amountTarget;
    frameGainSmoothed = frameGainTarget;
    inputFrame.fill (0.0f);
    delayFifo.fill (0.0f);
    inputEnergies.fill (0.0);
    energyIndex = 0;
    // The first frame out after the silence starts mid-voice: a ramp instead of a step.
    fadeInRemaining = frameSize;
}

void AiDenoiser::setAmount (float amount)
{
    amountTarget = juce::jlimit (0.0f, 100.0f, amount) / 100.0f;
}

void AiDenoiser::process (juce::AudioBuffer<float>& buffer)
{
    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    if (! ready || numSamples <= 0 || numChannels <= 0)
        return;

    float* left = buffer.getWritePointer (0);
    float* right = numChannels >= 2 ? buffer.getWritePointer (1) : nullptr;

    // The state in locals, so it stays in registers through the loop (the sample pointers
    // could otherwise alias it); it goes back to the members around each frame.
    const float amountGoal = amountTarget, coefficient = smoothingCoefficient;
    float amount = amountSmoothed, frameGain = frameGainSmoothed, frameGainGoal = frameGainTarget;
    int read = fifoRead, count = fifoCount, collected = inputCount;
    for (int n = 0; n < numSamples; ++n)
    {
        const float x = right != nullptr ? (left[n] + right[n]) * 0.5f : left[n];

        amount = amountGoal + (amount - amountGoal) * coefficient;
        frameGain = frameGainGoal + (frameGain - frameGainGoal) * coefficient;

        // The output is read before this sample joins its frame, so every sample leaves
        // exactly one frame (480 samples) after it came in: the delay the host is told.
        float y = 0.0f;
        if (count > 0)
        {
            y = (1.0f + amount * (frameGain - 1.0f)) * delayFifo[(size_t) read];
            read = read + 1 == fifoSize ? 0 : read + 1;
            --count;
            if (fadeInRemaining > 0)
            {
                y *= (float) (frameSize - fadeInRemaining) / (float) frameSize;
                --fadeInRemaining;
            }
        }

        inputFrame[(size_t) collected] = x;
        if (++collected == frameSize)
        {
            fifoRead = read;
            fifoCount = count;
            processFrame();
            read = fifoRead;
            count = fifoCount;
            frameGainGoal = frameGainTarget;
            collected = 0;
        }

        left[n] = y;
        if (right != nullptr)
            right[n] = y;
    }
    amountSmoothed = amount;
    frameGainSmoothed = frameGain;
    fifoRead = read;
    fifoCount = count;
    inputCount = collected;
}

void AiDenoiser::processFrame()
{
    // RNNoise expects 16-bit sample magnitudes.
    double inputEnergy = 0.0;
    for (int i = 0; i < frameSize; ++i)
    {
        scaledFrame[(size_t) i] = inputFrame[(size_t) i] * 32768.0f;
        inputEnergy += (double) scaledFrame[(size_t) i] * (double) scaledFrame[(size_t) i];
    }

    rnnoise_process_frame (state, outputFrame.data(), scaledFrame.data());

    double outputEnergy = 0.0;
    for (const auto v : outputFrame)
        outputEnergy += (double) v * (double) v;

    // The output frame carries the input of libraryDelayFrames frames ago: compare with that.
    energyIndex = (energyIndex + 1) % (int) inputEnergies.size();
    inputEnergies[(size_t) energyIndex] = inputEnergy;
    const double matchingInputEnergy = inputEnergies[(size_t) ((energyIndex + 1) % (int) inputEnergies.size())];

    frameGainTarget = matchingInputEnergy > 0.000001
                          ? (float) juce::jlimit (0.0, 1.0, std::sqrt (outputEnergy / matchingInputEnergy))
                          : 1.0f;

    // A whole frame fits the fifo's free part: at most one wrap.
    const int firstPart = std::min (frameSize, fifoSize - fifoWrite);
    std::copy (inputFrame.begin(), inputFrame.begin() + firstPart, delayFifo.begin() + fifoWrite);
    std::copy (inputFrame.begin() + firstPart, inputFrame.end(), delayFifo.begin());
    fifoWrite = (fifoWrite + frameSize) % fifoSize;
    fifoCount += frameSize;
}
