/*
 * Keeps the recent past of two channels in ring buffers and copies a block back out of them a
 * given number of samples late. Both rings share one write position, which write advances and
 * readDelayed counts back from, so each block has to be written before it is read, with the same n
 * in both calls.
 */
#include "engine/BypassDelay.h"

void BypassDelay::prepare (int maxDelaySamples, int maxBlockSamples)
{
    maximumDelay = juce::jmax (0, maxDelaySamples);
    size = maximumDelay + juce::jmax (1, maxBlockSamples);
    for (auto& line : lines)
        line.assign ((size_t) size, 0.0f);
    writePosition = 0;
}

void BypassDelay::reset()
{
    for (auto& line : lines)
        std::fill (line.begin(), line.end(), 0.0f);
    writePosition = 0;
}

void BypassDelay::write (const juce::AudioBuffer<float>& buffer, int n)
{
    // Ring length less the longest delay is the room for a block; before prepare both are 0, so
    // nothing is written.
    n = juce::jmin (n, size - maximumDelay);
    if (n <= 0)
        return;

    const int channels = juce::jmin (2, buffer.getNumChannels());
    for (int ch = 0; ch < 2; ++ch)
    {
        auto* line = lines[ch].data();
        // A mono buffer feeds both lines; without channels silence goes in, so time still
        // advances.
        const float* in = channels > 0 ? buffer.getReadPointer (juce::jmin (ch, channels - 1)) : nullptr;
        const int first = juce::jmin (n, size - writePosition);
        if (in == nullptr)
        {
            juce::FloatVectorOperations::clear (line + writePosition, first);
            juce::FloatVectorOperations::clear (line, n - first);
        }
        else
        {
            juce::FloatVectorOperations::copy (line + writePosition, in, first);
            juce::FloatVectorOperations::copy (line, in + first, n - first);
        }
    }
    writePosition += n;
    if (writePosition >= size)
        writePosition -= size;
}

void BypassDelay::readDelayed (juce::AudioBuffer<float>& buffer, int n, int delay) const
{
    n = juce::jmin (n, size - maximumDelay);
    if (n <= 0 || size == 0)
        return;

    delay = juce::jlimit (0, maximumDelay, delay);
    if (delay == 0)
        return; // the block last written is the buffer as it stands
    // With maximumDelay 100 and blocks of 64 (size 164), writePosition 50, n 64 and delay 100 give
    // -114, which wraps to 50, the oldest sample held.
    int start = writePosition - n - delay;
    while (start < 0)
        start += size;

    for (int ch = 0; ch < juce::jmin (2, buffer.getNumChannels()); ++ch)
    {
        const auto* line = lines[ch].data();
        auto* out = buffer.getWritePointer (ch);
        const int first = juce::jmin (n, size - start);
        juce::FloatVectorOperations::copy (out, line + start, first);
        juce::FloatVectorOperations::copy (out + first, line, n - first);
    }
}
