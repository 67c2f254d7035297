// Real-time factor of the control module: the whole processor with only the control module
// on, in AI mode at 48 kHz (denoiser, compressor with colour, de-esser), and the cost of one
// RNNoise frame on its own.

#include "BenchSupport.h"
#include "engine/AiDenoiser.h"
#include "engine/ParameterIDs.h"

#include <rnnoise.h>
#include <cmath>
#include <random>
#include <vector>

namespace
{
using bench::setPlainValue;
constexpr double sampleRate = bench::sampleRate;

void runControlModule (benchmark::State& state, bool aiMode)
{
    bench::TempAppData appData;
    const int blockSize = (int) state.range (0);
    auto processor = bench::makeProcessor (false);
    using namespace ParameterIDs;
    for (auto* id : { &pitcherActive, &characterActive, &powerActive, &motionActive, &atmosphereActive })
        setPlainValue (*processor, *id, 0.0f);
    setPlainValue (*processor, controlActive, 1.0f);
    setPlainValue (*processor, controlGateMode, aiMode ? 1.0f : 0.0f);
    setPlainValue (*processor, controlGateAmount, 80.0f);
    setPlainValue (*processor, controlCompressorMacro, 80.0f);
    setPlainValue (*processor, controlDeesserAmount, 60.0f);
    processor->prepareToPlay (sampleRate, blockSize);

    // A tone in a little noise, so the gate and the denoiser have something to do.
    std::mt19937 rng (1);
    std::uniform_real_distribution<float> noise (-0.02f, 0.02f);
    double phase = 0.0;
    const auto nextSample = [&] { return bench::nextSine (phase) + noise (rng); };
    bench::runProcessor (state, *processor, blockSize, 10, [&] (juce::AudioBuffer<float>& b) { bench::fillVoice (b, nextSample); });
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

    bench::reportRealtimeFactor (state, (double) AiDenoiser::frameSize / sampleRate);
    rnnoise_destroy (denoiseState);
}
} // namespace

BENCHMARK (BM_ControlModuleAiMode)->Arg (64)->Arg (480)->Arg (512)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK (BM_ControlModuleGateMode)->Arg (64)->Arg (512)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK (BM_RnnoiseFrame)->Unit (benchmark::kMicrosecond);
