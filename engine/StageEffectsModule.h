#pragma once

#include "engine/LoFiVoice.h"
#include "engine/ModuleSpec.h"
#include "engine/ParameterTable.h"
#include "engine/ReverbCore.h"
#include "engine/SpectralPitchProcessor.h"

/** The stage voice effects. The voice part (process) runs the spectral shifters (male to
    female, female to male, spooky), then the megaphone and the telephone; the reverb part
    (processReverbs), later in the chain, adds the super reverb and the spooky voice's tail.
    Every setting reaches its stage every block, whether the effect is on or not. */
class StageEffectsModule
{
public:
    /** Where the spectral shifters' hop grids lie (male to female, female to male, spooky;
        see SpectralPitchProcessor::setFramePhase). The frame-based stages all count from the
        preparation: the denoiser finishes its frames at multiples of 480 samples, the pitch
        analysis at multiples of 128, a shifter at its phase plus multiples of 512. Phases 16
        past a multiple of 32 keep every shifter frame out of the 16-sample blocks that
        finish a denoiser frame (both periods are multiples of 32), out of the blocks of up to
        64 samples that run a pitch analysis, and each shifter out of the others' blocks of up
        to 128 samples. Only where the frames fall moves; no stage's delay changes. */
    static constexpr int shifterFramePhases[3] = { 48, 176, 304 };

    /** One block's settings, raw as the parameters hold them (amounts in percent). */
    struct Settings
    {
        bool maleToFemaleOn = false, femaleToMaleOn = false, spookyOn = false;
        float maleToFemaleAmount = 0.0f, femaleToMaleAmount = 0.0f, spookyAmount = 0.0f;
        bool megaphoneOn = false, telephoneOn = false;
        float megaphoneAmount = 0.0f, telephoneAmount = 0.0f;
        bool superReverbOn = false;
        float superReverbAmount = 0.0f;
    };

    /** This module's settings as the parameters hold them now (audio thread). */
    static Settings readSettings (const ParameterTable::Pointers& parameters) noexcept;

    /** Not for the audio thread. */
    void prepare (const ModuleSpec& spec);

    /** The shifters, the megaphone and the telephone on the block of the voice; keeps the
        spooky voice for its tail. */
    void process (juce::AudioBuffer<float>& block, const Settings& settings);

    /** Adds the super reverb's and the spooky tail's returns to the block. */
    void processReverbs (juce::AudioBuffer<float>& block, const Settings& settings);

private:
    LoFiVoice megaphoneVoice, telephoneVoice;
    ReverbCore superReverb, spookyReverb;
    SpectralPitchProcessor spookyShifter, maleToFemaleShifter, femaleToMaleShifter;
    juce::AudioBuffer<float> spookySendBuffer, spookyTailBuffer, superReverbSendBuffer;
};

// Inline, so that the processor reads the parameters without a call per module.
inline StageEffectsModule::Settings StageEffectsModule::readSettings (const ParameterTable::Pointers& p) noexcept
{
    using P = ParameterTable::Pointers;
    Settings s;
    s.maleToFemaleOn = P::isOn (p.stageMaleToFemaleOn);
    s.maleToFemaleAmount = P::load (p.stageMaleToFemaleAmount);
    s.femaleToMaleOn = P::isOn (p.stageFemaleToMaleOn);
    s.femaleToMaleAmount = P::load (p.stageFemaleToMaleAmount);
    s.spookyOn = P::isOn (p.stageSpookyOn);
    s.spookyAmount = P::load (p.stageSpookyAmount);
    s.megaphoneOn = P::isOn (p.stageMegaphoneOn);
    s.megaphoneAmount = P::load (p.stageMegaphoneAmount);
    s.telephoneOn = P::isOn (p.stageTelephoneOn);
    s.telephoneAmount = P::load (p.stageTelephoneAmount);
    s.superReverbOn = P::isOn (p.stageSuperReverbOn);
    s.superReverbAmount = P::load (p.stageSuperReverbAmount);
    return s;
}
