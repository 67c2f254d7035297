// Real-time factor of the soundboard through the processor: twelve pads, each with all
// eight voices playing (RETRIGGER with Overlap), files at 44.1 kHz resampled to 48 kHz,
// in blocks of 64, 128 and 512 samples.

#include "BusySoundboard.h"
#include "engine/VorlanAudioProcessor.h"
#include "platform/UserFolders.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int seconds = 10;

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
        BusySoundboard::fill (pads, tempBase.getChildFile ("audio"));

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        const int blocks = (int) (seconds * sampleRate) / blockSize;

        for (auto _ : state)
        {
            // Rewind every voice so each iteration plays the same stretch.
            BusySoundboard::startEveryVoice (pads);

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
