/*
 * Thickens a voice by running copies of it through separate pitch shifters, averaging them and
 * blending the average with the dry signal in place. A configure call picks the copy count and
 * base offsets, setAmount scales those offsets, and both end in updateSpread, so their order
 * doesn't matter. Prepare must run first, since it sizes the work buffers that process cuts its
 * pieces by.
 */
#include "engine/MultiVoiceDetune.h"

#include <cmath>

void MultiVoiceDetune::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    for (auto& v : voices)
        v.prepare (sampleRate);

    // A quarter turn per second, in radians per sample: at 48000 Hz a full cycle takes 192000
    // samples.
    lfoIncrement = juce::MathConstants<float>::halfPi / (float) sampleRate;
    voiceBuffer.setSize (2, workBufferSamples, false, true, false);
    wetSum.setSize (2, workBufferSamples, false, true, false);
    voiceBuffer.clear();
    wetSum.clear();
    reset();
}

void MultiVoiceDetune::reset()
{
    for (auto& v : voices)
        v.reset();
    lfoPhase = 0.0f;
}

void MultiVoiceDetune::configureTwinVoice()
{
    voiceCount = 2;
    baseCents = { 7.0f, -7.0f, 0.0f };
    lfoEnabled = false;
    updateSpread();
}

void MultiVoiceDetune::configureWildMotion()
{
    voiceCount = 3;
    baseCents = { 15.0f, -15.0f, 0.0f };
    lfoEnabled = true;
    updateSpread();
}

void MultiVoiceDetune::setAmount (float percent)
{
    // 50 percent gives the base offsets; 100 doubles them, so the twin copies sit at +/-14 cents.
    spread = juce::jlimit (0.0f, 100.0f, percent) / 50.0f;
    updateSpread();
}

void MultiVoiceDetune::updateSpread()
{
    for (size_t i = 0; i < cents.size(); ++i)
        cents[i] = baseCents[i] * spread;
    lfoDepthCents = spread * 8.0f;
}

void MultiVoiceDetune::setMix (float percent)
{
    mix = juce::jlimit (0.0f, 100.0f, percent) / 100.0f;
}

void MultiVoiceDetune::process (juce::AudioBuffer<float>& buffer)
{
    // With no wet share the shifters and the LFO phase stand still too.
    if (mix <= 0.0f)
        return;

    const int numChannels = std::min (buffer.getNumChannels(), 2);
    const int total = buffer.getNumSamples();
    if (numChannels <= 0 || total <= 0 || wetSum.getNumSamples() <= 0)
        return;

    // The work buffers hold a fixed number of samples: longer blocks go through in pieces.
    const int pieceLength = wetSum.getNumSamples();
    for (int start = 0; start < total; start += pieceLength)
        processPiece (buffer, start, std::min (pieceLength, total - start), numChannels);
}

void MultiVoiceDetune::processPiece (juce::AudioBuffer<float>& buffer, int start, int numSamples, int numChannels)
{
    for (int ch = 0; ch < numChannels; ++ch)
        wetSum.clear (ch, 0, numSamples);

    // One LFO value per piece, shared by every voice so the copies move together.
    float lfo = 0.0f;
    if (lfoEnabled)
    {
        // A piece has at most 8192 samples, about 0.29 rad at 44100 Hz, so one subtraction is
        // enough to wrap.
        lfoPhase += (float) numSamples * lfoIncrement;
        if (lfoPhase > juce::MathConstants<float>::twoPi)
            lfoPhase -= juce::MathConstants<float>::twoPi;
        lfo = std::sin (lfoPhase) * lfoDepthCents;
    }

    const bool inputClear = buffer.hasBeenCleared();
    for (int i = 0; i < voiceCount; ++i)
    {
        for (int ch = 0; ch < numChannels; ++ch)
        {
            if (inputClear)
                voiceBuffer.clear (ch, 0, numSamples);
            else
                voiceBuffer.copyFrom (ch, 0, buffer, ch, start, numSamples);
        }

        auto& voice = voices[(size_t) i];
        // 1200 cents make an octave: 15 cents plus an LFO peak of 8 gives 2^(23/1200), about
        // 1.0134.
        voice.setTargetRatio (std::pow (2.0f, ((lfo + cents[(size_t) i]) / 100.0f) / 12.0f));
        voice.setMix (100.0f);

        // The view shares voiceBuffer's memory, so the shifted copy lands where addFrom reads it.
        juce::AudioBuffer<float> view (voiceBuffer.getArrayOfWritePointers(), numChannels, numSamples);
        voice.process (view);

        for (int ch = 0; ch < numChannels; ++ch)
            wetSum.addFrom (ch, 0, voiceBuffer, ch, 0, numSamples);
    }

    // Dividing by the count keeps the level independent of it: at mix 0.5, three copies weigh 1/6
    // each.
    const float wetScale = mix / (float) voiceCount;
    const float dryScale = 1.0f - mix;
    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* out = buffer.getWritePointer (ch, start);
        const auto* wet = wetSum.getReadPointer (ch);
        for (int s = 0; s < numSamples; ++s)
            out[s] = dryScale * out[s] + wetScale * wet[s];
    }
}
