#pragma once

// What every benchmark shares: the rate, a voice-like test signal, the real-time-factor
// counter (audio seconds processed per CPU second), a temporary application-data folder,
// and the loop that plays seconds of audio through a whole processor.

#include "engine/VorlanAudioProcessor.h"
#include "platform/UserFolders.h"
#include "tests/support/WorstCase.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <functional>
#include <memory>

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

/** Plays seconds of audio through a prepared processor per iteration, in blocks of the
    prepared size, and reports the real-time factor. fill writes each block's input; it is
    called for every block once, before timing starts, so that making the test signal is
    not counted as processing; every iteration then plays the same input. beforeIteration
    (optional) runs untimed-in-spirit set-up such as rewinding pads. */
inline void runProcessor (benchmark::State& state, VorlanAudioProcessor& processor, int blockSize, int seconds,
                          const std::function<void (juce::AudioBuffer<float>&)>& fill,
                          const std::function<void()>& beforeIteration = {})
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

    for (auto _ : state)
    {
        if (beforeIteration)
            beforeIteration();
        for (int b = 0; b < blocks; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, input, ch, b * blockSize, blockSize);
            processor.processBlock (buffer, midi);
        }
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportRealtimeFactor (state, seconds);
    processor.releaseResources();
}
} // namespace bench
