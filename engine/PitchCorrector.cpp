/*
 * Cuts each block at the analysis boundaries, so that analyses fall 128 samples apart whatever the
 * block size. Every piece goes to the detector and then through the shifter, which runs with the
 * correction left by the previous analysis. analyse turns the detector's estimate into a smoothed
 * period, asks scaleCorrection for the distance to the held note and glides the correction toward
 * it. The period, the held note and the unvoiced count carry this state from block to block.
 */
#include "engine/PitchCorrector.h"

#include <algorithm>
#include <cmath>

namespace
{
/** The signed circular difference of two pitch classes, in -6..6 semitones. */
inline float wrapSemitones (float v) noexcept
{
    // The added 18 keeps fmod's argument positive for v above -18. 11 becomes 29 mod 12 - 6 = -1,
    // and exactly 6 comes out as -6.
    return std::fmod (v + 18.0f, 12.0f) - 6.0f;
}

inline float medianOfThree (float a, float b, float c) noexcept
{
    return std::max (std::min (a, b), std::min (std::max (a, b), c));
}

constexpr int majorSteps[7] { 0, 2, 4, 5, 7, 9, 11 };
constexpr int minorSteps[7] { 0, 2, 3, 5, 7, 8, 10 };
} // namespace

void PitchCorrector::prepare (const ModuleSpec& spec)
{
    sampleRate = spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;
    detector.prepare (sampleRate);
    shifter.prepare (sampleRate);
    shifter.reset();

    currentPeriod = (float) (sampleRate / 200.0);
    samplesUntilAnalysis = analysisInterval;
    std::fill (std::begin (periodHistory), std::end (periodHistory), currentPeriod);
    historyFill = 0;
    // Starting as if long unvoiced makes the first voiced estimate open a new stretch instead of
    // being slewed from the placeholder period.
    unvoicedCount = releaseAfterAnalyses;
    targetNote = -1;
    correctionSemitones = 0.0f;
}

void PitchCorrector::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    if (! active || numSamples <= 0 || numChannels <= 0)
        return;

    float* left = buffer.getWritePointer (0);
    float* right = numChannels > 1 ? buffer.getWritePointer (1) : nullptr;

    int start = 0;
    while (start < numSamples)
    {
        // With 128 samples to go, a block of 300 is cut into 128, 128 and 44, leaving 84 for the
        // next block.
        const int chunk = std::min (numSamples - start, std::max (1, samplesUntilAnalysis));

        // The detector has to take the piece first, because the shifter overwrites it in place.
        detector.push (left + start, right != nullptr ? right + start : nullptr, chunk);

        shifter.setRatioTarget (std::clamp (std::exp2 (correctionSemitones / 12.0f), 0.5f, 2.0f));
        shifter.setPeriodTarget (std::clamp (currentPeriod, shifter.getMinPeriod(), shifter.getMaxPeriod()));
        shifter.process (left + start, right != nullptr ? right + start : nullptr, chunk);

        samplesUntilAnalysis -= chunk;
        if (samplesUntilAnalysis <= 0)
        {
            analyse();
            samplesUntilAnalysis = analysisInterval;
        }
        start += chunk;
    }
}

void PitchCorrector::analyse() noexcept
{
    const auto estimate = detector.detect (detectionThreshold);
    const float hopMs = (float) (analysisInterval * 1000.0 / std::max (sampleRate, 1.0));
    float target = 0.0f;

    if (estimate.voiced && estimate.confidence >= minimumConfidence)
    {
        if (unvoicedCount < newStretchAfterAnalyses && historyFill != 0)
        {
            // Continuing a voiced stretch: median of the last three, slew-limited to 12 %.
            periodHistory[0] = periodHistory[1];
            periodHistory[1] = periodHistory[2];
            periodHistory[2] = estimate.periodSamples;
            const float m = medianOfThree (periodHistory[0], periodHistory[1], periodHistory[2]);
            // A single outlier is dropped by the median. If a period of 200 jumps to 400 and stays
            // there, the second such estimate moves it to 224, the third to about 251.
            const float limit = 0.12f * currentPeriod;
            currentPeriod += std::clamp (m - currentPeriod, -limit, limit);
        }
        else
        {
            std::fill (std::begin (periodHistory), std::end (periodHistory), estimate.periodSamples);
            currentPeriod = estimate.periodSamples;
            historyFill = 3;
            targetNote = -1;
        }
        unvoicedCount = 0;
        target = correctionAmount * 0.01f * scaleCorrection ((float) sampleRate / currentPeriod);
    }
    else
    {
        unvoicedCount = std::min (unvoicedCount + 1, 1000000);
        if (unvoicedCount >= releaseAfterAnalyses)
        {
            targetNote = -1;
            target = 0.0f;
        }
        else
        {
            // In a short gap the last period stands in for the missing estimate, so the correction
            // holds instead of sagging between syllables.
            target = correctionAmount * 0.01f * scaleCorrection ((float) sampleRate / currentPeriod);
        }
    }

    // Speed 0 gives 400 ms and speed 100 gives 5 ms. At 44.1 kHz an analysis comes every 2.9 ms,
    // so at 5 ms each one closes about 44 % of the gap.
    const float timeConstantMs = unvoicedCount < releaseAfterAnalyses ? 400.0f - retuneSpeed * 395.0f / 100.0f : 120.0f;
    const float k = std::exp (-hopMs / std::max (timeConstantMs, 0.001f));
    correctionSemitones += (1.0f - k) * (target - correctionSemitones);
}

float PitchCorrector::scaleCorrection (float frequency) noexcept
{
    if (! (frequency > 0.0f) || ! std::isfinite (frequency))
        return correctionSemitones;

    const float note = 12.0f * std::log2 (frequency / 440.0f) + 69.0f;
    float pc = std::fmod (note, 12.0f);
    if (pc < 0.0f)
        pc += 12.0f;

    int candidates[12];
    int numCandidates = 0;
    if (scale == 0)
    {
        for (int c = 0; c < 12; ++c)
            candidates[numCandidates++] = c;
    }
    else
    {
        const int* steps = scale == 1 ? majorSteps : minorSteps;
        for (int s = 0; s < 7; ++s)
            candidates[numCandidates++] = (key + steps[s]) % 12;
    }

    const auto distance = [pc] (int n) { return std::abs (wrapSemitones ((float) n - pc)); };

    int nearest = candidates[0];
    bool heldInScale = false;
    for (int c = 0; c < numCandidates; ++c)
    {
        if (distance (candidates[c]) < distance (nearest))
            nearest = candidates[c];
        heldInScale = heldInScale || candidates[c] == targetNote;
    }

    // A held note that the current key and scale no longer contain is given up at once,
    // so a key change takes effect within the phrase.
    if (targetNote < 0 || ! heldInScale
        || (nearest != targetNote && distance (nearest) < distance (targetNote) - hysteresisSemitones))
        targetNote = nearest;

    // Wrapping takes the short way round the octave: from pitch class 11.8 to note 0 is +0.2, not
    // -11.8.
    return wrapSemitones ((float) targetNote - pc);
}
