#include "engine/InstrumentPreamp.h"
#include "engine/AudioMath.h"
#include "engine/FilterDesign.h"
#include "engine/FloatTanh.h"

#include <cmath>

namespace
{
using Design = juce::dsp::IIR::ArrayCoefficients<float>;

float factorOf (float db)
{
    return AudioMath::gainFactorFromDb (juce::jlimit (-InstrumentPreamp::toneLimitDb, InstrumentPreamp::toneLimitDb, db));
}

/** x[i] = tanh (x[i] x drive) for the block: the saturation does not depend on the filters
    after it, so the whole block goes through the vector form of the tanh (the same bits as
    the scalar one) before the tone stack runs sample by sample. */
void saturateInPlace (float* x, int n, float drive) noexcept
{
    for (int i = 0; i < n; ++i)
        x[i] *= drive;
    FloatTanh::tanhInPlace (x, n);
}
} // namespace

InstrumentPreamp::InstrumentPreamp()
{
    // Give every filter a second-order design now, so later updates only overwrite values.
    prepare (sampleRate);
}

void InstrumentPreamp::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 && std::isfinite (newSampleRate) ? newSampleRate : 44100.0;
    updateBass();
    updateMid();
    updateTreble();
    reset();
}

void InstrumentPreamp::reset()
{
    for (auto* f : { &bassLeft, &bassRight, &midLeft, &midRight, &trebleLeft, &trebleRight })
        f->reset();
}

void InstrumentPreamp::setDrive (float percent)
{
    if (std::isfinite (percent))
        drivePercent = juce::jlimit (0.0f, 100.0f, percent);
}

bool InstrumentPreamp::takeNew (float value, float& stored)
{
    if (! std::isfinite (value) || AudioMath::approximatelyEqual (value, stored))
        return false;
    stored = value;
    return true;
}

void InstrumentPreamp::setBassDb (float db)
{
    if (takeNew (db, bassDb))
        updateBass();
}

void InstrumentPreamp::setMidDb (float db)
{
    if (takeNew (db, midDb))
        updateMid();
}

void InstrumentPreamp::setTrebleDb (float db)
{
    if (takeNew (db, trebleDb))
        updateTreble();
}

void InstrumentPreamp::setLevelDb (float db)
{
    if (std::isfinite (db))
        levelGain = AudioMath::gainFactorFromDb (db);
}

void InstrumentPreamp::updateBass()
{
    const auto c = Design::makeLowShelf (sampleRate, FilterDesign::clampBelowNyquist (bassHz, sampleRate), bassQ, factorOf (bassDb));
    FilterDesign::assign (bassLeft, c);
    FilterDesign::assign (bassRight, c);
}

void InstrumentPreamp::updateMid()
{
    const auto c = Design::makePeakFilter (sampleRate, FilterDesign::clampBelowNyquist (midHz, sampleRate), midQ, factorOf (midDb));
    FilterDesign::assign (midLeft, c);
    FilterDesign::assign (midRight, c);
}

void InstrumentPreamp::updateTreble()
{
    const auto c = Design::makeHighShelf (sampleRate, FilterDesign::clampBelowNyquist (trebleHz, sampleRate), trebleQ, factorOf (trebleDb));
    FilterDesign::assign (trebleLeft, c);
    FilterDesign::assign (trebleRight, c);
}

void InstrumentPreamp::process (juce::AudioBuffer<float>& buffer, int numSamples)
{
    numSamples = juce::jmin (numSamples, buffer.getNumSamples());
    const float drive = getDriveFactor();
    const bool saturate = drivePercent > 0.0f;

    const int channels = juce::jmin (2, buffer.getNumChannels());
    if (channels == 2 && buffer.getWritePointer (0) != buffer.getWritePointer (1))
    {
        // Both channels in one pass: the same arithmetic per channel, but the two
        // independent filter chains overlap instead of each waiting for its previous sample.
        auto bassL = bassLeft, midL = midLeft, trebleL = trebleLeft;
        auto bassR = bassRight, midR = midRight, trebleR = trebleRight;
        auto* a = buffer.getWritePointer (0);
        auto* b = buffer.getWritePointer (1);
        if (saturate)
        {
            saturateInPlace (a, numSamples, drive);
            saturateInPlace (b, numSamples, drive);
        }
        for (int i = 0; i < numSamples; ++i)
        {
            auto u = a[i];
            auto v = b[i];
            u = trebleL.processSample (midL.processSample (bassL.processSample (u)));
            v = trebleR.processSample (midR.processSample (bassR.processSample (v)));
            a[i] = u * levelGain;
            b[i] = v * levelGain;
        }
        bassLeft = bassL;
        midLeft = midL;
        trebleLeft = trebleL;
        bassRight = bassR;
        midRight = midR;
        trebleRight = trebleR;
        return;
    }

    for (int ch = 0; ch < channels; ++ch)
    {
        // Local copies keep the filter states in registers (the buffer could alias members).
        auto bass = ch == 0 ? bassLeft : bassRight;
        auto mid = ch == 0 ? midLeft : midRight;
        auto treble = ch == 0 ? trebleLeft : trebleRight;
        auto* x = buffer.getWritePointer (ch);
        if (saturate)
            saturateInPlace (x, numSamples, drive);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto v = treble.processSample (mid.processSample (bass.processSample (x[i])));
            x[i] = v * levelGain;
        }
        (ch == 0 ? bassLeft : bassRight) = bass;
        (ch == 0 ? midLeft : midRight) = mid;
        (ch == 0 ? trebleLeft : trebleRight) = treble;
    }
}
