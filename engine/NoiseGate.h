#pragma once

/** Downward expander for the voice: a decibel-domain level follower (1 ms attack,
    150 ms release) drives a gain that falls below the threshold by (1 - 1/ratio) dB per dB.
    It runs per sample inside the control module's oversampled section, so prepare it with
    the rate it is called at. The same gain goes to both channels. */
class NoiseGate
{
public:
    void prepare (double newSampleRate);

    /** 0..100: the threshold moves from -70 to -30 dB and the ratio from 1 to 10. */
    void setAmount (float amount);

    void processSample (float& left, float& right);

    /** processSample for a pair whose level the caller already has: levelDb must be
        LevelDecibels::fromLevel of the larger magnitude of left and right. Returns true when
        the pair left unchanged (the gain factor is exactly 1), so that the level still
        holds for the next stage. */
    bool processSampleAtLevel (float& left, float& right, float levelDb);

    /** processSampleAtLevel for n pairs in place, levelsDb[i] the level of pair i. Where
        the gate changes a pair, levelsDb[i] becomes the changed pair's level, so that on
        return it holds every pair's level for the next stage. */
    void processStretch (float* left, float* right, float* levelsDb, int n);

    float getThresholdDb() const noexcept { return thresholdDb; }
    float getRatio() const noexcept { return ratio; }
    float getGainDb() const noexcept { return gainDb; }

private:
    double sampleRate = 44100.0;
    float thresholdDb = -70.0f;
    float ratio = 1.0f;
    float slope = 0.0f; // 1 - 1/ratio: dB of gain lost per dB below the threshold
    float attackCoefficient = 0.0f;
    float releaseCoefficient = 0.0f;
    float envelopeDb = -100.0f;
    float gainDb = 0.0f;
    // The last gain factor and the gain it is for: an open gate rests at 0 dB for long stretches.
    float factorGainDb = 0.0f, gainFactor = 1.0f;
};
