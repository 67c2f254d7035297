// Real-time factor of the whole processor: audio seconds processed per CPU second,
// 10 s of stereo audio at 48 kHz in blocks of 64, 128 and 512 samples. The default chain
// as a plug-in, and the worst case: the standalone program with every module, effect and
// the instrument channel on, AI and studio mode, and the soundboard busy.
//
// The margins a live performer needs at small blocks (BM_Margins*, 16 to 128 samples): the
// longest block and the 99.9th percentile block as percentages of the block's duration
// (above 100 the block was late: a drop-out), besides the real-time factor. BM_ModulesOff is
// the plug-in with every module switched off: its cost per sample at 16 samples against 128
// shows the fixed cost of a call.

#include "BenchSupport.h"
#include "tests/support/BusySoundboard.h"

namespace
{
constexpr int seconds = 10;

enum class Chain { defaults, worstCase, modulesOff };

void runWholeProcessor (benchmark::State& state, Chain chain, int playSeconds = seconds,
                        bench::BlockTimes* blockTimes = nullptr)
{
    bench::TempAppData appData;
    const int blockSize = (int) state.range (0);
    const bool worstCase = chain == Chain::worstCase;
    auto processor = bench::makeProcessor (worstCase);
    if (worstCase)
        vt::configureWorstCase (*processor);
    if (chain == Chain::modulesOff)
        for (auto* id : { &ParameterIDs::controlActive, &ParameterIDs::characterActive, &ParameterIDs::atmosphereActive,
                          &ParameterIDs::powerActive, &ParameterIDs::motionActive, &ParameterIDs::pitcherActive })
            bench::setPlainValue (*processor, *id, 0.0f);
    processor->prepareToPlay (bench::sampleRate, blockSize);
    // The soundboard busy: twelve pads with eight voices each.
    if (worstCase)
        BusySoundboard::fill (processor->getSoundboardEngine(), appData.folder ("audio"));

    double phase = 0.0;
    bench::runProcessor (state, *processor, blockSize, playSeconds,
                         [&phase] (juce::AudioBuffer<float>& b) { bench::fillSine (b, phase); },
                         [&] {
                             // Every iteration plays the same stretch of the pads.
                             if (worstCase)
                                 BusySoundboard::startEveryVoice (processor->getSoundboardEngine());
                         },
                         blockTimes);
}

void runMargins (benchmark::State& state, Chain chain)
{
    // 8 s: a whole number of the denoiser's (480), the spectral shifters' (512) and the
    // pitch analysis' (128) frame periods, so every iteration meets the same frame positions.
    constexpr int marginSeconds = 8;
    static_assert ((marginSeconds * 48000) % (480 * 512 / 32) == 0);
    bench::BlockTimes blockTimes;
    runWholeProcessor (state, chain, marginSeconds, &blockTimes);
}

void BM_Defaults (benchmark::State& state)  { runWholeProcessor (state, Chain::defaults); }

// How long prepareToPlay takes: the standalone's audio device is already running when
// its processor is prepared, and the audio callback waits for the preparation to end, so
// a preparation longer than one device period is an audible drop-out at start.
void BM_PrepareToPlay (benchmark::State& state)
{
    bench::TempAppData appData;
    const bool fresh = state.range (0) != 0;
    auto processor = bench::makeProcessor (true);
    double rate = bench::sampleRate;
    for (auto _ : state)
    {
        if (fresh)
        {
            // The first preparation of a new processor (the program's start).
            state.PauseTiming();
            processor.reset();
            processor = bench::makeProcessor (true);
            state.ResumeTiming();
            processor->prepareToPlay (bench::sampleRate, 2048);
        }
        else
        {
            // A rate change on a prepared processor.
            processor->prepareToPlay (rate, 2048);
            rate = rate == bench::sampleRate ? 44100.0 : bench::sampleRate;
        }
    }
    processor->releaseResources();
}
void BM_WorstCase (benchmark::State& state) { runWholeProcessor (state, Chain::worstCase); }

void BM_MarginsDefaults (benchmark::State& state)  { runMargins (state, Chain::defaults); }
void BM_MarginsWorstCase (benchmark::State& state) { runMargins (state, Chain::worstCase); }
void BM_ModulesOff (benchmark::State& state)       { runWholeProcessor (state, Chain::modulesOff); }
} // namespace

BENCHMARK (BM_Defaults)->Arg (64)->Arg (128)->Arg (512)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK (BM_PrepareToPlay)->ArgName ("fresh")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_WorstCase)->Arg (64)->Arg (128)->Arg (512)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK (BM_MarginsDefaults)->RangeMultiplier (2)->Range (16, 128)->Iterations (5)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK (BM_MarginsWorstCase)->RangeMultiplier (2)->Range (16, 128)->Iterations (5)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK (BM_ModulesOff)->Arg (16)->Arg (128)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
