#pragma once

#include "engine/BiquadFilter.h"
#include "engine/CharacterEqCurves.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>

/** The character module's tone stage: a low cut, a high cut and three bells per channel,
    shaped by the chosen curve, with the soft saturation of the saturating curves.
    Setters recompute only the band that changed, in place and without allocation, so
    they may run on the audio thread every block. */
class CharacterEq
{
public:
    CharacterEq();

    /** Stores the rate, recomputes every band from the stored settings and clears the filters. */
    void prepare (double sampleRate);

    /** Each returns whether the setting changed (and its band was recomputed). */
    bool setCurve (int index);
    bool setLowGain (float gainDb);
    bool setMidGain (float gainDb);
    bool setHighGain (float gainDb);
    bool setLowCut (float normalised);
    bool setHighCut (float normalised);

    /** Filters channels 0 and 1 in place. */
    void process (juce::AudioBuffer<float>& buffer);

    /** Product of the five bands' magnitudes at hz, for the stored rate (left channel's set). */
    double magnitudeAt (double hz) const;

    void reset();

    const CharacterEqSettings& getSettings() const { return settings; }
    double getSampleRate() const { return sampleRate; }

private:
    static constexpr int numBands = 5;
    void updateBand (CharacterEqBand band);

    double sampleRate = 44100.0;
    CharacterEqSettings settings;
    float saturation = 0.0f;

    // One coefficient set per band (for the response), copied into the left and right
    // filter of that band.
    std::array<juce::dsp::IIR::Coefficients<float>::Ptr, numBands> coefficients;
    std::array<std::array<BiquadFilter, numBands>, 2> filters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CharacterEq)
};
