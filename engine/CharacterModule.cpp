/*
 * Shapes the voice in a fixed order: one of two equalisers, then the air band, then a gain in dB.
 * characterEq holds the EQ settings even when linearPhaseEq does the filtering, so changes go to
 * it first and are copied across.
 */
#include "engine/CharacterModule.h"
#include "engine/AudioMath.h"

void CharacterModule::prepare (const ModuleSpec& spec, const Settings& settings)
{
    applyEqSettings (settings);
    characterEq.prepare (spec.sampleRate);
    linearPhaseEq.prepare (spec.sampleRate, spec.maxBlockSize, characterEq.getSettings());
    airBand.prepare (spec.sampleRate);
    // Must follow linearPhaseEq.prepare, because the delay length is read from that filter.
    bypass.prepare (linearPhaseEq.getLatencySamples(), spec.maxBlockSize);
}

void CharacterModule::reset()
{
    linearPhaseEq.reset();
    bypass.reset();
}

bool CharacterModule::applyEqSettings (const Settings& settings)
{
    bool changed = characterEq.setCurve (settings.curve);
    // The setter stands left of || so that it runs even when changed is already true; the other
    // way round, a new curve would swallow a gain change in the same block.
    changed = characterEq.setLowGain (settings.lowGain) || changed;
    changed = characterEq.setMidGain (settings.midGain) || changed;
    changed = characterEq.setHighGain (settings.highGain) || changed;
    changed = characterEq.setLowCut (settings.lowCut) || changed;
    changed = characterEq.setHighCut (settings.highCut) || changed;
    return changed;
}

void CharacterModule::process (juce::AudioBuffer<float>& buffer, const Settings& settings)
{
    const int n = buffer.getNumSamples();
    if (applyEqSettings (settings))
    {
        linearPhaseEq.setSettings (characterEq.getSettings());
        if (settings.studio)
            linearPhaseEq.requestRebuild();
    }

    airBand.setAmount (settings.airGain);
    airBand.setVintage (settings.airVintage);

    // Switched off, the module still delays the voice as it does while on.
    bypass.write (buffer, n);
    if (! settings.active)
    {
        // Blocks are written while the module is on too, so the delay already holds the recent
        // voice at switch-off. Without studio the delay is 0 samples.
        bypass.readDelayed (buffer, n, getLatencySamples (settings.studio));
        return;
    }

    if (settings.studio)
        linearPhaseEq.process (buffer);
    else
        characterEq.process (buffer);

    airBand.process (buffer);

    AudioMath::applyGainFactor (buffer, n, AudioMath::gainFactorFromDb (settings.gainDb));
}
