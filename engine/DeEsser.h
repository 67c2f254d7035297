#pragma once

#include "engine/BiquadFilter.h"
#include "engine/ParameterTable.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

/** Dynamic peak-filter cut for sibilance. Each block, the peak of a band-pass (Q 2) of the
    mono sum decides a cut that is smoothed per block and applied by a peaking filter at the
    same frequency. Listen mode outputs a narrower band (Q 4) around the frequency instead.
    Coefficients are computed into fixed arrays, so nothing here allocates while processing. */
class DeEsser
{
public:
    /** The frequency's range: the de-esser frequency parameter's. */
    static constexpr float minimumFrequencyHz = ParameterTable::specOf ("control_deesser_freq").minimum;
    static constexpr float maximumFrequencyHz = ParameterTable::specOf ("control_deesser_freq").maximum;

    DeEsser();

    void prepare (double newSampleRate);
    void setAmount (float newAmount);
    void setFrequency (float hz);
    void setListen (bool on) { listen = on; }

    /** Channels 0 and 1 of the first numSamples in place (the detector hears every channel). */
    void process (juce::AudioBuffer<float>& buffer, int numSamples);
    void process (juce::AudioBuffer<float>& buffer) { process (buffer, buffer.getNumSamples()); }

    float getFrequencyHz() const noexcept { return frequencyHz; }
    float getReductionDb() const noexcept { return reductionDb; }

private:
    using Filter = BiquadFilter;
    using Coefficients = juce::dsp::IIR::ArrayCoefficients<float>;

    float designFrequency() const;
    void updateDetectorAndListen();
    void updateCut();

    double sampleRate = 44100.0;
    float amount = 50.0f;
    float frequencyHz = 5200.0f;
    bool listen = false;
    Filter detectorFilter, cutFilterLeft, cutFilterRight, listenFilterLeft, listenFilterRight;
    float reductionDb = 0.0f;
};
