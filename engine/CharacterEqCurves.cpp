/*
 * Turns knob values and a curve index into the five biquad designs of the tone stage, and those
 * designs into a response in dB. Every design passes through designCharacterEqBand, which both the
 * running EQ and computeResponseDb rely on, so a change there moves the sound and the computed
 * response together. The functions take all they need as arguments and keep no state between
 * calls.
 */
#include "engine/CharacterEqCurves.h"
#include "engine/AudioMath.h"

#include <cmath>

CharacterEqCurveShape getCharacterEqCurveShape (int curve)
{
    static constexpr CharacterEqCurveShape shapes[] = {
        //  lowHz   midHz    highHz   lowQ   midQ  highQ  sat   lowS  midS  highS
        { 180.0f, 1000.0f,  5000.0f, 0.707f, 0.7f,  0.7f, 0.0f, 1.0f,  1.0f, 1.0f },  // Natural Balance
        { 200.0f, 1200.0f,  6000.0f, 1.2f,   0.8f,  0.8f, 0.0f, 1.0f,  1.0f, 1.0f },  // Transparent
        { 180.0f, 7000.0f,  8500.0f, 1.2f,   0.4f,  0.9f, 0.0f, 1.24f, 1.0f, 0.63f }, // Clarity
        { 180.0f, 7000.0f, 12000.0f, 0.25f,  1.1f,  1.8f, 0.0f, 1.0f,  1.0f, 1.0f },  // Focus
        { 180.0f, 1000.0f,  7500.0f, 0.4f,   0.45f, 1.4f, 0.0f, 1.0f,  1.0f, 1.0f },  // Contour
        { 200.0f, 1000.0f,  3500.0f, 0.6f,   0.9f,  0.8f, 1.5f, 1.0f,  1.0f, 1.0f },  // Heritage
        { 180.0f, 5900.0f, 18000.0f, 0.2f,   0.3f,  0.5f, 0.0f, 1.0f,  1.0f, 1.35f }, // Crestline
        { 120.0f, 5500.0f,  5500.0f, 0.15f,  0.3f,  0.3f, 3.0f, 1.0f,  1.0f, 1.0f },  // Amber Glow
    };
    return shapes[(curve >= 1 && curve <= 7) ? curve : 0];
}

float cutFrequencyHz (float normalised)
{
    // Infinities take the fallback too, so +inf gives 20 Hz and not 20 kHz.
    const auto v = std::isfinite (normalised) ? juce::jlimit (0.0f, 1.0f, normalised) : 0.0f;
    // Equal steps of v multiply the frequency equally: 0 gives 20 Hz, 1/3 gives 200 Hz, 2/3 gives
    // 2 kHz and 1 gives 20 kHz.
    return 20.0f * std::pow (1000.0f, v);
}

double CharacterEqCoefficients::magnitudeAt (double hz, double sampleRate) const
{
    return FilterDesign::magnitude (lowCut, hz, sampleRate) * FilterDesign::magnitude (highCut, hz, sampleRate)
         * FilterDesign::magnitude (lowBell, hz, sampleRate) * FilterDesign::magnitude (midBell, hz, sampleRate)
         * FilterDesign::magnitude (highBell, hz, sampleRate);
}

FilterDesign::Biquad designCharacterEqBand (CharacterEqBand band, const CharacterEqSettings& s, double sampleRate)
{
    // The curve places and scales the bells only; the cuts take their frequency straight from the
    // settings.
    const auto shape = getCharacterEqCurveShape (s.curve);
    switch (band)
    {
        case CharacterEqBand::lowCut:   return FilterDesign::highPass (sampleRate, s.lowCutHz);
        case CharacterEqBand::highCut:  return FilterDesign::lowPass (sampleRate, s.highCutHz);
        case CharacterEqBand::lowBell:
            // The scale acts on decibels, before the conversion to a factor: a low gain of 6 dB on
            // curve 2 (scale 1.24) becomes 7.44 dB.
            return FilterDesign::peak (sampleRate, shape.lowHz, shape.lowQ, AudioMath::gainFactorFromDb (s.lowGainDb * shape.lowGainScale));
        case CharacterEqBand::midBell:
            return FilterDesign::peak (sampleRate, shape.midHz, shape.midQ, AudioMath::gainFactorFromDb (s.midGainDb * shape.midGainScale));
        case CharacterEqBand::highBell:
        // Sharing the last case means a value outside the enum still returns a design.
        default:
            return FilterDesign::peak (sampleRate, shape.highHz, shape.highQ, AudioMath::gainFactorFromDb (s.highGainDb * shape.highGainScale));
    }
}

CharacterEqCoefficients designCharacterEq (const CharacterEqSettings& s, double sampleRate)
{
    // The order must match the members of CharacterEqCoefficients; they all have one type, so a
    // swapped pair would compile unnoticed.
    return { designCharacterEqBand (CharacterEqBand::lowCut, s, sampleRate),
             designCharacterEqBand (CharacterEqBand::highCut, s, sampleRate),
             designCharacterEqBand (CharacterEqBand::lowBell, s, sampleRate),
             designCharacterEqBand (CharacterEqBand::midBell, s, sampleRate),
             designCharacterEqBand (CharacterEqBand::highBell, s, sampleRate) };
}

std::array<float, characterEqResponsePoints> computeResponseDb (int curve, float lowGainDb, float midGainDb, float highGainDb,
                                                                float lowCut, float highCut, double sampleRate,
                                                                const std::array<double, characterEqResponsePoints>& frequencies)
{
    CharacterEqSettings settings;
    settings.curve = curve;
    settings.lowGainDb = lowGainDb;
    settings.midGainDb = midGainDb;
    settings.highGainDb = highGainDb;
    settings.lowCutHz = cutFrequencyHz (lowCut);
    settings.highCutHz = cutFrequencyHz (highCut);

    std::array<float, characterEqResponsePoints> result {};
    // Written as a negation so that a NaN rate is caught as well; the result is then flat at the
    // floor.
    if (! (sampleRate > 0.0))
    {
        result.fill (-60.0f);
        return result;
    }

    const auto coefficients = designCharacterEq (settings, sampleRate);
    for (size_t i = 0; i < result.size(); ++i)
    {
        const auto product = coefficients.magnitudeAt (frequencies[i], sampleRate);
        // The test keeps zero, for which log10 gives minus infinity, and non-finite products out
        // of the result. A product of 2 gives about 6.02 dB; 0.0005 would give -66 and is held at
        // -60.
        result[i] = (product > 0.0 && std::isfinite (product)) ? (float) juce::jmax (-60.0, 20.0 * std::log10 (product)) : -60.0f;
    }
    return result;
}
