// Real-time factor of the power module's voicings and of the stage megaphone plus
// telephone: audio seconds processed per CPU second, stereo at 48 kHz in 128-sample blocks,
// with the settings written every block as the processor does.

#include "BenchSupport.h"
#include "engine/PowerModule.h"
#include "engine/PowerTypes.h"

namespace
{
constexpr double sampleRate = bench::sampleRate;
constexpr int blockSize = 128;
constexpr int seconds = 2;

void BM_PowerVoicing (benchmark::State& state)
{
    const int type = (int) state.range (0);
    PowerModule power;
    power.prepare ({ sampleRate });

    juce::AudioBuffer<float> buffer (2, blockSize);
    const int blocks = (int) (seconds * sampleRate) / blockSize;
    double phase = 0.0;

    for (auto _ : state)
    {
        for (int b = 0; b < blocks; ++b)
        {
            bench::fillSine (buffer, phase);
            // The intensity moves every block, so the Telephone recomputes its coefficients.
            const auto intensity = (float) (b % 100);
            power.process (buffer, { true, type, 80.0f, intensity, -3.0f });
        }
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    bench::reportRealtimeFactor (state, seconds);
}

void BM_StageMegaphoneAndTelephone (benchmark::State& state)
{
    LoFiVoice megaphone, telephone;
    megaphone.prepare (sampleRate);
    megaphone.setMegaphoneVoicing();
    telephone.prepare (sampleRate);
    telephone.setTelephoneVoicing();

    juce::AudioBuffer<float> buffer (2, blockSize);
    const int blocks = (int) (seconds * sampleRate) / blockSize;
    double phase = 0.0;

    for (auto _ : state)
    {
        for (int b = 0; b < blocks; ++b)
        {
            bench::fillSine (buffer, phase);
            megaphone.setEnabled (true);
            megaphone.setAmount (100.0f);
            megaphone.process (buffer);
            telephone.setEnabled (true);
            telephone.setAmount (100.0f);
            telephone.process (buffer);
        }
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    bench::reportRealtimeFactor (state, seconds);
}
} // namespace

BENCHMARK (BM_PowerVoicing)
    ->ArgName ("type")
    ->Arg (PowerTypes::amberDrive)
    ->Arg (PowerTypes::telephone)
    ->Arg (PowerTypes::stageWidth)
    ->Arg (PowerTypes::analogTape)
    ->Arg (PowerTypes::gritAmp)
    ->Arg (PowerTypes::warmBody)
    ->Unit (benchmark::kMillisecond);
BENCHMARK (BM_StageMegaphoneAndTelephone)->Unit (benchmark::kMillisecond);
