/*
 * Turns a block of the instrument's signal into a processed dry signal plus reverb and adds the
 * mix to the voice. For the EQ, the setters only store values and mark a band dirty; the next EQ
 * pass designs the marked bands, so a profile change and a gain change in one block cost one
 * design. That flag links the setters, prepare and process. prepare has to come before the first
 * process, because it applies the starting profile and sizes the reverb buffer that limits the
 * block length.
 */
#include "engine/InstrumentChannel.h"
#include "engine/AudioMath.h"
#include "engine/BiquadCascade.h"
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

void InstrumentChannel::setSettings (const Settings& s)
{
    setOn (s.on);
    setEqActive (s.eqActive);
    setPreampActive (s.preampActive);
    setCategory (s.category);
    for (int k = 0; k < numBands; ++k)
        setBandGain (k, s.bandGainsDb[(size_t) k]);
    setReverbMix (s.reverbMix);
    setVolumeDb (s.volumeDb);
    setPreampGain (s.preampGain);
    setBassDb (s.bassDb);
    setMidDb (s.midDb);
    setTrebleDb (s.trebleDb);
    setPreampLevelDb (s.preampLevelDb);
    setReverbAlgorithm (s.reverbAlgorithm);
    setReverbDecay (s.reverbDecay);
    setReverbParam1 (s.reverbParam1);
    setReverbParam2 (s.reverbParam2);
    setReverbParam3 (s.reverbParam3);
}

void InstrumentChannel::process (juce::AudioBuffer<float>& voice, juce::AudioBuffer<float>& instrument,
                                 const Settings& settings)
{
    setSettings (settings);
    // While off no stage runs, so filter and reverb states stand still, except where a setter
    // clears them, as a changed reverb algorithm does.
    if (on)
        process (voice, instrument, voice.getNumSamples());
}

void InstrumentChannel::prepare (const ModuleSpec& spec)
{
    const auto sampleRate = spec.sampleRate > 0.0 && std::isfinite (spec.sampleRate) ? spec.sampleRate : 44100.0;
    const auto blockSize = juce::jmax (1, spec.maxBlockSize);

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
    // setCategory returns early for the index already in force, so the starting category gets its
    // bands through this call.
    applyProfile();

    reverb.prepare (sampleRate, blockSize);
    // process cuts a block to this length, so a longer block is handled only up to blockSize
    // samples.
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

// Maps the profile's bands onto the first entries of bands and marks only what differs. Going from
// General to Bass, bands 0 and 1 have the same values in both profiles and keep their designs,
// bands 2 to 5 turn dirty, and band 6 becomes active. Gains are left alone, since they belong to
// the band index and not to the profile.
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
    // The gain is held within 48 dB either way and the factor kept above zero, because the peak
    // design divides by its square root.
    const auto factor = std::max (AudioMath::gainFactorFromDb (juce::jlimit (-bandGainLimitDb, bandGainLimitDb, band.gainDb)), 1.0e-5f);
    const auto hz = FilterDesign::clampBelowNyquist (band.frequencyHz, bandSampleRate);
    // The designs divide by q, so zero, negative, tiny and non-finite values are replaced by 0.01.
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

namespace
{
/** Runs a chain of count filters over the samples of one channel: each sample goes
    through every filter before the next sample is read. Every filter does exactly the
    arithmetic of running it over the whole block on its own (the filters of a chain only
    see their predecessor's output), but the independent recurrences of the bands now
    overlap instead of each waiting for its own previous sample. */
template <int count>
void runChain (BiquadFilter* left, float* a, int numSamples) noexcept
{
    // Working on copies lets the states stay in registers, as the compiler must otherwise assume
    // that writes through a can change the filters.
    std::array<BiquadFilter, count> l;
    for (int k = 0; k < count; ++k)
        l[(size_t) k] = left[k];
    for (int i = 0; i < numSamples; ++i)
    {
        float x = a[i];
        // By reference, or each sample would advance a temporary and the filter memory would be
        // lost.
        for (auto& f : l)
            x = f.processSample (x);
        a[i] = x;
    }
    for (int k = 0; k < count; ++k)
        left[k] = l[(size_t) k];
}
} // namespace

void InstrumentChannel::processEq (juce::AudioBuffer<float>& instrument, int numChannels, int numSamples) noexcept
{
    // The active bands' filters, in band order, copied out and back in.
    std::array<BiquadFilter, numBands> left, right;
    // Packs the active filters without gaps; with Keyboards count ends at 3 and the arrays' other
    // entries are not used.
    int count = 0;
    for (auto& band : bands)
    {
        if (! band.active)
            continue;
        left[(size_t) count] = band.filterLeft;
        right[(size_t) count] = band.filterRight;
        ++count;
    }

    float* a = instrument.getWritePointer (0);
    float* b = numChannels > 1 ? instrument.getWritePointer (1) : nullptr;
    if (b == a)
    {
        // One buffer behind both channels takes the left chain, then the right one.
        processChainOf (count, left.data(), a, nullptr, nullptr, numSamples);
        processChainOf (count, right.data(), a, nullptr, nullptr, numSamples);
    }
    else
    {
        processChainOf (count, left.data(), a, right.data(), b, numSamples);
    }

    int k = 0;
    for (auto& band : bands)
    {
        if (! band.active)
            continue;
        band.filterLeft = left[(size_t) k];
        // With one channel the right chain did not run, so its stored state stays.
        if (numChannels > 1)
            band.filterRight = right[(size_t) k];
        ++k;
    }
}

void InstrumentChannel::processChainOf (int count, BiquadFilter* left, float* a, BiquadFilter* right, float* b,
                                        int numSamples) noexcept
{
    if (b != nullptr)
    {
        // Both channels' chains at once, two sections of both channels per vector.
        BiquadCascade::processStereo (left, right, count, a, b, numSamples);
        return;
    }
    // runChain needs its length at compile time, so each possible count has a case. Raising
    // numBands needs a case for the new count, as default leaves the audio unfiltered; it is also
    // the path for count 0.
    switch (count)
    {
        case 1: runChain<1> (left, a, numSamples); break;
        case 2: runChain<2> (left, a, numSamples); break;
        case 3: runChain<3> (left, a, numSamples); break;
        case 4: runChain<4> (left, a, numSamples); break;
        case 5: runChain<5> (left, a, numSamples); break;
        case 6: runChain<6> (left, a, numSamples); break;
        case 7: runChain<7> (left, a, numSamples); break;
        default: break;
    }
}

void InstrumentChannel::process (juce::AudioBuffer<float>& voice, juce::AudioBuffer<float>& instrument, int numSamples)
{
    // The wet copy has to fit reverbBuffer, which is still empty before prepare, so an early call
    // ends at the check below.
    numSamples = juce::jmin (numSamples, instrument.getNumSamples(), reverbBuffer.getNumSamples());
    const int n = juce::jmin (2, instrument.getNumChannels());
    if (n == 0 || numSamples <= 0)
        return;

    if (preampActive)
        preamp.process (instrument, numSamples);

    ducker.process (voice, instrument, numSamples);

    if (eqActive)
    {
        // An inactive band, or any band while the EQ is off, stays dirty and is designed when it
        // is first needed.
        for (auto& band : bands)
            if (band.active && band.dirty)
                updateBandCoefficients (band);

        processEq (instrument, n, numSamples);
    }

    // A view on the first n channels of reverbBuffer: the reverb works on a copy and instrument
    // keeps the dry signal for the crossfade.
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
        // With reverbMix 0.25, volumeGain 0.5, dry 0.8 and reverb 0.4 the voice gains (0.75 x 0.8
        // + 0.25 x 0.4) x 0.5 = 0.35.
        for (int s = 0; s < numSamples; ++s)
            out[s] += ((1.0f - reverbMix) * dry[s] + reverbMix * rev[s]) * volumeGain;
    }
}
