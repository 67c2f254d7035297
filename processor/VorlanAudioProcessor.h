#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "engine/AtmosphereModule.h"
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
#include "control/UpdateChecker.h"

#include <atomic>

/** The root object of one plug-in instance: parameters, engines, DSP stages and
    the values the editor reads. Both deliverables create it through createPluginFilter. */
class VorlanAudioProcessor : public juce::AudioProcessor
{
public:
    VorlanAudioProcessor();
    ~VorlanAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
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
        denoiser frame while AI mode is effective, plus the linear-phase filter in studio mode. */
    int computeLatencySamples() const;

    // User settings (message thread). The setters write their settings file.
    void setLaunchMasterPreset (const juce::String& name);
    juce::String getLaunchMasterPreset() const;
    void setQualityMode (int mode);
    void setGlobalHotkeysEnabled (bool enabled);
    void setInputSource (int source);
    void setInstrumentSource (int source);
    bool areGlobalHotkeysEnabled() const;
    int getQualityMode() const;
    int getInputSource() const;
    int getInstrumentSource() const;

    /** Latency of the studio-mode linear-phase filter, in samples (its real delay). */
    int getLinearPhaseLatencySamples() const { return characterModule.getLatencySamples (true); }
    /** The studio-mode equaliser, for tests and tools that drive its rebuild timer. */
    LinearPhaseEqualizer& getLinearPhaseEqualizer() { return characterModule.getLinearPhaseEqualizer(); }
    /** Latency of one denoiser frame, in samples. */
    static constexpr int denoiserLatencySamples = 480;


    //==============================================================================
    juce::AudioProcessorValueTreeState valueTreeState;

    // Engines (member order is construction order).
    // soundboardEngine
    SoundboardEngine soundboardEngine;

    // midiLearnEngine
    MidiLearnEngine midiLearnEngine;

    HotkeyLearnEngine hotkeyLearnEngine;

    MacroEngine macroEngine;

    UpdateChecker updateChecker;

    // Copies of the user settings; written on the message thread, read by the audio thread.
    std::atomic<int> qualityMode { 0 };
    std::atomic<bool> globalHotkeysEnabled { false };
    std::atomic<bool> stateRestored { false };

private:
    bool lastAiActive = false;

    // The modules and stages of the chain (processPiece gives their order). Each module owns
    // its stages and takes the settings the processor reads once per piece.
    ControlModule controlModule;
    CharacterModule characterModule;
    AtmosphereModule atmosphereModule;
    PowerModule powerModule;
    MotionModule motionModule;
    StageEffectsModule stageEffectsModule;
    InstrumentChannel instrumentChannel;
    PitchCorrector pitchCorrector;

public:
    /** The send duckers' deepest gain reduction of the last block, -24..0 dB, for the
        ducking meters; safe from any thread. */
    float getReverbDuckingDb() const noexcept { return reverbDuckingGainDb.load(); }
    float getDelayDuckingDb() const noexcept  { return delayDuckingGainDb.load(); }

private:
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

public:
    std::atomic<float> inputLevelDb { -100.0f }, outputLevelDb { -100.0f },
                       reverbSendLevelDb { -100.0f }, reverbReturnLevelDb { -100.0f },
                       delaySendLevelDb { -100.0f }, delayReturnLevelDb { -100.0f };
    /** The gain the atmosphere's send duckers applied in the last block (dB, -24..0): the
        deepest reduction over the block, however the host block was split. */
    std::atomic<float> reverbDuckingGainDb { 0.0f }, delayDuckingGainDb { 0.0f };

    std::atomic<int> inputSource { 0 }, instrumentSource { 0 };

private:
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
    void processControlModule (juce::AudioBuffer<float>& buffer, int n);
    void processPitchCorrection (juce::AudioBuffer<float>& buffer, int n);

    // Each module's parameters, read once per piece into the settings it takes. The
    // character module's carry the quality mode too.
    ControlModule::Settings readControlSettings() const;
    CharacterModule::Settings readCharacterSettings() const;
    PowerModule::Settings readPowerSettings() const;
    StageEffectsModule::Settings readStageEffectsSettings() const;
    MotionModule::Settings readMotionSettings() const;
    AtmosphereModule::Settings readAtmosphereSettings() const;

    void processInstrumentChannel (juce::AudioBuffer<float>& buffer, int n);
    void reportLatency();
    bool isAiModeEffective() const;
    void processHostPiece (juce::AudioBuffer<float>& buffer, int start, int n, BlockLevels& levels);

    int preparedBlockSize = 0;
    double preparedSampleRate = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VorlanAudioProcessor)
};

/** The plug-in entry point both clients call: a new processor, owned by the caller. */
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();
