// Real-time factor of the whole processor: audio seconds processed per CPU second,
// 10 s of stereo audio at 48 kHz in blocks of 64, 128 and 512 samples.

#include "BusySoundboard.h"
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

/** Every module on, AI and studio mode, every voice effect, reverb and delay, motion,
    and the standalone instrument channel. The soundboard is filled after prepareToPlay. */
void configureWorstCase (VorlanAudioProcessor& p)
{
    using namespace ParameterIDs;
    for (auto* id : { &controlGateMode, &controlActive, &characterActive, &atmosphereActive, &powerActive,
                      &motionActive, &pitcherActive, &atmosphereReverbOn, &atmosphereDelayOn, &stageMegaphoneOn,
                      &stageTelephoneOn, &stageSuperReverbOn, &stageSpookyOn, &stageMaleToFemaleOn,
                      &stageFemaleToMaleOn, &instrumentOn, &motionBusMix, &atmosphereDelayStereo })
        setParam (p, *id, 1.0f);
    for (auto* id : { &controlGateAmount, &controlCompressorMacro, &controlDeesserAmount, &characterAirGain,
                      &atmosphereReverbAmount, &atmosphereDelayAmount, &atmosphereReverbDucking, &atmosphereDelayDucking,
                      &powerAmount, &powerIntensity, &motionAmount, &motionIntensity })
        setParam (p, *id, 80.0f);
    setParam (p, characterLowGain, 6.0f);
    setParam (p, characterHighGain, 4.0f);
    p.setQualityMode (1);
}

void runProcessor (benchmark::State& state, bool worstCase)
{
    const auto tempBase = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vorlan-bench", "");
    UserFolders::setApplicationDataBaseOverride (tempBase);
    const int blockSize = (int) state.range (0);

    juce::AudioProcessor::setTypeOfNextNewPlugin (worstCase ? juce::AudioProcessor::wrapperType_Standalone
                                                            : juce::AudioProcessor::wrapperType_VST3);
    VorlanAudioProcessor processor;
    if (worstCase)
        configureWorstCase (processor);
    processor.prepareToPlay (sampleRate, blockSize);
    // The soundboard busy: twelve pads with eight voices each.
    if (worstCase)
        BusySoundboard::fill (processor.soundboardEngine, tempBase.getChildFile ("audio"));

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const int blocks = (int) (seconds * sampleRate) / blockSize;
    double phase = 0.0;

    for (auto _ : state)
    {
        // Every iteration plays the same stretch of the pads (the tone outlasts one run).
        if (worstCase)
            BusySoundboard::startEveryVoice (processor.soundboardEngine);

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

    // CPU time per iteration is reported by the framework; the counter gives the
    // real-time factor: audio seconds per CPU second.
    state.counters["realtime_factor"] = benchmark::Counter ((double) seconds * (double) state.iterations(),
                                                            benchmark::Counter::kIsRate);
    processor.releaseResources();
    UserFolders::clearApplicationDataBaseOverride();
    tempBase.deleteRecursively();
}

void BM_Defaults (benchmark::State& state)  { runProcessor (state, false); }
void BM_WorstCase (benchmark::State& state) { runProcessor (state, true); }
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
