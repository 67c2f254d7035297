#pragma once

#include "engine/ModulatedDelay.h"
#include "engine/ModuleSpec.h"
#include "engine/MultiVoiceDetune.h"
#include "engine/ParameterTable.h"
#include "engine/Phaser.h"

/** The motion module: one of four movement effects, chosen by the type, in series (mixed at
    the amount) or in parallel (fully wet, added to the untouched voice at the amount), then
    the module gain. While the module is off its effects are not touched at all, so they
    continue from where they were when it comes back on. */
class MotionModule
{
public:
    /** One block's settings, raw as the parameters hold them. */
    struct Settings
    {
        bool active = false;
        int type = 0;           // 0 twin voice, 1 wild motion, 2 shimmer, 3 sweep; others run nothing
        float amount = 0.0f;    // mix, percent
        float intensity = 0.0f;
        bool parallel = false;
        float gainDb = 0.0f;
    };

    /** This module's settings as the parameters hold them now (audio thread). While the
        module is off nothing else is read: it touches nothing then. */
    static Settings readSettings (const ParameterTable::Pointers& parameters) noexcept;

    /** Not for the audio thread. */
    void prepare (const ModuleSpec& spec);

    /** The block of the voice through the module. */
    void process (juce::AudioBuffer<float>& block, const Settings& settings);

private:
    MultiVoiceDetune twinVoice, wildMotion;
    ModulatedDelay shimmer;
    Phaser sweep;
    juce::AudioBuffer<float> dry;
};

// Inline, so that the processor reads the parameters without a call per module.
inline MotionModule::Settings MotionModule::readSettings (const ParameterTable::Pointers& p) noexcept
{
    using P = ParameterTable::Pointers;
    Settings s;
    s.active = P::isOn (p.motionActive);
    if (! s.active)
        return s;
    s.type = P::index (p.motionPresetType);
    s.amount = P::load (p.motionAmount);
    s.intensity = P::load (p.motionIntensity);
    s.parallel = P::isOn (p.motionBusMix);
    s.gainDb = P::load (p.motionGainDb);
    return s;
}
