// The atmosphere module, the stage super reverb and the spooky tail inside the whole processor.

#include "support/AllocationGuard.h"
#include "support/TestSupport.h"
#include "engine/CutFilterPair.h"
#include "engine/ParameterIDs.h"

#include <gtest/gtest.h>

using namespace ParameterIDs;

namespace
{
constexpr double rate = 48000.0;
// Serves both as the size the rig prepares for and as the size in which play feeds audio. Tests
// that need larger host blocks therefore call vt::run or processBlock directly.
constexpr int blockSize = 512;

// Each test gets a processor with a neutral chain, so what differs from the input comes from the
// settings the test makes. The processor keeps its state between calls to play: feeding silence
// after noise is how the tests listen to a tail. Loops over cases assign a new makeRig() to start
// without tails, meter readings or settings from the case before.
class AtmosphereTest : public ::testing::Test
{
protected:
    vt::TempAppData appData;
    // Built after appData and destroyed before it, following the declaration order, so the
    // temporary app data outlives the processor.
    std::unique_ptr<VorlanAudioProcessor> processor = makeRig();

    static std::unique_ptr<VorlanAudioProcessor> makeRig (int preparedBlockSize = blockSize, double sampleRate = rate)
    {
        auto p = vt::makeProcessor();
        vt::makeChainNeutral (*p);
        p->prepareToPlay (sampleRate, preparedBlockSize);
        return p;
    }

    void set (const juce::String& id, float value) { vt::setParam (*processor, id, value); }

    // Output and input line up index by index, which lets the tests compare sample i with sample
    // i. The guard flag is passed on for the allocation test.
    juce::AudioBuffer<float> play (const juce::AudioBuffer<float>& input, bool guard = false)
    {
        return vt::runCompensated (*processor, input, blockSize, guard);
    }

    /** Plays silence block by block for the given time; returns the output and checks the
        send meters stay at -100 all along. */
    juce::AudioBuffer<float> playSilenceWatchingSends (double seconds, bool reverbSendOff, bool delaySendOff)
    {
        const int total = (int) (seconds * rate);
        juce::AudioBuffer<float> out (2, total);
        // Plays whole blocks even at the end and copies just the part that still fits: 1.5 s is
        // 72000 samples, 140 full blocks and 320 samples of the last one. Going block by block
        // lets the meters be read after each one instead of once at the end.
        for (int start = 0; start < total; start += blockSize)
        {
            const auto block = play (vt::silence (blockSize));
            for (int ch = 0; ch < 2; ++ch)
                out.copyFrom (ch, start, block, ch, 0, juce::jmin (blockSize, total - start));
            if (reverbSendOff)
                EXPECT_EQ (processor->getReverbSendLevelDb(), -100.0f) << "block at " << start;
            if (delaySendOff)
                EXPECT_EQ (processor->getDelaySendLevelDb(), -100.0f) << "block at " << start;
        }
        return out;
    }

    // Takes the window in seconds: 1.25 to 1.5 becomes samples 60000 to 72000.
    static float windowRms (const juce::AudioBuffer<float>& b, double from, double to)
    {
        return vt::rms (b, 0, (int) (from * rate), (int) (to * rate));
    }
};
} // namespace

TEST_F (AtmosphereTest, DelayEchoOfAnEighthAt120BpmStartsExactly12000SamplesLate)
{
    // The reverb has to be off, or its output could fill the gap that must be exactly zero before
    // the echo.
    set (atmosphereReverbOn, 0.0f);
    set (atmosphereDelayOn, 1.0f);
    set (atmosphereDelayAmount, 100.0f);
    set (atmosphereDelayRate, 2.0f); // 1/8
    // At 120 BPM a quarter note lasts 0.5 s, or 24000 samples at 48 kHz, so an eighth is 12000.
    set (atmosphereBpm, 120.0f);

    const auto out = play (vt::impulse (0, 30000, 0.5f));
    EXPECT_FLOAT_EQ (out.getSample (0, 0), 0.5f) << "the dry voice is untouched";
    // Starts at sample 1 to step over the dry impulse at sample 0.
    EXPECT_EQ (vt::peak (out, 1, 12000), 0.0f) << "nothing before the echo";

    // The echo is the impulse through the open send cut filters, starting on the note.
    CutFilterPair cuts;
    // Only prepared, with no cut set, so it matches the module's untouched cut settings. With the
    // delay amount at 100 the echo can then be compared without a further gain factor.
    cuts.prepare (rate);
    auto expected = vt::impulse (0, 400, 0.5f);
    cuts.process (expected);
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_NE (out.getSample (ch, 12000), 0.0f) << "the echo starts on the note";
        for (int i = 0; i < 400; ++i)
            ASSERT_NEAR (out.getSample (ch, 12000 + i), expected.getSample (ch, i), 1.0e-6f) << i;
    }
}

TEST_F (AtmosphereTest, SwitchingASendOffSilencesItsMeterWhileTheTailRingsOut)
{
    // The flags say which send meters must drop. The module switch stops both sends, while the
    // other two switches stop just their own.
    struct Case { const juce::String* switchId; bool reverbSendOff, delaySendOff; };
    const Case cases[] = {
        { &atmosphereActive, true, true },
        { &atmosphereReverbOn, true, false },
        { &atmosphereDelayOn, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.switchId->toStdString());
        processor = makeRig();
        set (atmosphereReverbAmount, 100.0f);
        set (atmosphereReverbDecay, 4.0f);
        set (atmosphereDelayAmount, 60.0f);
        set (atmosphereGainDb, 6.0f);

        play (vt::noise (0.25f, (int) rate));
        // Confirms that both sends and both returns were really running. Without this, a send that
        // had never been fed would pass the checks on silence below.
        EXPECT_GT (processor->getReverbSendLevelDb(), -20.0f);
        EXPECT_GT (processor->getDelaySendLevelDb(), -20.0f);
        EXPECT_GT (processor->getReverbReturnLevelDb(), -60.0f);
        EXPECT_GT (processor->getDelayReturnLevelDb(), -60.0f);

        set (*c.switchId, 0.0f);
        // One block has to run before the meters can reflect the switch. The tail measured
        // afterwards therefore starts one block after the switch-off.
        play (vt::silence (blockSize));
        if (c.reverbSendOff)
            EXPECT_GT (processor->getReverbReturnLevelDb(), -60.0f) << "the return meter follows the tail";
        if (c.delaySendOff)
            EXPECT_GT (processor->getDelayReturnLevelDb(), -60.0f) << "the return meter follows the echoes";
        const auto tail = playSilenceWatchingSends (1.5, c.reverbSendOff, c.delaySendOff);

        const auto early = windowRms (tail, 0.0, 0.25);
        const auto late = windowRms (tail, 1.25, 1.5);
        EXPECT_GT (early, 1.0e-3f) << "the tail keeps sounding";
        EXPECT_LT (late, 0.5f * early) << "and fades";
        // Still above zero after more than a second: the switch lets the tail run out rather than
        // cutting it.
        EXPECT_GT (late, 0.0f);
        EXPECT_TRUE (vt::allFinite (tail));
    }
}

TEST_F (AtmosphereTest, ModuleGainAppliesOnlyWhileTheModuleIsOn)
{
    // The factor is 10 ^ (dB / 20): 6 dB gives 1.9953 and -12 dB gives 0.2512. With the module off
    // it is 1 whatever the gain says.
    struct Case { float active, gainDb, factor; };
    const Case cases[] = {
        { 1.0f, 6.0f, 1.9952623f },
        { 1.0f, -12.0f, 0.2511886f },
        { 0.0f, 6.0f, 1.0f },
        { 0.0f, -24.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        // A fresh rig for each case, so no gain from the previous one can carry over into the
        // first samples, which are compared as strictly as the rest.
        processor = makeRig();
        set (atmosphereActive, c.active);
        set (atmosphereGainDb, c.gainDb);
        const auto input = vt::sine (440.0, 0.2f, rate, 4800);
        const auto out = play (input);
        // A period of 440 Hz is about 109 samples, so steps of 97 land on changing phases of the
        // sine and not on the same point each time.
        for (int i = 0; i < 4800; i += 97)
            ASSERT_NEAR (out.getSample (1, i), input.getSample (1, i) * c.factor, 1.0e-6f)
                << "active " << c.active << ", gain " << c.gainDb << " dB, sample " << i;
    }
}

TEST_F (AtmosphereTest, DuckingMetersReportTheDuckersFromTheProcessor)
{
    set (atmosphereReverbAmount, 50.0f);
    set (atmosphereDelayAmount, 50.0f);
    set (atmosphereReverbDucking, 100.0f);
    set (atmosphereDelayDucking, 100.0f);

    // Half a second at a constant 0.5 gives the duckers a steady level to settle on, so the full
    // reduction of 24 dB can be checked as a fixed number.
    juce::AudioBuffer<float> loud (2, (int) rate / 2);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (loud.getWritePointer (ch), 0.5f, loud.getNumSamples());
    play (loud);
    EXPECT_FLOAT_EQ (processor->getReverbDuckingDb(), -24.0f);
    EXPECT_FLOAT_EQ (processor->getDelayDuckingDb(), -24.0f);

    // Only the reverb's ducking is turned off; the delay must keep its own reduction, which shows
    // that the two are independent.
    set (atmosphereReverbDucking, 0.0f);
    play (loud);
    EXPECT_EQ (processor->getReverbDuckingDb(), 0.0f);
    EXPECT_FLOAT_EQ (processor->getDelayDuckingDb(), -24.0f);

    // A host block larger than the prepared size is processed in pieces: the meter shows
    // the deepest reduction of the whole block, not only its last piece's.
    set (atmosphereReverbDucking, 100.0f);
    juce::AudioBuffer<float> quiet (2, (int) rate);
    quiet.clear();
    // A second of silence lets the reduction return to 0 first. Otherwise the checks at the end
    // could be met by what was left from the loud signal.
    play (quiet);
    EXPECT_EQ (processor->getDelayDuckingDb(), 0.0f);
    // Eight prepared blocks in one, 4096 samples, with signal in just the first 512. The seven
    // silent pieces after it give the duckers time to release, so the early reduction has to be
    // remembered for the meter.
    juce::AudioBuffer<float> loudThenSilent (2, 8 * blockSize);
    loudThenSilent.clear();
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (loudThenSilent.getWritePointer (ch), 0.5f, blockSize);
    juce::MidiBuffer midi;
    // Called directly because play would split the buffer into blocks of the prepared size.
    processor->processBlock (loudThenSilent, midi);
    EXPECT_LT (processor->getReverbDuckingDb(), -1.0f);
    EXPECT_LT (processor->getDelayDuckingDb(), -1.0f);
}

TEST_F (AtmosphereTest, SuperReverbSendFollowsItsSwitchAndItsTailRingsOut)
{
    // Set while the switch is still off, so the bit-exact comparison below also shows that an
    // amount alone lets nothing through.
    set (stageSuperReverbAmount, 50.0f);
    const auto input = vt::noise (0.25f, (int) rate / 2);

    // Switched off (and never on): the voice passes bit for bit.
    const auto dry = play (input);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (dry.getSample (ch, i), input.getSample (ch, i));
    EXPECT_EQ (vt::peak (play (vt::silence ((int) rate / 4))), 0.0f);

    set (stageSuperReverbOn, 1.0f);
    auto wet = play (input);
    // Adds the input with a gain of -1, which leaves the reverb alone. Since the voice passes bit
    // for bit, the difference is exactly zero until the reverb sets in, and the check on the first
    // 1000 samples can ask for 0.
    for (int ch = 0; ch < 2; ++ch)
        wet.addFrom (ch, 0, input, ch, 0, input.getNumSamples(), -1.0f);
    EXPECT_GT (vt::rms (wet, 0), 0.01f) << "the reverb is added";
    EXPECT_EQ (vt::peak (wet, 0, 1000), 0.0f) << "wet only: nothing before the shortest comb";

    // The amount stays at 50; only the switch changes. What is heard over the next three seconds
    // of silence is the sound already inside the reverb.
    set (stageSuperReverbOn, 0.0f);
    const auto tail = play (vt::silence ((int) (3.0 * rate)));
    const auto early = windowRms (tail, 0.0, 0.5);
    EXPECT_GT (early, 1.0e-3f) << "room size 1: a long tail";
    EXPECT_LT (windowRms (tail, 2.5, 3.0), early) << "which fades";
}

TEST_F (AtmosphereTest, SpookyTailFadesAtItsAmountAfterTheEffectGoesOff)
{
    set (stageSpookyAmount, 100.0f);
    EXPECT_EQ (vt::peak (play (vt::silence (4800))), 0.0f);

    set (stageSpookyOn, 1.0f);
    play (vt::noise (0.25f, (int) rate / 2));
    set (stageSpookyOn, 0.0f);
    const auto tail = play (vt::silence ((int) (3.0 * rate)));
    const auto early = windowRms (tail, 0.0, 0.5);
    EXPECT_GT (early, 1.0e-3f);
    EXPECT_LT (windowRms (tail, 2.5, 3.0), early);

    // The tail is scaled by the amount whatever the switch says.
    processor = makeRig();
    set (stageSpookyAmount, 100.0f);
    set (stageSpookyOn, 1.0f);
    play (vt::noise (0.25f, (int) rate / 2));
    set (stageSpookyOn, 0.0f);
    // The same steps as above except for this line. The output must be exactly zero from the first
    // sample on, so the amount scales the tail itself and not just what is sent into it.
    set (stageSpookyAmount, 0.0f);
    EXPECT_EQ (vt::peak (play (vt::silence (4800))), 0.0f);
}

TEST_F (AtmosphereTest, HostBlocksLargerThanPreparedGiveTheSameOutputWithoutAllocating)
{
    // Shared by both processors, because the comparison is meaningful only if their settings are
    // identical.
    auto configure = [] (VorlanAudioProcessor& p)
    {
        for (auto* id : { &atmosphereReverbOn, &atmosphereDelayOn, &atmosphereDelayStereo, &stageSuperReverbOn, &stageSpookyOn })
            vt::setParam (p, *id, 1.0f);
        vt::setParam (p, atmosphereReverbAmount, 60.0f);
        vt::setParam (p, atmosphereDelayAmount, 50.0f);
        vt::setParam (p, atmosphereReverbDucking, 40.0f);
        vt::setParam (p, atmosphereDelayDucking, 40.0f);
        vt::setParam (p, atmosphereLowCut, 0.2f);
        vt::setParam (p, atmosphereHighCut, 0.8f);
        vt::setParam (p, atmosphereReverbCurve, 11.0f);
        vt::setParam (p, stageSuperReverbAmount, 30.0f);
        vt::setParam (p, stageSpookyAmount, 30.0f);
    };

    configure (*processor);
    auto reference = makeRig();
    configure (*reference);

    // Three blocks of 8192, each of which is 16 prepared blocks of 512, so the pieces of the large
    // run and the blocks of the small run begin at the same samples.
    const auto input = vt::noise (0.2f, 8192 * 3);
    AllocationGuard::resetViolations();
    // Both processors were prepared for 512. Only this run is guarded, and its violations are read
    // before the reference run starts.
    const auto big = vt::run (*processor, input, 8192, true);
    EXPECT_EQ (AllocationGuard::getViolations(), 0u);
    const auto small = vt::run (*reference, input, blockSize);

    ASSERT_TRUE (vt::allFinite (big));
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (big.getSample (ch, i), small.getSample (ch, i)) << "channel " << ch << ", sample " << i;
    // Makes sure the effects were active: with idle sends the two outputs could agree on little
    // more than the dry voice.
    EXPECT_GT (processor->getReverbSendLevelDb(), -30.0f);
}

TEST_F (AtmosphereTest, NothingAllocatesWhileEverySettingChanges)
{
    for (auto* id : { &atmosphereReverbOn, &atmosphereDelayOn, &stageSuperReverbOn, &stageSpookyOn })
        set (*id, 1.0f);
    set (atmosphereReverbAmount, 50.0f);
    set (atmosphereDelayAmount, 50.0f);
    set (atmosphereReverbDucking, 50.0f);

    AllocationGuard::resetViolations();
    // The ranges are chosen to meet awkward combinations. The cuts start wide open, are equal at
    // 0.5 in step 10 and have crossed by step 13, at 0.65 and 0.35. The tempo climbs from 40 to
    // 235, and the module is off in steps 4 and 9, so it is also switched back on.
    for (int step = 0; step < 14; ++step)
    {
        // Shelves, cut filters, delay time, mode and switches all change between blocks.
        set (atmosphereReverbCurve, (float) step);
        set (atmosphereReverbDecay, 0.1f + 0.7f * (float) step);
        set (atmosphereLowCut, (float) step / 20.0f);
        set (atmosphereHighCut, 1.0f - (float) step / 20.0f);
        set (atmosphereDelayRate, (float) (step % 4));
        set (atmosphereBpm, 40.0f + 15.0f * (float) step);
        set (atmosphereDelayStereo, (float) (step % 2));
        set (atmosphereActive, step % 5 == 4 ? 0.0f : 1.0f);
        set (stageSpookyOn, (float) (step % 3 == 0));
        set (atmosphereDelayDucking, (float) (step * 7));
        // Four blocks after each change, and the only guarded call in the loop: the settings
        // themselves are made between the guarded runs.
        play (vt::noise (0.3f, 2048, 2, step + 1), true);
    }
    EXPECT_EQ (AllocationGuard::getViolations(), 0u);
}

TEST_F (AtmosphereTest, LowAndHighHostRatesStayFinite)
{
    for (const double sampleRate : { 8000.0, 22050.0, 32000.0, 44100.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (sampleRate);
        // Prepared for blocks of 256, so the audio below goes through vt::run with that size; play
        // would use 512.
        processor = makeRig (256, sampleRate);
        for (auto* id : { &atmosphereReverbOn, &atmosphereDelayOn, &stageSuperReverbOn })
            set (*id, 1.0f);
        set (atmosphereReverbAmount, 80.0f);
        set (atmosphereDelayAmount, 80.0f);
        set (atmosphereReverbCurve, 6.0f); // the brightest shelf: 6 kHz, above Nyquist at 8 kHz
        // The sample count equals the rate, which makes it one second of noise at each rate.
        const auto out = vt::run (*processor, vt::noise (0.3f, (int) sampleRate), 256);
        EXPECT_TRUE (vt::allFinite (out));
        EXPECT_LT (vt::peak (out), 1.0f);
        // Silence would also be finite and below 1, so the output must contain something as well.
        EXPECT_GT (vt::peak (out), 0.0f);
    }
}
