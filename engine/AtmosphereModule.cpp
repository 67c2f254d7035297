#include "engine/AtmosphereModule.h"
#include "engine/ReverbCurveSettings.h"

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
