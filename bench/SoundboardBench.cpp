// Real-time factor of the soundboard through the processor: twelve pads, each with all
// eight voices playing (RETRIGGER with Overlap), files at 44.1 kHz resampled to 48 kHz,
// in blocks of 64, 128 and 512 samples, with a silent voice.

#include "BenchSupport.h"
#include "tests/support/BusySoundboard.h"

namespace
{
void BM_SoundboardAllVoices (benchmark::State& state)
{
    bench::TempAppData appData;
    const int blockSize = (int) state.range (0);
    auto processor = bench::makeProcessor (false);
    processor->prepareToPlay (bench::sampleRate, blockSize);
    auto& pads = processor->soundboardEngine;
    BusySoundboard::fill (pads, appData.folder ("audio"));

    // Each iteration rewinds every voice so that it plays the same stretch.
    bench::runProcessor (state, *processor, blockSize, 10, [] (juce::AudioBuffer<float>& b) { b.clear(); },
                         [&pads] { BusySoundboard::startEveryVoice (pads); });
}
} // namespace

BENCHMARK (BM_SoundboardAllVoices)->Arg (64)->Arg (128)->Arg (512)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
