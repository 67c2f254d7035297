#pragma once

#include "engine/AirBand.h"
#include "engine/BypassDelay.h"
#include "engine/CharacterEq.h"
#include "engine/LinearPhaseEqualizer.h"
#include "engine/ModuleSpec.h"
#include "engine/ParameterTable.h"

/** The character module: the character EQ (or, in studio mode, its linear-phase twin),
    the air band, then the module gain. Switched off, it delays the voice as it does while on. */
class CharacterModule
{
public:
    /** One block's settings, raw as the parameters hold them. They reach the stages every
        block, also while the module is off. */
    struct Settings
    {
        bool active = true;
        bool studio = false; // the linear-phase equaliser instead of the minimum-phase one
        int curve = 0;
        float lowGain = 0.0f, midGain = 0.0f, highGain = 0.0f;
        float lowCut = 0.0f, highCut = 1.0f;
        float airGain = 0.0f;
        bool airVintage = false;
        float gainDb = 0.0f;
    };

    /** This module's settings as the parameters hold them now (audio thread). Whether the
        studio filter plays is the quality mode's, not a parameter's: the caller sets it. */
    static Settings readSettings (const ParameterTable::Pointers& parameters) noexcept;

    /** Prepares the stages with the given settings, so that the studio filter already
        matches them. Not for the audio thread. */
    void prepare (const ModuleSpec& spec, const Settings& settings);

    /** Clears the studio filter and the delay that stands in for the module while it is
        off, so nothing played before a stop comes out after it. */
    void reset();

    /** The delay the module adds while on: the linear-phase filter's in studio mode. */
    int getLatencySamples (bool studio) const { return studio ? linearPhaseEq.getLatencySamples() : 0; }

    /** The studio-mode equaliser, for its rebuilds and for tests and tools that drive its timer. */
    LinearPhaseEqualizer& getLinearPhaseEqualizer() noexcept { return linearPhaseEq; }
    const LinearPhaseEqualizer& getLinearPhaseEqualizer() const noexcept { return linearPhaseEq; }

    /** Channels 0 and 1 of the block through the module. The studio filter always gets the
        latest settings, so that switching to studio mode later builds from them. */
    void process (juce::AudioBuffer<float>& block, const Settings& settings);

private:
    CharacterEq characterEq;
    LinearPhaseEqualizer linearPhaseEq;
    AirBand airBand;
    BypassDelay bypass;

    /** Gives the equaliser the settings' curve, gains and cuts; true when one changed. */
    bool applyEqSettings (const Settings& settings);
};

// Inline, so that the processor reads the parameters without a call per module.
inline CharacterModule::Settings CharacterModule::readSettings (const ParameterTable::Pointers& p) noexcept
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
