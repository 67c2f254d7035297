// Real-time factor of the instrument channel (preamp, ducking, seven-band EQ, reverb, mix)
// with each reverb algorithm: audio seconds processed per CPU second, 10 s of stereo at 48 kHz.

#include "BenchSupport.h"
#include "engine/InstrumentChannel.h"

#include <cmath>

namespace
{
constexpr double sampleRate = bench::sampleRate;
constexpr int seconds = 10;

/** The whole channel as the standalone program runs it: a voice to duck under, a busy
    instrument, every stage on, the reverb algorithm from the first argument. */
void BM_InstrumentChannel (benchmark::State& state)
{
    const int algorithm = (int) state.range (0);
    const int blockSize = (int) state.range (1);
    InstrumentChannel channel;
    channel.prepare ({ sampleRate, blockSize });
    InstrumentChannel::Settings settings;
    settings.on = true;
    settings.category = 4; // seven bands
    for (int k = 0; k < InstrumentChannel::numBands; ++k)
        settings.bandGainsDb[(size_t) k] = k % 2 == 0 ? 3.0f : -3.0f;
    settings.preampGain = 40.0f;
    settings.bassDb = 2.0f;
    settings.trebleDb = -2.0f;
    settings.reverbMix = 40.0f;
    settings.reverbAlgorithm = algorithm;
    settings.reverbDecay = 60.0f;
    settings.reverbParam1 = 30.0f;
    settings.reverbParam2 = 70.0f;
    settings.reverbParam3 = 60.0f;
    channel.setSettings (settings);

    juce::AudioBuffer<float> voice (2, blockSize), instrument (2, blockSize);
    const int blocks = (int) (seconds * sampleRate) / blockSize;
    double phase = 0.0;

    for (auto _ : state)
    {
        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto v = (float) std::sin (phase);
                phase += 0.0576; // 440 Hz at 48 kHz
                // The voice pauses every other half second, so the ducker and the
                // Bloom/Swell onsets keep working.
                const auto gate = std::fmod (phase, 1382.0) < 691.0 ? 0.3f : 0.0f;
                voice.setSample (0, i, gate * v);
                voice.setSample (1, i, gate * v);
                instrument.setSample (0, i, 0.2f * (float) std::sin (phase * 1.5));
                instrument.setSample (1, i, 0.2f * (float) std::sin (phase * 1.5 + 0.3));
            }
            channel.process (voice, instrument, blockSize);
        }
        benchmark::DoNotOptimize (voice.getReadPointer (0));
    }
    bench::reportRealtimeFactor (state, seconds);
}
} // namespace

BENCHMARK (BM_InstrumentChannel)
    ->ArgNames ({ "algorithm", "block" })
    ->ArgsProduct ({ { 0, 1, 2, 3, 4, 5, 6, 7, 8 }, { 512 } })
    ->Args ({ 0, 64 })
    ->Unit (benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
