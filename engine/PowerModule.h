#pragma once

#include "engine/LoFiVoice.h"
#include "engine/ModuleSpec.h"
#include "engine/ParameterTable.h"
#include "engine/PowerSaturator.h"
#include "engine/StereoWidthDelay.h"

/** The power module: one of three processors, chosen by the type, then the power gain.
    Only the selected processor is written and run in a block; the others keep their
    settings and state, so switching back resumes them where they were. */
class PowerModule
{
public:
    /** The power settings as the block read them, once, before the stage effects. */
    struct Settings
    {
        bool active = false;
        int type = 0;           // index of "power_preset_type", not clamped
        float amount = 0.0f;    // "power_amount", raw 0..100
        float intensity = 0.0f; // "power_intensity", raw 0..100
        float gainDb = 0.0f;    // "power_gain_db"
        bool postAtmosphere = false; // where the processor runs the module: after the atmosphere
    };

    /** This module's settings as the parameters hold them now (audio thread); an inactive
        module's gain reads as 0 dB. */
    static Settings readSettings (const ParameterTable::Pointers& parameters) noexcept;

    /** Not for the audio thread. */
    void prepare (const ModuleSpec& spec);

    /** Nothing at all while inactive (not even the gain); otherwise the processor of the
        type with the block's settings, then the power gain, on the whole block. */
    void process (juce::AudioBuffer<float>& block, const Settings& settings) noexcept;

private:
    PowerSaturator saturator;
    LoFiVoice loFiVoice;
    StereoWidthDelay widthDelay;
};

// Inline, so that the processor reads the parameters without a call per module.
inline PowerModule::Settings PowerModule::readSettings (const ParameterTable::Pointers& p) noexcept
{
    using P = ParameterTable::Pointers;
    Settings s;
    s.active = P::isOn (p.powerActive);
    s.type = P::index (p.powerPresetType);
    s.amount = P::load (p.powerAmount);
    s.intensity = P::load (p.powerIntensity);
    s.gainDb = s.active ? P::load (p.powerGainDb) : 0.0f;
    s.postAtmosphere = P::isOn (p.powerPostAtmosphere);
    return s;
}
