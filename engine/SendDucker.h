#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <atomic>

/** Lowers an effect send while a key signal (the dry voice) is loud: a peak follower in dB
    (attack 10 ms, release 300 ms) maps -50..-6 dBFS onto 0..full ducking, scaled by the
    amount. The deepest reduction of each processed block is published for meters. */
class SendDucker
{
public:
    static constexpr float rangeBottomDb = -50.0f;
    static constexpr float rangeTopDb = -6.0f;
    static constexpr float reportFloorDb = -24.0f;

    /** Stores the rate, computes the coefficients and rests the follower. Not for the audio thread. */
    void prepare (double newSampleRate);
    void updateCoefficients();

    /** Ducking depth in percent, clamped to 0..100; a non-finite value counts as 0. */
    void setAmount (float percent);
    float getAmount() const noexcept { return amount; }

    void reset();

    /** Ducks the first numSamples of channels 0 and 1 of target by the level of key
        (the louder of key channels 0 and 1). With amount 0 nothing happens and 0 dB is
        reported, the follower is left as it was. */
    void process (const juce::AudioBuffer<float>& key, juce::AudioBuffer<float>& target, int numSamples);
    void process (const juce::AudioBuffer<float>& key, juce::AudioBuffer<float>& target)
    {
        process (key, target, target.getNumSamples());
    }

    /** The deepest reduction of the last processed block, -24..0 dB. Safe from any thread. */
    float getGainReductionDb() const noexcept { return gainReductionDb.load(); }

private:
    double sampleRate = 44100.0;
    float amount = 0.0f;
    float envelopeDb = -100.0f;
    float attackCoefficient = 0.0f;
    float releaseCoefficient = 0.0f;
    std::atomic<float> gainReductionDb { 0.0f };
};
