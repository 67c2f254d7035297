#include "engine/PowerModule.h"
#include "engine/AudioMath.h"
#include "engine/PowerTypes.h"

void PowerModule::prepare (const ModuleSpec& spec)
{
    loFiVoice.prepare (spec.sampleRate);
    loFiVoice.setTelephoneVoicing();
    widthDelay.prepare (spec.sampleRate);
}

void PowerModule::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    if (! settings.active)
        return;

    // The lo-fi voice and the width delay take the same settings; each is bypassed at 0 %.
    const auto runSwitchable = [&] (auto& stage)
    {
        stage.setEnabled (settings.amount > 0.0f);
        stage.setAmount (settings.amount);
        stage.setIntensity (settings.intensity);
        stage.process (buffer);
    };

    switch (settings.type)
    {
        case PowerTypes::telephone:
            runSwitchable (loFiVoice);
            break;
        case PowerTypes::stageWidth:
            runSwitchable (widthDelay);
            break;
        default:
            // Every other index, those past the list included, is a saturator voicing.
            saturator.setVoicing (settings.type);
            saturator.setAmount (settings.amount);
            saturator.setIntensity (settings.intensity);
            saturator.process (buffer);
            break;
    }

    AudioMath::applyGainFactor (buffer, buffer.getNumSamples(), AudioMath::gainFactorFromDb (settings.gainDb));
}
