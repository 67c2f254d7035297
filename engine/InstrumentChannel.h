#pragma once

#include "engine/BiquadFilter.h"
#include "engine/InstrumentPreamp.h"
#include "engine/InstrumentReverb.h"
#include "engine/ModuleSpec.h"
#include "engine/ParameterTable.h"
#include "engine/SendDucker.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>

/** The standalone program's second source (guitar, keys, bass) mixed under the voice:
    preamp, ducking under the voice, a seven-band EQ that follows the chosen instrument EQ
    profile, its own reverb, then dry and reverb crossfaded, scaled and added to the voice.

    setSettings and process run on the audio thread and never allocate; prepare does not. */
class InstrumentChannel
{
public:
    static constexpr int numBands = 7;
    /** How far a loud voice pulls the instrument down: 65 % (about -9.1 dB). */
    static constexpr float duckingPercent = 65.0f;

    /** One band of the channel's EQ; its frequency, Q and shape come from the profile. */
    struct EqBand
    {
        BiquadFilter filterLeft, filterRight;
        float frequencyHz = 1000.0f;
        float q = 0.7f;
        int type = 0;
        float gainDb = 0.0f;
        bool active = false;
        bool dirty = true;
    };

    /** One block's settings, raw as the parameters hold them (switches and indices read);
        made without values, the parameters' defaults. */
    struct Settings
    {
        static constexpr float initial (const char* id) { return ParameterTable::specOf (id).defaultValue; }

        bool on = initial ("instrument_on") > 0.5f;
        bool eqActive = initial ("instrument_eq_active") > 0.5f;
        bool preampActive = initial ("instrument_preamp_active") > 0.5f;
        int category = (int) initial ("instrument_eq_category"); // instrument EQ profile
        std::array<float, numBands> bandGainsDb { initial ("instrument_eq_band0_gain"), initial ("instrument_eq_band1_gain"),
                                                  initial ("instrument_eq_band2_gain"), initial ("instrument_eq_band3_gain"),
                                                  initial ("instrument_eq_band4_gain"), initial ("instrument_eq_band5_gain"),
                                                  initial ("instrument_eq_band6_gain") };
        float reverbMix = initial ("instrument_reverb_mix"); // percent
        float volumeDb = initial ("instrument_volume");
        float preampGain = initial ("instrument_preamp_gain"); // percent
        float bassDb = initial ("instrument_preamp_bass");
        float midDb = initial ("instrument_preamp_mid");
        float trebleDb = initial ("instrument_preamp_treble");
        float preampLevelDb = initial ("instrument_preamp_level");
        int reverbAlgorithm = (int) initial ("instrument_reverb_algorithm");
        float reverbDecay = initial ("instrument_reverb_decay"); // percent, as the three below
        float reverbParam1 = initial ("instrument_reverb_param1");
        float reverbParam2 = initial ("instrument_reverb_param2");
        float reverbParam3 = initial ("instrument_reverb_param3");
    };

    InstrumentChannel();

    /** The channel's settings as the parameters hold them now (audio thread). */
    static Settings readSettings (const ParameterTable::Pointers& parameters) noexcept;

    /** Prepares every stage for the given sample rate and block size and clears all state. Makes
        the first call to the profile table, so the audio thread never builds it. */
    void prepare (const ModuleSpec& spec);
    void reset();

    /** Takes every setting (a changed category takes over that profile's bands first, then
        the band gains apply). */
    void setSettings (const Settings& settings);

    /** The channel's settings now: the last ones it took. */
    bool isOn() const noexcept { return on; }
    int getCategory() const noexcept { return category; }
    const EqBand& getBand (int index) const { return bands[(size_t) index]; }

    /** Processes the first numSamples of the instrument's two channels in place (it keeps
        the processed dry signal) and adds the mix into the voice's first two channels.
        The ducker listens to the voice as it is before the instrument is added. */
    void process (juce::AudioBuffer<float>& voice, juce::AudioBuffer<float>& instrument, int numSamples);

    /** Takes the block's settings (also while off, so that it comes back with current ones),
        then, while on, processes the voice block's length of the instrument as above. */
    void process (juce::AudioBuffer<float>& voice, juce::AudioBuffer<float>& instrument, const Settings& settings);

private:
    void setOn (bool shouldBeOn) noexcept { on = shouldBeOn; }
    void setEqActive (bool shouldBeActive) noexcept { eqActive = shouldBeActive; }
    void setPreampActive (bool shouldBeActive) noexcept { preampActive = shouldBeActive; }
    /** Profile index, clamped to the table; a change takes over that profile's bands. */
    void setCategory (int index);
    /** Ignored outside 0..6 or when not finite; a changed gain is designed on the next EQ pass. */
    void setBandGain (int index, float db);
    void setReverbMix (float percent);
    void setVolumeDb (float db);
    void setPreampGain (float percent)  { preamp.setDrive (percent); }
    void setBassDb (float db)           { preamp.setBassDb (db); }
    void setMidDb (float db)            { preamp.setMidDb (db); }
    void setTrebleDb (float db)         { preamp.setTrebleDb (db); }
    void setPreampLevelDb (float db)    { preamp.setLevelDb (db); }
    void setReverbAlgorithm (int index) { reverb.setAlgorithm (index); }
    void setReverbDecay (float percent) { reverb.setDecay (percent); }
    void setReverbParam1 (float percent) { reverb.setParam1 (percent); }
    void setReverbParam2 (float percent) { reverb.setParam2 (percent); }
    void setReverbParam3 (float percent) { reverb.setParam3 (percent); }

    void applyProfile();
    void updateBandCoefficients (EqBand& band);
    /** The active bands over the first numChannels (1 or 2) channels, in place. */
    void processEq (juce::AudioBuffer<float>& instrument, int numChannels, int numSamples) noexcept;
    static void processChainOf (int count, BiquadFilter* left, float* a, BiquadFilter* right, float* b,
                                int numSamples) noexcept;

    InstrumentPreamp preamp;
    SendDucker ducker;
    std::array<EqBand, numBands> bands;
    double bandSampleRate = 44100.0;
    InstrumentReverb reverb;
    juce::AudioBuffer<float> reverbBuffer;
    bool on = false;
    bool eqActive = true;
    bool preampActive = true;
    int category = 0;
    float reverbMix = 0.0f;
    float volumeGain = 1.0f;
};

// Inline, so that the processor reads the parameters without a call per module.
inline InstrumentChannel::Settings InstrumentChannel::readSettings (const ParameterTable::Pointers& p) noexcept
{
    using P = ParameterTable::Pointers;
    // The defaults' table look-ups run at compile time only where a constant needs them:
    // a plain `Settings s;` searched the table twenty times in every block.
    static constexpr Settings defaults {};
    Settings s = defaults;
    s.on = P::isOn (p.instrumentOn);
    s.eqActive = P::isOn (p.instrumentEqActive);
    s.preampActive = P::isOn (p.instrumentPreampActive);
    s.category = P::index (p.instrumentEqCategory);
    const std::atomic<float>* bandGains[] = { p.instrumentEqBand0Gain, p.instrumentEqBand1Gain, p.instrumentEqBand2Gain,
                                              p.instrumentEqBand3Gain, p.instrumentEqBand4Gain, p.instrumentEqBand5Gain,
                                              p.instrumentEqBand6Gain };
    static_assert (std::size (bandGains) == numBands);
    for (size_t k = 0; k < (size_t) numBands; ++k)
        s.bandGainsDb[k] = P::load (bandGains[k]);
    s.reverbMix = P::load (p.instrumentReverbMix);
    s.volumeDb = P::load (p.instrumentVolume);
    s.preampGain = P::load (p.instrumentPreampGain);
    s.bassDb = P::load (p.instrumentPreampBass);
    s.midDb = P::load (p.instrumentPreampMid);
    s.trebleDb = P::load (p.instrumentPreampTreble);
    s.preampLevelDb = P::load (p.instrumentPreampLevel);
    s.reverbAlgorithm = P::index (p.instrumentReverbAlgorithm);
    s.reverbDecay = P::load (p.instrumentReverbDecay);
    s.reverbParam1 = P::load (p.instrumentReverbParam1);
    s.reverbParam2 = P::load (p.instrumentReverbParam2);
    s.reverbParam3 = P::load (p.instrumentReverbParam3);
    return s;
}
