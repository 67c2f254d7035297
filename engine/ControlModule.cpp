#include "engine/ControlModule.h"
#include "engine/AudioMath.h"
#include "engine/LevelDecibels.h"

void ControlModule::prepare (const ModuleSpec& spec)
{
    noiseGate.prepare (2.0 * spec.sampleRate);
    compressor.prepare (2.0 * spec.sampleRate);
    deEsser.prepare (2.0 * spec.sampleRate);
    denoiser.prepare (spec.sampleRate);
    oversampler.prepare (spec.maxBlockSize);
    bypass.prepare (getLatencySamples (true), spec.maxBlockSize);
    // Freshly prepared stages hold only silence: nothing to forget.
    denoiserRan = dynamicsRan = true;
}

void ControlModule::reset()
{
    bypass.reset();
}

int ControlModule::getLatencySamples (bool aiActive) const noexcept
{
    return (int) oversampler.getLatencyInSamples() + (aiActive ? AiDenoiser::frameSize : 0);
}

void ControlModule::process (juce::AudioBuffer<float>& buffer, const Settings& settings)
{
    const int n = buffer.getNumSamples();
    noiseGate.setAmount (settings.gateAmount);
    denoiser.setAmount (settings.gateAmount);
    compressor.setCurve (juce::jlimit (0, ControlCompressor::numCurves - 1, settings.compressorCurve));
    compressor.setMacro (settings.compressorMacro);
    compressor.setColour (settings.colour);
    deEsser.setAmount (settings.deEsserAmount);
    deEsser.setFrequency (settings.deEsserFrequency);
    deEsser.setListen (settings.deEsserListen);

    // Switched off, the module still delays the voice as it does while on.
    bypass.write (buffer, n);
    if (! settings.active)
    {
        bypass.readDelayed (buffer, n, getLatencySamples (settings.aiMode && denoiser.isReady()));
        denoiserRan = dynamicsRan = false;
        return;
    }

    // Switched on again, the oversampler's short history still holds the voice from before
    // it was switched off: it starts from silence, as the denoiser does below.
    if (! dynamicsRan)
        oversampler.reset();
    dynamicsRan = true;

    // The denoiser works at the host rate; at other rates than 48 kHz it leaves the voice as it is.
    // It holds up to a frame of the voice from the last block it ran: after a pause (module
    // off, or the gate instead) that frame is forgotten, never played late.
    if (settings.aiMode)
    {
        if (! denoiserRan)
            denoiser.restart();
        denoiser.process (buffer);
    }
    denoiserRan = settings.aiMode;

    // Dynamics run at twice the host rate.
    if (buffer.getNumChannels() >= 2 && n > 0)
    {
        oversampler.processUp (buffer.getReadPointer (0), buffer.getReadPointer (1), n);
        const int upSamples = 2 * n;
        float* left = oversampler.getUpChannel (0);
        float* right = oversampler.getUpChannel (1);

        // The gate and the compressor both follow the pair's level in dB; while the gate
        // leaves a pair untouched (open, gain exactly 1), the compressor reuses its level.
        // The levels of a stretch are converted together, in vector registers.
        constexpr int stretch = 64;
        float levelsDb[stretch];
        for (int start = 0; start < upSamples; start += stretch)
        {
            const int count = juce::jmin (stretch, upSamples - start);
            float* l = left + start;
            float* r = right + start;
            LevelDecibels::fromPairPeaks (l, r, levelsDb, count);
            if (! settings.aiMode)
                noiseGate.processStretch (l, r, levelsDb, count);
            compressor.processStretch (l, r, levelsDb, count);
        }

        float* upChannels[] { left, right };
        juce::AudioBuffer<float> upBuffer (upChannels, 2, upSamples);
        deEsser.process (upBuffer);

        oversampler.processDown (buffer.getWritePointer (0), buffer.getWritePointer (1), n);
    }

    AudioMath::applyGainFactor (buffer, n, AudioMath::gainFactorFromDb (settings.gainDb));
}
