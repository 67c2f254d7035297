#pragma once

#include "engine/ModuleSpec.h"
#include "engine/ParameterTable.h"
#include "engine/PitchDetector.h"
#include "engine/PitchShifter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

/** Pulls the sung pitch toward the nearest note of a key and scale. Every 128 samples
    the detector's period is smoothed and slew-limited, mapped to a note, snapped to the
    scale with hysteresis, and the correction (in semitones) glides toward it with a time
    constant set by the retune speed; the shifter plays at 2^(correction / 12). */
class PitchCorrector
{
public:
    static constexpr int analysisInterval = 128;
    static constexpr int releaseAfterAnalyses = 90;   ///< unvoiced analyses before the note is dropped
    static constexpr int newStretchAfterAnalyses = 40; ///< unvoiced analyses before a new stretch starts
    static constexpr float detectionThreshold = 0.18f;
    static constexpr float minimumConfidence = 0.55f;
    static constexpr float hysteresisSemitones = 0.15f;

    /** One block's settings, raw as the parameters hold them: active from 0.5, key and
        scale rounded half away from zero, key, speed and amount kept in their parameters'
        ranges, and a value that is not finite taken as the bottom of its range. */
    struct Settings
    {
        float active = 0.0f;
        float key = 0.0f;
        float scale = 0.0f;
        float retuneSpeed = 0.0f;      // percent
        float correctionAmount = 0.0f; // percent
    };

    /** The corrector's settings as the parameters hold them now (audio thread). */
    static Settings readSettings (const ParameterTable::Pointers& parameters) noexcept;

    /** Not for the audio thread; only the sample rate matters here. */
    void prepare (const ModuleSpec& spec);

    /** Takes the settings; the next blocks run with them. */
    void setSettings (const Settings& settings) noexcept;

    /** Takes the block's settings (also while inactive, so that it starts again with current
        ones), then runs on the block. */
    void process (juce::AudioBuffer<float>& block, const Settings& settings) noexcept
    {
        setSettings (settings);
        process (block);
    }

    /** In place on channels 0 and 1 (channel 0 alone for a mono buffer); nothing while
        inactive or for an empty buffer. */
    void process (juce::AudioBuffer<float>& block) noexcept;

    bool isActive() const noexcept               { return active; }
    int getKey() const noexcept                  { return key; }
    int getScale() const noexcept                { return scale; }
    float getRetuneSpeed() const noexcept        { return retuneSpeed; }
    float getCorrectionAmount() const noexcept   { return correctionAmount; }
    float getCorrectionSemitones() const noexcept { return correctionSemitones; }
    float getCurrentPeriod() const noexcept      { return currentPeriod; }
    int getTargetNote() const noexcept           { return targetNote; }
    int getUnvoicedCount() const noexcept        { return unvoicedCount; }
    const PitchDetector& getDetector() const noexcept { return detector; }
    const PitchShifter& getShifter() const noexcept   { return shifter; }

private:
    void analyse() noexcept;
    float scaleCorrection (float frequency) noexcept;

    PitchDetector detector;
    PitchShifter shifter;

    double sampleRate = 44100.0;
    bool active = false;
    int key = 0;
    int scale = 0;
    float retuneSpeed = 0.0f;
    float correctionAmount = 0.0f;
    float currentPeriod = 220.5f;
    int samplesUntilAnalysis = analysisInterval;
    float periodHistory[3] {};
    int historyFill = 0;
    int unvoicedCount = releaseAfterAnalyses;
    int targetNote = -1;
    float correctionSemitones = 0.0f;
};

// Inline, so that the processor reads the parameters without a call per module.
inline PitchCorrector::Settings PitchCorrector::readSettings (const ParameterTable::Pointers& p) noexcept
{
    using P = ParameterTable::Pointers;
    return { P::load (p.pitcherActive), P::load (p.pitcherKey), P::load (p.pitcherScale),
             P::load (p.pitcherRetuneSpeed), P::load (p.pitcherCorrectionAmount) };
}

// Inline too: the settings then reach the corrector in registers, not through memory
// the caller has just written.
inline void PitchCorrector::setSettings (const Settings& settings) noexcept
{
    // The parameters' ranges, as constants.
    constexpr int lowestKey = (int) ParameterTable::specOf ("pitcher_key").minimum;
    constexpr int highestKey = (int) ParameterTable::specOf ("pitcher_key").maximum;
    constexpr float lowestSpeed = ParameterTable::specOf ("pitcher_retune_speed").minimum;
    constexpr float highestSpeed = ParameterTable::specOf ("pitcher_retune_speed").maximum;
    constexpr float lowestAmount = ParameterTable::specOf ("pitcher_correction_amount").minimum;
    constexpr float highestAmount = ParameterTable::specOf ("pitcher_correction_amount").maximum;

    // NaN from a broken host value falls to the bottom of each range.
    const auto finiteOr = [] (float v, float fallback) { return std::isfinite (v) ? v : fallback; };
    active = finiteOr (settings.active, 0.0f) >= 0.5f;
    key = std::clamp ((int) std::round (std::clamp (finiteOr (settings.key, 0.0f), -1000.0f, 1000.0f)), lowestKey, highestKey);
    scale = (int) std::round (std::clamp (finiteOr (settings.scale, 0.0f), -1000.0f, 1000.0f));
    retuneSpeed = std::clamp (finiteOr (settings.retuneSpeed, lowestSpeed), lowestSpeed, highestSpeed);
    correctionAmount = std::clamp (finiteOr (settings.correctionAmount, lowestAmount), lowestAmount, highestAmount);
}
