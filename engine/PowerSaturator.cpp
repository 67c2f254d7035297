/*
 * Bends each half-wave through its own tanh curve and blends the result with the dry signal. The
 * setters turn voicing and intensity into two drives and their normalisers, which process() and
 * shape() then only read. Voicing and intensity may be set in either order, since each recomputes
 * the drives from the other's last value.
 */
#include "engine/PowerSaturator.h"
#include "engine/PowerTypes.h"
#include "engine/FloatTanh.h"

#include <algorithm>

#include <cmath>

using PowerTypes::clampPercent;

void PowerSaturator::setVoicing (int type)
{
    switch (type)
    {
        case PowerTypes::analogTape: positiveBase = 1.5f; negativeBase = 1.425f; break;
        case PowerTypes::gritAmp:    positiveBase = 4.0f; negativeBase = 2.8f;   break;
        case PowerTypes::warmBody:   positiveBase = 2.8f; negativeBase = 2.24f;  break;
        default:                     positiveBase = 2.0f; negativeBase = 1.7f;   break;
    }
    updateDrives();
}

void PowerSaturator::setAmount (float percent)
{
    mix = clampPercent (percent) / 100.0f;
}

void PowerSaturator::setIntensity (float percent)
{
    drive = clampPercent (percent) / 50.0f;
    updateDrives();
}

void PowerSaturator::updateDrives()
{
    // The floor keeps the normaliser tanh(d) well away from zero at intensity 0.
    positiveDrive = std::max (drive * positiveBase, 0.2f);
    // With bases 2.0 and 1.7, an intensity of 5 % gives a drive of 0.1, so 0.2 against 0.17, which
    // the floor lifts to 0.2: from there down both halves share one curve.
    negativeDrive = std::max (drive * negativeBase, 0.2f);
    positiveNorm = std::tanh (positiveDrive);
    negativeNorm = std::tanh (negativeDrive);
}

float PowerSaturator::shape (float x) const noexcept
{
    return x >= 0.0f ? FloatTanh::tanh (positiveDrive * x) / positiveNorm
                     : FloatTanh::tanh (negativeDrive * x) / negativeNorm;
}

void PowerSaturator::process (juce::AudioBuffer<float>& buffer) noexcept
{
    if (mix <= 0.0f)
        return;

    // shape() for a piece of samples at a time: the driven values first, then their tanh
    // several at once, then the normalised mix.
    constexpr int piece = 64;
    float shaped[piece];
    const int n = buffer.getNumSamples();
    const float dry = 1.0f - mix;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        auto* data = buffer.getWritePointer (ch);
        for (int start = 0; start < n; start += piece)
        {
            // The last piece may be short: 150 samples run as 64, 64 and 22.
            const int m = std::min (piece, n - start);
            float* x = data + start;
            for (int i = 0; i < m; ++i)
                shaped[i] = x[i] >= 0.0f ? positiveDrive * x[i] : negativeDrive * x[i];
            FloatTanh::tanhInPlace (shaped, m);
            for (int i = 0; i < m; ++i)
            {
                // x[i] is still the dry sample here, so its sign picks the normaliser that belongs
                // to the drive used above.
                const float s = x[i] >= 0.0f ? shaped[i] / positiveNorm : shaped[i] / negativeNorm;
                x[i] = dry * x[i] + mix * s;
            }
        }
    }
}
