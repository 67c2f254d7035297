#include "support/TestSupport.h"
#include "support/AllocationGuard.h"
#include "engine/ParameterIDs.h"
#include "engine/AudioMath.h"

#include <gtest/gtest.h>
#include <functional>
#include <iostream>
#include <mutex>
#include <optional>

using namespace ParameterIDs;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

class ProcessorFrameTest : public ::testing::Test
{
protected:
    vt::TempAppData appData;
    std::unique_ptr<VorlanAudioProcessor> processor = vt::makeProcessor();

    void prepare (double sampleRate = rate, int block = blockSize) { processor->prepareToPlay (sampleRate, block); }

    std::array<float, 6> levels() const
    {
        return { processor->getInputLevelDb(), processor->getOutputLevelDb(), processor->getReverbSendLevelDb(),
                 processor->getReverbReturnLevelDb(), processor->getDelaySendLevelDb(), processor->getDelayReturnLevelDb() };
    }
};

/** Counts the latency changes a host is told about. */
struct LatencyListener : juce::AudioProcessorListener
{
    int latencyReports = 0;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        latencyReports += details.latencyChanged ? 1 : 0;
    }
};

/** Switches every module and effect on, with audible settings. */
void switchEverythingOn (VorlanAudioProcessor& p)
{
    for (auto* id : { &controlGateMode, &controlActive, &characterActive, &atmosphereActive, &powerActive, &motionActive,
                      &pitcherActive, &atmosphereReverbOn, &atmosphereDelayOn, &atmosphereDelayStereo, &stageMegaphoneOn,
                      &stageTelephoneOn, &stageSuperReverbOn, &stageSpookyOn, &stageMaleToFemaleOn, &stageFemaleToMaleOn,
                      &instrumentOn, &motionBusMix, &characterAirVintage, &controlDeesserListen })
        vt::setParam (p, *id, 1.0f);
    for (auto* id : { &controlGateAmount, &controlCompressorMacro, &controlDeesserAmount, &characterAirGain, &atmosphereReverbAmount,
                      &atmosphereDelayAmount, &atmosphereReverbDucking, &atmosphereDelayDucking, &powerAmount, &powerIntensity,
                      &motionAmount, &motionIntensity })
        vt::setParam (p, *id, 75.0f);
    vt::setParam (p, characterLowGain, 6.0f);
    vt::setParam (p, characterHighCut, 0.7f);
    vt::setParam (p, atmosphereLowCut, 0.3f);
}
} // namespace

TEST_F (ProcessorFrameTest, LimiterHoldsTheCeilingAndSettlesAtMinusPointThreeDb)
{
    prepare();
    vt::setParam (*processor, globalInputGainDb, 12.0f);
    const auto in = vt::sine (440.0, 1.0f, rate, (int) rate * 2);
    const auto out = vt::run (*processor, in, blockSize);

    EXPECT_LE (vt::peak (out), 0.96478188f);
    const auto settledDb = AudioMath::levelToDb (vt::peak (out, (int) rate, out.getNumSamples()));
    EXPECT_NEAR (settledDb, -0.3f, 0.05f);
}

TEST_F (ProcessorFrameTest, OutputGainScalesTheWholeMixByOneFactor)
{
    vt::makeChainNeutral (*processor);
    prepare();
    const auto in = vt::sine (440.0, 0.1f, rate, 24000);
    const auto reference = vt::run (*processor, in, blockSize);

    auto other = vt::makeProcessor();
    vt::makeChainNeutral (*other);
    vt::setParam (*other, globalOutputGainDb, -6.0f);
    other->prepareToPlay (rate, blockSize);
    const auto out = vt::run (*other, in, blockSize);

    for (int i = 0; i < out.getNumSamples(); i += 97)
        EXPECT_NEAR (out.getSample (0, i), reference.getSample (0, i) * 0.5012f, 1e-4f);
    EXPECT_NEAR (vt::rms (out, 0) / vt::rms (reference, 0), 0.5012f, 1e-4f);
}

TEST_F (ProcessorFrameTest, VoiceMuteSilencesTheVoice)
{
    prepare();
    vt::setParam (*processor, globalVoiceMute, 1.0f);
    const auto out = vt::run (*processor, vt::sine (440.0, 0.5f, rate, 8192), blockSize);
    EXPECT_EQ (vt::peak (out), 0.0f);
    EXPECT_EQ (processor->getOutputLevelDb(), -100.0f);
    // The input meter still shows the voice.
    EXPECT_NEAR (processor->getInputLevelDb(), -6.02f, 0.1f);
}

TEST_F (ProcessorFrameTest, LevelValuesFollowTheBlock)
{
    prepare();
    EXPECT_EQ (levels(), (std::array<float, 6> { -100, -100, -100, -100, -100, -100 }));

    vt::setParam (*processor, globalInputGainDb, 6.0f);
    vt::run (*processor, vt::sine (440.0, 0.1f, rate, 4096), blockSize);
    EXPECT_NEAR (processor->getInputLevelDb(), -20.0f + 6.0f, 0.1f);
    EXPECT_GT (processor->getOutputLevelDb(), -30.0f);

    // Silence reads exactly -100 at the input and, once the chain has emptied, at the output
    // (the reverb and delay return meters keep following their tails).
    vt::run (*processor, vt::silence (48000), blockSize);
    EXPECT_EQ (processor->getInputLevelDb(), -100.0f);
    EXPECT_EQ (processor->getOutputLevelDb(), -100.0f);

    // A loud block, then an empty one: every value drops to -100 without a crash.
    vt::run (*processor, vt::sine (440.0, 0.5f, rate, 1024), blockSize);
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    processor->processBlock (empty, midi);
    EXPECT_EQ (levels(), (std::array<float, 6> { -100, -100, -100, -100, -100, -100 }));
}

TEST_F (ProcessorFrameTest, BufferPeakDecibelsTable)
{
    juce::AudioBuffer<float> none (0, 16);
    EXPECT_EQ (bufferPeakDecibels (none), -100.0f);
    EXPECT_EQ (bufferPeakDecibels (vt::silence (64)), -100.0f);
    auto b = vt::silence (64);
    b.setSample (1, 10, -0.5f);
    EXPECT_NEAR (bufferPeakDecibels (b), -6.0206f, 1e-3f);
    b.setSample (0, 3, 1e-9f);
    EXPECT_NEAR (bufferPeakDecibels (b), -6.0206f, 1e-3f);
    auto tiny = vt::silence (8);
    tiny.setSample (0, 0, 1e-7f);
    EXPECT_EQ (bufferPeakDecibels (tiny), -100.0f);
    EXPECT_EQ (bufferPeakDecibels (b, 5), -100.0f) << "only the first samples count";
    auto cleared = vt::sine (100.0, 1.0f, rate, 64);
    cleared.clear();
    EXPECT_EQ (bufferPeakDecibels (cleared), -100.0f);
}

TEST (ProcessorRoutingTest, StandaloneRoutesTheVoiceInputAndThePluginDoesNot)
{
    vt::TempAppData appData;
    auto twoLevels = [] (int numSamples)
    {
        auto b = vt::silence (numSamples);
        for (int i = 0; i < numSamples; ++i)
        {
            b.setSample (0, i, 0.2f);
            b.setSample (1, i, 0.4f);
        }
        return b;
    };

    struct Case { int source; float left; float right; };
    const Case cases[] { { 0, 0.2f, 0.2f }, { 1, 0.4f, 0.4f }, { 2, 0.3f, 0.3f }, { 3, 0.0f, 0.0f }, { 7, 0.2f, 0.4f }, { -1, 0.2f, 0.4f } };

    for (const auto& c : cases)
    {
        for (auto wrapper : { vt::Wrapper::standalone, vt::Wrapper::plugin })
        {
            auto p = vt::makeProcessor (wrapper);
            vt::makeChainNeutral (*p);
            p->setInputSource (c.source);
            p->prepareToPlay (rate, blockSize);
            const auto out = vt::run (*p, twoLevels (2048), blockSize);
            const bool standalone = wrapper == vt::Wrapper::standalone;
            SCOPED_TRACE (juce::String (standalone ? "standalone" : "plug-in") + " source " + juce::String (c.source));
            EXPECT_FLOAT_EQ (out.getSample (0, 2000), standalone ? c.left : 0.2f);
            EXPECT_FLOAT_EQ (out.getSample (1, 2000), standalone ? c.right : 0.4f);
        }
    }
}

TEST_F (ProcessorFrameTest, ReportedLatencyIsTheOversamplerPlusModeParts)
{
    LatencyListener listener;
    processor->addListener (&listener);

    prepare();
    const int oversampler = processor->getLatencySamples();
    EXPECT_GT (oversampler, 0);
    EXPECT_EQ (processor->computeLatencySamples(), oversampler);
    EXPECT_EQ (listener.latencyReports, 0) << "the figure reported at construction already holds";

    prepare();
    EXPECT_EQ (listener.latencyReports, 0) << "an identical prepare must not report again";

    processor->setQualityMode (1);
    EXPECT_EQ (processor->getLatencySamples(), oversampler + processor->getLinearPhaseLatencySamples());
    EXPECT_EQ (listener.latencyReports, 1);
    processor->setQualityMode (1);
    EXPECT_EQ (listener.latencyReports, 1);
    processor->setQualityMode (0);
    EXPECT_EQ (processor->getLatencySamples(), oversampler);
    EXPECT_EQ (listener.latencyReports, 2);

    // Switching the module off changes what the voice goes through, not the report.
    vt::setParam (*processor, controlActive, 0.0f);
    vt::run (*processor, vt::silence (2048), blockSize);
    EXPECT_EQ (processor->getLatencySamples(), oversampler);

    processor->removeListener (&listener);
}

TEST_F (ProcessorFrameTest, LatencyIsReportedFromConstructionAndOnEveryChangeBeforeAnyPreparation)
{
    // Some hosts read the latency once, before they prepare the plug-in: from construction
    // on it is what the settings will have at 48 kHz, and every change is reported at once.
    auto reference = vt::makeProcessor();
    reference->prepareToPlay (rate, blockSize);
    const int oversampler = reference->getLatencySamples();
    ASSERT_GT (oversampler, 0);
    const int studio = reference->getLinearPhaseLatencySamples();

    EXPECT_EQ (processor->getLatencySamples(), oversampler) << "at construction";

    LatencyListener listener;
    processor->addListener (&listener);
    struct Step { const char* what; std::function<void()> change; int expected; };
    juce::MemoryBlock gateState;
    processor->getStateInformation (gateState);
    const Step steps[] = {
        { "AI mode on", [&] { vt::setParam (*processor, controlGateMode, 1.0f); }, oversampler + 480 },
        { "studio quality", [&] { processor->setQualityMode (1); }, oversampler + 480 + studio },
        { "a state with the gate restored", [&] { processor->setStateInformation (gateState.getData(), (int) gateState.getSize()); },
          oversampler + studio },
        { "normal quality", [&] { processor->setQualityMode (0); }, oversampler },
        { "AI mode on again", [&] { vt::setParam (*processor, controlGateMode, 1.0f); }, oversampler + 480 },
    };
    int reports = 0;
    for (const auto& step : steps)
    {
        step.change();
        EXPECT_EQ (processor->getLatencySamples(), step.expected) << step.what;
        EXPECT_EQ (listener.latencyReports, ++reports) << step.what << " is reported";
    }

    // Prepared at a rate where the denoiser does not run, AI mode adds nothing.
    prepare (44100.0);
    EXPECT_EQ (processor->getLatencySamples(), oversampler);
    EXPECT_EQ (listener.latencyReports, ++reports);
    processor->removeListener (&listener);
}

TEST_F (ProcessorFrameTest, MeasuredDelayOfTheDefaultChainMatchesTheReportWithinTheOversamplerFraction)
{
    // Pitch correction would bend a test tone; everything else stays at its defaults.
    vt::setParam (*processor, pitcherActive, 0.0f);
    prepare();
    const int reported = processor->getLatencySamples();

    // Broadband noise, band-limited by the oversampler's filters: the cross-correlation
    // peak is the chain's group delay at low and middle frequencies.
    const auto in = vt::noise (0.25f, 48000, 2, 5);
    const auto out = vt::run (*processor, in, blockSize);
    const double measured = vt::measureDelay (in, out, 0, 64);

    // The oversampler's delay is fractional and the report truncates it, so the real delay
    // lies between the report and one sample more.
    EXPECT_GE (measured, reported - 0.05);
    EXPECT_LT (measured, reported + 1.0);
}

TEST_F (ProcessorFrameTest, BlocksLargerThanPreparedAreProcessedInPiecesWithoutAllocation)
{
    const auto in = vt::sine (440.0, 0.3f, rate, 16384);

    // Each run starts from a freshly made and prepared processor, so only the splitting differs.
    auto runFresh = [&] (int hostBlock, bool guard)
    {
        auto p = vt::makeProcessor();
        switchEverythingOn (*p);
        p->prepareToPlay (rate, 256);
        AllocationGuard::resetViolations();
        auto out = vt::run (*p, in, hostBlock, guard);
        EXPECT_EQ (AllocationGuard::getViolations(), 0u);
        return out;
    };

    const auto expected = runFresh (256, false);
    for (int factor : { 2, 8 })
    {
        SCOPED_TRACE (factor);
        const auto out = runFresh (256 * factor, true);
        EXPECT_TRUE (vt::allFinite (out));
        float maxDiff = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < out.getNumSamples(); ++i)
                maxDiff = std::max (maxDiff, std::abs (out.getSample (ch, i) - expected.getSample (ch, i)));
        EXPECT_LT (maxDiff, 1e-5f);
    }
}

TEST (ProcessorRealTimeTest, ProcessBlockNeverAllocatesWithEveryModuleOn)
{
    vt::TempAppData appData;
    struct Case { double rate; int block; vt::Wrapper wrapper; int quality; };
    const Case cases[] {
        { 44100.0, 64, vt::Wrapper::plugin, 0 },   { 48000.0, 480, vt::Wrapper::standalone, 1 },
        { 48000.0, 441, vt::Wrapper::plugin, 0 },  { 96000.0, 1024, vt::Wrapper::standalone, 0 },
        { 32000.0, 1, vt::Wrapper::plugin, 1 },    { 48000.0, 512, vt::Wrapper::standalone, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, block " + juce::String (c.block));
        auto p = vt::makeProcessor (c.wrapper);
        switchEverythingOn (*p);
        p->setQualityMode (c.quality);
        p->prepareToPlay (c.rate, c.block);

        // Warm up (first blocks may settle filters), then run guarded, changing parameters
        // between blocks as automation would.
        vt::run (*p, vt::noise (0.3f, c.block * 4), c.block);
        AllocationGuard::resetViolations();
        for (int round = 0; round < 4; ++round)
        {
            vt::setParam (*p, characterLowGain, (float) (round * 3 - 6));
            vt::setParam (*p, atmosphereBpm, 90.0f + (float) round * 20.0f);
            vt::setParam (*p, controlGateMode, (float) (round % 2));
            const auto out = vt::run (*p, vt::noise (0.5f, juce::jmax (c.block * 3, 3000), 2, round), c.block, true);
            EXPECT_TRUE (vt::allFinite (out));
        }
        EXPECT_EQ (AllocationGuard::getViolations(), 0u);
    }
}

TEST (ProcessorRealTimeTest, TheAllocationGuardCatchesAnAllocation)
{
    AllocationGuard::resetViolations();
    {
        AllocationGuard::Scoped guard;
        std::vector<int> v (100);
        // The buffer's address escapes, so no compiler may leave the allocation out (clang
        // drops a new/delete pair nobody can observe).
        asm volatile ("" : : "r" (v.data()) : "memory");
    }
#if ! VORLAN_SANITIZER_BUILD
    EXPECT_GT (AllocationGuard::getViolations(), 0u);
#endif
    AllocationGuard::resetViolations();
}

// The guard also catches locks: any mutex, unless it lies in memory declared as holding an
// allowed lock; and it counts nothing on an unguarded thread.
TEST (ProcessorRealTimeTest, TheGuardCatchesLocksOutsideTheAllowedOnes)
{
    std::mutex plain;
    struct Owner
    {
        int before = 0;
        juce::CriticalSection lock;
        int after = 0;
    } owner;

    AllocationGuard::resetViolations();
    plain.lock(); // not guarded
    plain.unlock();
    EXPECT_EQ (AllocationGuard::getViolations(), 0u);

    AllocationGuard::allowLocksWithin (owner);
    {
        AllocationGuard::Scoped guard;
        const juce::ScopedLock allowed (owner.lock);
        const std::lock_guard<std::mutex> other (plain);
    }
    AllocationGuard::clearAllowedLocks();
#if ! VORLAN_SANITIZER_BUILD
    EXPECT_EQ (AllocationGuard::getLockViolations(), 1u);
    EXPECT_EQ (AllocationGuard::getAllocationViolations(), 0u);
#endif
    AllocationGuard::resetViolations();
}

TEST_F (ProcessorFrameTest, SilenceAfterALoudBurstNeverProducesSubnormals)
{
    switchEverythingOn (*processor);
    prepare();
    vt::run (*processor, vt::noise (1.0f, 24000), blockSize);
    const auto tail = vt::run (*processor, vt::silence (48000 * 4), blockSize);
    EXPECT_FALSE (vt::anySubnormal (tail));
    EXPECT_TRUE (vt::allFinite (tail));

    // Tiny values at the input are flushed as well.
    auto tiny = vt::silence (4096);
    for (int i = 0; i < 4096; ++i)
        tiny.setSample (0, i, 1.0e-39f);
    const auto out = vt::run (*processor, tiny, blockSize);
    EXPECT_FALSE (vt::anySubnormal (out));
}

TEST_F (ProcessorFrameTest, UnpreparedProcessorStaysSilentAndNonFiniteInputCannotPoisonTheOutput)
{
    auto buffer = vt::sine (440.0, 0.5f, rate, 256);
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);
    EXPECT_EQ (vt::peak (buffer), 0.0f);

    vt::setParam (*processor, pitcherActive, 0.0f);
    prepare();
    auto bad = vt::sine (440.0, 0.5f, rate, 4096);
    bad.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
    bad.setSample (1, 200, std::numeric_limits<float>::infinity());
    const auto out = vt::run (*processor, bad, blockSize);
    EXPECT_TRUE (vt::allFinite (out));
    EXPECT_GT (vt::peak (out, 2048, 4096), 0.4f) << "the output recovers after the bad samples";
}

namespace
{
/** Runs a signal through a processor in host blocks of `channels` channels; channel 0 of the
    result is what the host's channel 0 carried out, and so on. Input channels beyond the
    signal's are filled with loud noise, as a host may leave an output-only channel. */
juce::AudioBuffer<float> runWithChannels (VorlanAudioProcessor& p, const juce::AudioBuffer<float>& in, int channels,
                                          int block, bool guard)
{
    const int n = in.getNumSamples();
    juce::AudioBuffer<float> out (channels, n), host (channels, block);
    const auto junk = vt::noise (0.9f, block, channels, 3);
    juce::MidiBuffer midi;
    for (int start = 0; start < n; start += block)
    {
        const int count = juce::jmin (block, n - start);
        host.setSize (channels, count, false, false, true);
        for (int ch = 0; ch < channels; ++ch)
        {
            if (ch < in.getNumChannels())
                host.copyFrom (ch, 0, in, ch, start, count);
            else
                host.copyFrom (ch, 0, junk, ch, 0, count);
        }
        {
            std::optional<AllocationGuard::Scoped> scope;
            if (guard)
                scope.emplace();
            p.processBlock (host, midi);
        }
        for (int ch = 0; ch < channels; ++ch)
            out.copyFrom (ch, start, host, ch, 0, count);
    }
    return out;
}

/** Audible settings that make the two sides differ (a stereo echo, a wide reverb). */
void makeSidesDiffer (VorlanAudioProcessor& p)
{
    vt::setParam (p, pitcherActive, 0.0f);
    vt::setParam (p, atmosphereDelayStereo, 1.0f);
    vt::setParam (p, atmosphereDelayAmount, 60.0f);
    vt::setParam (p, atmosphereReverbAmount, 40.0f);
    vt::setParam (p, controlCompressorMacro, 50.0f);
}
} // namespace

TEST (ProcessorBusTest, AMonoInputFeedsBothSidesAndAMonoOutputGetsTheirMean)
{
    vt::TempAppData appData;
    using Set = juce::AudioChannelSet;

    // The reference: the stereo processor with the mono voice on both inputs.
    const auto voice = vt::sine (330.0, 0.3f, rate, 3 * 48000, 1);
    juce::AudioBuffer<float> both (2, voice.getNumSamples());
    both.copyFrom (0, 0, voice, 0, 0, voice.getNumSamples());
    both.copyFrom (1, 0, voice, 0, 0, voice.getNumSamples());
    auto stereo = vt::makeProcessor();
    makeSidesDiffer (*stereo);
    stereo->prepareToPlay (rate, blockSize);
    const auto reference = runWithChannels (*stereo, both, 2, blockSize, false);
    ASSERT_GT (vt::rms (reference, 0, 48000) , 0.05f);
    float sideDifference = 0.0f;
    for (int i = 0; i < reference.getNumSamples(); ++i)
        sideDifference = std::max (sideDifference, std::abs (reference.getSample (0, i) - reference.getSample (1, i)));
    ASSERT_GT (sideDifference, 0.01f) << "the settings must make the sides differ";

    struct Case { Set out; int hostChannels; };
    for (const auto& c : { Case { Set::stereo(), 2 }, Case { Set::mono(), 1 } })
    {
        SCOPED_TRACE (c.out.getDescription().toStdString());
        auto mono = vt::makeProcessor();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (Set::mono());
        layout.outputBuses.add (c.out);
        ASSERT_TRUE (mono->setBusesLayout (layout));
        makeSidesDiffer (*mono);
        mono->prepareToPlay (rate, blockSize);

        AllocationGuard::resetViolations();
        const auto out = runWithChannels (*mono, voice, c.hostChannels, blockSize, true);
        EXPECT_EQ (AllocationGuard::getViolations(), 0u);

        float maxError = 0.0f;
        for (int i = 0; i < out.getNumSamples(); ++i)
        {
            if (c.hostChannels == 2)
            {
                maxError = std::max (maxError, std::abs (out.getSample (0, i) - reference.getSample (0, i)));
                maxError = std::max (maxError, std::abs (out.getSample (1, i) - reference.getSample (1, i)));
            }
            else
            {
                const float mean = 0.5f * (reference.getSample (0, i) + reference.getSample (1, i));
                maxError = std::max (maxError, std::abs (out.getSample (0, i) - mean));
            }
        }
        EXPECT_LT (maxError, 1.0e-6f);
    }
}

TEST (ProcessorLatencyTest, MeasuredDelayEqualsTheReportInEveryModuleAndModeCombination)
{
    // An impulse through the whole processor at 48 kHz (where AI mode adds its frame), pitch
    // correction off. The oversampler's delay is fractional and the report drops the
    // fraction, so the delay is measured to a fraction of a sample and its whole part must
    // be the report.
    vt::TempAppData appData;
    constexpr int at = 1000;
    std::cout << "control character ai studio : reported measured peak" << std::endl;
    for (int combination = 0; combination < 16; ++combination)
    {
        const bool controlOn = (combination & 1) != 0, characterOn = (combination & 2) != 0;
        const bool ai = (combination & 4) != 0, studio = (combination & 8) != 0;
        SCOPED_TRACE (juce::String ("control ") + (controlOn ? "on" : "off") + ", character " + (characterOn ? "on" : "off")
                      + (ai ? ", AI mode" : "") + (studio ? ", studio mode" : ""));

        auto p = vt::makeProcessor();
        vt::setParam (*p, pitcherActive, 0.0f);
        vt::setParam (*p, controlActive, controlOn ? 1.0f : 0.0f);
        vt::setParam (*p, characterActive, characterOn ? 1.0f : 0.0f);
        vt::setParam (*p, controlGateMode, ai ? 1.0f : 0.0f);
        p->setQualityMode (studio ? 1 : 0);
        p->prepareToPlay (rate, blockSize);
        const int reported = p->getLatencySamples();
        EXPECT_EQ (reported, 3 + (ai ? 480 : 0) + (studio ? 511 : 0)) << "the parts the report is made of";

        const auto in = vt::impulse (at, 8192, 0.5f);
        const auto out = vt::run (*p, in, blockSize);
        for (int ch = 0; ch < 2; ++ch)
        {
            const double measured = vt::measureDelay (in, out, ch, reported + 64);
            EXPECT_GE (measured, reported - 0.05) << "channel " << ch;
            EXPECT_LT (measured, reported + 1.0) << "channel " << ch;
            if (ch == 0)
                std::cout << controlOn << " " << characterOn << " " << ai << " " << studio << " : " << reported << " "
                          << juce::String (measured, 2) << " " << vt::peakIndex (out, 0) - at << std::endl;
        }
    }
}

TEST (ProcessorLatencyTest, SwitchingAModuleOffMidStreamKeepsTheVoiceWhereItWas)
{
    // Everything else neutral: once the module is off the output is exactly the input,
    // delayed by the report. What the module put out before the switch still passes the
    // modules after it (the switched-off studio filter's 511 samples after the control
    // module); from then on, starting with the voice that came in before the switch, it is
    // the input.
    vt::TempAppData appData;
    struct Case { const juce::String* module; bool ai; int studio; int stillDownstream; };
    for (const auto& c : { Case { &controlActive, true, 0, 0 }, Case { &controlActive, false, 1, 511 },
                           Case { &characterActive, false, 1, 0 } })
    {
        SCOPED_TRACE (*c.module + (c.ai ? " in AI mode" : "") + (c.studio == 1 ? " in studio mode" : ""));
        auto p = vt::makeProcessor();
        vt::makeChainNeutral (*p);
        vt::setParam (*p, *c.module, 1.0f);
        vt::setParam (*p, controlGateMode, c.ai ? 1.0f : 0.0f);
        p->setQualityMode (c.studio);
        p->prepareToPlay (rate, blockSize);
        const int reported = p->getLatencySamples();

        const auto in = vt::noise (0.25f, 48000, 2, 9);
        const int switchAt = 40 * blockSize;
        juce::AudioBuffer<float> before (2, switchAt), after (2, in.getNumSamples() - switchAt);
        before.copyFrom (0, 0, in, 0, 0, switchAt);
        before.copyFrom (1, 0, in, 1, 0, switchAt);
        after.copyFrom (0, 0, in, 0, switchAt, after.getNumSamples());
        after.copyFrom (1, 0, in, 1, switchAt, after.getNumSamples());
        const auto outBefore = vt::run (*p, before, blockSize);
        vt::setParam (*p, *c.module, 0.0f);
        const auto outAfter = vt::run (*p, after, blockSize);
        EXPECT_EQ (p->getLatencySamples(), reported) << "switching a module never changes the report";

        // While on, the voice is already delayed by the report (plus the oversampler's fraction).
        EXPECT_NEAR (vt::measureDelay (before, outBefore, 0, reported + 64), reported, 1.0);

        float maxError = 0.0f;
        for (int i = c.stillDownstream; i < outAfter.getNumSamples(); ++i)
            for (int ch = 0; ch < 2; ++ch)
                maxError = std::max (maxError, std::abs (outAfter.getSample (ch, i) - in.getSample (ch, switchAt + i - reported)));
        EXPECT_EQ (maxError, 0.0f);
    }
}

namespace
{
/** Runs the input through the processor in blocks, bypassed (as a host's bypass switch
    does, through processBlockBypassed) where bypassed (sample index) says so. */
template <typename Bypassed>
juce::AudioBuffer<float> runWithBypass (VorlanAudioProcessor& p, const juce::AudioBuffer<float>& input, Bypassed bypassed,
                                        bool guardAllocations = false)
{
    juce::AudioBuffer<float> out (2, input.getNumSamples()), block (2, blockSize);
    juce::MidiBuffer midi;
    for (int start = 0; start < input.getNumSamples(); start += blockSize)
    {
        const int n = std::min (blockSize, input.getNumSamples() - start);
        juce::AudioBuffer<float> piece (block.getArrayOfWritePointers(), 2, n);
        for (int ch = 0; ch < 2; ++ch)
            piece.copyFrom (ch, 0, input, ch, start, n);
        {
            std::optional<AllocationGuard::Scoped> scope;
            if (guardAllocations)
                scope.emplace();
            if (bypassed (start))
                p.processBlockBypassed (piece, midi);
            else
                p.processBlock (piece, midi);
        }
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, start, piece, ch, 0, n);
    }
    return out;
}
} // namespace

TEST (ProcessorBypassTest, BypassedTheInputComesOutDelayedByTheReportedLatency)
{
    // With the chain's default settings (audible), in every mode that changes the latency:
    // once the crossfade is over, the output is exactly the input, delayed by what the
    // processor reports, and bypass never changes the report.
    vt::TempAppData appData;
    struct Case { bool ai; int studio; };
    for (const auto& c : { Case { false, 0 }, Case { true, 0 }, Case { false, 1 }, Case { true, 1 } })
    {
        SCOPED_TRACE (juce::String (c.ai ? "AI mode" : "plain") + (c.studio == 1 ? ", studio mode" : ""));
        auto p = vt::makeProcessor();
        vt::setParam (*p, controlGateMode, c.ai ? 1.0f : 0.0f);
        p->setQualityMode (c.studio);
        p->prepareToPlay (rate, blockSize);
        const int reported = p->getLatencySamples();
        EXPECT_EQ (reported, 3 + (c.ai ? 480 : 0) + (c.studio == 1 ? 511 : 0));

        const auto in = vt::noise (0.25f, 24000, 2, 5);
        AllocationGuard::resetViolations();
        const auto out = runWithBypass (*p, in, [] (int) { return true; }, true);
        EXPECT_EQ (AllocationGuard::getViolations(), 0u);
        EXPECT_EQ (p->getLatencySamples(), reported) << "bypass never changes the report";

        float maxError = 0.0f;
        const int fadeEnd = (int) (VorlanAudioProcessor::bypassFadeSeconds * rate) + 1;
        for (int i = std::max (fadeEnd, reported); i < out.getNumSamples(); ++i)
            for (int ch = 0; ch < 2; ++ch)
                maxError = std::max (maxError, std::abs (out.getSample (ch, i) - in.getSample (ch, i - reported)));
        EXPECT_EQ (maxError, 0.0f);

        // An impulse lands where the processed one does.
        const auto pulse = vt::impulse (6000, 12000, 0.5f);
        const auto bypassed = runWithBypass (*p, pulse, [] (int) { return true; });
        EXPECT_EQ (vt::peakIndex (bypassed, 0), 6000 + reported);
        EXPECT_EQ (vt::peakIndex (bypassed, 1), 6000 + reported);
    }
}

TEST (ProcessorBypassTest, SwitchingBypassLiveIsACrossfadeThatKeepsTheTiming)
{
    // A voice through an audible chain (a stereo echo, a reverb, the compressor): bypass
    // switched on and off again mid-stream. Across each switch the output never jumps more
    // than the signals themselves do from one sample to the next, and after the fade in
    // either direction the output is the bypassed input (delayed by the report) or the
    // processed voice, sample for sample.
    vt::TempAppData appData;
    const auto voice = vt::sine (220.0, 0.4f, rate, 3 * 48000);
    const int on = 60 * blockSize + 100 /* not on a block boundary of the run */, off = 180 * blockSize;
    auto make = [] {
        auto p = vt::makeProcessor();
        makeSidesDiffer (*p);
        p->prepareToPlay (rate, blockSize);
        return p;
    };
    auto reference = make();
    const auto processed = runWithBypass (*reference, voice, [] (int) { return false; });
    auto p = make();
    const int reported = p->getLatencySamples();
    // Switched at the block that holds the sample: the switch falls on a block boundary.
    const int onBlock = on / blockSize * blockSize, offBlock = off / blockSize * blockSize;
    const auto out = runWithBypass (*p, voice, [&] (int start) { return start >= onBlock && start < offBlock; });

    auto maxStep = [] (const juce::AudioBuffer<float>& b, int from, int to) {
        float step = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = std::max (1, from); i < to; ++i)
                step = std::max (step, std::abs (b.getSample (ch, i) - b.getSample (ch, i - 1)));
        return step;
    };
    const float signalStep = std::max (maxStep (processed, 10000, voice.getNumSamples()), maxStep (voice, 1, voice.getNumSamples()));
    const int fade = (int) (VorlanAudioProcessor::bypassFadeSeconds * rate) + 1;
    for (int at : { onBlock, offBlock })
        EXPECT_LE (maxStep (out, at - 16, at + fade + 16), 1.2f * signalStep) << "a click at the switch at " << at;

    float bypassedError = 0.0f, processedError = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
    {
        for (int i = onBlock + fade; i < offBlock; ++i)
            bypassedError = std::max (bypassedError, std::abs (out.getSample (ch, i) - voice.getSample (ch, i - reported)));
        for (int i = offBlock + fade; i < voice.getNumSamples(); ++i)
            processedError = std::max (processedError, std::abs (out.getSample (ch, i) - processed.getSample (ch, i)));
    }
    EXPECT_EQ (bypassedError, 0.0f);
    EXPECT_LT (processedError, 1.0e-6f) << "the chain kept running while bypassed";
}
