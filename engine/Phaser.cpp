/*
 * Blends the input with a copy run through a chain of allpass stages, whose phase shift makes
 * notches in the sum that wander as a sine moves the break frequency. prepare has to run first, as
 * it sets the sine's step. process derives one coefficient per sample frame for both channels,
 * while each channel keeps its own stage states and feedback sample.
 */
#include "engine/Phaser.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float lowestFrequency = 300.0f;
constexpr float sweepRange = 2700.0f;

/** Runs one sample through the allpass chain with feedback; returns the chain's output. */
float runChain (float input, float a, float feedback, std::array<float, Phaser::numStages>& stages, float& last)
{
    auto x = input + feedback * last;
    for (auto& state : stages)
    {
        // One state value per stage yields y[n] = a * x[n] + x[n-1] - a * y[n-1], which has unit
        // gain at every frequency.
        const auto y = a * x + state;
        state = x - a * y;
        x = y;
    }
    last = x;
    return x;
}
} // namespace

void Phaser::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    lfoIncrement = juce::MathConstants<float>::twoPi * 0.3f / (float) sampleRate;
    reset();
}

void Phaser::reset()
{
    stagesLeft.fill (0.0f);
    stagesRight.fill (0.0f);
    lastLeft = lastRight = 0.0f;
    lfoPhase = 0.0f;
}

void Phaser::setFeedback (float percent)
{
    // Works out as percent / 100: 50 gives 0.5, while 95 gives 0.95 and is cut to 0.9.
    feedback = std::min (juce::jlimit (0.0f, 100.0f, percent) / 50.0f * 0.5f, maxFeedback);
}

void Phaser::setMix (float percent)
{
    mix = juce::jlimit (0.0f, 100.0f, percent) / 100.0f;
}

void Phaser::process (juce::AudioBuffer<float>& buffer)
{
    if (mix <= 0.0f || buffer.getNumChannels() <= 0)
        return;

    const int numSamples = buffer.getNumSamples();
    const bool stereo = buffer.getNumChannels() >= 2;
    auto* left = buffer.getWritePointer (0);
    auto* right = stereo ? buffer.getWritePointer (1) : nullptr;
    const auto rate = (float) sampleRate;
    // At very low rates the sweep would reach Nyquist, where tan() blows up and the
    // allpass coefficient leaves the unit circle: keep the break frequency below it.
    const auto highestFrequency = 0.45f * rate;

    for (int s = 0; s < numSamples; ++s)
    {
        lfoPhase += lfoIncrement;
        if (lfoPhase > juce::MathConstants<float>::twoPi)
            lfoPhase -= juce::MathConstants<float>::twoPi;

        // Phase 0 gives 0.5 * 2700 + 300 = 1650 Hz. The cap takes effect at rates under about 6667
        // Hz.
        const auto fc = std::min ((std::sin (lfoPhase) + 1.0f) * 0.5f * sweepRange + lowestFrequency, highestFrequency);
        const auto t = std::tan (juce::MathConstants<float>::pi * fc / rate);
        const auto a = (t - 1.0f) / (t + 1.0f);

        const auto inL = left[s];
        left[s] = (1.0f - mix) * inL + mix * runChain (inL, a, feedback, stagesLeft, lastLeft);

        if (stereo)
        {
            const auto inR = right[s];
            right[s] = (1.0f - mix) * inR + mix * runChain (inR, a, feedback, stagesRight, lastRight);
        }
    }
}
