/*
 * Limits a voice to a band with biquad sections, boosts a presence peak, optionally saturates it
 * with tanh and mixes the result with the dry input. A voicing call picks the band, the shaper and
 * the base boost; setIntensity scales that base into the boost in use, so it has to follow a
 * voicing call before the new base takes effect. Preparing, choosing a voicing and moving the
 * boost all redesign the coefficients through updateFilters. process then sends two distinct
 * channels through a joint path and other buffers through a per-channel one, both working on the
 * same filter array.
 */
#include "engine/LoFiVoice.h"
#include "engine/AudioMath.h"
#include "engine/BiquadCascade.h"
#include "engine/FilterDesign.h"
#include "engine/FloatTanh.h"
#include "engine/PowerTypes.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
using ArrayCoefficients = juce::dsp::IIR::ArrayCoefficients<float>;

/** Copies a coefficient set into both channels' filters of one slot, without allocating. */
void assign (std::array<BiquadFilter, 10>& filters, int slot, const std::array<float, 6>& values)
{
    // The slot is the left filter's even position; the right channel's twin sits one place after
    // it, so both channels get the same response but keep separate states.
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
    // At a rate of 8000 Hz, for example, the telephone low-pass of 5500 Hz lies above the 4000 Hz
    // Nyquist limit and has to come down before the design.
    return FilterDesign::clampBelowNyquist (hz, rate);
}

void LoFiVoice::prepare (double newSampleRate)
{
    // The designs need a positive rate, so zero, a negative value or NaN (which fails the
    // comparison) falls back to 44100.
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
    // With the telephone base of 14 dB, 75 % gives a drive of 1.5 and a boost of 21 dB.
    const auto newDrive = PowerTypes::clampPercent (percent) / 50.0f;
    const auto newPeakGainDb = newDrive * peakGainBaseDb;
    drive = newDrive;

    // The coefficients depend only on the boost: recompute them when it moved.
    if (! AudioMath::approximatelyEqual (newPeakGainDb, peakGainDb))
    {
        // peakGainDb holds the boost the current coefficients were designed for. It moves only
        // together with a redesign, so a run of tiny changes still adds up until the comparison
        // notices it.
        peakGainDb = newPeakGainDb;
        updateFilters();
    }
}

void LoFiVoice::setTelephoneVoicing()
{
    // Adds the second high-pass and low-pass sections to the chain. A shaper drive of zero
    // switches the tanh stage off.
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
    // This base alone changes nothing audible: the redesign below still uses the old peakGainDb
    // until setIntensity multiplies the new base.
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
    // Dividing by tanh of the drive maps a filtered sample of 1 back to 1, so the drive bends the
    // curve without moving full scale. Without the shaper the divisor is unused.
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

    // The states must be written back, or the next block would start from stale history and click.
    // Sections skipped by the gentle voicing return unchanged.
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
    // Channels that share one memory block must not take the joint path, which reads both inputs
    // before it writes either. They go one after the other instead, as a mono buffer does with its
    // single channel.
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
    // The filter cascade of both channels runs at once (its sections share vector lanes),
    // in pieces through two small buffers of its outputs; then the shaper and the mix over
    // the piece, with processChannel's arithmetic per sample.
    static constexpr FilterSlot steepChain[] { highPass1, highPass2, lowPass1, lowPass2, peak };
    static constexpr FilterSlot gentleChain[] { highPass1, lowPass1, peak };
    const FilterSlot* const chain = steep ? steepChain : gentleChain;
    const int count = steep ? (int) std::size (steepChain) : (int) std::size (gentleChain);
    // Sized for the longer chain of five; the gentle voicing fills and uses only the first three
    // entries.
    BiquadFilter* chainLeft[std::size (steepChain)];
    BiquadFilter* chainRight[std::size (steepChain)];
    for (int k = 0; k < count; ++k)
    {
        // Pointers into the member array rather than copies, so the filter history carries on from
        // piece to piece and from block to block.
        chainLeft[k] = &filters[(size_t) chain[k]];
        chainRight[k] = &filters[(size_t) chain[k] + 1];
    }

    const bool useShaper = shaperDrive > 0.0f;
    const float shaperNorm = useShaper ? FloatTanh::tanh (shaperDrive) : 1.0f;
    const float dry = 1.0f - mix;
    constexpr int piece = 256;
    alignas (16) float wetLeft[piece];
    alignas (16) float wetRight[piece];

    for (int done = 0; done < numSamples; done += piece)
    {
        // A block of 600 samples runs as pieces of 256, 256 and 88.
        const int n = std::min (piece, numSamples - done);
        float* const l = left + done;
        float* const r = right + done;
        // The cascade works in place, so it gets a copy: the original samples are still needed for
        // the dry share below.
        std::copy (l, l + n, wetLeft);
        std::copy (r, r + n, wetRight);
        BiquadCascade::processStereo (chainLeft, chainRight, count, wetLeft, wetRight, n);

        if (useShaper)
        {
            for (float* wet : { wetLeft, wetRight })
            {
                for (int k = 0; k < n; ++k)
                    wet[k] = shaperDrive * wet[k];
                FloatTanh::tanhInPlace (wet, n);
                for (int k = 0; k < n; ++k)
                    wet[k] = wet[k] / shaperNorm;
            }
        }
        for (int k = 0; k < n; ++k)
        {
            l[k] = dry * l[k] + mix * wetLeft[k];
            r[k] = dry * r[k] + mix * wetRight[k];
        }
    }
}
