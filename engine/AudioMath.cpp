/*
 * Measures the peak of a buffer as a linear level; the decibel overloads pass through bufferPeak
 * and convert its result.
 */
#include "engine/AudioMath.h"

float bufferPeak (const juce::AudioBuffer<float>& buffer, int numSamples)
{
    if (buffer.getNumChannels() == 0 || buffer.hasBeenCleared())
        return 0.0f;

    // A count larger than the buffer is cut to its length, so the scan stays inside it.
    numSamples = juce::jmin (numSamples, buffer.getNumSamples());
    if (numSamples <= 0)
        return 0.0f;

    float peak = 0.0f;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        const auto range = juce::FloatVectorOperations::findMinAndMax (buffer.getReadPointer (ch), numSamples);
        // A range of -0.8 to 0.5 gives 0.8.
        peak = std::max ({ peak, std::abs (range.getStart()), std::abs (range.getEnd()) });
    }

    return peak;
}

float bufferPeakDecibels (const juce::AudioBuffer<float>& buffer, int numSamples)
{
    return AudioMath::levelToDb (bufferPeak (buffer, numSamples));
}

float bufferPeakDecibels (const juce::AudioBuffer<float>& buffer)
{
    return bufferPeakDecibels (buffer, buffer.getNumSamples());
}
