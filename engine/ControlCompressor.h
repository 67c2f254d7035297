#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <limits>

/** One-knob voice compressor. Three decibel-domain level followers (slow, mid, fast) feed a
    soft-knee gain computer; the curve type sets their time constants, weights and limits.
    A saturating colour stage, scaled by the macro amount, follows. It runs per sample
    inside the control module's oversampled section. */
class ControlCompressor
{
public:
    static constexpr int numCurves = 7;

    /** The settings the macro knob gives for a curve. */
    struct Settings
    {
        float thresholdDb, ratio, kneeDb, makeupGain;
    };
    static Settings mapMacro (float macro, int curve);

    /** The largest gain reduction a curve allows, in dB. */
    static float getMaximumReductionDb (int curve);

    void prepare (double newSampleRate);
    void setCurve (int index);
    void setMacro (float amount);
    void setColour (float amount);

    void processSample (float& left, float& right);

    /** processSample for a pair whose level the caller already has: levelDb must be
        LevelDecibels::fromLevel of the larger magnitude of left and right. */
    void processSampleAtLevel (float& left, float& right, float levelDb);

    /** processSampleAtLevel for n pairs in place, levelsDb[i] the level of pair i: the
        same results, with the state held in registers while the knobs are at rest. */
    void processStretch (float* left, float* right, const float* levelsDb, int n);

    float getReductionDb() const noexcept { return reductionDb; }

private:
    struct LevelFollower
    {
        float attackCoefficient = 0.0f, releaseCoefficient = 0.0f, envelopeDb = -100.0f;

        void setTimes (float attackMs, float releaseMs, double sampleRate);
        float process (float levelDb)
        {
            const float c = levelDb > envelopeDb ? attackCoefficient : releaseCoefficient;
            envelopeDb = levelDb + (envelopeDb - levelDb) * c;
            return envelopeDb;
        }
    };

    void updateCurve();
    void updateSettings (float clampedMacro);
    void updateColour (float strength);
    /** updateSettings when the clamped macro or the curve differ from the settings'. */
    void updateSettingsFor (float rawMacro);
    /** Brings the colour strength and the colour constants up to the colour and macro
        values; returns whether the colour stage runs (the strength is above 0.0001). */
    bool updateColourFor (float colourValue, float rawMacro);
    /** For knobs at rest: the settings and the colour for their targets; returns whether
        the colour stage runs. */
    bool settleOnTargets();
    float reductionFor (float envelopeDb) const;
    float colourSample (float x) const;
    /** colourSample on x[0 .. n), eight at a time: returns how many it did. */
    int colourStretch (float* x, int n) const;

    double sampleRate = 44100.0;
    int curve = 0;
    LevelFollower slowFollower, midFollower, fastFollower;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> macro { 0.0f }, colour { 0.0f };
    float thresholdDb = 0.0f;
    float ratio = 1.0f;
    float kneeDb = 12.0f;
    float makeupGain = 1.0f;
    float gainAttackCoefficient = 0.0f;
    float gainReleaseCoefficient = 0.0f;
    float reductionDb = 0.0f;

    // Values that only change with the macro, the curve or the colour strength, computed
    // when those change rather than per sample (each with the expression the per-sample
    // code would use, so the results are the same).
    float slope = 0.0f;                                          // 1 - 1 / ratio
    float settingsMacro = std::numeric_limits<float>::quiet_NaN(); // the macro value the settings are for
    int settingsCurve = -1;
    float colourStrength = std::numeric_limits<float>::quiet_NaN();
    int colourCurve = -1;
    float colourDrive = 1.0f, colourBend = 0.0f, colourTanhDrive = 1.0f, colourLift = 1.0f;
    float gainReductionDb = 0.0f, gainReductionFactor = 1.0f;    // the last 10^(-reduction/20)
    // The colour strength and the colour and macro values it is for.
    float strength = 0.0f;
    float strengthColour = std::numeric_limits<float>::quiet_NaN(), strengthMacro = std::numeric_limits<float>::quiet_NaN();
};
