// Real-time factor of the pitch stages inside the whole processor: audio seconds
// processed per CPU second, 10 s of stereo audio at 48 kHz in blocks of 64, 128 and 512,
// with every other module off. One case runs pitch correction alone, the other the three
// spectral voice shifters together.

#include "engine/VorlanAudioProcessor.h"
#include "engine/ParameterIDs.h"
#include "platform/UserFolders.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int seconds = 10;

void setParam (VorlanAudioProcessor& p, const juce::String& id, float plain)
{
    auto* param = p.valueTreeState.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (plain));
}

enum class Case { pitchCorrection, spectralShifters };

void configure (VorlanAudioProcessor& p, Case which)
{
    using namespace ParameterIDs;
    for (auto* id : { &controlActive, &characterActive, &powerActive, &motionActive, &atmosphereActive, &pitcherActive })
        setParam (p, *id, 0.0f);

    if (which == Case::pitchCorrection)
    {
        setParam (p, pitcherActive, 1.0f);
        setParam (p, pitcherScale, 1.0f);
        setParam (p, pitcherRetuneSpeed, 80.0f);
    }
    else
    {
        for (auto* id : { &stageMaleToFemaleOn, &stageFemaleToMaleOn, &stageSpookyOn })
            setParam (p, *id, 1.0f);
    }
}

void runProcessor (benchmark::State& state, Case which)
{
    const auto tempBase = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vorlan-bench", "");
    UserFolders::setApplicationDataBaseOverride (tempBase);
    const int blockSize = (int) state.range (0);

    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    VorlanAudioProcessor processor;
    configure (processor, which);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const int blocks = (int) (seconds * sampleRate) / blockSize;
    double phase = 0.0;

    for (auto _ : state)
    {
        for (int b = 0; b < blocks; ++b)
        {
            // A slightly sharp 227 Hz voice with three harmonics, so the corrector has work.
            for (int i = 0; i < blockSize; ++i)
            {
                const auto v = (float) (0.3 * std::sin (phase) + 0.15 * std::sin (2.0 * phase) + 0.1 * std::sin (3.0 * phase));
                phase = std::fmod (phase + juce::MathConstants<double>::twoPi * 227.0 / sampleRate,
                                   juce::MathConstants<double>::twoPi);
                buffer.setSample (0, i, v);
                buffer.setSample (1, i, v);
            }
            processor.processBlock (buffer, midi);
        }
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.counters["realtime_factor"] = benchmark::Counter ((double) seconds * (double) state.iterations(),
                                                            benchmark::Counter::kIsRate);
    processor.releaseResources();
    UserFolders::clearApplicationDataBaseOverride();
    tempBase.deleteRecursively();
}

void BM_PitchCorrection (benchmark::State& state)  { runProcessor (state, Case::pitchCorrection); }
void BM_SpectralShifters (benchmark::State& state) { runProcessor (state, Case::spectralShifters); }
} // namespace

BENCHMARK (BM_PitchCorrection)->Arg (64)->Arg (128)->Arg (512)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK (BM_SpectralShifters)->Arg (64)->Arg (128)->Arg (512)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
