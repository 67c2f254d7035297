// Real-time factor of the whole processor: audio seconds processed per CPU second,
// 10 s of stereo audio at 48 kHz in blocks of 64, 128 and 512 samples. The default chain
// as a plug-in, and the worst case: the standalone program with every module, effect and
// the instrument channel on, AI and studio mode, and the soundboard busy.

#include "BenchSupport.h"
#include "BusySoundboard.h"

namespace
{
constexpr int seconds = 10;

void runWholeProcessor (benchmark::State& state, bool worstCase)
{
    bench::TempAppData appData;
    const int blockSize = (int) state.range (0);
    auto processor = bench::makeProcessor (worstCase);
    if (worstCase)
        vt::configureWorstCase (*processor);
    processor->prepareToPlay (bench::sampleRate, blockSize);
    // The soundboard busy: twelve pads with eight voices each.
    if (worstCase)
        BusySoundboard::fill (processor->soundboardEngine, appData.folder ("audio"));

    double phase = 0.0;
    bench::runProcessor (state, *processor, blockSize, seconds,
                         [&phase] (juce::AudioBuffer<float>& b) { bench::fillSine (b, phase); },
                         [&] {
                             // Every iteration plays the same stretch of the pads.
                             if (worstCase)
                                 BusySoundboard::startEveryVoice (processor->soundboardEngine);
                         });
}

void BM_Defaults (benchmark::State& state)  { runWholeProcessor (state, false); }
void BM_WorstCase (benchmark::State& state) { runWholeProcessor (state, true); }
} // namespace

BENCHMARK (BM_Defaults)->Arg (64)->Arg (128)->Arg (512)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK (BM_WorstCase)->Arg (64)->Arg (128)->Arg (512)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
