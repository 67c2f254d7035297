#include "processor/VorlanAudioProcessor.h"
#include "engine/AudioMath.h"
#include "processor/EditorFactory.h"
#include "engine/ParameterIDs.h"
#include "engine/ParameterLayout.h"
#include "engine/SendMixing.h"
#include "control/AppDataFolder.h"
#include "control/NestingScanner.h"
#include "control/UserSettings.h"

#include <algorithm>
#include <utility>
#include <set>

namespace
{
float load (const std::atomic<float>* raw) { return raw->load (std::memory_order_relaxed); }

/** Routes a stereo pair in place: 0 first input on both sides, 1 second input on both,
    2 the average of both, 3 silence; other values leave the pair as it is. */
void routeInputPair (juce::AudioBuffer<float>& buffer, int n, int source)
{
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    switch (source)
    {
        case 0: juce::FloatVectorOperations::copy (right, left, n); break;
        case 1: juce::FloatVectorOperations::copy (left, right, n); break;
        case 2:
            for (int i = 0; i < n; ++i)
                left[i] = right[i] = (left[i] + right[i]) * 0.5f;
            break;
        case 3:
            juce::FloatVectorOperations::clear (left, n);
            juce::FloatVectorOperations::clear (right, n);
            break;
        default: break;
    }
}

/** A stored value the parameter can take: a finite number written as plain digits. Anything
    else leaves the parameter at its default instead of carrying garbage into the audio thread. */
bool isReadableValue (const juce::String& stored)
{
    const auto text = stored.trim();
    const bool numeric = text.isNotEmpty() && text.containsOnly ("0123456789+-.eE") && text.containsAnyOf ("0123456789");
    return numeric && std::isfinite (text.getDoubleValue());
}

/** The state to restore, built afresh from what the block holds of ours: one element per
    known parameter with its id and a readable value, nothing else. Unknown elements and
    attributes are dropped, so none of them is kept and saved again. What names a value
    ambiguously is left out too, so that a restored state is one well-defined state (and
    saves the same bytes again): an element with a repeated "id" or "value" (XML does not
    allow one; the parser keeps both), and every element after the first that names the
    same parameter. */
juce::ValueTree stateFromXml (const juce::XmlElement& xml, const juce::AudioProcessorValueTreeState& parameters)
{
    const juce::Identifier paramType ("PARAM");
    juce::ValueTree tree (parameters.state.getType());
    std::set<juce::String> ids, restored;
    for (auto* child = xml.getFirstChildElement(); child != nullptr; child = child->getNextElement())
    {
        if (! child->hasTagName (paramType.toString()))
            continue;

        int idCount = 0, valueCount = 0;
        juce::String id, value;
        for (int i = 0; i < child->getNumAttributes(); ++i)
        {
            const auto& name = child->getAttributeName (i);
            if (name == "id")
                ++idCount, id = child->getAttributeValue (i);
            else if (name == "value")
                ++valueCount, value = child->getAttributeValue (i);
        }
        if (idCount != 1 || valueCount > 1 || ! ids.insert (id).second)
            continue;
        if (parameters.getParameter (id) == nullptr || valueCount == 0 || ! isReadableValue (value))
            continue;

        juce::ValueTree param (paramType);
        param.setProperty ("id", id, nullptr);
        param.setProperty ("value", value, nullptr);
        tree.appendChild (param, nullptr);
        restored.insert (id);
    }

    // Every parameter the block does not name takes its default, written out here: JUCE
    // would set the default but store no value for a parameter that already had it, and
    // store one, at another place, for a parameter that had not, so that saving such a
    // state and restoring it again would not give the same bytes.
    for (auto* parameter : parameters.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter); ranged != nullptr && restored.count (ranged->paramID) == 0)
        {
            juce::ValueTree param (paramType);
            param.setProperty ("id", ranged->paramID, nullptr);
            param.setProperty ("value", ranged->convertFrom0to1 (ranged->getDefaultValue()), nullptr);
            tree.appendChild (param, nullptr);
        }
    return tree;
}

/** Reads JUCE's binary XML block ("VC2!", a little-endian length, the XML text). The text is
    the stored length or what the block holds, whichever is shorter; text that is not valid
    UTF-8, larger than any state this processor writes, or nested or wide beyond its shape
    (checked without recursion: JUCE's parser recurses once per level) is refused before it
    is parsed. */
std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    if (std::memcmp (bytes, "VC2!", 4) != 0)
        return {};

    const auto storedLength = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (storedLength <= 0)
        return {};

    // The state names about a hundred parameters in a few kilobytes.
    constexpr int maxStateTextBytes = 1024 * 1024;
    const int length = juce::jmin (sizeInBytes - 8, storedLength);
    if (length > maxStateTextBytes || ! juce::CharPointer_UTF8::isValidString (bytes + 8, length))
        return {};
    if (! NestingScanner::isXmlWithinLimits (bytes + 8, (size_t) length, {}))
        return {};

    return juce::parseXML (juce::String (juce::CharPointer_UTF8 (bytes + 8), juce::CharPointer_UTF8 (bytes + 8 + length)));
}
} // namespace

//==============================================================================
VorlanAudioProcessor::VorlanAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      valueTreeState (*this, nullptr, "PARAMETERS", createParameterLayout())
{
    cacheParameterPointers();
    AppDataFolder::removeLeftoversOnce();
    // Where every instance starts, window or not: each module's first preset, and in the
    // standalone program the launch preset over them. A restored session replaces them.
    presetManager.applyModuleStartUpValues();
    if (wrapperType == wrapperType_Standalone)
    {
        presetManager.load();
        applyLaunchPreset();
    }

    // MIDI learn and hotkey learn reach the pads, and ask which macro switches are in Hold
    // mode (held only while their note or key is down).
    midiLearnEngine.soundboard = &soundboardEngine;
    midiLearnEngine.isHoldMacro = [this] (const juce::String& id) { return macroEngine.isHoldMacroParameter (id); };
    hotkeyLearnEngine.setParameters (&valueTreeState);
    hotkeyLearnEngine.setPadActions ({ [this] (int pad) { soundboardEngine.triggerPad (pad); },
                                       [this] (int pad) { soundboardEngine.releasePad (pad); } });
    hotkeyLearnEngine.isHoldMacro = [this] (const juce::String& id) { return macroEngine.isHoldMacroParameter (id); };
    macroEngine.setValueTreeState (&valueTreeState);

    inputSource = UserSettings::readInputSource();
    instrumentSource = UserSettings::readInstrumentSource();
    qualityMode = UserSettings::readQualityMode();
    globalHotkeysEnabled = UserSettings::readGlobalHotkeysEnabled();
    hotkeyLearnEngine.setGlobalHookEnabled (globalHotkeysEnabled.load());

    // The standalone program's audio device is already running when its player first
    // prepares this processor, and the device's callback waits for that preparation: the
    // first one pays for fetching and clearing every delay line from the system, which
    // can outlast a device period and drop out. Preparing once here, at the usual rate,
    // leaves only the clearing for then.
    if (wrapperType == wrapperType_Standalone)
        prepareToPlay (48000.0, 512);

    // From the start, the latency the current settings will have: a host may read it
    // before it prepares the plug-in, and never again.
    reportLatency();
    valueTreeState.addParameterListener (ParameterIDs::controlGateMode, this);

    // In a plug-in, controllers are host parameter values, which some hosts send again in
    // every block.
    midiLearnEngine.setIgnoreRepeatedControllerValues (wrapperType != wrapperType_Standalone);
}

VorlanAudioProcessor::~VorlanAudioProcessor()
{
    valueTreeState.removeParameterListener (ParameterIDs::controlGateMode, this);
    cancelPendingUpdate();

    // No rebuild may start while the processor is being taken apart.
    characterModule.getLinearPhaseEqualizer().stopTimer();
}

void VorlanAudioProcessor::cacheParameterPointers()
{
    p.cache (valueTreeState);
}

//==============================================================================
const juce::String VorlanAudioProcessor::getName() const { return "VORLAN"; }
double VorlanAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool VorlanAudioProcessor::acceptsMidi() const { return true; }
bool VorlanAudioProcessor::producesMidi() const { return false; }
bool VorlanAudioProcessor::isMidiEffect() const { return false; }
bool VorlanAudioProcessor::hasEditor() const { return true; }
int VorlanAudioProcessor::getNumPrograms() { return 1; }
int VorlanAudioProcessor::getCurrentProgram() { return 0; }
void VorlanAudioProcessor::setCurrentProgram (int) {}
// VST3 hosts and validators expect the single program to carry a name.
const juce::String VorlanAudioProcessor::getProgramName (int) { return "Default"; }
void VorlanAudioProcessor::changeProgramName (int, const juce::String&) {}

juce::AudioProcessorEditor* VorlanAudioProcessor::createEditor()
{
    preparePresetsForWindow();
    return createVorlanEditor (*this);
}

void VorlanAudioProcessor::preparePresetsForWindow()
{
    // Read afresh: another instance may have changed the shared lists meanwhile.
    presetManager.load();
    presetManager.selectMatchingModulePresets();
    if (wrapperType != wrapperType_Standalone)
        presetManager.setCurrentName (presetManager.startupPresetName (false));
}

void VorlanAudioProcessor::applyLaunchPreset()
{
    presetManager.apply (presetManager.startupPresetName (true));
}

bool VorlanAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Stereo in and out, or a mono input (a mono track) with a mono or stereo output.
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    const auto mono = juce::AudioChannelSet::mono(), stereo = juce::AudioChannelSet::stereo();
    return (in == stereo && out == stereo) || (in == mono && (out == mono || out == stereo));
}

//==============================================================================
void VorlanAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = valueTreeState.copyState();
    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void VorlanAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (auto xml = parseStateBlock (data, sizeInBytes))
    {
        if (xml->hasTagName (valueTreeState.state.getType()))
        {
            const auto& parameters = getParameters();
            std::vector<float> before;
            before.reserve ((size_t) parameters.size());
            for (auto* parameter : parameters)
                before.push_back (parameter->getValue());

            valueTreeState.replaceState (stateFromXml (*xml, valueTreeState));

            if (wrapperType == wrapperType_VST3)
            {
                const juce::ScopedLock sl (announceLock);
                for (int i = 0; i < parameters.size(); ++i)
                    if (parameters[i]->getValue() != before[(size_t) i]
                        && std::find (parametersToAnnounce.begin(), parametersToAnnounce.end(), i) == parametersToAnnounce.end())
                        parametersToAnnounce.push_back (i);
                if (! parametersToAnnounce.empty())
                    triggerAsyncUpdate();
            }
        }
    }

    // The standalone program restores its saved state once, at launch (JUCE's holder, on
    // the message thread): the launch preset goes over it, as over a first start, from the
    // module presets the restored state holds (a module preset is applied where the launch
    // preset's position differs).
    if (wrapperType == wrapperType_Standalone && std::exchange (launchPresetPending, false))
    {
        presetManager.selectMatchingModulePresets (true);
        applyLaunchPreset();
    }

    // A restored quality or gate mode may change the latency before any preparation.
    if (! everPrepared.load())
        reportLatency();
}

//==============================================================================
static_assert (VorlanAudioProcessor::denoiserLatencySamples == AiDenoiser::frameSize,
               "the reported denoiser latency must be the delay the denoiser adds: one frame");

bool VorlanAudioProcessor::isAiModeEffective() const
{
    // The denoiser only runs at 48 kHz: once prepared at another rate, AI mode adds no
    // latency. Before any preparation the rate is not known yet: 48 kHz, the usual one.
    if (! AudioMath::isOn (load (p.controlGateMode)))
        return false;
    return everPrepared.load() ? controlModule.isDenoiserReady() : true;
}

void VorlanAudioProcessor::parameterChanged (const juce::String&, float)
{
    if (! everPrepared.load())
        reportLatency();
}

int VorlanAudioProcessor::computeLatencySamples() const
{
    // Whether the modules are on does not matter: one that is off delays the voice by the
    // same amount (BypassDelay), so the timing never moves when a module is switched.
    return controlModule.getLatencySamples (isAiModeEffective())
         + characterModule.getLatencySamples (qualityMode.load() == 1);
}

void VorlanAudioProcessor::reportLatency()
{
    const auto latency = computeLatencySamples();
    if (latency != getLatencySamples())
        setLatencySamples (latency);
}

void VorlanAudioProcessor::handleAsyncUpdate()
{
    // Outside the wrapper's restore now: each notice reaches the edit controller, which
    // takes the value and passes it on to the host.
    std::vector<int> indices;
    {
        const juce::ScopedLock sl (announceLock);
        indices.swap (parametersToAnnounce);
    }
    const auto& parameters = getParameters();
    for (const auto index : indices)
        if (auto* parameter = parameters[index])
            parameter->sendValueChangedMessageToListeners (parameter->getValue());
}

void VorlanAudioProcessor::numChannelsChanged()
{
    mainInputChannels = getMainBusNumInputChannels();
    mainOutputChannels = getMainBusNumOutputChannels();
}

void VorlanAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    numChannelsChanged();
    samplesPerBlock = juce::jmax (1, samplesPerBlock);
    preparedSampleRate = sampleRate;
    preparedBlockSize = samplesPerBlock;

    // The modules' work buffers have as many channels as the output, and at least two.
    const ModuleSpec spec { sampleRate, samplesPerBlock, juce::jmax (2, getTotalNumOutputChannels()) };

    // 1. Control module: the dynamics at twice the rate, the denoiser (ready only at
    //    48 kHz), the oversampler and the delay that stands in for the module while it is off.
    controlModule.prepare (spec);

    // 2. Character module, with the current knob values, so that the studio filter
    //    already matches them; the air band; the delay that stands in for the module.
    characterModule.prepare (spec, readCharacterSettings());

    // 3. Output limiter.
    outputLimiter.prepare (sampleRate);

    // 4. Latency.
    everPrepared = true;
    lastAiActive = isAiModeEffective();
    reportLatency();

    // 5. Atmosphere, power, motion and stage effects.
    atmosphereModule.prepare (spec);
    powerModule.prepare (spec);
    motionModule.prepare (spec);
    stageEffectsModule.prepare (spec);

    // 6. Pitch corrector.
    pitchCorrector.prepare (spec);

    // 7. Work buffers.
    instrumentInputBuffer.setSize (2, samplesPerBlock, false, true, true);
    stereoWorkBuffer.setSize (2, samplesPerBlock, false, true, true);

    // 8. Instrument channel (prepared whatever the wrapper; it runs only in the standalone program).
    instrumentChannel.prepare (spec);

    // 9. Soundboard.
    soundboardEngine.prepareToPlay (sampleRate, samplesPerBlock);

    // 10. The host's bypass: room for the longest latency the chain can report here.
    hostBypassDelay.prepare (controlModule.getLatencySamples (true) + characterModule.getLatencySamples (true),
                             samplesPerBlock);
    bypassInputBuffer.setSize (2, samplesPerBlock, false, true, true);
    bypassFadeStep = (float) (1.0 / juce::jmax (1.0, bypassFadeSeconds * sampleRate));
    bypassMix = bypassRequested ? 1.0f : 0.0f;
}

void VorlanAudioProcessor::releaseResources()
{
    // 1. Soundboard.
    soundboardEngine.releaseResources();

    // 2. The studio filter, and the delays that stand in for the character and control
    //    modules while they are off: nothing played before the stop comes out after it.
    characterModule.reset();
    controlModule.reset();
    hostBypassDelay.reset();
}

//==============================================================================
void VorlanAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    bypassRequested = false;
    processAnyBlock (buffer, midi);
}

void VorlanAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    bypassRequested = true;
    processAnyBlock (buffer, midi);
}

void VorlanAudioProcessor::processAnyBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    // Learned MIDI is dispatched first; the processor produces no MIDI.
    midiLearnEngine.processMidi (midi, valueTreeState);
    midi.clear();

    BlockLevels levels;
    const int total = buffer.getNumSamples();

    if (preparedBlockSize <= 0)
    {
        // Not prepared: nothing can run safely, so the block stays silent.
        buffer.clear();
    }
    else
    {
        // Hosts may deliver more than the prepared maximum: process such blocks in pieces
        // of the prepared size, each a view on the host's channels (no allocation).
        int start = 0;
        do
        {
            const int n = juce::jmin (preparedBlockSize, total - start);
            processHostPiece (buffer, start, n, levels);
            start += n;
        }
        while (start < total);
    }

    inputLevelDb = AudioMath::levelToDb (levels.input);
    reverbSendLevelDb = AudioMath::levelToDb (levels.atmosphere.reverb.send);
    reverbReturnLevelDb = AudioMath::levelToDb (levels.atmosphere.reverb.returned);
    delaySendLevelDb = AudioMath::levelToDb (levels.atmosphere.delay.send);
    delayReturnLevelDb = AudioMath::levelToDb (levels.atmosphere.delay.returned);
    outputLevelDb = AudioMath::levelToDb (levels.output);
    reverbDuckingGainDb = levels.atmosphere.reverb.duckingDb;
    delayDuckingGainDb = levels.atmosphere.delay.duckingDb;
}

void VorlanAudioProcessor::processHostPiece (juce::AudioBuffer<float>& buffer, int start, int n, BlockLevels& levels)
{
    const int numChannels = buffer.getNumChannels();
    const int inputs = juce::jmin (numChannels, mainInputChannels.load (std::memory_order_relaxed));
    const int outputs = juce::jmin (numChannels, mainOutputChannels.load (std::memory_order_relaxed));

    if (inputs >= 2 && outputs >= 2)
    {
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), numChannels, start, n);
        processPiece (piece, levels);
        return;
    }

    // A mono bus: the chain runs on a stereo pair made from the input (a mono voice on both
    // sides), and a mono output gets the mean of the two sides, so that what the stereo
    // effects put on either side (the delay's ping-pong echoes, the detuned voices, the
    // reverb's width) is heard, and a centred voice keeps its level.
    float* const* work = stereoWorkBuffer.getArrayOfWritePointers();
    juce::AudioBuffer<float> piece (work, 2, 0, n);
    if (inputs <= 0)
    {
        piece.clear();
    }
    else
    {
        juce::FloatVectorOperations::copy (work[0], buffer.getReadPointer (0, start), n);
        juce::FloatVectorOperations::copy (work[1], buffer.getReadPointer (inputs >= 2 ? 1 : 0, start), n);
    }

    processPiece (piece, levels);

    if (outputs == 1)
    {
        auto* out = buffer.getWritePointer (0, start);
        for (int i = 0; i < n; ++i)
            out[i] = 0.5f * (work[0][i] + work[1][i]);
    }
    else if (outputs >= 2)
    {
        juce::FloatVectorOperations::copy (buffer.getWritePointer (0, start), work[0], n);
        juce::FloatVectorOperations::copy (buffer.getWritePointer (1, start), work[1], n);
    }

    for (int ch = juce::jmax (0, outputs); ch < numChannels; ++ch)
        juce::FloatVectorOperations::clear (buffer.getWritePointer (ch, start), n);
}

void VorlanAudioProcessor::processPiece (juce::AudioBuffer<float>& buffer, BlockLevels& levels)
{
    const int n = buffer.getNumSamples();

    if (wrapperType == wrapperType_Standalone)
        routeStandaloneInputs (buffer, n);

    // Input. A broken driver or host can deliver NaN or infinity: such samples become
    // silence here, before they can lock up the state of every filter and reverb.
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        auto* data = buffer.getWritePointer (ch);
        for (int i = 0; i < n; ++i)
            if (! std::isfinite (data[i]))
                data[i] = 0.0f;
    }
    keepBypassInput (buffer, n);
    AudioMath::applyGainFactor (buffer, n, AudioMath::gainFactorFromDb (load (p.globalInputGainDb)));
    levels.input = std::max (levels.input, bufferPeak (buffer, n));

    processControlModule (buffer);
    // The corrector takes its settings every block, also while off, so it starts again with current ones.
    pitchCorrector.process (buffer, PitchCorrector::readSettings (p));
    characterModule.process (buffer, readCharacterSettings());

    // Power: read once, applied here or after the atmosphere.
    const auto power = PowerModule::readSettings (p);
    if (! power.postAtmosphere)
        powerModule.process (buffer, power);

    // Stage effects: read once, the voices here, their reverbs after the atmosphere.
    const auto stage = StageEffectsModule::readSettings (p);
    stageEffectsModule.process (buffer, stage);
    motionModule.process (buffer, MotionModule::readSettings (p));
    atmosphereModule.process (buffer, AtmosphereModule::readSettings (p), levels.atmosphere);

    if (power.postAtmosphere)
        powerModule.process (buffer, power);

    stageEffectsModule.processReverbs (buffer, stage);

    if (wrapperType == wrapperType_Standalone)
        processInstrumentChannel (buffer, n);

    // Output gain, then the voice mute (the whole mix so far).
    AudioMath::applyGainFactor (buffer, n, AudioMath::gainFactorFromDb (load (p.globalOutputGainDb)));
    if (AudioMath::isOn (load (p.globalVoiceMute)))
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            juce::FloatVectorOperations::clear (buffer.getWritePointer (ch), n);

    // Soundboard pads: after the output gain and the mute.
    soundboardEngine.mixInto (buffer);

    outputLimiter.process (buffer, n);
    applyBypass (buffer, n);
    levels.output = std::max (levels.output, bufferPeak (buffer, n));
}

void VorlanAudioProcessor::keepBypassInput (const juce::AudioBuffer<float>& buffer, int n)
{
    // The input of every piece is kept, bypassed or not: a switch to bypass finds the input
    // of the last latency's worth of samples there.
    const int channels = juce::jmin (2, buffer.getNumChannels());
    for (int ch = 0; ch < 2; ++ch)
    {
        if (channels > 0)
            juce::FloatVectorOperations::copy (bypassInputBuffer.getWritePointer (ch),
                                               buffer.getReadPointer (juce::jmin (ch, channels - 1)), n);
        else
            juce::FloatVectorOperations::clear (bypassInputBuffer.getWritePointer (ch), n);
    }
    hostBypassDelay.write (bypassInputBuffer, n);
}

void VorlanAudioProcessor::applyBypass (juce::AudioBuffer<float>& buffer, int n)
{
    const float target = bypassRequested ? 1.0f : 0.0f;
    if (bypassMix == 0.0f && target == 0.0f)
        return;

    // The input, delayed by the latency the host was told: the chain's own timing.
    hostBypassDelay.readDelayed (bypassInputBuffer, n, computeLatencySamples());

    const int channels = juce::jmin (2, buffer.getNumChannels());
    if (bypassMix == target)
    {
        for (int ch = 0; ch < channels; ++ch)
            juce::FloatVectorOperations::copy (buffer.getWritePointer (ch), bypassInputBuffer.getReadPointer (ch), n);
        return;
    }

    // A crossfade of equal gains (the two signals are mostly alike: the same voice at the
    // same time), one step per sample.
    float mix = bypassMix;
    const float step = target > mix ? bypassFadeStep : -bypassFadeStep;
    for (int i = 0; i < n; ++i)
    {
        mix += step;
        if (std::abs (target - mix) < 0.5f * bypassFadeStep || (step > 0.0f) == (mix > target))
            mix = target; // exactly at the end, whatever the rounding of the steps
        for (int ch = 0; ch < channels; ++ch)
        {
            auto* out = buffer.getWritePointer (ch);
            out[i] = out[i] * (1.0f - mix) + bypassInputBuffer.getSample (ch, i) * mix; // exact at either end
        }
    }
    bypassMix = mix;
}

void VorlanAudioProcessor::routeStandaloneInputs (juce::AudioBuffer<float>& buffer, int n)
{
    if (buffer.getNumChannels() >= 2)
    {
        SendMixing::copyChannel (instrumentInputBuffer, 0, buffer, 0, n);
        SendMixing::copyChannel (instrumentInputBuffer, 1, buffer, 1, n);
        routeInputPair (buffer, n, inputSource.load());
    }

    if (instrumentInputBuffer.getNumChannels() >= 2)
        routeInputPair (instrumentInputBuffer, n, instrumentSource.load());
}

void VorlanAudioProcessor::processControlModule (juce::AudioBuffer<float>& buffer)
{
    // Mode and latency, every block: switching AI mode at 48 kHz re-reports the latency at once.
    const auto settings = ControlModule::readSettings (p);
    const bool aiActive = settings.aiMode && controlModule.isDenoiserReady();
    if (aiActive != lastAiActive)
    {
        lastAiActive = aiActive;
        reportLatency();
    }

    controlModule.process (buffer, settings);
}

CharacterModule::Settings VorlanAudioProcessor::readCharacterSettings() const
{
    // The studio filter is the quality mode's choice, not a parameter's.
    auto settings = CharacterModule::readSettings (p);
    settings.studio = qualityMode.load() == 1;
    return settings;
}

void VorlanAudioProcessor::processInstrumentChannel (juce::AudioBuffer<float>& buffer, int n)
{
    if (instrumentInputBuffer.getNumChannels() < 2)
        return;

    // Settings every block, also while the channel is off, so it comes back with current values.
    auto instrument = SendMixing::workView (instrumentInputBuffer, n);
    instrumentChannel.process (buffer, instrument, InstrumentChannel::readSettings (p));
}

//==============================================================================
void VorlanAudioProcessor::setLaunchMasterPreset (const juce::String& name) { UserSettings::writeLaunchMasterPreset (name); }
juce::String VorlanAudioProcessor::getLaunchMasterPreset() const             { return UserSettings::readLaunchMasterPreset(); }

void VorlanAudioProcessor::setQualityMode (int mode)
{
    if (mode == qualityMode.load())
        return;

    qualityMode = mode;
    UserSettings::writeQualityMode (mode);
    reportLatency();
    characterModule.getLinearPhaseEqualizer().requestRebuild();
}

void VorlanAudioProcessor::setGlobalHotkeysEnabled (bool enabled)
{
    if (enabled == globalHotkeysEnabled.load())
        return;

    globalHotkeysEnabled = enabled;
    hotkeyLearnEngine.setGlobalHookEnabled (enabled);
    UserSettings::writeGlobalHotkeysEnabled (enabled);
}

void VorlanAudioProcessor::setInputSource (int source)
{
    inputSource = source;
    UserSettings::writeInputSource (source);
}

void VorlanAudioProcessor::setInstrumentSource (int source)
{
    instrumentSource = source;
    UserSettings::writeInstrumentSource (source);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VorlanAudioProcessor();
}
