/*
 * Runs up to two channels through five biquads in series and then, on curves that ask for it,
 * through a tanh stage. The setters write to one settings struct and redesign just the bands that
 * depend on the changed value. Each design goes to the shared set that magnitudeAt reads and to
 * both channels' filters, so the reported response and the filtering stay in step. Nothing here
 * locks, so setters and process must not run at the same time.
 */
#include "engine/CharacterEq.h"
#include "engine/AudioMath.h"

#include <cmath>

namespace
{
// Each value also serves as an array index, so the enum has to stay within 0 .. numBands - 1.
constexpr CharacterEqBand bandOrder[] = { CharacterEqBand::lowCut, CharacterEqBand::highCut, CharacterEqBand::lowBell,
                                          CharacterEqBand::midBell, CharacterEqBand::highBell };

float finiteOr (float value, float fallback) { return std::isfinite (value) ? value : fallback; }

// The stored value moves only when a change counts, so a slow drift is measured from the last
// value designed for and not from the previous call.
bool storeIfChanged (float& stored, float value)
{
    if (AudioMath::approximatelyEqual (stored, value))
        return false;
    stored = value;
    return true;
}
} // namespace

CharacterEq::CharacterEq()
{
    // All allocation happens here: coefficient objects sized for a biquad. Later designs
    // are copied in place.
    for (auto band : bandOrder)
    {
        // updateBand dereferences these coefficient objects, so each band needs one before prepare
        // or a setter runs.
        const auto index = (size_t) band;
        const auto design = designCharacterEqBand (band, settings, sampleRate);
        coefficients[index] = FilterDesign::makeCoefficients (design);
        for (auto& channel : filters)
            FilterDesign::assign (channel[index], design);
    }
    saturation = getCharacterEqCurveShape (settings.curve).saturation;
}

void CharacterEq::prepare (double newSampleRate)
{
    // A zero, negative or NaN rate leaves the earlier one in force.
    if (newSampleRate > 0.0)
        sampleRate = newSampleRate;

    for (auto band : bandOrder)
        updateBand (band);

    reset();
}

void CharacterEq::updateBand (CharacterEqBand band)
{
    const auto design = designCharacterEqBand (band, settings, sampleRate);
    FilterDesign::assign (*coefficients[(size_t) band], design);
    for (auto& channel : filters)
        FilterDesign::assign (channel[(size_t) band], design);
}

bool CharacterEq::setCurve (int index)
{
    if (index == settings.curve)
        return false;

    // An index outside 0 .. 7 is kept as given but designs like curve 0. The cuts do not depend on
    // the curve, so the bells alone are redesigned.
    settings.curve = index;
    saturation = getCharacterEqCurveShape (index).saturation;
    updateBand (CharacterEqBand::lowBell);
    updateBand (CharacterEqBand::midBell);
    updateBand (CharacterEqBand::highBell);
    return true;
}

bool CharacterEq::setLowGain (float gainDb)
{
    if (! storeIfChanged (settings.lowGainDb, finiteOr (gainDb, 0.0f)))
        return false;
    updateBand (CharacterEqBand::lowBell);
    return true;
}

bool CharacterEq::setMidGain (float gainDb)
{
    if (! storeIfChanged (settings.midGainDb, finiteOr (gainDb, 0.0f)))
        return false;
    updateBand (CharacterEqBand::midBell);
    return true;
}

bool CharacterEq::setHighGain (float gainDb)
{
    if (! storeIfChanged (settings.highGainDb, finiteOr (gainDb, 0.0f)))
        return false;
    updateBand (CharacterEqBand::highBell);
    return true;
}

bool CharacterEq::setLowCut (float normalised)
{
    if (! storeIfChanged (settings.lowCutHz, cutFrequencyHz (finiteOr (normalised, 0.0f))))
        return false;
    updateBand (CharacterEqBand::lowCut);
    return true;
}

bool CharacterEq::setHighCut (float normalised)
{
    // The fallback of 1 opens the high cut to 20 kHz; a NaN passed on to cutFrequencyHz would give
    // 20 Hz and shut out nearly everything.
    if (! storeIfChanged (settings.highCutHz, cutFrequencyHz (finiteOr (normalised, 1.0f))))
        return false;
    updateBand (CharacterEqBand::highCut);
    return true;
}

void CharacterEq::process (juce::AudioBuffer<float>& buffer)
{
    const int numSamples = buffer.getNumSamples();
    const int numChannels = juce::jmin (2, buffer.getNumChannels());
    const auto s = saturation;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        // A local copy keeps the filter states in registers (the buffer could alias them).
        auto f = filters[(size_t) ch];
        auto* data = buffer.getWritePointer (ch);

        for (int i = 0; i < numSamples; ++i)
        {
            auto y = f[(size_t) CharacterEqBand::lowCut].processSample (data[i]);
            y = f[(size_t) CharacterEqBand::highCut].processSample (y);
            y = f[(size_t) CharacterEqBand::lowBell].processSample (y);
            y = f[(size_t) CharacterEqBand::midBell].processSample (y);
            y = f[(size_t) CharacterEqBand::highBell].processSample (y);

            // The slope at zero is 1, so quiet samples keep their level, while the output stays
            // within 1 / s, about 0.67 for s = 1.5. The test also avoids dividing by zero.
            if (s > 0.0f)
                y = std::tanh (y * s) / s;

            data[i] = y;
        }
        // Hands the states back; without this the next block would start from stale ones.
        filters[(size_t) ch] = f;
    }
}

double CharacterEq::magnitudeAt (double hz) const
{
    double product = 1.0;
    for (const auto& c : coefficients)
        product *= c->getMagnitudeForFrequency (juce::jlimit (0.0, sampleRate * 0.5, hz), sampleRate);
    return product;
}

void CharacterEq::reset()
{
    for (auto& channel : filters)
        for (auto& f : channel)
            f.reset();
}
