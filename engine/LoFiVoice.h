#pragma once

#include "engine/BiquadFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>

/** A band-limited voice: high-pass, low-pass, presence peak and an optional tanh shaper,
    mixed with the dry signal. Processes channel 0 and, when present, channel 1, each with
    its own filters; further channels pass untouched. Two voicings: telephone (steep
    500..5500 Hz band, no shaper) and megaphone (gentle 500..3000 Hz band, tanh shaper). */
class LoFiVoice
{
public:
    LoFiVoice();

    /** Stores the rate, recomputes the coefficients and clears the filter states. */
    void prepare (double newSampleRate);

    /** Clears the filter states. */
    void reset();

    void setEnabled (bool on) noexcept { enabled = on; }

    /** Dry/wet mix in percent, clamped to 0..100. */
    void setAmount (float percent);

    /** Intensity in percent, clamped to 0..100: scales the presence boost of the voicing
        (0 % flat, 50 % the voicing's boost, 100 % twice it in dB). */
    void setIntensity (float percent);

    /** Voicings: write the band, shaper and peak shape; enabled, mix, drive and the
        presence boost in use stay as they are. */
    void setTelephoneVoicing();
    void setMegaphoneVoicing();

    /** Filters the buffer in place; does nothing while disabled. Allocation-free. */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    bool isEnabled() const noexcept      { return enabled; }
    float getMix() const noexcept        { return mix; }
    float getPeakGainDb() const noexcept { return peakGainDb; }
    bool isSteep() const noexcept        { return steep; }
    float getShaperDrive() const noexcept { return shaperDrive; }

    /** The frequency a design asks for, kept below the Nyquist frequency of the rate so
        that low host rates still give stable filters. */
    static float limitDesignFrequency (float hz, double sampleRate) noexcept;

private:
    void updateFilters() noexcept;
    void processChannel (float* data, int numSamples, int channel) noexcept;
    void processBothChannels (float* left, float* right, int numSamples) noexcept;

    // Positions of the filters in the array, left channel; the right one follows each.
    enum FilterSlot { highPass1 = 0, highPass2 = 2, lowPass1 = 4, lowPass2 = 6, peak = 8 };

    double sampleRate = 44100.0;
    bool enabled = false;
    float mix = 1.0f;
    float drive = 1.0f;
    bool steep = false;
    float highPassHz = 500.0f;
    float lowPassHz = 3000.0f;
    float shaperDrive = 3.0f;
    float peakHz = 2445.0f;
    float peakGainBaseDb = 0.0f;
    float peakGainDb = 0.0f;
    float peakQ = 2.0f;

    std::array<BiquadFilter, 10> filters;

    JUCE_DECLARE_NON_COPYABLE (LoFiVoice)
};
