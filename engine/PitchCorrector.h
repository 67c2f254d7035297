#pragma once

#include "engine/ModuleSpec.h"
#include "engine/ParameterTable.h"
#include "engine/PitchDetector.h"
#include "engine/PitchShifter.h"

#include <juce_audio_basics/juce_audio_basics.h>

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

    /** Not for the audio thread; only the spec's rate matters here. */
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
