/*
 * Runs one of four modulation effects on the voice, chosen by the settings passed with each block,
 * and finishes with an output gain. As an insert, the amount is the effect's own dry/wet mix; in
 * parallel, the effect runs fully wet and is added to a saved copy of the voice. prepare must come
 * first, because it configures the effects and sizes that copy.
 */
#include "engine/MotionModule.h"
#include "engine/AudioMath.h"
#include "engine/SendMixing.h"

void MotionModule::prepare (const ModuleSpec& spec)
{
    twinVoice.prepare (spec.sampleRate);
    twinVoice.configureTwinVoice();
    wildMotion.prepare (spec.sampleRate);
    wildMotion.configureWildMotion();
    shimmer.prepare (spec.sampleRate);
    sweep.prepare (spec.sampleRate);
    // Allocated here so that process need not; blocks may not exceed maxBlockSize, as the parallel
    // mix reads this buffer for the whole block.
    dry.setSize (spec.numChannels, spec.maxBlockSize, false, true, true);
}

void MotionModule::process (juce::AudioBuffer<float>& buffer, const Settings& settings)
{
    const int n = buffer.getNumSamples();
    if (! settings.active)
        return;

    const float amount = settings.amount;
    const float intensity = settings.intensity;
    const bool parallel = settings.parallel;
    const int channels = juce::jmin (buffer.getNumChannels(), dry.getNumChannels());

    // In parallel mode the effect runs fully wet and is added to the untouched voice at the
    // amount; with nothing to add, no effect runs.
    if (! (parallel && amount <= 0.0f))
    {
        // The copy has to be taken now, because the effect overwrites the buffer in place.
        if (parallel)
            for (int ch = 0; ch < channels; ++ch)
                SendMixing::copyChannel (dry, ch, buffer, ch, n);

        const float mixPercent = parallel ? 100.0f : amount;
        switch (settings.type)
        {
            case 0:
                twinVoice.setMix (mixPercent);
                twinVoice.setAmount (intensity);
                twinVoice.process (buffer);
                break;
            case 1:
                wildMotion.setMix (mixPercent);
                wildMotion.setAmount (intensity);
                wildMotion.process (buffer);
                break;
            case 2:
                shimmer.setMix (mixPercent);
                shimmer.setDepth (intensity);
                shimmer.process (buffer);
                break;
            case 3:
                sweep.setFeedback (intensity);
                sweep.setMix (mixPercent);
                sweep.process (buffer);
                break;
            default:
                break;
        }

        if (parallel)
        {
            // An amount of 30 adds the effect at 0.3 while the voice stays at full level; as an
            // insert, 30 would be the effect's mix percentage instead.
            const float wetLevel = amount / 100.0f;
            for (int ch = 0; ch < channels; ++ch)
            {
                auto* voice = buffer.getWritePointer (ch);
                const auto* dryVoice = dry.getReadPointer (ch);
                for (int i = 0; i < n; ++i)
                    voice[i] = voice[i] * wetLevel + dryVoice[i];
            }
        }
    }

    // Applies even when a parallel amount of zero skipped the effect, but not when the module is
    // inactive.
    AudioMath::applyGainFactor (buffer, n, AudioMath::gainFactorFromDb (settings.gainDb));
}
