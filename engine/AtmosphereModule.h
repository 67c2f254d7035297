#pragma once

#include "engine/ModuleSpec.h"
#include "engine/ParameterTable.h"
#include "engine/ReverbCore.h"
#include "engine/SendChain.h"
#include "engine/TempoDelay.h"

/** The atmosphere: a reverb send, then a delay send fed with the voice and the reverb's
    return, then the module gain. Both effects run whether the module and their sends are
    on or not, so that their tails ring out. */
class AtmosphereModule
{
public:
    using ReverbSend = SendChain<ReverbCore, &ReverbCore::isIdle>;
    using DelaySend = SendChain<TempoDelay, &TempoDelay::isAtRest>;

    /** One block's settings, raw as the parameters hold them. */
    struct Settings
    {
        bool active = true;
        float lowCut = 0.0f, highCut = 1.0f; // the cut filters of both sends, 0..1
        bool reverbOn = false;
        float reverbAmount = 0.0f, reverbDecay = 0.0f, reverbDucking = 0.0f;
        int reverbCurve = 0;
        bool delayOn = false;
        float delayAmount = 0.0f, delayDucking = 0.0f, bpm = 120.0f;
        int delayRate = 0;      // index, clamped to the four rates here
        bool delayStereo = false;
        float gainDb = 0.0f;    // applied only while the module is on
    };

    /** What the sends measured over a host block. */
    struct Levels
    {
        SendLevels reverb, delay;
    };

    /** This module's settings as the parameters hold them now (audio thread). */
    static Settings readSettings (const ParameterTable::Pointers& parameters) noexcept;

    /** Not for the audio thread. */
    void prepare (const ModuleSpec& spec);

    /** The block of the voice through both sends (the returns are added whether the module
        is on or not) and the module gain; what the sends measured goes into levels. */
    void process (juce::AudioBuffer<float>& block, const Settings& settings, Levels& levels);

private:
    ReverbSend reverb;
    DelaySend delay;
};

// Inline, so that the processor reads the parameters without a call per module.
inline AtmosphereModule::Settings AtmosphereModule::readSettings (const ParameterTable::Pointers& p) noexcept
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
