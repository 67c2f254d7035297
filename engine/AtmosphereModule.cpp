#include "engine/AtmosphereModule.h"
#include "engine/ReverbCurveSettings.h"

AtmosphereModule::Settings AtmosphereModule::readSettings (const ParameterTable::Pointers& p) noexcept
{
    using P = ParameterTable::Pointers;
    Settings s;
    s.active = P::isOn (p.atmosphereActive);
    s.lowCut = P::load (p.atmosphereLowCut);
    s.highCut = P::load (p.atmosphereHighCut);
    s.reverbOn = P::isOn (p.atmosphereReverbOn);
    s.reverbAmount = P::load (p.atmosphereReverbAmount);
    s.reverbDecay = P::load (p.atmosphereReverbDecay);
    s.reverbCurve = P::index (p.atmosphereReverbCurve);
    s.reverbDucking = P::load (p.atmosphereReverbDucking);
    s.delayOn = P::isOn (p.atmosphereDelayOn);
    s.delayAmount = P::load (p.atmosphereDelayAmount);
    s.delayDucking = P::load (p.atmosphereDelayDucking);
    s.bpm = P::load (p.atmosphereBpm);
    s.delayRate = P::index (p.atmosphereDelayRate);
    s.delayStereo = P::isOn (p.atmosphereDelayStereo);
    s.gainDb = P::load (p.atmosphereGainDb);
    return s;
}

void AtmosphereModule::prepare (const ModuleSpec& spec)
{
    reverb.prepare (spec.sampleRate, spec.numChannels, spec.maxBlockSize);
    delay.prepare (spec.sampleRate, spec.numChannels, spec.maxBlockSize);
}

void AtmosphereModule::process (juce::AudioBuffer<float>& buffer, const Settings& settings, Levels& levels)
{
    const int n = buffer.getNumSamples();

    // Reverb: the room size follows the decay, the curve sets the rest.
    auto& room = reverb.getEffect();
    room.setRoomSize (reverbRoomSizeFromDecay (settings.reverbDecay));
    const auto curve = reverbCurveSettings (settings.reverbCurve);
    room.setDamping (curve.damping);
    room.setWidth (curve.width);
    room.setShelfGains (curve.lowShelfDb, curve.highShelfDb);
    reverb.process (buffer, n,
                    { settings.active && settings.reverbOn, settings.lowCut, settings.highCut,
                      settings.reverbDucking, settings.reverbAmount },
                    levels.reverb);

    // Delay: the voice with the reverb return. Echoes ring out like the reverb tail.
    auto& echo = delay.getEffect();
    echo.setDelayMs (TempoDelay::noteDelayMs (settings.bpm, juce::jlimit (0, 3, settings.delayRate)));
    echo.setStereo (settings.delayStereo);
    delay.process (buffer, n,
                   { settings.active && settings.delayOn, settings.lowCut, settings.highCut,
                     settings.delayDucking, settings.delayAmount },
                   levels.delay);

    // The module gain applies only while the module is on; the returns are added regardless.
    if (settings.active)
        AudioMath::applyGainFactor (buffer, n, AudioMath::gainFactorFromDb (settings.gainDb));
}
