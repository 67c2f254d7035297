#include "engine/LoFiVoice.h"
#include "engine/AudioMath.h"
#include "engine/FilterDesign.h"
#include "engine/FloatTanh.h"
#include "engine/PowerTypes.h"

#include <cmath>

namespace
{
using ArrayCoefficients = juce::dsp::IIR::ArrayCoefficients<float>;

/** Copies a coefficient set into both channels' filters of one slot, without allocating. */
void assign (std::array<BiquadFilter, 10>& filters, int slot, const std::array<float, 6>& values)
{
    FilterDesign::assign (filters[(size_t) slot], values);
    FilterDesign::assign (filters[(size_t) slot + 1], values);
}
} // namespace

LoFiVoice::LoFiVoice()
{
    // Every filter starts as a flat section until a design is given.
    const std::array<float, 6> flat { 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f };
    for (auto& f : filters)
    {
        FilterDesign::assign (f, flat);
        f.reset();
    }
}

float LoFiVoice::limitDesignFrequency (float hz, double rate) noexcept
{
    return FilterDesign::clampBelowNyquist (hz, rate);
}

void LoFiVoice::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    updateFilters();
    reset();
}

void LoFiVoice::reset()
{
    for (auto& f : filters)
        f.reset();
}

void LoFiVoice::setAmount (float percent)
{
    mix = PowerTypes::clampPercent (percent) / 100.0f;
}

void LoFiVoice::setIntensity (float percent)
{
    const auto newDrive = PowerTypes::clampPercent (percent) / 50.0f;
    const auto newPeakGainDb = newDrive * peakGainBaseDb;
    drive = newDrive;

    // The coefficients depend only on the boost: recompute them when it moved.
    if (! AudioMath::approximatelyEqual (newPeakGainDb, peakGainDb))
    {
        peakGainDb = newPeakGainDb;
        updateFilters();
    }
}

void LoFiVoice::setTelephoneVoicing()
{
    steep = true;
    highPassHz = 500.0f;
    lowPassHz = 5500.0f;
    shaperDrive = 0.0f;
    peakHz = 2445.0f;
    peakQ = 1.4f;
    peakGainBaseDb = 14.0f;
    updateFilters();
}

void LoFiVoice::setMegaphoneVoicing()
{
    steep = false;
    highPassHz = 500.0f;
    lowPassHz = 3000.0f;
    shaperDrive = 5.0f;
    peakHz = 1800.0f;
    peakQ = 1.5f;
    peakGainBaseDb = 4.5f;
    updateFilters();
}

void LoFiVoice::updateFilters() noexcept
{
    // Butterworth sections (Q = 1/sqrt 2); the same set serves both cascaded stages.
    assign (filters, highPass1, ArrayCoefficients::makeHighPass (sampleRate, limitDesignFrequency (highPassHz, sampleRate)));
    assign (filters, highPass2, ArrayCoefficients::makeHighPass (sampleRate, limitDesignFrequency (highPassHz, sampleRate)));
    assign (filters, lowPass1, ArrayCoefficients::makeLowPass (sampleRate, limitDesignFrequency (lowPassHz, sampleRate)));
    assign (filters, lowPass2, ArrayCoefficients::makeLowPass (sampleRate, limitDesignFrequency (lowPassHz, sampleRate)));

    // A boost of -100 dB or less would be a gain of 0, which a peak filter cannot take:
    // the smallest positive gain stands in for it.
    const auto gain = juce::jmax (AudioMath::gainFactorFromDb (peakGainDb), 1.0e-5f);
    assign (filters, peak, ArrayCoefficients::makePeakFilter (sampleRate, limitDesignFrequency (peakHz, sampleRate), peakQ, gain));
}

void LoFiVoice::processChannel (float* data, int numSamples, int channel) noexcept
{
    // Local copies keep the filter states in registers (the buffer could alias members).
    auto hp1 = filters[(size_t) (highPass1 + channel)];
    auto hp2 = filters[(size_t) (highPass2 + channel)];
    auto lp1 = filters[(size_t) (lowPass1 + channel)];
    auto lp2 = filters[(size_t) (lowPass2 + channel)];
    auto pk = filters[(size_t) (peak + channel)];

    const bool useShaper = shaperDrive > 0.0f;
    const float shaperNorm = useShaper ? FloatTanh::tanh (shaperDrive) : 1.0f;
    const float dry = 1.0f - mix;

    for (int i = 0; i < numSamples; ++i)
    {
        const float x = data[i];
        float y = hp1.processSample (x);
        if (steep)
            y = hp2.processSample (y);
        y = lp1.processSample (y);
        if (steep)
            y = lp2.processSample (y);
        y = pk.processSample (y);
        if (useShaper)
            y = FloatTanh::tanh (shaperDrive * y) / shaperNorm;
        data[i] = dry * x + mix * y;
    }

    filters[(size_t) (highPass1 + channel)] = hp1;
    filters[(size_t) (highPass2 + channel)] = hp2;
    filters[(size_t) (lowPass1 + channel)] = lp1;
    filters[(size_t) (lowPass2 + channel)] = lp2;
    filters[(size_t) (peak + channel)] = pk;
}

void LoFiVoice::process (juce::AudioBuffer<float>& buffer) noexcept
{
    if (! enabled)
        return;

    const int n = buffer.getNumSamples();
    const int channels = juce::jmin (2, buffer.getNumChannels());
    if (channels == 2 && buffer.getWritePointer (0) != buffer.getWritePointer (1))
    {
        processBothChannels (buffer.getWritePointer (0), buffer.getWritePointer (1), n);
        return;
    }
    for (int ch = 0; ch < channels; ++ch)
        processChannel (buffer.getWritePointer (ch), n, ch);
}

void LoFiVoice::processBothChannels (float* left, float* right, int numSamples) noexcept
{
    // processChannel for both channels in one pass: the same arithmetic per channel, but the
    // two independent filter chains overlap instead of each waiting for its previous sample.
    auto hp1 = filters[highPass1], hp2 = filters[highPass2], lp1 = filters[lowPass1], lp2 = filters[lowPass2],
         pk = filters[peak];
    auto hp1R = filters[highPass1 + 1], hp2R = filters[highPass2 + 1], lp1R = filters[lowPass1 + 1],
         lp2R = filters[lowPass2 + 1], pkR = filters[peak + 1];

    const bool useShaper = shaperDrive > 0.0f;
    const float shaperNorm = useShaper ? FloatTanh::tanh (shaperDrive) : 1.0f;
    const float dry = 1.0f - mix;

    for (int i = 0; i < numSamples; ++i)
    {
        const float x = left[i];
        const float u = right[i];
        float y = hp1.processSample (x);
        float v = hp1R.processSample (u);
        if (steep)
        {
            y = hp2.processSample (y);
            v = hp2R.processSample (v);
        }
        y = lp1.processSample (y);
        v = lp1R.processSample (v);
        if (steep)
        {
            y = lp2.processSample (y);
            v = lp2R.processSample (v);
        }
        y = pk.processSample (y);
        v = pkR.processSample (v);
        if (useShaper)
        {
            y = FloatTanh::tanh (shaperDrive * y) / shaperNorm;
            v = FloatTanh::tanh (shaperDrive * v) / shaperNorm;
        }
        left[i] = dry * x + mix * y;
        right[i] = dry * u + mix * v;
    }

    filters[highPass1] = hp1;
    filters[highPass2] = hp2;
    filters[lowPass1] = lp1;
    filters[lowPass2] = lp2;
    filters[peak] = pk;
    filters[highPass1 + 1] = hp1R;
    filters[highPass2 + 1] = hp2R;
    filters[lowPass1 + 1] = lp1R;
    filters[lowPass2 + 1] = lp2R;
    filters[peak + 1] = pkR;
}
