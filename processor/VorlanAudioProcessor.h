#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "engine/AtmosphereModule.h"
#include "engine/BypassDelay.h"
#include "engine/CharacterModule.h"
#include "engine/ControlModule.h"
#include "engine/InstrumentChannel.h"
#include "engine/MotionModule.h"
#include "engine/OutputLimiter.h"
#include "engine/ParameterTable.h"
#include "control/MidiLearnEngine.h"
#include "control/SoundboardEngine.h"
#include "engine/PitchCorrector.h"
#include "engine/PowerModule.h"
#include "engine/StageEffectsModule.h"
#include "control/HotkeyLearnEngine.h"
#include "control/MacroEngine.h"
#include "control/MasterPresetManager.h"
#include "control/UpdateChecker.h"

#include <atomic>

/** The root object of one plug-in instance: parameters, engines, DSP stages and
    the values the editor reads. Both deliverables create it through createPluginFilter. */
class VorlanAudioProcessor : public juce::AudioProcessor,
                             private juce::AudioProcessorValueTreeState::Listener,
                             private juce::AsyncUpdater
{
public:
    VorlanAudioProcessor();
    ~VorlanAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    /** The host's bypass: the input, delayed by the latency reported while not bypassed, so
        that a bypassed track keeps its place in time. The chain keeps running, and the
        switch either way is a short crossfade. */
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;

    /** How long the crossfade between the chain and the bypassed input lasts. */
    static constexpr double bypassFadeSeconds = 0.01;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** The latency the chain introduces: the oversampler's (truncated), plus the
        denoiser frame while AI mode is effective, plus the linear-phase filter in studio mode.
        Before the first preparation it is the latency the settings will have at 48 kHz, the
        usual rate (some hosts read the latency once, before they prepare the plug-in). */
    int computeLatencySamples() const;

    /** Latency of the studio-mode linear-phase filter, in samples (its real delay). */
    int getLinearPhaseLatencySamples() const { return characterModule.getLatencySamples (true); }
    /** The studio-mode equaliser, for tests and tools that drive its rebuild timer. */
    LinearPhaseEqualizer& getLinearPhaseEqualizer() { return characterModule.getLinearPhaseEqualizer(); }
    /** Latency of one denoiser frame, in samples. */
    static constexpr int denoiserLatencySamples = 480;

    //==============================================================================
    // What the editor and the standalone program use (message thread unless noted).

    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept { return valueTreeState; }
    SoundboardEngine& getSoundboardEngine() noexcept                 { return soundboardEngine; }
    MidiLearnEngine& getMidiLearnEngine() noexcept                   { return midiLearnEngine; }
    HotkeyLearnEngine& getHotkeyLearnEngine() noexcept               { return hotkeyLearnEngine; }
    MacroEngine& getMacroEngine() noexcept                           { return macroEngine; }
    UpdateChecker& getUpdateChecker() noexcept                       { return updateChecker; }
    /** The master presets and the module preset selections of this processor. */
    MasterPresetManager& getPresetManager() noexcept                 { return presetManager; }

    /** The user settings this processor works with (read from their files when it was
        made). The setters write their settings file too. */
    int getQualityMode() const noexcept        { return qualityMode.load(); }
    bool areGlobalHotkeysEnabled() const noexcept { return globalHotkeysEnabled.load(); }
    int getInputSource() const noexcept        { return inputSource.load(); }
    int getInstrumentSource() const noexcept   { return instrumentSource.load(); }
    void setQualityMode (int mode);
    void setGlobalHotkeysEnabled (bool enabled);
    void setInputSource (int source);
    void setInstrumentSource (int source);

    /** The launch preset, as its settings file holds it now (no copy is kept). */
    juce::String getLaunchMasterPreset() const;
    void setLaunchMasterPreset (const juce::String& name);

    /** What a window opening now shows of the presets: the lists as stored now, and in
        every module the first module preset the parameters hold; a plug-in names the first
        master preset its parameters match (they belong to the host's session, so nothing
        is applied). Called by createEditor; message thread. */
    void preparePresetsForWindow();

    /** The meters of the last block, in decibels (-100 for silence); safe from any thread.
        The send duckers' figures are their deepest gain reduction, -24..0 dB. */
    float getInputLevelDb() const noexcept        { return inputLevelDb.load(); }
    float getOutputLevelDb() const noexcept       { return outputLevelDb.load(); }
    float getReverbSendLevelDb() const noexcept   { return reverbSendLevelDb.load(); }
    float getReverbReturnLevelDb() const noexcept { return reverbReturnLevelDb.load(); }
    float getDelaySendLevelDb() const noexcept    { return delaySendLevelDb.load(); }
    float getDelayReturnLevelDb() const noexcept  { return delayReturnLevelDb.load(); }
    float getReverbDuckingDb() const noexcept     { return reverbDuckingGainDb.load(); }
    float getDelayDuckingDb() const noexcept      { return delayDuckingGainDb.load(); }

private:
    juce::AudioProcessorValueTreeState valueTreeState;

    // Engines (member order is construction order).
    SoundboardEngine soundboardEngine;
    MidiLearnEngine midiLearnEngine;
    HotkeyLearnEngine hotkeyLearnEngine;
    MacroEngine macroEngine;
    UpdateChecker updateChecker;
    // Every module starts from its first module preset, set in the constructor, so that an
    // instance sounds the same whether or not its window was ever opened; a restored
    // session replaces them.
    MasterPresetManager presetManager { valueTreeState };
    /** The standalone program's launch preset (or "Default") is applied in the constructor
        and once more over the first state restored (message thread). */
    void applyLaunchPreset();
    bool launchPresetPending = true;

    // Copies of the user settings; written on the message thread, read by the audio thread.
    std::atomic<int> qualityMode { 0 };
    std::atomic<bool> globalHotkeysEnabled { false };
    std::atomic<int> inputSource { 0 }, instrumentSource { 0 };

    std::atomic<float> inputLevelDb { -100.0f }, outputLevelDb { -100.0f },
                       reverbSendLevelDb { -100.0f }, reverbReturnLevelDb { -100.0f },
                       delaySendLevelDb { -100.0f }, delayReturnLevelDb { -100.0f };
    /** The gain the atmosphere's send duckers applied in the last block (dB, -24..0): the
        deepest reduction over the block, however the host block was split. */
    std::atomic<float> reverbDuckingGainDb { 0.0f }, delayDuckingGainDb { 0.0f };

    bool lastAiActive = false;

    // The modules and stages of the chain (processPiece gives their order). Each module owns
    // its stages and reads its settings from the parameter pointers, once per piece.
    ControlModule controlModule;
    CharacterModule characterModule;
    AtmosphereModule atmosphereModule;
    PowerModule powerModule;
    MotionModule motionModule;
    StageEffectsModule stageEffectsModule;
    InstrumentChannel instrumentChannel;
    PitchCorrector pitchCorrector;

    juce::AudioBuffer<float> instrumentInputBuffer;

    /** The chain works on two channels: a host bus with one channel (a mono track) is
        processed in this buffer and folded back. */
    juce::AudioBuffer<float> stereoWorkBuffer;
    /** The main buses' channel counts, read when the layout changes rather than per block. */
    std::atomic<int> mainInputChannels { 2 }, mainOutputChannels { 2 };
    void numChannelsChanged() override;

    /** Raw-value pointers of every parameter, made from the parameter table; the audio
        thread reads parameters only through these. */
    using ParameterPointers = ParameterTable::Pointers;
    ParameterPointers p;

    OutputLimiter outputLimiter;

    /** Peaks of one host block, gathered over the pieces it is processed in (linear; turned
        into decibels once per block). */
    struct BlockLevels
    {
        float input = 0.0f, output = 0.0f;
        AtmosphereModule::Levels atmosphere;
    };

    void cacheParameterPointers();
    void processPiece (juce::AudioBuffer<float>& buffer, BlockLevels& levels);
    void routeStandaloneInputs (juce::AudioBuffer<float>& buffer, int n);
    void processControlModule (juce::AudioBuffer<float>& buffer);

    /** The character module's settings, with the quality mode. */
    CharacterModule::Settings readCharacterSettings() const;

    void processInstrumentChannel (juce::AudioBuffer<float>& buffer, int n);
    void reportLatency();
    bool isAiModeEffective() const;
    /** Until the first preparation, a change of the gate mode re-reports the latency (after
        it, the audio thread does, in the block that sees the change). */
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    std::atomic<bool> everPrepared { false };

    /** The parameters a restored state changed, told to the host once more from the message
        thread after the restore: JUCE's VST3 wrapper keeps the edit controller deaf while the
        component takes a state, and relies on the host to hand the same block to the
        controller's component state, which some hosts (Carla) never do. */
    std::vector<int> parametersToAnnounce;
    juce::CriticalSection announceLock; // the restoring thread and the message thread only
    void handleAsyncUpdate() override;
    void processHostPiece (juce::AudioBuffer<float>& buffer, int start, int n, BlockLevels& levels);

    // The host's bypass (audio thread only): the input of every piece goes through this
    // delay, and the output moves towards it while bypassed (0 the chain, 1 the input).
    BypassDelay hostBypassDelay;
    juce::AudioBuffer<float> bypassInputBuffer;
    bool bypassRequested = false;
    float bypassMix = 0.0f, bypassFadeStep = 1.0f;
    void processAnyBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);
    void keepBypassInput (const juce::AudioBuffer<float>& buffer, int n);
    void applyBypass (juce::AudioBuffer<float>& buffer, int n);

    int preparedBlockSize = 0;
    double preparedSampleRate = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VorlanAudioProcessor)
};

/** The plug-in entry point both clients call: a new processor, owned by the caller. */
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();
