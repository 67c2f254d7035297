// The soundboard and learned MIDI inside the processor's block: where the pads enter the
// mix, and the real-time guard with every module on, pads playing and MIDI arriving.

#include "support/TestSupport.h"
#include "support/AllocationGuard.h"
#include "engine/ParameterIDs.h"

#include <gtest/gtest.h>

using namespace ParameterIDs;

namespace
{
/** Writes a buffer as a WAV file (32-bit float, so the samples come back exactly). */
juce::File writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double rate)
{
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), rate, (unsigned) audio.getNumChannels(), 32, {}, 0));
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    return file;
}

void switchEverythingOn (VorlanAudioProcessor& p)
{
    for (auto* id : { &controlGateMode, &controlActive, &characterActive, &atmosphereActive, &powerActive, &motionActive,
                      &pitcherActive, &atmosphereReverbOn, &atmosphereDelayOn, &atmosphereDelayStereo, &stageMegaphoneOn,
                      &stageTelephoneOn, &stageSuperReverbOn, &stageSpookyOn, &stageMaleToFemaleOn, &stageFemaleToMaleOn,
                      &instrumentOn, &motionBusMix })
        vt::setParam (p, *id, 1.0f);
    for (auto* id : { &controlGateAmount, &controlCompressorMacro, &controlDeesserAmount, &characterAirGain, &atmosphereReverbAmount,
                      &atmosphereDelayAmount, &powerAmount, &powerIntensity, &motionAmount, &motionIntensity })
        vt::setParam (p, *id, 75.0f);
}

// The pads are added after the output gain and the voice mute: with the voice muted, at any
// output gain, the output is the pad exactly as its file holds it (below the limiter's ceiling).
TEST (ProcessorSoundboardTest, PadsAreAddedAfterTheOutputGainAndTheVoiceMute)
{
    constexpr double rate = 48000.0;
    constexpr int padLength = 24000;
    vt::TempAppData appData;
    const auto pad = vt::sine (1000.0, 0.25f, rate, padLength, 2);
    const auto file = writeWav (appData.base().getChildFile ("pad.wav"), pad, rate);

    for (float outputGainDb : { 0.0f, -12.0f, 12.0f })
    {
        SCOPED_TRACE ("output gain " + juce::String (outputGainDb));
        auto processor = vt::makeProcessor();
        processor->prepareToPlay (rate, 512);
        vt::setParam (*processor, globalVoiceMute, 1.0f);
        vt::setParam (*processor, globalOutputGainDb, outputGainDb);
        ASSERT_TRUE (processor->getSoundboardEngine().loadFileIntoPadAndWait (0, file));
        processor->getSoundboardEngine().triggerPad (0);

        const auto out = vt::run (*processor, vt::sine (440.0, 0.5f, rate, padLength + 4096), 512);
        float maxDiff = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < padLength; ++i)
                maxDiff = std::max (maxDiff, std::abs (out.getSample (ch, i) - pad.getSample (ch, i)));
        EXPECT_LT (maxDiff, 1.0e-6f);
        EXPECT_EQ (vt::peak (out, padLength), 0.0f) << "the voice leaked into the output";
        EXPECT_EQ (processor->getOutputLevelDb(), -100.0f); // the pad has ended
    }

    // While the pad sounds, the output meter shows it.
    auto processor = vt::makeProcessor();
    processor->prepareToPlay (rate, 512);
    vt::setParam (*processor, globalVoiceMute, 1.0f);
    ASSERT_TRUE (processor->getSoundboardEngine().loadFileIntoPadAndWait (0, file));
    processor->getSoundboardEngine().triggerPad (0);
    vt::run (*processor, vt::sine (440.0, 0.5f, rate, 4096), 512);
    EXPECT_NEAR (processor->getOutputLevelDb(), -12.04f, 0.05f);
}

// Every module on, all twelve pads playing eight voices each (files at 44.1 kHz resampled to
// the host's rate), and MIDI in every block: learning, pad notes, note-offs and a controller.
TEST (ProcessorSoundboardTest, RealTimeGuardWithEveryModuleOnPadsPlayingAndMidiArriving)
{
    vt::TempAppData appData;
    const auto tone = writeWav (appData.base().getChildFile ("tone.wav"), vt::sine (220.0, 0.1f, 44100.0, 44100 * 3, 2), 44100.0);
    const auto monoTone = writeWav (appData.base().getChildFile ("mono.wav"), vt::sine (330.0, 0.1f, 44100.0, 44100 * 3, 1), 44100.0);

    struct Case { double rate; int preparedBlock, hostBlock; vt::Wrapper wrapper; int quality; };
    const Case cases[] {
        { 44100.0, 64, 64, vt::Wrapper::plugin, 0 },
        { 48000.0, 480, 480, vt::Wrapper::standalone, 1 },
        { 96000.0, 256, 1024, vt::Wrapper::plugin, 0 }, // a host block four times the prepared size
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, block " + juce::String (c.hostBlock));
        auto p = vt::makeProcessor (c.wrapper);
        switchEverythingOn (*p);
        p->setQualityMode (c.quality);
        p->prepareToPlay (c.rate, c.preparedBlock);

        auto& pads = p->getSoundboardEngine();
        for (int pad = 0; pad < SoundboardEngine::numPads; ++pad)
        {
            ASSERT_TRUE (pads.loadFileIntoPadAndWait (pad, pad % 3 == 0 ? monoTone : tone));
            pads.setPadPlayMode (pad, PadPlayMode::retrigger);
            pads.setPadRetriggerMode (pad, PadRetriggerMode::overlap);
            pads.setPadGainDb (pad, -12.0f);
        }

        juce::AudioBuffer<float> buffer (2, c.hostBlock);
        juce::MidiBuffer midi;
        midi.ensureSize (2048);
        const auto input = vt::noise (0.3f, c.hostBlock, 2, 3);
        AllocationGuard::resetViolations();

        for (int block = 0; block < 40; ++block)
        {
            // Message-thread work between blocks: learn a note per pad, then a controller.
            midi.clear();
            if (block < SoundboardEngine::numPads)
            {
                p->getMidiLearnEngine().startLearningForPad (block);
                midi.addEvent (juce::MidiMessage::noteOn (1, 40 + block, (juce::uint8) 100), 0);
            }
            else if (block == SoundboardEngine::numPads)
            {
                p->getMidiLearnEngine().startLearningForParameter (characterLowGain);
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 0), 0);
            }
            else
            {
                for (int pad = 0; pad < SoundboardEngine::numPads; ++pad)
                {
                    midi.addEvent (juce::MidiMessage::noteOn (1, 40 + pad, (juce::uint8) 100), pad);
                    midi.addEvent (juce::MidiMessage::noteOff (1, 40 + pad), pad + 1);
                }
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, block % 128), 20);
            }
            buffer.makeCopyOf (input, true);

            {
                AllocationGuard::Scoped guard;
                p->processBlock (buffer, midi);
            }
            ASSERT_TRUE (vt::allFinite (buffer));
        }

        // Locks are checked by the worst-case robustness test, where MIDI only plays pads:
        // here a learned controller also sets a parameter through setValueNotifyingHost,
        // which runs the framework's listeners under their own locks.
        EXPECT_EQ (AllocationGuard::getAllocationViolations(), 0u);
        for (int pad = 0; pad < SoundboardEngine::numPads; ++pad)
            EXPECT_TRUE (pads.isPadPlaying (pad)) << pad;
        EXPECT_FLOAT_EQ (p->getValueTreeState().getParameter (characterLowGain)->getValue(), 39.0f / 127.0f);
    }
}
} // namespace
