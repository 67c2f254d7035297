// Real-time factor of the soundboard through the processor: twelve pads, each with all
// eight voices playing (RETRIGGER with Overlap), files at 44.1 kHz resampled to 48 kHz,
// in blocks of 64, 128 and 512 samples, with a silent voice.

#include "BenchSupport.h"
#include "tests/support/BusySoundboard.h"

#include <unistd.h>

namespace
{
void BM_SoundboardAllVoices (benchmark::State& state)
{
    bench::TempAppData appData;
    const int blockSize = (int) state.range (0);
    auto processor = bench::makeProcessor (false);
    processor->prepareToPlay (bench::sampleRate, blockSize);
    auto& pads = processor->getSoundboardEngine();
    BusySoundboard::fill (pads, appData.folder ("audio"));

    // Each iteration rewinds every voice so that it plays the same stretch.
    bench::runProcessor (state, *processor, blockSize, 10, [] (juce::AudioBuffer<float>& b) { b.clear(); },
                         [&pads] { BusySoundboard::startEveryVoice (pads); });
}
} // namespace

BENCHMARK (BM_SoundboardAllVoices)->Arg (64)->Arg (128)->Arg (512)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();

namespace
{
/** Ten minutes of mono 44.1 kHz FLAC (a sine with a little noise), written once per run. */
juce::File longPadFile (const juce::File& folder)
{
    folder.createDirectory();
    const auto file = folder.getChildFile ("ten-minutes.flac");
    if (file.existsAsFile())
        return file;
    constexpr double rate = 44100.0;
    constexpr int block = 1 << 16;
    const auto total = (juce::int64) (PadAudioLimits::maxSeconds * rate) - 1;
    juce::FlacAudioFormat flac;
    std::unique_ptr<juce::AudioFormatWriter> writer (flac.createWriterFor (new juce::FileOutputStream (file), rate, 1, 16, {}, 0));
    juce::AudioBuffer<float> buffer (1, block);
    juce::Random random (3);
    for (juce::int64 start = 0; start < total; start += block)
    {
        const int n = (int) juce::jmin ((juce::int64) block, total - start);
        for (int i = 0; i < n; ++i)
            buffer.setSample (0, i, 0.2f * (float) std::sin (0.0627 * (double) (start + i)) + 0.01f * (random.nextFloat() - 0.5f));
        writer->writeFromAudioSampleBuffer (buffer, 0, n);
    }
    return file;
}

/** Resident memory of this process in MB (Linux). */
double residentMegabytes()
{
    const auto statm = juce::File ("/proc/self/statm").loadFileAsString();
    const auto pages = juce::StringArray::fromTokens (statm, false)[1].getLargeIntValue();
    return (double) pages * (double) ::sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
}

// A processor whose soundboard names twelve ten-minute files: the time to construct it (the
// host waits for this), then, as counters, the time until every pad is playable and the
// memory the pads then hold against what their decoded audio needs.
void BM_ProcessorWithTwelveLongPads (benchmark::State& state)
{
    bench::TempAppData appData;
    const auto file = longPadFile (appData.folder ("audio"));
    juce::String json = "[";
    for (int i = 0; i < SoundboardEngine::numPads; ++i)
        json << (i > 0 ? "," : "") << "{\"path\":" << juce::JSON::toString (file.getFullPathName()) << "}";
    SoundboardEngine::getStateFile().getParentDirectory().createDirectory();
    SoundboardEngine::getStateFile().replaceWithText (json + "]");

    double readySeconds = 0.0, heldMegabytes = 0.0;
    for (auto _ : state)
    {
        const auto before = residentMegabytes();
        auto processor = bench::makeProcessor (false);
        state.PauseTiming();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        processor->getSoundboardEngine().waitForPendingLoads (600000);
        readySeconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        heldMegabytes = residentMegabytes() - before;
        for (int i = 0; i < SoundboardEngine::numPads; ++i)
            if (! processor->getSoundboardEngine().hasPadFile (i))
                state.SkipWithError ("a pad did not load");
        processor.reset();
        state.ResumeTiming();
    }
    state.counters["pads_ready_s"] = readySeconds;
    state.counters["held_MB"] = heldMegabytes;
    state.counters["decoded_audio_MB"] = 12.0 * (double) ((juce::int64) (PadAudioLimits::maxSeconds * 44100.0) - 1) * 4.0 / (1024.0 * 1024.0);
}
} // namespace

BENCHMARK (BM_ProcessorWithTwelveLongPads)->Unit (benchmark::kMillisecond)->Iterations (2);
