// Real-time factor of each motion effect on its own: audio seconds processed per CPU
// second, 10 s of stereo audio at 48 kHz in blocks of 128 samples, full intensity and mix.

#include "BenchSupport.h"
#include "engine/ModulatedDelay.h"
#include "engine/MultiVoiceDetune.h"
#include "engine/Phaser.h"
#include "engine/VoicePitchShifter.h"

#include <cmath>

namespace
{
constexpr double sampleRate = bench::sampleRate;
constexpr int seconds = 10;
constexpr int blockSize = 128;

// Works with any type that has a process call taking a juce::AudioBuffer<float>. The caller
// prepares and sets up the stage first, so that work stays outside the timed loop, and the stage
// keeps its state from one iteration to the next.
template <typename Stage>
void runStage (benchmark::State& state, Stage& stage)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    // 10 s at 48 kHz is 480000 samples, which gives exactly 3750 blocks of 128. The division
    // truncates, so a block size that does not divide 480000 would play less audio than the
    // seconds reported below.
    const int blocks = (int) (seconds * sampleRate) / blockSize;
    double phase = 0.0;

    for (auto _ : state)
    {
        for (int b = 0; b < blocks; ++b)
        {
            // The stage gets this buffer as its only argument and may overwrite it, so the tone is
            // written afresh for every block. This happens inside the timed loop, so the two sines
            // per sample count towards each effect's time alike.
            for (int i = 0; i < blockSize; ++i)
            {
                // A 220 Hz tone with a little of its octave: a voice-like steady signal.
                const auto v = (float) (0.3 * std::sin (phase) + 0.1 * std::sin (2.0 * phase));
                // The phase runs on across blocks and iterations, so the stage meets no jump in
                // the tone.
                phase += juce::MathConstants<double>::twoPi * 220.0 / sampleRate;
                buffer.setSample (0, i, v);
                buffer.setSample (1, i, v);
            }
            stage.process (buffer);
        }
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    bench::reportRealtimeFactor (state, seconds);
}

void BM_TwinVoice (benchmark::State& state)
{
    MultiVoiceDetune detune;
    detune.prepare (sampleRate);
    detune.configureTwinVoice();
    detune.setAmount (100.0f);
    detune.setMix (100.0f);
    runStage (state, detune);
}

void BM_WildMotion (benchmark::State& state)
{
    MultiVoiceDetune detune;
    detune.prepare (sampleRate);
    detune.configureWildMotion();
    detune.setAmount (100.0f);
    detune.setMix (100.0f);
    runStage (state, detune);
}

void BM_Shimmer (benchmark::State& state)
{
    ModulatedDelay delay;
    delay.prepare (sampleRate);
    delay.setDepth (100.0f);
    delay.setMix (100.0f);
    runStage (state, delay);
}

void BM_Sweep (benchmark::State& state)
{
    Phaser phaser;
    phaser.prepare (sampleRate);
    phaser.setFeedback (100.0f);
    phaser.setMix (100.0f);
    runStage (state, phaser);
}

void BM_PitchShifterOctaveUp (benchmark::State& state)
{
    VoicePitchShifter shifter;
    shifter.prepare (sampleRate);
    // Twelve semitones double the frequency: the 220 Hz tone becomes 440 Hz.
    shifter.setSemitones (12.0f);
    shifter.setMix (100.0f);
    runStage (state, shifter);
}
} // namespace

// Process CPU time counts the work of all threads, not just the one running the loop.
BENCHMARK (BM_TwinVoice)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK (BM_WildMotion)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK (BM_Shimmer)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK (BM_Sweep)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK (BM_PitchShifterOctaveUp)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
