#include "support/TestSupport.h"
#include "engine/ParameterIDs.h"
#include "control/FactoryMasterPresets.h"
#include "control/MacroEngine.h"
#include "control/MasterPresetParameters.h"

#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <thread>

namespace
{
juce::File writeTestWav (const juce::File& file, double rate, int channels, int length)
{
    juce::AudioBuffer<float> samples (channels, length);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < length; ++i)
            samples.setSample (ch, i, 0.2f * std::sin (0.03f * (float) (i * (ch + 1))));

    juce::WavAudioFormat wav;
    auto stream = file.createOutputStream();
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, (unsigned int) channels, 16, {}, 0));
    if (writer != nullptr)
    {
        stream.release(); // the writer owns it now
        writer->writeFromAudioSampleBuffer (samples, 0, length);
    }
    return file;
}

/** Waits (briefly) until the audio thread has learned from the controller or note it sends. */
bool waitForLearn (MidiLearnEngine& engine)
{
    for (int i = 0; i < 500 && engine.isLearning(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    return ! engine.isLearning();
}
} // namespace

// The audio thread plays voice and MIDI while the message thread does everything a user
// does during a show: moves knobs, recalls master presets, learns and clears MIDI
// bindings, edits and switches macros, and loads, triggers and clears pads. Run under
// ThreadSanitizer by test.sh, where any data race fails the test.
TEST (EngineThreadingTest, WholeEngineChangesWhileProcessing)
{
    vt::TempAppData appData;
    const auto mono = writeTestWav (appData.base().getChildFile ("mono.wav"), 48000.0, 1, 4800);
    const auto stereo = writeTestWav (appData.base().getChildFile ("stereo.wav"), 44100.0, 2, 2205);

    auto processor = vt::makeProcessor();
    processor->prepareToPlay (48000.0, 128);
    auto& midiLearn = processor->getMidiLearnEngine();
    auto& macros = processor->getMacroEngine();
    auto& soundboard = processor->getSoundboardEngine();
    auto& tree = processor->getValueTreeState();

    std::atomic<bool> running { true }, outputFinite { true };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&]
    {
        auto buffer = vt::noise (0.2f, 128);
        const auto input = buffer;
        juce::MidiBuffer midi;
        int count = 0;
        while (running.load())
        {
            // Controller 7 sweeps; note 60 on channel 1 and note 36 on channel 10 go down
            // and up in turn, so learns complete and learned bindings fire.
            midi.clear();
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, count % 128), 0);
            if (count % 2 == 0)
            {
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 10);
                midi.addEvent (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 100), 20);
            }
            else
            {
                midi.addEvent (juce::MidiMessage::noteOff (1, 60), 10);
                midi.addEvent (juce::MidiMessage::noteOff (10, 36), 20);
            }

            buffer.makeCopyOf (input, true);
            processor->processBlock (buffer, midi);
            if (! vt::allFinite (buffer))
                outputFinite = false;
            blocks = ++count;
        }
    });

    const auto& presets = getFactoryMasterPresets();
    const juce::String knobs[] = { ParameterIDs::globalOutputGainDb, ParameterIDs::powerAmount,
                                   ParameterIDs::atmosphereReverbAmount, ParameterIDs::motionAmount };
    int learned = 0;

    for (int round = 0; round < 120; ++round)
    {
        // Knobs.
        vt::setParam (*processor, knobs[round % 4], (float) (round % 10) * 0.1f
                                                    * tree.getParameter (knobs[round % 4])->getNormalisableRange().end);
        vt::setParam (*processor, ParameterIDs::powerActive, (float) (round % 2));

        // A master preset.
        const auto& preset = presets[(size_t) round % presets.size()];
        MasterPresetParameters::applyPresetValues (tree, ModulePreset { preset.name, preset.values });

        // MIDI learn: a parameter from the controller, a pad from a note; later cleared.
        if (round % 3 == 0)
        {
            midiLearn.startLearningForParameter (round % 2 == 0 ? ParameterIDs::globalOutputGainDb
                                                                : ParameterIDs::globalVoiceMute);
            learned += waitForLearn (midiLearn) ? 1 : 0;
        }
        else if (round % 3 == 1)
        {
            midiLearn.startLearningForPad (round % SoundboardEngine::numPads);
            learned += waitForLearn (midiLearn) ? 1 : 0;
        }
        else
        {
            midiLearn.clearBindingForParameter (ParameterIDs::globalOutputGainDb);
            midiLearn.clearBindingForPad ((round - 1) % SoundboardEngine::numPads);
        }
        juce::ignoreUnused (midiLearn.getBindings(), midiLearn.getBindingTextForPad (0));
        midiLearn.timerCallback();

        // Macros: links edited, Hold flags flipped (MIDI learn reads them on the audio
        // thread), switches moved and polled.
        const int m = round % MacroEngine::numMacros;
        macros.addOrUpdateLink (m, ParameterIDs::powerAmount);
        macros.addOrUpdateLink (m, ParameterIDs::globalOutputGainDb);
        macros.setHoldMode (m, round % 4 == 0);
        vt::setParam (*processor, MacroEngine::getMacroParameterID (m), 1.0f);
        macros.timerCallback();
        vt::setParam (*processor, MacroEngine::getMacroParameterID ((m + 11) % MacroEngine::numMacros), 0.0f);
        macros.timerCallback();
        if (round % 5 == 4)
            macros.removeLink (m, ParameterIDs::powerAmount);

        // Pads: loaded, set to a mode, triggered from this thread (the audio thread triggers
        // them too through MIDI), and cleared.
        const int pad = round % SoundboardEngine::numPads;
        soundboard.loadFileIntoPad (pad, round % 2 == 0 ? mono : stereo);
        soundboard.setPadPlayMode (pad, round % PadPlayMode::count);
        soundboard.setPadRetriggerMode (pad, round % PadRetriggerMode::count);
        soundboard.triggerPad (pad);
        juce::ignoreUnused (soundboard.getPadPlaybackProgress (pad), soundboard.isPadPlaying (pad));
        if (round % 4 == 3)
            soundboard.clearPad ((pad + 6) % SoundboardEngine::numPads);

        // Meters, as the editor reads them.
        juce::ignoreUnused (processor->getOutputLevelDb(), processor->getReverbDuckingDb());
        std::this_thread::sleep_for (std::chrono::microseconds (300));
    }

    // Everything switched off again while audio still runs.
    for (int m = 0; m < MacroEngine::numMacros; ++m)
        vt::setParam (*processor, MacroEngine::getMacroParameterID (m), 0.0f);
    macros.timerCallback();
    for (int pad = 0; pad < SoundboardEngine::numPads; ++pad)
        soundboard.clearPad (pad);

    running = false;
    audio.join();

    EXPECT_GT (learned, 40) << "the learns must complete on the audio thread for the test to exercise them";
    EXPECT_GT (blocks.load(), 100);
    EXPECT_TRUE (outputFinite.load());
}
