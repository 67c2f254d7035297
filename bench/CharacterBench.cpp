// The character module's costs: the whole processor with only the character module on,
// in normal (IIR) and studio (linear-phase) mode, as a real-time factor; and the time the
// message thread spends designing one studio filter.

#include "engine/LinearPhaseEqualizer.h"
#include "engine/ParameterIDs.h"
#include "engine/VorlanAudioProcessor.h"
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

void runCharacterModule (benchmark::State& state, int qualityMode)
{
    const auto tempBase = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vorlan-bench", "");
    UserFolders::setApplicationDataBaseOverride (tempBase);
    const int blockSize = (int) state.range (0);

    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
        VorlanAudioProcessor processor;
        using namespace ParameterIDs;
        for (auto* id : { &pitcherActive, &controlActive, &powerActive, &motionActive })
            setParam (processor, *id, 0.0f);
        setParam (processor, characterActive, 1.0f);
        setParam (processor, characterEqCurve, 7.0f); // Amber Glow: saturates as well
        setParam (processor, characterLowGain, 6.0f);
        setParam (processor, characterHighGain, 4.0f);
        setParam (processor, characterAirGain, 80.0f);
        processor.setQualityMode (qualityMode);
        processor.prepareToPlay (sampleRate, blockSize);

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        const int blocks = (int) (seconds * sampleRate) / blockSize;
        double phase = 0.0;

        for (auto _ : state)
        {
            for (int b = 0; b < blocks; ++b)
            {
                for (int i = 0; i < blockSize; ++i)
                {
                    const auto v = 0.3f * (float) std::sin (phase);
                    phase += 0.0576; // 440 Hz at 48 kHz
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
    }
    UserFolders::clearApplicationDataBaseOverride();
    tempBase.deleteRecursively();
}

void BM_CharacterNormal (benchmark::State& state) { runCharacterModule (state, 0); }
void BM_CharacterStudio (benchmark::State& state) { runCharacterModule (state, 1); }

/** One rebuild of the studio filter, as the message thread's timer runs it. */
void BM_StudioFilterDesign (benchmark::State& state)
{
    CharacterEqSettings settings;
    settings.curve = 2;
    settings.lowGainDb = 6.0f;
    settings.highGainDb = -3.0f;
    settings.lowCutHz = cutFrequencyHz (0.2f);
    for (auto _ : state)
    {
        auto filter = LinearPhaseEqualizer::designFilter (settings, sampleRate);
        benchmark::DoNotOptimize (filter.getReadPointer (0));
    }
}
} // namespace

BENCHMARK (BM_CharacterNormal)->Arg (64)->Arg (512)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK (BM_CharacterStudio)->Arg (64)->Arg (512)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK (BM_StudioFilterDesign)->Unit (benchmark::kMillisecond);
