// Real-time factor of the control module: the whole processor with only the control module
// on, in AI mode at 48 kHz (denoiser, compressor with colour, de-esser), and the cost of one
// RNNoise frame on its own.

#include "engine/AiDenoiser.h"
#include "engine/VorlanAudioProcessor.h"
#include "engine/ParameterIDs.h"
#include "platform/UserFolders.h"

#include <benchmark/benchmark.h>
#include <rnnoise.h>
#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;

void setParam (VorlanAudioProcessor& p, const juce::String& id, float plain)
{
    auto* param = p.valueTreeState.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (plain));
}

void runControlModule (benchmark::State& state, bool aiMode)
{
    constexpr int seconds = 10;
    const auto tempBase = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vorlan-bench", "");
    UserFolders::setApplicationDataBaseOverride (tempBase);
    const int blockSize = (int) state.range (0);

    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
        VorlanAudioProcessor processor;
        using namespace ParameterIDs;
        for (auto* id : { &pitcherActive, &characterActive, &powerActive, &motionActive, &atmosphereActive })
            setParam (processor, *id, 0.0f);
        setParam (processor, controlActive, 1.0f);
        setParam (processor, controlGateMode, aiMode ? 1.0f : 0.0f);
        setParam (processor, controlGateAmount, 80.0f);
        setParam (processor, controlCompressorMacro, 80.0f);
        setParam (processor, controlDeesserAmount, 60.0f);
        processor.prepareToPlay (sampleRate, blockSize);

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        const int blocks = (int) (seconds * sampleRate) / blockSize;
        std::mt19937 rng (1);
        std::uniform_real_distribution<float> noise (-0.02f, 0.02f);
        double phase = 0.0;

        for (auto _ : state)
        {
            for (int b = 0; b < blocks; ++b)
            {
                for (int i = 0; i < blockSize; ++i)
                {
                    const auto v = 0.3f * (float) std::sin (phase) + noise (rng);
                    phase += 0.0576; // 440 Hz at 48 kHz
                    buffer.setSample (0, i, v);
                    buffer.setSample (1, i, v);
                }
                processor.processBlock (buffer, midi);
            }
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        // Seconds of audio per second of CPU time.
        state.counters["realtime_factor"] = benchmark::Counter ((double) seconds * (double) state.iterations(),
                                                                benchmark::Counter::kIsRate);
        processor.releaseResources();
    }

    UserFolders::clearApplicationDataBaseOverride();
    tempBase.deleteRecursively();
}

/** Denoiser, compressor with colour and de-esser at 48 kHz. */
void BM_ControlModuleAiMode (benchmark::State& state) { runControlModule (state, true); }

/** Gate, compressor with colour and de-esser at 48 kHz. */
void BM_ControlModuleGateMode (benchmark::State& state) { runControlModule (state, false); }

/** One call of the network on a 10 ms frame: the real-time factor is frame seconds per CPU second. */
void BM_RnnoiseFrame (benchmark::State& state)
{
    auto* denoiseState = rnnoise_create (nullptr);
    std::vector<float> in ((size_t) AiDenoiser::frameSize), out ((size_t) AiDenoiser::frameSize);
    std::mt19937 rng (2);
    std::uniform_real_distribution<float> noise (-3000.0f, 3000.0f);
    for (auto& v : in)
        v = noise (rng);

    for (auto _ : state)
    {
        rnnoise_process_frame (denoiseState, out.data(), in.data());
        benchmark::DoNotOptimize (out.data());
    }

    state.counters["realtime_factor"] = benchmark::Counter ((double) AiDenoiser::frameSize / sampleRate * (double) state.iterations(),
                                                            benchmark::Counter::kIsRate);
    rnnoise_destroy (denoiseState);
}
} // namespace

BENCHMARK (BM_ControlModuleAiMode)->Arg (64)->Arg (480)->Arg (512)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK (BM_ControlModuleGateMode)->Arg (64)->Arg (512)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK (BM_RnnoiseFrame)->Unit (benchmark::kMicrosecond);
