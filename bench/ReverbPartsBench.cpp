// Real-time factor of the small stages around the reverbs, each on its own: the
// instrument reverb's drift delay and an effect-send ducker keyed by a voice-like signal,
// over 10 s of stereo audio in blocks of 128 samples.

#include "BenchSupport.h"

#include "engine/InstrumentReverb.h"
#include "engine/SendDucker.h"

namespace
{
constexpr int blockSize = 128;
constexpr int seconds = 10;
constexpr int blocksPerRun = (int) (seconds * bench::sampleRate) / blockSize;
constexpr int sourceBlocks = 375; // one second, played over and over

/** One second of the voice-like tone, made before timing so only the stage is measured. */
juce::AudioBuffer<float> makeSource()
{
    juce::AudioBuffer<float> source (2, sourceBlocks * blockSize);
    double phase = 0.0;
    bench::fillVoice (source, [&phase] { return bench::nextSine (phase); });
    return source;
}

void copyBlock (const juce::AudioBuffer<float>& source, int b, juce::AudioBuffer<float>& to)
{
    for (int ch = 0; ch < 2; ++ch)
        to.copyFrom (ch, 0, source, ch, (b % sourceBlocks) * blockSize, blockSize);
}

void BM_DriftDelay (benchmark::State& state)
{
    InstrumentReverb::DriftDelay drift;
    drift.prepare (bench::sampleRate);
    juce::AudioBuffer<float> buffer (2, blockSize);
    const auto source = makeSource();
    for (auto _ : state)
        for (int b = 0; b < blocksPerRun; ++b)
        {
            copyBlock (source, b, buffer);
            drift.process (buffer, blockSize, 72.0f);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
    state.counters["realtime_factor"] = benchmark::Counter ((double) seconds * (double) state.iterations(),
                                                            benchmark::Counter::kIsRate);
}

void BM_SendDucker (benchmark::State& state)
{
    SendDucker ducker;
    ducker.prepare (bench::sampleRate);
    ducker.setAmount (80.0f);
    juce::AudioBuffer<float> key (2, blockSize), send (2, blockSize);
    const auto source = makeSource();
    for (auto _ : state)
        for (int b = 0; b < blocksPerRun; ++b)
        {
            copyBlock (source, b, key);
            copyBlock (source, b, send);
            ducker.process (key, send, blockSize);
            benchmark::DoNotOptimize (send.getReadPointer (0));
        }
    state.counters["realtime_factor"] = benchmark::Counter ((double) seconds * (double) state.iterations(),
                                                            benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (BM_DriftDelay)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK (BM_SendDucker)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
