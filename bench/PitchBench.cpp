// Real-time factor of the pitch stages inside the whole processor: audio seconds
// processed per CPU second, 10 s of stereo audio at 48 kHz in blocks of 64, 128 and 512,
// with every other module off. One case runs pitch correction alone, the other the three
// spectral voice shifters together.

#include "BenchSupport.h"
#include "engine/ParameterIDs.h"

namespace
{
using bench::setPlainValue;

enum class Case { pitchCorrection, spectralShifters };

void configure (VorlanAudioProcessor& p, Case which)
{
    using namespace ParameterIDs;
    for (auto* id : { &controlActive, &characterActive, &powerActive, &motionActive, &atmosphereActive, &pitcherActive })
        setPlainValue (p, *id, 0.0f);

    if (which == Case::pitchCorrection)
    {
        setPlainValue (p, pitcherActive, 1.0f);
        setPlainValue (p, pitcherScale, 1.0f);
        setPlainValue (p, pitcherRetuneSpeed, 80.0f);
    }
    else
    {
        for (auto* id : { &stageMaleToFemaleOn, &stageFemaleToMaleOn, &stageSpookyOn })
            setPlainValue (p, *id, 1.0f);
    }
}

void runPitchStages (benchmark::State& state, Case which)
{
    bench::TempAppData appData;
    const int blockSize = (int) state.range (0);
    auto processor = bench::makeProcessor (false);
    configure (*processor, which);
    processor->prepareToPlay (bench::sampleRate, blockSize);

    // A slightly sharp 227 Hz voice with three harmonics, so the corrector has work.
    double phase = 0.0;
    const auto nextSample = [&phase]
    {
        const auto v = (float) (0.3 * std::sin (phase) + 0.15 * std::sin (2.0 * phase) + 0.1 * std::sin (3.0 * phase));
        phase = std::fmod (phase + juce::MathConstants<double>::twoPi * 227.0 / bench::sampleRate, juce::MathConstants<double>::twoPi);
        return v;
    };
    bench::runProcessor (state, *processor, blockSize, 10, [&] (juce::AudioBuffer<float>& b) { bench::fillVoice (b, nextSample); });
}

void BM_PitchCorrection (benchmark::State& state)  { runPitchStages (state, Case::pitchCorrection); }
void BM_SpectralShifters (benchmark::State& state) { runPitchStages (state, Case::spectralShifters); }
} // namespace

BENCHMARK (BM_PitchCorrection)->Arg (64)->Arg (128)->Arg (512)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK (BM_SpectralShifters)->Arg (64)->Arg (128)->Arg (512)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
