// The character module's costs: the whole processor with only the character module on,
// in normal (IIR) and studio (linear-phase) mode, as a real-time factor; and the time the
// message thread spends designing one studio filter.

#include "BenchSupport.h"
#include "engine/LinearPhaseEqualizer.h"
#include "engine/ParameterIDs.h"

namespace
{
using bench::setPlainValue;

void runCharacterModule (benchmark::State& state, int qualityMode)
{
    bench::TempAppData appData;
    const int blockSize = (int) state.range (0);
    auto processor = bench::makeProcessor (false);
    using namespace ParameterIDs;
    for (auto* id : { &pitcherActive, &controlActive, &powerActive, &motionActive })
        setPlainValue (*processor, *id, 0.0f);
    setPlainValue (*processor, characterActive, 1.0f);
    setPlainValue (*processor, characterEqCurve, 7.0f); // Amber Glow: saturates as well
    setPlainValue (*processor, characterLowGain, 6.0f);
    setPlainValue (*processor, characterHighGain, 4.0f);
    setPlainValue (*processor, characterAirGain, 80.0f);
    processor->setQualityMode (qualityMode);
    processor->prepareToPlay (bench::sampleRate, blockSize);

    double phase = 0.0;
    bench::runProcessor (state, *processor, blockSize, 10, [&phase] (juce::AudioBuffer<float>& b) { bench::fillSine (b, phase); });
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
        auto filter = LinearPhaseEqualizer::designFilter (settings, bench::sampleRate);
        benchmark::DoNotOptimize (filter.getReadPointer (0));
    }
}
/** The studio filter alone: one second of a stereo sine through the linear-phase equaliser
    in blocks of the given size. */
void BM_StudioFilterProcess (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    CharacterEqSettings settings;
    settings.curve = 7;
    settings.lowGainDb = 6.0f;
    settings.highGainDb = 4.0f;
    LinearPhaseEqualizer eq;
    eq.prepare (bench::sampleRate, blockSize, settings);
    eq.stopTimer();

    juce::AudioBuffer<float> block (2, blockSize);
    double phase = 0.0;
    const int numBlocks = (int) bench::sampleRate / blockSize;
    for (auto _ : state)
    {
        for (int b = 0; b < numBlocks; ++b)
        {
            bench::fillSine (block, phase);
            eq.process (block);
        }
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }
    bench::reportRealtimeFactor (state, numBlocks * blockSize / bench::sampleRate);
}
} // namespace

BENCHMARK (BM_CharacterNormal)->Arg (64)->Arg (512)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK (BM_CharacterStudio)->Arg (64)->Arg (512)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK (BM_StudioFilterProcess)->Arg (64)->Arg (128)->Arg (512)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_StudioFilterDesign)->Unit (benchmark::kMillisecond);
