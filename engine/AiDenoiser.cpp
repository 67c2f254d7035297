#include "engine/AiDenoiser.h"

#include <rnnoise.h>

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

    inputCount = 0;
    fifoWrite = fifoRead = fifoCount = 0;
    amountSmoothed = amountTarget;
    frameGainSmoothed = frameGainTarget;
    inputFrame.fill (0.0f);
    delayFifo.fill (0.0f);
    inputEnergies.fill (0.0);
    energyIndex = 0;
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

    for (int n = 0; n < numSamples; ++n)
    {
        const float x = right != nullptr ? (left[n] + right[n]) * 0.5f : left[n];

        amountSmoothed = amountTarget + (amountSmoothed - amountTarget) * smoothingCoefficient;
        frameGainSmoothed = frameGainTarget + (frameGainSmoothed - frameGainTarget) * smoothingCoefficient;

        // The output is read before this sample joins its frame, so every sample leaves
        // exactly one frame (480 samples) after it came in: the delay the host is told.
        float y = 0.0f;
        if (fifoCount > 0)
        {
            y = (1.0f + amountSmoothed * (frameGainSmoothed - 1.0f)) * delayFifo[(size_t) fifoRead];
            fifoRead = (fifoRead + 1) % fifoSize;
            --fifoCount;
        }

        inputFrame[(size_t) inputCount] = x;
        if (++inputCount == frameSize)
        {
            processFrame();
            inputCount = 0;
        }

        left[n] = y;
        if (right != nullptr)
            right[n] = y;
    }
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

    for (const auto v : inputFrame)
    {
        delayFifo[(size_t) fifoWrite] = v;
        fifoWrite = (fifoWrite + 1) % fifoSize;
    }
    fifoCount += frameSize;
}
