// Real-time factor of the soundboard through the processor: twelve pads, each with all
// eight voices playing (RETRIGGER with Overlap), files at 44.1 kHz resampled to 48 kHz,
// in blocks of 64, 128 and 512 samples.

#include "engine/VorlanAudioProcessor.h"
#include "platform/UserFolders.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int seconds = 10;

/** A 30 s stereo tone at 44.1 kHz, so no voice ends during a run. */
juce::File writeTone (const juce::File& folder)
{
    constexpr double fileRate = 44100.0;
    const int length = (int) (30 * fileRate);
    juce::AudioBuffer<float> tone (2, length);
    for (int i = 0; i < length; ++i)
    {
        const auto v = 0.05f * (float) std::sin (juce::MathConstants<double>::twoPi * 220.0 * i / fileRate);
        tone.setSample (0, i, v);
        tone.setSample (1, i, -v);
    }

    const auto file = folder.getChildFile ("tone.wav");
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), fileRate, 2, 16, {}, 0));
    writer->writeFromAudioSampleBuffer (tone, 0, length);
    return file;
}

void BM_SoundboardAllVoices (benchmark::State& state)
{
    const auto tempBase = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vorlan-bench", "");
    tempBase.createDirectory();
    UserFolders::setApplicationDataBaseOverride (tempBase);
    const int blockSize = (int) state.range (0);

    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
        VorlanAudioProcessor processor;
        processor.prepareToPlay (sampleRate, blockSize);

        auto& pads = processor.soundboardEngine;
        const auto tone = writeTone (tempBase);
        for (int pad = 0; pad < SoundboardEngine::numPads; ++pad)
        {
            pads.loadFileIntoPad (pad, tone);
            pads.setPadPlayMode (pad, PadPlayMode::retrigger);
            pads.setPadRetriggerMode (pad, PadRetriggerMode::overlap);
            pads.setPadGainDb (pad, -12.0f);
            for (int voice = 0; voice < SoundboardEngine::voicesPerPad; ++voice)
                pads.triggerPad (pad);
        }

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        const int blocks = (int) (seconds * sampleRate) / blockSize;

        for (auto _ : state)
        {
            // Rewind every voice so each iteration plays the same stretch.
            for (int pad = 0; pad < SoundboardEngine::numPads; ++pad)
                for (int voice = 0; voice < SoundboardEngine::voicesPerPad; ++voice)
                    pads.triggerPad (pad);

            for (int b = 0; b < blocks; ++b)
            {
                buffer.clear();
                processor.processBlock (buffer, midi);
            }
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        state.counters["realtime_factor"] = benchmark::Counter ((double) seconds * (double) state.iterations(),
                                                                benchmark::Counter::kIsRate);
        processor.releaseResources();
    }

    UserFolders::clearApplicationDataBaseOverride();
    tempBase.deleteRecursively();
}
} // namespace

BENCHMARK (BM_SoundboardAllVoices)->Arg (64)->Arg (128)->Arg (512)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
