/*
 * Runs a stereo voice effect chain as a JUCE audio processor. The constructor caches pointers to
 * the parameters' atomic values and loads the user settings; prepareToPlay must then size the
 * buffers, oversampler and limiter before audio can be processed. processBlock cuts each host
 * block into pieces of at most the prepared size, and processPiece takes each through input gain,
 * module gains, output gain, mute and limiter, measuring peaks on the way. The setters reach the
 * audio code through atomics, while saved state is an XML block that is checked before it replaces
 * the parameter tree.
 */
#include "engine/VorlanAudioProcessor.h"
#include "engine/AudioMath.h"
#include "engine/ParameterIDs.h"
#include "engine/ParameterLayout.h"
#include "control/UserSettings.h"

namespace
{
// Relaxed order is enough because a parameter value stands alone and publishes no other data. Two
// loads may see different values, so code that decides twice on one parameter reads it once and
// keeps the result.
float load (const std::atomic<float>* raw) { return raw->load (std::memory_order_relaxed); }

/** Routes a stereo pair in place: 0 first input on both sides, 1 second input on both,
    2 the average of both, 3 silence; other values leave the pair as it is. */
void routeInputPair (juce::AudioBuffer<float>& buffer, int n, int source)
{
    // Both pointers are taken without a check, so callers first make sure that the buffer has two
    // channels.
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    switch (source)
    {
        case 0: juce::FloatVectorOperations::copy (right, left, n); break;
        case 1: juce::FloatVectorOperations::copy (left, right, n); break;
        // The sum is complete before either side is written, so both get the same value. Halving
        // keeps it within the range of the inputs: 0.75 and 0.25 give 0.5, and 1.0 on both sides
        // stays 1.0 instead of becoming 2.0.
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

/** Copies the first n samples of a channel of src into dst; a buffer flagged as clear clears the destination. */
void copyChannel (juce::AudioBuffer<float>& dst, int dstChannel, const juce::AudioBuffer<float>& src, int srcChannel, int n)
{
    // A buffer flagged as clear is known to hold zeros, so src need not be read. dst is filled
    // through getWritePointer, which drops its own clear flag; otherwise later JUCE calls could
    // take the fresh samples for silence.
    if (src.hasBeenCleared())
        juce::FloatVectorOperations::clear (dst.getWritePointer (dstChannel), n);
    else
        juce::FloatVectorOperations::copy (dst.getWritePointer (dstChannel), src.getReadPointer (srcChannel), n);
}

/** Removes stored parameter values that are not finite numbers, so that the parameter
    returns to its default instead of carrying garbage into the audio thread. */
void dropUnreadableValues (juce::ValueTree& tree)
{
    // A ValueTree is a handle to shared data, so removing a property from the loop copy changes
    // the tree that was passed in. Only direct children are visited, which is where the parameter
    // tree keeps its entries.
    for (auto child : tree)
    {
        if (! child.hasProperty ("value"))
            continue;

        const auto text = child.getProperty ("value").toString().trim();
        // getDoubleValue gives 0 for text such as "abc", so its result alone cannot tell a broken
        // entry from a true zero. The character test settles that: "nan" fails on its letters and
        // "-" on having no digit. An exponent too large for a double, as in 1e999, is left to
        // isfinite.
        const auto number = text.getDoubleValue();
        const bool numeric = text.isNotEmpty() && text.containsOnly ("0123456789+-.eE")
                          && text.containsAnyOf ("0123456789");
        if (! numeric || ! std::isfinite (number))
            child.removeProperty ("value", nullptr);
    }
}
/** Reads JUCE's binary XML block ("VC2!", a little-endian length, the XML text). The text is
    the stored length or what the block holds, whichever is shorter; text that is not valid
    UTF-8 is refused before it is parsed. */
std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes)
{
    // The header takes 8 bytes, so a block needs at least 9 to carry any text. This test has to
    // precede memcmp and the length read, which would run past a short block.
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    if (std::memcmp (bytes, "VC2!", 4) != 0)
        return {};

    // The cast can make a huge stored length negative: 0xFFFFFFFF becomes -1, and the test below
    // refuses it together with zero.
    const auto storedLength = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (storedLength <= 0)
        return {};

    // For 100 bytes of text copyXmlToBinary writes 109 bytes, header and closing zero included, so
    // sizeInBytes - 8 is 101 and the stored 100 wins, leaving the zero out. If the block was cut
    // to 58 bytes, 50 wins and nothing is read beyond the data.
    const int length = juce::jmin (sizeInBytes - 8, storedLength);
    // Shortening the text can split a multi-byte character; the check then fails and the block is
    // dropped as a whole.
    if (! juce::CharPointer_UTF8::isValidString (bytes + 8, length))
        return {};

    return juce::parseXML (juce::String (juce::CharPointer_UTF8 (bytes + 8), juce::CharPointer_UTF8 (bytes + 8 + length)));
}
} // namespace

//==============================================================================
VorlanAudioProcessor::VorlanAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      valueTreeState (*this, nullptr, "PARAMETERS", createParameterLayout()),
      oversampler (2, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false)
{
    cacheParameterPointers();

    hotkeyLearnEngine.setParameters (&valueTreeState);
    hotkeyLearnEngine.isHoldMacro = [this] (const juce::String& id) { return macroEngine.isHoldMacroParameter (id); };
    macroEngine.setValueTreeState (&valueTreeState);

    // Stored settings go straight into the atomics rather than through the setters, which would
    // write the same values back to UserSettings. Latency is first reported in prepareToPlay, when
    // qualityMode is already loaded.
    inputSource = UserSettings::readInputSource();
    instrumentSource = UserSettings::readInstrumentSource();
    qualityMode = UserSettings::readQualityMode();
    globalHotkeysEnabled = UserSettings::readGlobalHotkeysEnabled();
    hotkeyLearnEngine.setGlobalHookEnabled (globalHotkeysEnabled.load());
}

VorlanAudioProcessor::~VorlanAudioProcessor() = default;

// Looks the parameters up by ID once, so that the audio thread reads atomics and does no string
// search. getRawParameterValue returns null for an ID that the layout lacks, and load() would
// dereference it, so each ID used here must exist in createParameterLayout(). The pointers stay
// valid as long as valueTreeState lives.
void VorlanAudioProcessor::cacheParameterPointers()
{
    p.controlGateAmount = valueTreeState.getRawParameterValue (ParameterIDs::controlGateAmount);
    p.controlGateMode = valueTreeState.getRawParameterValue (ParameterIDs::controlGateMode);
    p.controlCompressorMacro = valueTreeState.getRawParameterValue (ParameterIDs::controlCompressorMacro);
    p.controlColorAmount = valueTreeState.getRawParameterValue (ParameterIDs::controlColorAmount);
    p.controlCompressorCurve = valueTreeState.getRawParameterValue (ParameterIDs::controlCompressorCurve);
    p.controlDeesserAmount = valueTreeState.getRawParameterValue (ParameterIDs::controlDeesserAmount);
    p.controlDeesserFreq = valueTreeState.getRawParameterValue (ParameterIDs::controlDeesserFreq);
    p.controlDeesserListen = valueTreeState.getRawParameterValue (ParameterIDs::controlDeesserListen);
    p.controlGainDb = valueTreeState.getRawParameterValue (ParameterIDs::controlGainDb);
    p.controlActive = valueTreeState.getRawParameterValue (ParameterIDs::controlActive);
    p.globalInputGainDb = valueTreeState.getRawParameterValue (ParameterIDs::globalInputGainDb);
    p.globalOutputGainDb = valueTreeState.getRawParameterValue (ParameterIDs::globalOutputGainDb);
    p.globalVoiceMute = valueTreeState.getRawParameterValue (ParameterIDs::globalVoiceMute);
    p.characterLowGain = valueTreeState.getRawParameterValue (ParameterIDs::characterLowGain);
    p.characterMidGain = valueTreeState.getRawParameterValue (ParameterIDs::characterMidGain);
    p.characterHighGain = valueTreeState.getRawParameterValue (ParameterIDs::characterHighGain);
    p.characterAirGain = valueTreeState.getRawParameterValue (ParameterIDs::characterAirGain);
    p.characterAirVintage = valueTreeState.getRawParameterValue (ParameterIDs::characterAirVintage);
    p.characterLowCut = valueTreeState.getRawParameterValue (ParameterIDs::characterLowCut);
    p.characterHighCut = valueTreeState.getRawParameterValue (ParameterIDs::characterHighCut);
    p.characterGainDb = valueTreeState.getRawParameterValue (ParameterIDs::characterGainDb);
    p.characterActive = valueTreeState.getRawParameterValue (ParameterIDs::characterActive);
    p.characterEqCurve = valueTreeState.getRawParameterValue (ParameterIDs::characterEqCurve);
    p.atmosphereReverbAmount = valueTreeState.getRawParameterValue (ParameterIDs::atmosphereReverbAmount);
    p.atmosphereReverbDecay = valueTreeState.getRawParameterValue (ParameterIDs::atmosphereReverbDecay);
    p.atmosphereReverbCurve = valueTreeState.getRawParameterValue (ParameterIDs::atmosphereReverbCurve);
    p.atmosphereReverbOn = valueTreeState.getRawParameterValue (ParameterIDs::atmosphereReverbOn);
    p.atmosphereGainDb = valueTreeState.getRawParameterValue (ParameterIDs::atmosphereGainDb);
    p.atmosphereActive = valueTreeState.getRawParameterValue (ParameterIDs::atmosphereActive);
    p.atmosphereLowCut = valueTreeState.getRawParameterValue (ParameterIDs::atmosphereLowCut);
    p.atmosphereHighCut = valueTreeState.getRawParameterValue (ParameterIDs::atmosphereHighCut);
    p.atmosphereReverbDucking = valueTreeState.getRawParameterValue (ParameterIDs::atmosphereReverbDucking);
    p.atmosphereBpm = valueTreeState.getRawParameterValue (ParameterIDs::atmosphereBpm);
    p.atmosphereDelayAmount = valueTreeState.getRawParameterValue (ParameterIDs::atmosphereDelayAmount);
    p.atmosphereDelayRate = valueTreeState.getRawParameterValue (ParameterIDs::atmosphereDelayRate);
    p.atmosphereDelayStereo = valueTreeState.getRawParameterValue (ParameterIDs::atmosphereDelayStereo);
    p.atmosphereDelayOn = valueTreeState.getRawParameterValue (ParameterIDs::atmosphereDelayOn);
    p.atmosphereDelayDucking = valueTreeState.getRawParameterValue (ParameterIDs::atmosphereDelayDucking);
    p.powerAmount = valueTreeState.getRawParameterValue (ParameterIDs::powerAmount);
    p.powerIntensity = valueTreeState.getRawParameterValue (ParameterIDs::powerIntensity);
    p.powerPostAtmosphere = valueTreeState.getRawParameterValue (ParameterIDs::powerPostAtmosphere);
    p.powerGainDb = valueTreeState.getRawParameterValue (ParameterIDs::powerGainDb);
    p.powerActive = valueTreeState.getRawParameterValue (ParameterIDs::powerActive);
    p.powerPresetType = valueTreeState.getRawParameterValue (ParameterIDs::powerPresetType);
    p.motionAmount = valueTreeState.getRawParameterValue (ParameterIDs::motionAmount);
    p.motionIntensity = valueTreeState.getRawParameterValue (ParameterIDs::motionIntensity);
    p.motionBusMix = valueTreeState.getRawParameterValue (ParameterIDs::motionBusMix);
    p.motionGainDb = valueTreeState.getRawParameterValue (ParameterIDs::motionGainDb);
    p.motionActive = valueTreeState.getRawParameterValue (ParameterIDs::motionActive);
    p.motionPresetType = valueTreeState.getRawParameterValue (ParameterIDs::motionPresetType);
    p.stageMegaphoneOn = valueTreeState.getRawParameterValue (ParameterIDs::stageMegaphoneOn);
    p.stageMegaphoneAmount = valueTreeState.getRawParameterValue (ParameterIDs::stageMegaphoneAmount);
    p.stageTelephoneOn = valueTreeState.getRawParameterValue (ParameterIDs::stageTelephoneOn);
    p.stageTelephoneAmount = valueTreeState.getRawParameterValue (ParameterIDs::stageTelephoneAmount);
    p.stageSuperReverbOn = valueTreeState.getRawParameterValue (ParameterIDs::stageSuperReverbOn);
    p.stageSuperReverbAmount = valueTreeState.getRawParameterValue (ParameterIDs::stageSuperReverbAmount);
    p.stagePitchStereoOn = valueTreeState.getRawParameterValue (ParameterIDs::stagePitchStereoOn);
    p.stagePitchStereoAmount = valueTreeState.getRawParameterValue (ParameterIDs::stagePitchStereoAmount);
    p.stageChipmunkOn = valueTreeState.getRawParameterValue (ParameterIDs::stageChipmunkOn);
    p.stageChipmunkAmount = valueTreeState.getRawParameterValue (ParameterIDs::stageChipmunkAmount);
    p.stageSpookyOn = valueTreeState.getRawParameterValue (ParameterIDs::stageSpookyOn);
    p.stageSpookyAmount = valueTreeState.getRawParameterValue (ParameterIDs::stageSpookyAmount);
    p.stageMaleToFemaleOn = valueTreeState.getRawParameterValue (ParameterIDs::stageMaleToFemaleOn);
    p.stageMaleToFemaleAmount = valueTreeState.getRawParameterValue (ParameterIDs::stageMaleToFemaleAmount);
    p.stageFemaleToMaleOn = valueTreeState.getRawParameterValue (ParameterIDs::stageFemaleToMaleOn);
    p.stageFemaleToMaleAmount = valueTreeState.getRawParameterValue (ParameterIDs::stageFemaleToMaleAmount);
    p.instrumentOn = valueTreeState.getRawParameterValue (ParameterIDs::instrumentOn);
    p.instrumentReverbMix = valueTreeState.getRawParameterValue (ParameterIDs::instrumentReverbMix);
    p.instrumentVolume = valueTreeState.getRawParameterValue (ParameterIDs::instrumentVolume);
    p.instrumentPreampGain = valueTreeState.getRawParameterValue (ParameterIDs::instrumentPreampGain);
    p.instrumentPreampBass = valueTreeState.getRawParameterValue (ParameterIDs::instrumentPreampBass);
    p.instrumentPreampMid = valueTreeState.getRawParameterValue (ParameterIDs::instrumentPreampMid);
    p.instrumentPreampTreble = valueTreeState.getRawParameterValue (ParameterIDs::instrumentPreampTreble);
    p.instrumentPreampLevel = valueTreeState.getRawParameterValue (ParameterIDs::instrumentPreampLevel);
    p.instrumentEqCategory = valueTreeState.getRawParameterValue (ParameterIDs::instrumentEqCategory);
    p.instrumentEqActive = valueTreeState.getRawParameterValue (ParameterIDs::instrumentEqActive);
    p.instrumentPreampActive = valueTreeState.getRawParameterValue (ParameterIDs::instrumentPreampActive);
    p.instrumentEqBand0Gain = valueTreeState.getRawParameterValue (ParameterIDs::instrumentEqBand0Gain);
    p.instrumentEqBand1Gain = valueTreeState.getRawParameterValue (ParameterIDs::instrumentEqBand1Gain);
    p.instrumentEqBand2Gain = valueTreeState.getRawParameterValue (ParameterIDs::instrumentEqBand2Gain);
    p.instrumentEqBand3Gain = valueTreeState.getRawParameterValue (ParameterIDs::instrumentEqBand3Gain);
    p.instrumentEqBand4Gain = valueTreeState.getRawParameterValue (ParameterIDs::instrumentEqBand4Gain);
    p.instrumentEqBand5Gain = valueTreeState.getRawParameterValue (ParameterIDs::instrumentEqBand5Gain);
    p.instrumentEqBand6Gain = valueTreeState.getRawParameterValue (ParameterIDs::instrumentEqBand6Gain);
    p.instrumentReverbAlgorithm = valueTreeState.getRawParameterValue (ParameterIDs::instrumentReverbAlgorithm);
    p.instrumentReverbDecay = valueTreeState.getRawParameterValue (ParameterIDs::instrumentReverbDecay);
    p.instrumentReverbParam1 = valueTreeState.getRawParameterValue (ParameterIDs::instrumentReverbParam1);
    p.instrumentReverbParam2 = valueTreeState.getRawParameterValue (ParameterIDs::instrumentReverbParam2);
    p.instrumentReverbParam3 = valueTreeState.getRawParameterValue (ParameterIDs::instrumentReverbParam3);
    p.pitcherKey = valueTreeState.getRawParameterValue (ParameterIDs::pitcherKey);
    p.pitcherScale = valueTreeState.getRawParameterValue (ParameterIDs::pitcherScale);
    p.pitcherRetuneSpeed = valueTreeState.getRawParameterValue (ParameterIDs::pitcherRetuneSpeed);
    p.pitcherActive = valueTreeState.getRawParameterValue (ParameterIDs::pitcherActive);
    p.pitcherCorrectionAmount = valueTreeState.getRawParameterValue (ParameterIDs::pitcherCorrectionAmount);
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

// The caller takes ownership. The generic editor builds its controls from the processor's
// parameter list, so it needs no change when the layout gains a parameter.
juce::AudioProcessorEditor* VorlanAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

// Stereo in and stereo out is the one layout accepted; mono, a disabled input or differing sets
// are refused. The oversampler is built for two channels to match.
bool VorlanAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::stereo() && layouts.getMainInputChannelSet() == out;
}

//==============================================================================
void VorlanAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // copyState brings the tree up to date with the live parameter values and returns a deep copy,
    // so the XML is built from a snapshot that later changes cannot touch.
    const auto state = valueTreeState.copyState();
    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

// Data can be refused at two points, and the current parameters then stay as they are: the block
// must parse, and its root tag must match this tree's type. Unreadable values go out before
// replaceState, because that call pushes the values into the parameters the audio thread reads.
void VorlanAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (auto xml = parseStateBlock (data, sizeInBytes))
    {
        if (xml->hasTagName (valueTreeState.state.getType()))
        {
            auto tree = juce::ValueTree::fromXml (*xml);
            dropUnreadableValues (tree);
            valueTreeState.replaceState (tree);
        }
    }

    stateRestored = true;
}

//==============================================================================
bool VorlanAudioProcessor::isAiModeEffective() const
{
    // The denoiser only runs at 48 kHz; until it is prepared there, AI mode adds no latency.
    const bool denoiserReady = false;
    return AudioMath::isOn (load (p.controlGateMode)) && denoiserReady;
}

// Adds up the latency to report. The linear-phase part counts only in quality mode 1, the denoiser
// part only while isAiModeEffective() holds. The oversampler is built without integer latency, so
// its figure may be fractional and the cast drops the fraction: 3.7 samples would count as 3.
int VorlanAudioProcessor::computeLatencySamples() const
{
    const int e = qualityMode.load() == 1 ? linearPhaseLatencySamples : 0;
    const int a = isAiModeEffective() ? denoiserLatencySamples : 0;
    const int o = (int) oversampler.getLatencyInSamples();
    return o + a + e;
}

// A host may realign its tracks when told of a new latency, so it is told only about a real
// change. Calls come from prepareToPlay, from setQualityMode and from the audio path in
// processControlModule.
void VorlanAudioProcessor::reportLatency()
{
    const auto latency = computeLatencySamples();
    if (latency != getLatencySamples())
        setLatencySamples (latency);
}

void VorlanAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // A host that passes 0 gets a size of 1. processBlock takes a preparedBlockSize of 0 or less
    // as not prepared, so a zero stored here would leave each block silent.
    samplesPerBlock = juce::jmax (1, samplesPerBlock);
    preparedSampleRate = sampleRate;
    preparedBlockSize = samplesPerBlock;

    // 1. Dynamics at twice the rate (they run inside the oversampled section).

    // 2. Character EQ.

    // 3. Output limiter.
    outputLimiter.prepare (sampleRate);

    // 4. Denoiser (ready only at 48 kHz).

    // 5. Oversampler.
    oversampler.initProcessing ((size_t) samplesPerBlock);

    // 6. Linear-phase equaliser.

    // 7. Latency.
    lastAiActive = isAiModeEffective();
    reportLatency();

    // 8. Air band.

    // 9. Atmosphere.

    // 10. Power.

    // 11. Motion.

    // 12. Stage effects.

    // 13. Pitch corrector.

    // 14. Work buffers.
    const int channels = juce::jmax (2, getTotalNumOutputChannels());
    // Allocated here so that processing need not allocate. Pieces never exceed samplesPerBlock, so
    // copies of n samples fit. The last argument keeps memory that is already large enough, for
    // instance when going from 1024 to 256 samples.
    for (auto* b : { &spookySendBuffer, &spookyTailBuffer, &motionDryBuffer })
        b->setSize (channels, samplesPerBlock, false, true, true);
    for (auto* b : { &superReverbSendBuffer, &delaySendBuffer, &reverbSendBuffer })
        b->setSize (channels, samplesPerBlock, false, true, true);
    instrumentInputBuffer.setSize (2, samplesPerBlock, false, true, true);

    // 15. Instrument channel.

    // 16. Soundboard.
}

void VorlanAudioProcessor::releaseResources()
{
}

//==============================================================================
void VorlanAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    // Learned MIDI is dispatched first; the processor produces no MIDI.
    midi.clear();

    BlockLevels levels;
    const int total = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();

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
            // With 512 prepared, a block of 1200 samples is handled as 512, 512 and 176. The piece
            // points into the host's memory, so results need no copying back. An empty block still
            // makes one pass with n = 0, and the stages have to accept that.
            const int n = juce::jmin (preparedBlockSize, total - start);
            juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), numChannels, start, n);
            processPiece (piece, levels);
            start += n;
        }
        while (start < total);
    }

    // levels.input and levels.output now hold the highest value over the pieces, so a reader gets
    // the peak of the whole host block. Storing inside the loop would expose partial results.
    inputLevelDb = levels.input;
    reverbSendLevelDb = levels.reverbSend;
    reverbReturnLevelDb = levels.reverbReturn;
    delaySendLevelDb = levels.delaySend;
    delayReturnLevelDb = levels.delayReturn;
    outputLevelDb = levels.output;
}

void VorlanAudioProcessor::processPiece (juce::AudioBuffer<float>& buffer, BlockLevels& levels)
{
    const int n = buffer.getNumSamples();

    // Comes before the input gain, so the instrument copy keeps the raw input while the gain and
    // the input meter act on the routed voice.
    if (wrapperType == wrapperType_Standalone)
        routeStandaloneInputs (buffer, n);

    // Input
    AudioMath::applyGainFactor (buffer, n, AudioMath::gainFactorFromDb (load (p.globalInputGainDb)));
    levels.input = std::max (levels.input, bufferPeakDecibels (buffer, n));

    processControlModule (buffer, n);
    processPitchCorrection (buffer, n);
    processCharacterModule (buffer, n);

    // Power: read once, applied here or after the atmosphere.
    const bool powerInactive = ! AudioMath::isOn (load (p.powerActive));
    // This one value decides both tests below. If the parameter were read again and had changed in
    // between, the stage could be called twice in one piece or not at all.
    const bool powerPost = AudioMath::isOn (load (p.powerPostAtmosphere));
    const int powerType = AudioMath::toIndex (load (p.powerPresetType));
    const float powerAmount = load (p.powerAmount);
    const float powerIntensity = load (p.powerIntensity);
    if (! powerPost)
        processPowerModule (buffer, n, powerInactive, powerType, powerAmount, powerIntensity);

    processStageEffects (buffer, n);
    processMotionModule (buffer, n);
    processAtmosphere (buffer, n, levels);

    if (powerPost)
        processPowerModule (buffer, n, powerInactive, powerType, powerAmount, powerIntensity);

    processStageReverbs (buffer, n);

    if (wrapperType == wrapperType_Standalone)
        processInstrumentChannel (buffer, n);

    // Output gain, then the voice mute (the whole mix so far).
    AudioMath::applyGainFactor (buffer, n, AudioMath::gainFactorFromDb (load (p.globalOutputGainDb)));
    // Zeros are written after the modules have run, so these keep processing while muted. The
    // limiter and the output meter follow and see the silence.
    if (AudioMath::isOn (load (p.globalVoiceMute)))
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            juce::FloatVectorOperations::clear (buffer.getWritePointer (ch), n);

    // Soundboard pads: after the output gain and the mute.

    outputLimiter.process (buffer, n);
    levels.output = std::max (levels.output, bufferPeakDecibels (buffer, n));
}

void VorlanAudioProcessor::routeStandaloneInputs (juce::AudioBuffer<float>& buffer, int n)
{
    // The instrument copy has to be made before the voice is routed, because routeInputPair
    // overwrites the pair in place. With inputSource 0 and instrumentSource 1 the voice gets the
    // first input on both sides and the instrument the second; in the other order the second input
    // would already be lost.
    if (buffer.getNumChannels() >= 2)
    {
        copyChannel (instrumentInputBuffer, 0, buffer, 0, n);
        copyChannel (instrumentInputBuffer, 1, buffer, 1, n);
        routeInputPair (buffer, n, inputSource.load());
    }

    if (instrumentInputBuffer.getNumChannels() >= 2)
        routeInputPair (instrumentInputBuffer, n, instrumentSource.load());
}

void VorlanAudioProcessor::processControlModule (juce::AudioBuffer<float>& buffer, int n)
{
    // Checked before the active switch, so a change that affects latency is reported even while
    // the module is off. Remembering the last value limits the report to the piece where the
    // change happens.
    const bool aiActive = isAiModeEffective();
    if (aiActive != lastAiActive)
    {
        lastAiActive = aiActive;
        reportLatency();
    }

    if (! AudioMath::isOn (load (p.controlActive)))
        return;

    // Dynamics run at twice the host rate.
    if (buffer.getNumChannels() >= 2 && n > 0)
    {
        // Only the first two channels are wrapped, matching the oversampler. n must not exceed the
        // size given to initProcessing, as its internal buffers are made for that; the pieces cut
        // by processBlock ensure it.
        juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), 2, 0, (size_t) n);
        // up refers to the oversampler's own storage and holds twice the samples, 128 for a piece
        // of 64. processSamplesDown reads that storage and writes over block, so it must follow
        // this call.
        auto up = oversampler.processSamplesUp (block);
        juce::ignoreUnused (up);
        oversampler.processSamplesDown (block);
    }

    AudioMath::applyGainFactor (buffer, n, AudioMath::gainFactorFromDb (load (p.controlGainDb)));
}

void VorlanAudioProcessor::processPitchCorrection (juce::AudioBuffer<float>&, int)
{
}

void VorlanAudioProcessor::processCharacterModule (juce::AudioBuffer<float>& buffer, int n)
{
    if (! AudioMath::isOn (load (p.characterActive)))
        return;

    AudioMath::applyGainFactor (buffer, n, AudioMath::gainFactorFromDb (load (p.characterGainDb)));
}

void VorlanAudioProcessor::processPowerModule (juce::AudioBuffer<float>& buffer, int n, bool inactive, int type,
                                               float amount, float intensity)
{
    juce::ignoreUnused (buffer, n, inactive, type, amount, intensity);
}

void VorlanAudioProcessor::processStageEffects (juce::AudioBuffer<float>& buffer, int n)
{
    const bool spookyOn = AudioMath::isOn (load (p.stageSpookyOn));
    // Each piece replaces the send from sample 0. With the effect off zeros are written, so audio
    // from the last active piece does not linger. The main signal is only read here.
    for (int ch = 0; ch < juce::jmin (buffer.getNumChannels(), spookySendBuffer.getNumChannels()); ++ch)
    {
        if (spookyOn)
            copyChannel (spookySendBuffer, ch, buffer, ch, n);
        else
            juce::FloatVectorOperations::clear (spookySendBuffer.getWritePointer (ch), n);
    }
}

void VorlanAudioProcessor::processMotionModule (juce::AudioBuffer<float>& buffer, int n)
{
    if (! AudioMath::isOn (load (p.motionActive)))
        return;

    AudioMath::applyGainFactor (buffer, n, AudioMath::gainFactorFromDb (load (p.motionGainDb)));
}

void VorlanAudioProcessor::processAtmosphere (juce::AudioBuffer<float>& buffer, int n, BlockLevels&)
{
    if (AudioMath::isOn (load (p.atmosphereActive)))
        AudioMath::applyGainFactor (buffer, n, AudioMath::gainFactorFromDb (load (p.atmosphereGainDb)));
}

void VorlanAudioProcessor::processStageReverbs (juce::AudioBuffer<float>&, int)
{
}

void VorlanAudioProcessor::processInstrumentChannel (juce::AudioBuffer<float>&, int)
{
}

//==============================================================================
void VorlanAudioProcessor::setLaunchMasterPreset (const juce::String& name) { UserSettings::writeLaunchMasterPreset (name); }
juce::String VorlanAudioProcessor::getLaunchMasterPreset() const             { return UserSettings::readLaunchMasterPreset(); }
// Like the getters around it, this answers from UserSettings and not from the atomic that the
// running code uses. The setters write both; updating one alone would leave the stored choice and
// the actual behaviour apart.
bool VorlanAudioProcessor::areGlobalHotkeysEnabled() const                   { return UserSettings::readGlobalHotkeysEnabled(); }
int VorlanAudioProcessor::getQualityMode() const                              { return UserSettings::readQualityMode(); }
int VorlanAudioProcessor::getInputSource() const                              { return UserSettings::readInputSource(); }
int VorlanAudioProcessor::getInstrumentSource() const                         { return UserSettings::readInstrumentSource(); }

// The atomic is stored before reportLatency, which reads it through computeLatencySamples(); the
// other way round the host would keep the old figure. Going from mode 0 to 1 raises the sum by
// linearPhaseLatencySamples. Setting the current mode again writes and reports nothing.
void VorlanAudioProcessor::setQualityMode (int mode)
{
    if (mode == qualityMode.load())
        return;

    qualityMode = mode;
    UserSettings::writeQualityMode (mode);
    reportLatency();
}

void VorlanAudioProcessor::setGlobalHotkeysEnabled (bool enabled)
{
    if (enabled == globalHotkeysEnabled.load())
        return;

    globalHotkeysEnabled = enabled;
    hotkeyLearnEngine.setGlobalHookEnabled (enabled);
    UserSettings::writeGlobalHotkeysEnabled (enabled);
}

// The audio code picks the new value up with its next piece. Values outside 0 to 3 are stored as
// they are, and routeInputPair then leaves the pair unrouted.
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
    // JUCE's wrapper code calls this factory and takes ownership of the result.
    return new VorlanAudioProcessor();
}
