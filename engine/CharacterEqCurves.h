#pragma once

#include "engine/FilterDesign.h"

#include <array>

/** Where and how wide the three bells of a character curve act, how strongly each knob
    works and how much the curve saturates (0 = none). */
struct CharacterEqCurveShape
{
    float lowHz, midHz, highHz;
    float lowQ, midQ, highQ;
    float saturation;
    float lowGainScale, midGainScale, highGainScale;
};

/** The shape of a curve index (0..7); any other index gives Natural Balance (0). */
CharacterEqCurveShape getCharacterEqCurveShape (int curve);

/** A normalised cut value as a frequency: 20 x 1000^clamp(v, 0, 1) Hz (20 Hz .. 20 kHz).
    A value that is not a number gives 20 Hz. */
float cutFrequencyHz (float normalised);

/** The settings the character EQ's response depends on. */
struct CharacterEqSettings
{
    int curve = 0;
    float lowGainDb = 0.0f, midGainDb = 0.0f, highGainDb = 0.0f;
    float lowCutHz = 20.0f, highCutHz = 20000.0f;
};

/** The five coefficient sets of the character EQ for one set of settings and rate. */
struct CharacterEqCoefficients
{
    FilterDesign::Biquad lowCut, highCut, lowBell, midBell, highBell;

    /** Product of the five magnitudes at hz. */
    double magnitudeAt (double hz, double sampleRate) const;
};

enum class CharacterEqBand { lowCut, highCut, lowBell, midBell, highBell };

/** One band's coefficients for the given settings. */
FilterDesign::Biquad designCharacterEqBand (CharacterEqBand band, const CharacterEqSettings& settings, double sampleRate);

CharacterEqCoefficients designCharacterEq (const CharacterEqSettings& settings, double sampleRate);

constexpr int characterEqResponsePoints = 160;

/** The EQ's magnitude in dB (floored at -60) at the given frequencies, for cut values given
    normalised 0..1 as the knobs hold them. Curve saturation and the air band are not part of it. */
std::array<float, characterEqResponsePoints> computeResponseDb (int curve, float lowGainDb, float midGainDb, float highGainDb,
                                                                float lowCut, float highCut, double sampleRate,
                                                                const std::array<double, characterEqResponsePoints>& frequencies);
