#include "engine/InstrumentChannel.h"
#include "engine/AudioMath.h"
#include "engine/FilterDesign.h"
#include "engine/InstrumentEqProfiles.h"

#include <cmath>

namespace
{
using Design = juce::dsp::IIR::ArrayCoefficients<float>;

/** Band gains far outside the knobs' range would make the designs degenerate. */
constexpr float bandGainLimitDb = 48.0f;
} // namespace

InstrumentChannel::InstrumentChannel()
{
    // Every band filter holds a second-order design from the start, so the lazy updates on
    // the audio thread only overwrite coefficient values.
    for (auto& band : bands)
    {
        updateBandCoefficients (band);
        band.filterLeft.reset();
        band.filterRight.reset();
        band.dirty = true;
    }
}

void InstrumentChannel::prepare (double sampleRate, int blockSize)
{
    sampleRate = sampleRate > 0.0 && std::isfinite (sampleRate) ? sampleRate : 44100.0;
    blockSize = juce::jmax (1, blockSize);

    preamp.prepare (sampleRate);
    ducker.prepare (sampleRate);
    ducker.setAmount (duckingPercent);

    bandSampleRate = sampleRate;
    for (auto& band : bands)
    {
        band.dirty = true;
        band.filterLeft.reset();
        band.filterRight.reset();
    }
    applyProfile();

    reverb.prepare (sampleRate, blockSize);
    reverbBuffer.setSize (2, blockSize, false, true, false);
    reset();
}

void InstrumentChannel::reset()
{
    preamp.reset();
    ducker.reset();
    for (auto& band : bands)
    {
        band.filterLeft.reset();
        band.filterRight.reset();
    }
    reverb.reset();
}

void InstrumentChannel::setCategory (int index)
{
    const auto count = (int) getInstrumentEqProfiles().size();
    index = juce::jlimit (0, count - 1, index);
    if (index == category)
        return;

    category = index;
    applyProfile();
}

void InstrumentChannel::applyProfile()
{
    const auto& profile = getInstrumentEqProfiles()[(size_t) category];
    for (size_t k = 0; k < bands.size(); ++k)
    {
        auto& band = bands[k];
        band.active = k < profile.bands.size();
        if (! band.active)
            continue; // keeps its old values: nothing of it is heard

        const auto& source = profile.bands[k];
        if (band.frequencyHz != source.frequencyHz || band.q != source.q || band.type != source.type)
        {
            band.frequencyHz = source.frequencyHz;
            band.q = source.q;
            band.type = source.type;
            band.dirty = true;
        }
    }
}

void InstrumentChannel::setBandGain (int index, float db)
{
    if (index < 0 || index >= numBands || ! std::isfinite (db))
        return;

    auto& band = bands[(size_t) index];
    if (band.gainDb != db)
    {
        band.gainDb = db;
        band.dirty = true;
    }
}

void InstrumentChannel::setReverbMix (float percent)
{
    if (std::isfinite (percent))
        reverbMix = juce::jlimit (0.0f, 100.0f, percent) / 100.0f;
}

void InstrumentChannel::setVolumeDb (float db)
{
    if (std::isfinite (db))
        volumeGain = AudioMath::gainFactorFromDb (db);
}

void InstrumentChannel::updateBandCoefficients (EqBand& band)
{
    const auto factor = std::max (AudioMath::gainFactorFromDb (juce::jlimit (-bandGainLimitDb, bandGainLimitDb, band.gainDb)), 1.0e-5f);
    const auto hz = FilterDesign::clampBelowNyquist (band.frequencyHz, bandSampleRate);
    const auto q = std::isfinite (band.q) && band.q > 0.01f ? band.q : 0.01f;

    std::array<float, 6> c;
    if (band.type == InstrumentEqFilterType::lowShelf)
        c = Design::makeLowShelf (bandSampleRate, hz, q, factor);
    else if (band.type == InstrumentEqFilterType::highShelf)
        c = Design::makeHighShelf (bandSampleRate, hz, q, factor);
    else
        c = Design::makePeakFilter (bandSampleRate, hz, q, factor);

    FilterDesign::assign (band.filterLeft, c);
    FilterDesign::assign (band.filterRight, c);
    band.dirty = false;
}

void InstrumentChannel::process (juce::AudioBuffer<float>& voice, juce::AudioBuffer<float>& instrument, int numSamples)
{
    numSamples = juce::jmin (numSamples, instrument.getNumSamples(), reverbBuffer.getNumSamples());
    const int n = juce::jmin (2, instrument.getNumChannels());
    if (n == 0 || numSamples <= 0)
        return;

    if (preampActive)
        preamp.process (instrument, numSamples);

    ducker.process (voice, instrument, numSamples);

    if (eqActive)
    {
        for (auto& band : bands)
            if (band.active && band.dirty)
                updateBandCoefficients (band);

        for (int c = 0; c < n; ++c)
        {
            auto* x = instrument.getWritePointer (c);
            for (auto& band : bands)
            {
                if (! band.active)
                    continue;
                (c == 0 ? band.filterLeft : band.filterRight).process (x, numSamples);
            }
        }
    }

    juce::AudioBuffer<float> wet (reverbBuffer.getArrayOfWritePointers(), n, 0, numSamples);
    for (int c = 0; c < n; ++c)
    {
        if (instrument.hasBeenCleared())
            wet.clear (c, 0, numSamples);
        else
            wet.copyFrom (c, 0, instrument, c, 0, numSamples);
    }
    reverb.process (wet, numSamples);

    for (int c = 0; c < juce::jmin (voice.getNumChannels(), n); ++c)
    {
        auto* out = voice.getWritePointer (c);
        const auto* dry = instrument.getReadPointer (c);
        const auto* rev = wet.getReadPointer (c);
        for (int s = 0; s < numSamples; ++s)
            out[s] += ((1.0f - reverbMix) * dry[s] + reverbMix * rev[s]) * volumeGain;
    }
}
