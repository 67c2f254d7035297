#include "engine/VoicePitchShifter.h"
#include "engine/AudioMath.h"
#include "engine/SimdDispatch.h"
#include "engine/TailCorrelation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
void resizeZeroed (std::vector<float>& v, int size)
{
    v.assign ((size_t) std::max (0, size), 0.0f);
}

void widen (const float* from, double* to, int n) noexcept
{
    for (int k = 0; k < n; ++k)
        to[k] = (double) from[k];
}

/** scores[p] = dots[p] / (sqrt (tailEnergy x max (0, energies[p])) + 1e-9), in place. The
    running energy may drift a hair below zero through rounding, hence the max (which, like
    std::max (0.0, e), gives 0 for a NaN). Square root and division are correctly rounded
    in both forms, so the two-lane one gives the same bits. */
void normalise (double* scores, const double* energies, double tailEnergy, int positions) noexcept
{
    int p = 0;
    typedef Simd::Doubles<2> Doubles2;
    const auto zero = Simd::splat<Doubles2> (0.0);
    for (; p + 2 <= positions; p += 2)
    {
        const auto energy = Simd::load<Doubles2> (energies + p);
        const Doubles2 e = energy > 0.0 ? energy : zero;
        const Doubles2 d = Simd::sqrt (tailEnergy * e) + 1.0e-9;
        Simd::store (scores + p, Simd::load<Doubles2> (scores + p) / d);
    }
    for (; p < positions; ++p)
        scores[p] = scores[p] / (std::sqrt (tailEnergy * std::max (0.0, energies[p])) + 1.0e-9);
}
/** The first position with the highest score (0 when every score is below -1e18 or NaN). */
int bestPosition (const double* scores, int positions) noexcept
{
    double bestScore = -1.0e18;
    int bestOffset = 0;
    for (int p = 0; p < positions; ++p)
    {
        if (scores[p] > bestScore)
        {
            bestScore = scores[p];
            bestOffset = p;
        }
    }
    return bestOffset;
}
} // namespace

void VoicePitchShifter::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    const auto r = (float) sampleRate;

    rampLength = std::max (1, (int) (r * 0.01f));
    maxFrame = std::max (64, (int) (r * 0.08f));
    const int q = maxFrame / 4;
    tailCapacity = std::max (1, q);
    maxOverlap = std::max (0, q);

    const int shortestFrame = std::max (4, (int) (r * 0.005f));
    frameSize = juce::jlimit (shortestFrame, maxFrame, (int) (frameMs * 0.001 * r));

    inputSize = std::max (4096, (int) (sampleRate * 0.05));
    analysisSize = 4 * (maxFrame + maxOverlap) + 64;
    outputSize = std::max (65536, 4 * maxFrame);
    drySize = std::max (1, 4 * (maxOverlap + maxFrame));

    resizeZeroed (inputLeft, inputSize);
    resizeZeroed (inputRight, inputSize);
    resizeZeroed (analysisLeft, analysisSize);
    resizeZeroed (analysisRight, analysisSize);
    resizeZeroed (tailLeft, tailCapacity);
    resizeZeroed (tailRight, tailCapacity);
    resizeZeroed (outputLeft, outputSize);
    resizeZeroed (outputRight, outputSize);
    resizeZeroed (dryLeft, drySize);
    resizeZeroed (dryRight, drySize);
    // Search positions o-u .. o+u, each reading a tail's length onwards.
    searchWindow.assign ((size_t) (2 * maxOverlap + 1 + tailCapacity), 0.0);
    searchDots.assign ((size_t) (2 * maxOverlap + 1), 0.0);
    searchEnergies.assign ((size_t) (2 * maxOverlap + 1), 0.0);
    resizeZeroed (fadeWeights, tailCapacity);
    fadeWeightsLength = 0;

    prepared = true;
    reset();
}

void VoicePitchShifter::reset()
{
    for (auto* v : { &inputLeft, &inputRight, &analysisLeft, &analysisRight, &tailLeft, &tailRight,
                     &outputLeft, &outputRight, &dryLeft, &dryRight })
        std::fill (v->begin(), v->end(), 0.0f);

    inputWritten = 0;
    inputWriteIndex = 0;
    inputReadPos = 0.0;
    resampledFrom = 0;
    resampledFromIndex = 0;
    analysisWritten = 0;
    analysisWriteIndex = 0;
    frameReadPos = 0.0;
    outputWritten = 0;
    outputRead = 0;
    outputWriteIndex = 0;
    outputReadIndex = 0;
    tailLength = 0;
    tailEnergy = 0.0;
    dryPos = 0;
    rampRemaining = 0;
    hasPrevious = false;
    currentRatio = targetRatio;
    updateGrainReadyAt();
}

void VoicePitchShifter::setSemitones (float semitones)
{
    setTargetRatio (std::pow (2.0f, semitones / 12.0f));
}

void VoicePitchShifter::setTargetRatio (float ratio)
{
    if (AudioMath::approximatelyEqual (ratio, targetRatio))
        return;

    targetRatio = ratio;
    rampRemaining = rampLength;
    rampStep = (ratio - currentRatio) / (float) rampLength;
}

void VoicePitchShifter::setMix (float percent)
{
    mix = juce::jlimit (0.0f, 100.0f, percent) / 100.0f;
}

int VoicePitchShifter::grainLength() const noexcept
{
    return frameSize >= 4 ? std::min (frameSize, maxFrame) : 4;
}

void VoicePitchShifter::process (juce::AudioBuffer<float>& buffer)
{
    if (! prepared || mix <= 0.0f || buffer.getNumChannels() <= 0
        || (AudioMath::approximatelyEqual (currentRatio, 1.0f) && AudioMath::approximatelyEqual (targetRatio, 1.0f)))
        return;

    const int numSamples = buffer.getNumSamples();
    const bool stereo = buffer.getNumChannels() >= 2;
    auto* left = buffer.getWritePointer (0);
    auto* right = stereo ? buffer.getWritePointer (1) : left;

    for (int s = 0; s < numSamples; ++s)
    {
        const float inL = left[s];
        const float inR = right[s];

        const float dryL = dryLeft[(size_t) dryPos];
        const float dryR = dryRight[(size_t) dryPos];
        dryLeft[(size_t) dryPos] = inL;
        dryRight[(size_t) dryPos] = inR;
        if (++dryPos >= drySize)
            dryPos = 0;

        pushInput (inL, inR);
        refillAnalysis();
        while (analysisWritten >= grainReadyAt && renderGrain())
        {
        }

        float wetL = 0.0f, wetR = 0.0f;
        if (outputRead < outputWritten)
        {
            const auto i = (size_t) outputReadIndex;
            wetL = outputLeft[i];
            wetR = outputRight[i];
            ++outputRead;
            outputReadIndex = nextIndex (outputReadIndex, outputSize);
        }

        left[s] = (1.0f - mix) * dryL + mix * wetL;
        if (stereo)
            right[s] = (1.0f - mix) * dryR + mix * wetR;
    }
}

void VoicePitchShifter::pushInput (float l, float r)
{
    const auto i = (size_t) inputWriteIndex;
    inputLeft[i] = l;
    inputRight[i] = r;
    ++inputWritten;
    inputWriteIndex = nextIndex (inputWriteIndex, inputSize);
}

void VoicePitchShifter::refillAnalysis()
{
    const int n = grainLength();
    const double needed = std::max (n, tailLength) + std::max (0, n / 4) + 8;

    while ((double) analysisWritten - frameReadPos < needed)
    {
        const auto f = (int64_t) inputReadPos;
        if (f + 1 >= inputWritten)
            break;

        const auto frac = (float) (inputReadPos - (double) f);
        // f % inputSize, carried on from the last sample read (the read position only moves
        // forwards, by the ratio per sample).
        const auto step = f - resampledFrom;
        if (step >= 0 && step < inputSize)
        {
            resampledFromIndex += (int) step;
            if (resampledFromIndex >= inputSize)
                resampledFromIndex -= inputSize;
        }
        else
        {
            resampledFromIndex = (int) (f % inputSize);
        }
        resampledFrom = f;
        const auto i0 = (size_t) resampledFromIndex;
        const auto i1 = (size_t) nextIndex (resampledFromIndex, inputSize);
        const auto a = (size_t) analysisWriteIndex;
        analysisLeft[a] = (1.0f - frac) * inputLeft[i0] + frac * inputLeft[i1];
        analysisRight[a] = (1.0f - frac) * inputRight[i0] + frac * inputRight[i1];
        ++analysisWritten;
        analysisWriteIndex = nextIndex (analysisWriteIndex, analysisSize);

        inputReadPos += currentRatio;
        if (rampRemaining > 0)
        {
            --rampRemaining;
            currentRatio += rampStep;
            if (rampRemaining == 0)
                currentRatio = targetRatio;
        }
    }
}

void VoicePitchShifter::layOutSearchWindow (int64_t first, int positions)
{
    // In at most two runs (the ring wraps once at most), each a plain widening loop.
    const int windowLength = positions + tailLength - 1;
    const int start = (int) (first % analysisSize);
    const int firstRun = std::min (windowLength, analysisSize - start);
    widen (analysisLeft.data() + start, searchWindow.data(), firstRun);
    widen (analysisLeft.data(), searchWindow.data() + firstRun, windowLength - firstRun);
}

void VoicePitchShifter::measureSearchEnergies (int positions)
{
    // A running sum, so one after the other.
    const double* x = searchWindow.data();
    double* energies = searchEnergies.data();
    double energy = 0.0;
    for (int k = 0; k < tailLength; ++k)
        energy += (double) x[k] * (double) x[k];
    for (int p = 0; p < positions; ++p)
    {
        energies[p] = energy;
        if (p + 1 < positions)
            energy += (double) x[p + tailLength] * x[p + tailLength] - (double) x[p] * x[p];
    }
}

int64_t VoicePitchShifter::bestMatchFor (int64_t o, int radius)
{
    // The searched region laid out contiguously: positions first .. last, each reading
    // tailLength samples onwards.
    const int64_t first = std::max<int64_t> (0, o - radius);
    const int64_t last = o + radius;
    const int positions = (int) (last - first + 1);
    layOutSearchWindow (first, positions);
    measureSearchEnergies (positions);
    TailCorrelation::correlate (searchWindow.data(), tailLeft.data(), tailLength, positions, searchDots.data());

    // The scores do not depend on one another: their square roots and divisions overlap.
    double* scores = searchDots.data();
    normalise (scores, searchEnergies.data(), tailEnergy, positions);
    return first + bestPosition (scores, positions);
}

void VoicePitchShifter::updateFadeWeights (int fadeLength)
{
    // The fade's weights depend on its length alone, which stays put while the grain length
    // does: they are worked out again only when it changes.
    if (fadeLength == fadeWeightsLength)
        return;
    for (int j = 0; j < fadeLength; ++j)
        fadeWeights[(size_t) j] = (1.0f - std::cos (juce::MathConstants<float>::pi * (float) j / (float) fadeLength
                                                    + juce::MathConstants<float>::pi)) * 0.5f;
    fadeWeightsLength = fadeLength;
}

int VoicePitchShifter::emitGrain (int at, int crossfade, int middle, int fadeLength)
{
    // The head, faded in from the previous grain's tail over fadeLength samples.
    for (int j = 0; j < crossfade; ++j, at = nextIndex (at, analysisSize))
    {
        float l = analysisLeft[(size_t) at];
        float r = analysisRight[(size_t) at];
        if (j < fadeLength)
        {
            const auto w = fadeWeights[(size_t) j];
            l = w * tailLeft[(size_t) j] + (1.0f - w) * l;
            r = w * tailRight[(size_t) j] + (1.0f - w) * r;
        }
        pushOutput (l, r);
    }

    for (int k = 0; k < middle; ++k, at = nextIndex (at, analysisSize))
        pushOutput (analysisLeft[(size_t) at], analysisRight[(size_t) at]);
    return at;
}

void VoicePitchShifter::keepTail (int at, int length)
{
    tailLength = length;
    tailEnergy = 0.0;
    for (int k = 0; k < length; ++k, at = nextIndex (at, analysisSize))
    {
        tailLeft[(size_t) k] = analysisLeft[(size_t) at];
        tailRight[(size_t) k] = analysisRight[(size_t) at];
        tailEnergy += (double) tailLeft[(size_t) k] * tailLeft[(size_t) k];
    }
}

bool VoicePitchShifter::renderGrain()
{
    const int n = grainLength();
    const int crossfade = std::max (1, n / 4);
    const int radius = std::max (0, n / 4);
    const int middle = std::max (0, n - 2 * crossfade);

    const auto o = (int64_t) std::nearbyint (frameReadPos);
    if (o < 0 || analysisWritten < (int64_t) std::max (n, tailLength) + radius + o)
        return false;

    // The grain starts at the read position or, after a grain, where it best continues the
    // previous one's tail, and fades in from that tail.
    int64_t d = o;
    int fadeLength = 0;
    if (hasPrevious)
    {
        if (radius > 0 && tailLength > 0)
            d = bestMatchFor (o, radius);
        fadeLength = std::min (crossfade, tailLength);
    }
    updateFadeWeights (fadeLength);

    // The grain's samples run on from d: the ring index follows them without a division each.
    // Its last crossfade samples are held back as the tail the next grain fades out of.
    const int tailStart = emitGrain ((int) (d % analysisSize), crossfade, middle, fadeLength);
    keepTail (tailStart, crossfade);

    hasPrevious = true;
    frameReadPos += (double) (n - crossfade) / std::max ((double) targetRatio, 1.0e-6);
    updateGrainReadyAt();
    return true;
}

void VoicePitchShifter::updateGrainReadyAt() noexcept
{
    // renderGrain's own test, worked out once per grain instead of once per sample.
    const int n = grainLength();
    const auto o = (int64_t) std::nearbyint (frameReadPos);
    grainReadyAt = o < 0 ? std::numeric_limits<int64_t>::max()
                         : (int64_t) std::max (n, tailLength) + std::max (0, n / 4) + o;
}

void VoicePitchShifter::pushOutput (float l, float r)
{
    if (outputWritten - outputRead >= outputSize)
    {
        ++outputRead;
        outputReadIndex = nextIndex (outputReadIndex, outputSize);
    }

    const auto i = (size_t) outputWriteIndex;
    outputLeft[i] = l;
    outputRight[i] = r;
    ++outputWritten;
    outputWriteIndex = nextIndex (outputWriteIndex, outputSize);
}
