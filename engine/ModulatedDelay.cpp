/*
 * Delays each side through its own circular line, with a sine LFO moving the read position, and
 * blends the result with the input. prepare sizes the lines and has to run before process has any
 * effect; process then advances the phases, reads both lines, stores the input and steps the write
 * positions, sample by sample.
 */
#include "engine/ModulatedDelay.h"

#include <cmath>

namespace
{
constexpr float centreDelayMs = 12.0f;

/** Linear interpolation in a circular line at a fractional position behind the writer. */
float readLine (const std::vector<float>& line, int writePos, float delaySamples)
{
    const int size = (int) line.size();
    auto readPos = (float) writePos - delaySamples;
    while (readPos < 0.0f)
        readPos += (float) size;

    // Adding the size to a tiny negative position can round up to the size itself; the modulo
    // brings that back to index 0.
    const int i = ((int) readPos) % size;
    const float frac = readPos - std::floor (readPos);
    // With a size of 1156, a writer at 10 and a delay of 12.25, the position is 1153.75: three
    // quarters of sample 1154 plus one quarter of 1153.
    return frac * line[(size_t) ((i + 1) % size)] + (1.0f - frac) * line[(size_t) i];
}

void advancePhase (float& phase, float increment)
{
    phase += increment;
    // One subtraction is enough because a step is far below a full turn: at 48 kHz a cycle takes
    // 80000 samples.
    if (phase > juce::MathConstants<float>::twoPi)
        phase -= juce::MathConstants<float>::twoPi;
}
} // namespace

void ModulatedDelay::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    // 24 ms (the widest swing, 12 + 10 ms, with room to spare) plus a few guard samples.
    const int length = 4 - (int) ((float) sampleRate * -0.024f);
    bufferLeft.assign ((size_t) length, 0.0f);
    bufferRight.assign ((size_t) length, 0.0f);
    lfoIncrement = juce::MathConstants<float>::twoPi * 0.6f / (float) sampleRate;
    reset();
}

void ModulatedDelay::reset()
{
    std::fill (bufferLeft.begin(), bufferLeft.end(), 0.0f);
    std::fill (bufferRight.begin(), bufferRight.end(), 0.0f);
    writePosLeft = writePosRight = 0;
    lfoPhaseLeft = 0.0f;
    lfoPhaseRight = juce::MathConstants<float>::halfPi;
}

void ModulatedDelay::setDepth (float percent)
{
    depthMs = juce::jlimit (0.0f, 100.0f, percent) / 50.0f * 5.0f;
}

void ModulatedDelay::setMix (float percent)
{
    mix = juce::jlimit (0.0f, 100.0f, percent) / 100.0f;
}

void ModulatedDelay::process (juce::AudioBuffer<float>& buffer)
{
    // Empty lines mean prepare has not run, and readLine cannot wrap within a size of zero. At
    // zero mix the lines and phases stand still.
    if (mix <= 0.0f || buffer.getNumChannels() <= 0 || bufferLeft.empty() || bufferRight.empty())
        return;

    const int numSamples = buffer.getNumSamples();
    const bool stereo = buffer.getNumChannels() >= 2;
    auto* left = buffer.getWritePointer (0);
    auto* right = stereo ? buffer.getWritePointer (1) : left;
    // Milliseconds times the rate, then divided by 1000: whole-millisecond delays at
    // whole-kilohertz rates come out as exact sample counts.
    const auto rate = (float) sampleRate;
    const int sizeLeft = (int) bufferLeft.size();
    const int sizeRight = (int) bufferRight.size();

    for (int s = 0; s < numSamples; ++s)
    {
        advancePhase (lfoPhaseLeft, lfoIncrement);
        advancePhase (lfoPhaseRight, lfoIncrement);

        // Both inputs are read before any output is written, since in mono the two pointers are
        // the same.
        const float inL = left[s];
        const float inR = right[s];

        const float wetL = readLine (bufferLeft, writePosLeft,
                                     (std::sin (lfoPhaseLeft) * depthMs + centreDelayMs) * rate / 1000.0f);
        const float wetR = readLine (bufferRight, writePosRight,
                                     (std::sin (lfoPhaseRight) * depthMs + centreDelayMs) * rate / 1000.0f);

        bufferLeft[(size_t) writePosLeft] = inL;
        bufferRight[(size_t) writePosRight] = inR;

        left[s] = (1.0f - mix) * inL + mix * wetL;
        if (stereo)
            right[s] = (1.0f - mix) * inR + mix * wetR;

        if (++writePosLeft >= sizeLeft)
            writePosLeft = 0;
        if (++writePosRight >= sizeRight)
            writePosRight = 0;
    }
}
