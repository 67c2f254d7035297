/*
 * Passes the buffer to the one processor the type selects, then applies the power gain to the
 * result. The settings are written to that processor on each active call before its process(), so
 * it works with this block's values.
 */
#include "engine/PowerStage.h"
#include "engine/AudioMath.h"
#include "engine/PowerTypes.h"

void applyPowerStage (PowerProcessors processors, const PowerStageSettings& settings,
                      const std::atomic<float>& gainDbRaw, juce::AudioBuffer<float>& buffer) noexcept
{
    if (settings.inactive)
        return;

    switch (settings.type)
    {
        case PowerTypes::telephone:
        {
            auto& voice = processors.loFiVoice;
            // An amount of 0, or one that is not a number, disables the voice, but process() is
            // still called.
            voice.setEnabled (settings.amount > 0.0f);
            voice.setAmount (settings.amount);
            voice.setIntensity (settings.intensity);
            voice.process (buffer);
            break;
        }
        case PowerTypes::stageWidth:
        {
            auto& width = processors.widthDelay;
            width.setEnabled (settings.amount > 0.0f);
            width.setAmount (settings.amount);
            width.setIntensity (settings.intensity);
            width.process (buffer);
            break;
        }
        default:
        {
            // Every other index, those past the list included, is a saturator voicing.
            auto& saturator = processors.saturator;
            // No enable switch here: at amount 0 the saturator's mix is 0 and its process()
            // returns at once.
            saturator.setVoicing (settings.type);
            saturator.setAmount (settings.amount);
            saturator.setIntensity (settings.intensity);
            saturator.process (buffer);
            break;
        }
    }

    // Each type reaches this point, so the gain applies even at amount 0. Relaxed order is enough
    // because no other data is read on the strength of this value.
    const auto gainDb = gainDbRaw.load (std::memory_order_relaxed);
    AudioMath::applyGainFactor (buffer, buffer.getNumSamples(), AudioMath::gainFactorFromDb (gainDb));
}
