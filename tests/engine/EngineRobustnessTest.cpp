// The whole engine under what hosts and live shows do to it: every rate, block sizes from
// 0 to larger than prepared, the heaviest configuration, NaN from a broken driver, and
// tails that must end.

#include "support/AllocationGuard.h"
#include "support/BusySoundboard.h"
#include "support/TestSupport.h"
#include "support/WorstCase.h"

#include <gtest/gtest.h>
#include <random>

namespace
{
constexpr int preparedBlock = 512;

class EngineRobustnessTest : public ::testing::Test
{
protected:
    vt::TempAppData appData;
};

/** Feeds a sine through processBlock in blocks of the given sizes (0 included), each
    under the real-time guard, and reports whether every output sample was finite and
    normal. Every block also carries a note-on of note (when not negative). */
struct GuardedRun
{
    bool finite = true, normal = true;
    double phase = 0.0;
    int note = -1;

    void blocks (juce::AudioProcessor& p, double rate, std::initializer_list<int> sizes, int repeats)
    {
        juce::AudioBuffer<float> buffer (2, 4096);
        juce::MidiBuffer midi;
        midi.ensureSize (256);
        for (int r = 0; r < repeats; ++r)
            for (int size : sizes)
            {
                buffer.setSize (2, size, false, false, true);
                for (int i = 0; i < size; ++i)
                {
                    const auto v = 0.4f * (float) std::sin (phase);
                    phase += juce::MathConstants<double>::twoPi * 220.0 / rate;
                    buffer.setSample (0, i, v);
                    buffer.setSample (1, i, v);
                }
                midi.clear();
                if (note >= 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
                {
                    AllocationGuard::Scoped guard;
                    p.processBlock (buffer, midi);
                }
                finite = finite && vt::allFinite (buffer);
                normal = normal && ! vt::anySubnormal (buffer);
            }
    }
};
} // namespace

// Every module on, all 96 pad voices playing, and a learned note re-triggering a pad in
// every block (the MIDI learn lock and a pad lock: the only locks the audio thread may take).
TEST_F (EngineRobustnessTest, WorstCaseAtEveryRateAndBlockSizeIsRealTimeSafeAndHealthy)
{
    for (auto wrapper : { vt::Wrapper::plugin, vt::Wrapper::standalone })
    {
        auto processor = vt::makeProcessor (wrapper);
        vt::configureWorstCase (*processor);
        BusySoundboard::fill (processor->getSoundboardEngine(), appData.base().getChildFile ("audio"));
        processor->getMidiLearnEngine().startLearningForPad (0);
        juce::MidiBuffer learn;
        learn.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        processor->getMidiLearnEngine().processMidi (learn, processor->getValueTreeState());
        const vt::DesignedLocks designedLocks (*processor);

        for (double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
        {
            // Prepared again at each new rate without a release in between, as hosts do.
            processor->prepareToPlay (rate, preparedBlock);
            BusySoundboard::startEveryVoice (processor->getSoundboardEngine());
            AllocationGuard::resetViolations();
            GuardedRun run;
            run.note = 60;
            run.blocks (*processor, rate, { 0, 1, 64, 441, preparedBlock, 2048, 7, 1000, 3 }, 6);
            EXPECT_EQ (AllocationGuard::getViolations(), 0u)
                << rate << " Hz; locks other than the designed ones: " << AllocationGuard::getLockViolations();
            EXPECT_TRUE (run.finite) << rate << " Hz";
            EXPECT_TRUE (run.normal) << rate << " Hz";
        }
    }
}

TEST_F (EngineRobustnessTest, TailsOfRandomSettingsDecayOnceTheDefaultsAreBack)
{
    auto processor = vt::makeProcessor();
    juce::MemoryBlock defaults;
    processor->getStateInformation (defaults);
    processor->prepareToPlay (48000.0, preparedBlock);

    // Every parameter at random values each 32-sample block: the stage reverbs (room size 1)
    // build up a tail far above full scale that takes tens of seconds to ring out.
    std::mt19937 rng (1234);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    const auto voice = vt::sine (440.0, 0.5f, 48000.0, 32);
    bool finite = true;
    for (int block = 0; block < 48000 / 32; ++block)
    {
        for (auto* param : processor->getParameters())
            param->setValueNotifyingHost (unit (rng));
        finite = finite && vt::allFinite (vt::run (*processor, voice, 32));
    }
    EXPECT_TRUE (finite);
    processor->setStateInformation (defaults.getData(), (int) defaults.getSize());
    const auto ringOut = vt::run (*processor, vt::silence (48000 * 30), preparedBlock);
    EXPECT_TRUE (vt::allFinite (ringOut));
    EXPECT_FALSE (vt::anySubnormal (ringOut));
    EXPECT_LT (vt::peak (ringOut, 48000 * 29), 1.0e-3f * vt::peak (ringOut, 0, 48000)) << "at least 60 dB of decay in 30 s";
}

TEST_F (EngineRobustnessTest, NanInputDoesNotOutlastTheTails)
{
    auto processor = vt::makeProcessor();
    processor->prepareToPlay (48000.0, preparedBlock);

    // A voice, one block of NaN and infinity, then silence that must end in silence.
    vt::run (*processor, vt::sine (440.0, 0.5f, 48000.0, 48000), preparedBlock);
    auto bad = vt::silence (preparedBlock);
    for (int i = 0; i < preparedBlock; ++i)
    {
        bad.setSample (0, i, std::numeric_limits<float>::quiet_NaN());
        bad.setSample (1, i, (i % 2 == 0 ? 1.0f : -1.0f) * std::numeric_limits<float>::infinity());
    }
    EXPECT_TRUE (vt::allFinite (vt::run (*processor, bad, preparedBlock)));
    const auto after = vt::run (*processor, vt::silence (48000 * 20), preparedBlock);
    EXPECT_TRUE (vt::allFinite (after));
    EXPECT_FALSE (vt::anySubnormal (after));
    EXPECT_LT (vt::peak (after, 48000 * 19), 1.0e-4f);
}

TEST_F (EngineRobustnessTest, StateSavedTwiceIsIdenticalAndRestoresExactlyAfterRandomising)
{
    auto processor = vt::makeProcessor();
    std::mt19937 rng (77);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    for (auto* param : processor->getParameters())
        param->setValueNotifyingHost (unit (rng));

    juce::MemoryBlock first, second, restored;
    processor->getStateInformation (first);
    processor->getStateInformation (second);
    EXPECT_EQ (first, second);

    for (auto* param : processor->getParameters())
        param->setValueNotifyingHost (unit (rng));
    processor->setStateInformation (first.getData(), (int) first.getSize());
    processor->getStateInformation (restored);
    EXPECT_EQ (restored, first);
}
