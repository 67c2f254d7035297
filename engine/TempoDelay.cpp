#include "engine/TempoDelay.h"
#include "engine/AudioMath.h"

#include <algorithm>
#include <cmath>

float TempoDelay::noteDelayMs (float bpm, int rateIndex)
{
    return 60000.0f / bpm * rateFactors[(size_t) juce::jlimit (0, (int) rateFactors.size() - 1, rateIndex)];
}

void TempoDelay::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 && std::isfinite (newSampleRate) ? newSampleRate : 44100.0;
    const auto length = (size_t) (maxDelaySeconds * sampleRate) + 4;
    bufferLeft.assign (length, 0.0f);
    bufferRight.assign (length, 0.0f);
    dampingCoefficient = 1.0f - std::exp (-2.0f * juce::MathConstants<float>::pi * dampingHz / (float) sampleRate);
    writePosLeft = writePosRight = 0;
    lowpassLeft = lowpassRight = 0.0f;
    restingSamples = getLineLength();
}

void TempoDelay::setDelayMs (float ms)
{
    // Worked out in float, then limited before the conversion so that absurd or
    // non-finite times (a zero tempo) cannot overflow the integer.
    const auto n = std::round ((float) sampleRate * ms * 0.001f);
    const auto longest = std::max (1, getLineLength() - 2);
    if (! (n >= 1.0f))
        delaySamples = 1;
    else if (n >= (float) longest)
        delaySamples = longest;
    else
        delaySamples = (int) n;
}

void TempoDelay::reset()
{
    std::fill (bufferLeft.begin(), bufferLeft.end(), 0.0f);
    std::fill (bufferRight.begin(), bufferRight.end(), 0.0f);
    writePosLeft = writePosRight = 0;
    lowpassLeft = lowpassRight = 0.0f;
    restingSamples = getLineLength();
}

void TempoDelay::process (juce::AudioBuffer<float>& buffer, int numSamples)
{
    const int length = getLineLength();
    const int channels = buffer.getNumChannels();
    numSamples = juce::jmin (numSamples, buffer.getNumSamples());
    if (length == 0 || channels == 0 || numSamples <= 0)
        return;

    // A delay set before prepare may exceed the lines; keep every read inside them.
    const int delay = juce::jlimit (1, std::max (1, length - 2), delaySamples);
    auto* left = buffer.getWritePointer (0);
    auto* right = channels > 1 ? buffer.getWritePointer (1) : left;

    // At rest both lines hold +0.0 throughout and so do the low-passes: a block of silence
    // reads silence and writes silence, so only the write positions move on.
    const bool silentInput = AudioMath::isExactSilence (left, numSamples)
                          && (right == left || AudioMath::isExactSilence (right, numSamples));
    if (silentInput && restingSamples >= length)
    {
        writePosLeft = (writePosLeft + numSamples) % length;
        writePosRight = (writePosRight + numSamples) % length;
        return;
    }
    const float lowpasses[] { lowpassLeft, lowpassRight };
    const bool quietStart = silentInput && AudioMath::isExactSilence (lowpasses, 2);

    // Local copies keep the state in registers: the float stores into the lines and the
    // buffer could otherwise alias the members, forcing a reload every sample.
    float* lineLeft = bufferLeft.data();
    float* lineRight = bufferRight.data();
    int posLeft = writePosLeft, posRight = writePosRight;
    float lpLeft = lowpassLeft, lpRight = lowpassRight;
    const float damping = dampingCoefficient, fb = feedback;
    const bool crossed = stereo;

    for (int s = 0; s < numSamples; ++s)
    {
        auto readLeft = posLeft - delay;
        auto readRight = posRight - delay;
        if (readLeft < 0)  readLeft += length;
        if (readRight < 0) readRight += length;

        const auto dL = lineLeft[readLeft];
        const auto dR = lineRight[readRight];
        lpLeft += (dL - lpLeft) * damping;
        lpRight += (dR - lpRight) * damping;

        const auto in = (left[s] + right[s]) * 0.5f;
        if (crossed)
        {
            lineLeft[posLeft] = in + lpRight * fb;
            lineRight[posRight] = lpLeft * fb;
        }
        else
        {
            lineLeft[posLeft] = in + lpLeft * fb;
            lineRight[posRight] = in + lpRight * fb;
        }

        left[s] = dL;
        right[s] = dR;

        if (++posLeft >= length)  posLeft = 0;
        if (++posRight >= length) posRight = 0;
    }

    writePosLeft = posLeft;
    writePosRight = posRight;
    lowpassLeft = lpLeft;
    lowpassRight = lpRight;

    // Silence in and silence read, from low-passes at +0.0: every sample written was +0.0
    // (the feedback is positive). Once a whole line's length of that, the lines are at rest.
    if (quietStart && AudioMath::isExactSilence (left, numSamples) && AudioMath::isExactSilence (right, numSamples))
        restingSamples = std::min (length, restingSamples + numSamples);
    else
        restingSamples = 0;
}
