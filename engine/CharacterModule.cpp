#include "engine/CharacterModule.h"
#include "engine/AudioMath.h"

CharacterModule::Settings CharacterModule::readSettings (const ParameterTable::Pointers& p) noexcept
{
    using P = ParameterTable::Pointers;
    Settings s;
    s.active = P::isOn (p.characterActive);
    s.curve = P::index (p.characterEqCurve);
    s.lowGain = P::load (p.characterLowGain);
    s.midGain = P::load (p.characterMidGain);
    s.highGain = P::load (p.characterHighGain);
    s.lowCut = P::load (p.characterLowCut);
    s.highCut = P::load (p.characterHighCut);
    s.airGain = P::load (p.characterAirGain);
    s.airVintage = P::isOn (p.characterAirVintage);
    s.gainDb = P::load (p.characterGainDb);
    return s;
}

void CharacterModule::prepare (const ModuleSpec& spec, const Settings& settings)
{
    applyEqSettings (settings);
    characterEq.prepare (spec.sampleRate);
    linearPhaseEq.prepare (spec.sampleRate, spec.maxBlockSize, characterEq.getSettings());
    airBand.prepare (spec.sampleRate);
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
