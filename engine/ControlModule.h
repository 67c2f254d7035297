#pragma once

#include "engine/AiDenoiser.h"
#include "engine/BypassDelay.h"
#include "engine/ControlCompressor.h"
#include "engine/DeEsser.h"
#include "engine/HalfBandOversampler.h"
#include "engine/ModuleSpec.h"
#include "engine/NoiseGate.h"
#include "engine/ParameterTable.h"

/** The control module: the denoiser in AI mode at the host rate, then the gate (outside AI
    mode), the compressor and the de-esser at twice the rate, then the module gain. Switched
    off, it delays the voice as it does while on. */
class ControlModule
{
public:
    /** One block's settings, raw as the parameters hold them. They reach the stages every
        block, also while the module is off, so it starts again with current values. */
    struct Settings
    {
        bool active = true;
        bool aiMode = false;          // the denoiser instead of the gate
        float gateAmount = 0.0f;      // gate or denoiser amount
        int compressorCurve = 0;      // index, clamped to the compressor's curves here
        float compressorMacro = 0.0f, colour = 0.0f;
        float deEsserAmount = 0.0f, deEsserFrequency = 0.0f;
        bool deEsserListen = false;
        float gainDb = 0.0f;
    };

    /** This module's settings as the parameters hold them now (audio thread). */
    static Settings readSettings (const ParameterTable::Pointers& parameters) noexcept;

    /** Not for the audio thread. The dynamics run at twice the given sample rate. */
    void prepare (const ModuleSpec& spec);

    /** Clears the delay that stands in for the module while it is off, so nothing played
        before a stop comes out after it. */
    void reset();

    /** Whether the denoiser can run (it is prepared only at 48 kHz). */
    bool isDenoiserReady() const noexcept { return denoiser.isReady(); }

    /** The delay the module adds while on: the oversampler's (truncated), plus a denoiser
        frame while AI mode is effective. */
    int getLatencySamples (bool aiActive) const noexcept;

    /** Channels 0 and 1 of the block (a stereo pair) through the module. */
    void process (juce::AudioBuffer<float>& block, const Settings& settings);

private:
    HalfBandOversampler oversampler;
    NoiseGate noiseGate;
    AiDenoiser denoiser;
    ControlCompressor compressor;
    DeEsser deEsser;
    BypassDelay bypass;
    /** Whether the last block ran the denoiser, and the dynamics: a stage that skipped
        blocks starts again from silence instead of playing what it held from before. */
    bool denoiserRan = false, dynamicsRan = true;
};

// Inline, so that the processor reads the parameters without a call per module.
inline ControlModule::Settings ControlModule::readSettings (const ParameterTable::Pointers& p) noexcept
{
    using P = ParameterTable::Pointers;
    Settings s;
    s.active = P::isOn (p.controlActive);
    s.aiMode = P::isOn (p.controlGateMode);
    s.gateAmount = P::load (p.controlGateAmount);
    s.compressorCurve = P::index (p.controlCompressorCurve);
    s.compressorMacro = P::load (p.controlCompressorMacro);
    s.colour = P::load (p.controlColorAmount);
    s.deEsserAmount = P::load (p.controlDeesserAmount);
    s.deEsserFrequency = P::load (p.controlDeesserFreq);
    s.deEsserListen = P::isOn (p.controlDeesserListen);
    s.gainDb = P::load (p.controlGainDb);
    return s;
}
