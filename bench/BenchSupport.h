#pragma once

// What every benchmark shares: the rate, a voice-like test signal, the real-time-factor
// counter (audio seconds processed per CPU second), a temporary application-data folder,
// and the loop that plays seconds of audio through a whole processor.

#include "processor/VorlanAudioProcessor.h"
#include "platform/UserFolders.h"
#include "tests/support/WorstCase.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace bench
{
constexpr double sampleRate = 48000.0;

/** Advances a 440 Hz sine at 48 kHz by one sample (0.3 peak). */
inline float nextSine (double& phase)
{
    const auto v = 0.3f * (float) std::sin (phase);
    phase += 0.0576; // 440 Hz at 48 kHz
    return v;
}

/** Fills both channels of the first n samples (all when n < 0) from a per-sample source. */
template <typename Source>
void fillVoice (juce::AudioBuffer<float>& buffer, Source&& nextSample, int n = -1)
{
    if (n < 0)
        n = buffer.getNumSamples();
    for (int i = 0; i < n; ++i)
    {
        const auto v = nextSample();
        buffer.setSample (0, i, v);
        buffer.setSample (1, i, v);
    }
}

/** The 440 Hz sine of nextSine into both channels. */
inline void fillSine (juce::AudioBuffer<float>& buffer, double& phase)
{
    fillVoice (buffer, [&phase] { return nextSine (phase); });
}

inline void reportRealtimeFactor (benchmark::State& state, double audioSecondsPerIteration)
{
    state.counters["realtime_factor"] = benchmark::Counter (audioSecondsPerIteration * (double) state.iterations(),
                                                            benchmark::Counter::kIsRate);
}

/** Points the application-data folder at a fresh temporary folder while alive. */
class TempAppData
{
public:
    TempAppData()
        : base (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vorlan-bench", ""))
    {
        base.createDirectory();
        UserFolders::setApplicationDataBaseOverride (base);
    }

    ~TempAppData()
    {
        UserFolders::clearApplicationDataBaseOverride();
        base.deleteRecursively();
    }

    juce::File folder (const juce::String& name) const { return base.getChildFile (name); }

private:
    juce::File base;
};

inline std::unique_ptr<VorlanAudioProcessor> makeProcessor (bool standalone)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (standalone ? juce::AudioProcessor::wrapperType_Standalone
                                                             : juce::AudioProcessor::wrapperType_VST3);
    auto processor = std::make_unique<VorlanAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

using vt::setPlainValue;

/** The time every block a benchmark plays takes, for the margins a live show needs: a
    single block that takes longer than the audio it carries is a drop-out, however fast the
    average is. The time is the playing thread's own processor time: on a shared machine the
    wall clock also counts the turns other programs take on the core, which the audio thread
    of a live set-up (real-time priority) would not give them.

    Even that time carries the machine's stalls (interrupts, caches emptied by other programs):
    single blocks of a few milliseconds at random. Every iteration plays the same input from
    the same frame positions (a whole number of every stage's frame periods long), so each
    block is timed once per iteration and its least time kept: what the code itself costs
    there. The longest block and the 99.9th percentile are taken over those; longest_raw_pct
    is the longest single timing, stalls included. */
class BlockTimes
{
public:
    /** The calling thread's processor time in seconds (a system call: about a tenth of a
        microsecond, counted in the real-time factor of the cases that keep block times). */
    static double threadSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
    }

    /** Starts the next iteration of blocks blocks. */
    void beginIteration (int blocks)
    {
        if (least.size() != (size_t) blocks)
            least.assign ((size_t) blocks, std::numeric_limits<double>::max());
    }

    void add (int block, double blockSeconds)
    {
        least[(size_t) block] = std::min (least[(size_t) block], blockSeconds);
        rawLongest = std::max (rawLongest, blockSeconds);
    }

    /** Reports the longest block and the 99.9th percentile block as percentages of the
        block's duration (blockSize samples at the benchmark rate), and the audio time into an
        iteration at which the longest block starts. */
    void report (benchmark::State& state, int blockSize)
    {
        if (least.empty())
            return;
        const double duration = blockSize / sampleRate;
        const auto longest = std::max_element (least.begin(), least.end());
        state.counters["longest_at_s"] = (double) (longest - least.begin()) * duration;
        state.counters["longest_pct"] = 100.0 * *longest / duration;
        state.counters["longest_raw_pct"] = 100.0 * rawLongest / duration;
        auto sorted = least;
        const auto rank = (size_t) std::ceil (0.999 * (double) sorted.size()) - 1;
        std::nth_element (sorted.begin(), sorted.begin() + (std::ptrdiff_t) rank, sorted.end());
        state.counters["p999_pct"] = 100.0 * sorted[rank] / duration;
    }

private:
    std::vector<double> least;
    double rawLongest = 0.0;
};

/** Plays seconds of audio through a prepared processor per iteration, in blocks of the
    prepared size, and reports the real-time factor. fill writes each block's input; it is
    called for every block once, before timing starts, so that making the test signal is
    not counted as processing; every iteration then plays the same input. beforeIteration
    (optional) runs untimed-in-spirit set-up such as rewinding pads. With blockTimes, every
    block's time is kept there as well. */
inline void runProcessor (benchmark::State& state, VorlanAudioProcessor& processor, int blockSize, int seconds,
                          const std::function<void (juce::AudioBuffer<float>&)>& fill,
                          const std::function<void()>& beforeIteration = {}, BlockTimes* blockTimes = nullptr)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const int blocks = (int) (seconds * sampleRate) / blockSize;

    juce::AudioBuffer<float> input (2, blocks * blockSize);
    for (int b = 0; b < blocks; ++b)
    {
        fill (buffer);
        for (int ch = 0; ch < 2; ++ch)
            input.copyFrom (ch, b * blockSize, buffer, ch, 0, blockSize);
    }

    std::vector<double> ends ((size_t) (blockTimes != nullptr ? blocks + 1 : 0));
    for (auto _ : state)
    {
        if (beforeIteration)
            beforeIteration();
        if (blockTimes == nullptr)
        {
            for (int b = 0; b < blocks; ++b)
            {
                for (int ch = 0; ch < 2; ++ch)
                    buffer.copyFrom (ch, 0, input, ch, b * blockSize, blockSize);
                processor.processBlock (buffer, midi);
            }
        }
        else
        {
            // One clock read per block: each block's time runs from the end of the one before
            // (the input copy, a few nanoseconds, is counted with the block).
            ends[0] = BlockTimes::threadSeconds();
            for (int b = 0; b < blocks; ++b)
            {
                for (int ch = 0; ch < 2; ++ch)
                    buffer.copyFrom (ch, 0, input, ch, b * blockSize, blockSize);
                processor.processBlock (buffer, midi);
                ends[(size_t) b + 1] = BlockTimes::threadSeconds();
            }
            state.PauseTiming();
            blockTimes->beginIteration (blocks);
            for (int b = 0; b < blocks; ++b)
                blockTimes->add (b, ends[(size_t) b + 1] - ends[(size_t) b]);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportRealtimeFactor (state, seconds);
    if (blockTimes != nullptr)
        blockTimes->report (state, blockSize);
    processor.releaseResources();
}
} // namespace bench
