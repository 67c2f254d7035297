#include "engine/PowerModule.h"
#include "engine/AudioMath.h"
#include "engine/PowerTypes.h"

void PowerModule::prepare (double sampleRate)
{
    loFiVoice.prepare (sampleRate);
    loFiVoice.setTelephoneVoicing();
    widthDelay.prepare (sampleRate);
}

void PowerModule::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    if (! settings.active)
        return;

    switch (settings.type)
    {
        case PowerTypes::telephone:
            loFiVoice.setEnabled (settings.amount > 0.0f);
            loFiVoice.setAmount (settings.amount);
            loFiVoice.setIntensity (settings.intensity);
            loFiVoice.process (buffer);
            break;
        case PowerTypes::stageWidth:
            widthDelay.setEnabled (settings.amount > 0.0f);
            widthDelay.setAmount (settings.amount);
            widthDelay.setIntensity (settings.intensity);
            widthDelay.process (buffer);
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
