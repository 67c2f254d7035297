#pragma once

#include "engine/LoFiVoice.h"
#include "engine/PowerSaturator.h"
#include "engine/StereoWidthDelay.h"

#include <atomic>

/** The power settings as the block read them, once, before the stage effects. */
struct PowerStageSettings
{
    bool inactive = true;   // "power_active" off
    int type = 0;           // index of "power_preset_type", not clamped
    float amount = 0.0f;    // "power_amount", raw 0..100
    float intensity = 0.0f; // "power_intensity", raw 0..100
};

/** The three processors the power module chooses from. Only the selected one is written
    and run in a block; the others keep their settings and state, so switching back
    resumes them where they were. */
struct PowerProcessors
{
    PowerSaturator& saturator;
    LoFiVoice& loFiVoice;
    StereoWidthDelay& widthDelay;
};

/** The power step of the block: nothing at all while inactive (not even the gain);
    otherwise the processor of the type with the block's settings, then the power gain,
    read from gainDbRaw only here. */
void applyPowerStage (PowerProcessors processors, const PowerStageSettings& settings,
                      const std::atomic<float>& gainDbRaw, juce::AudioBuffer<float>& buffer) noexcept;
