// The instrument channel inside the whole processor: the standalone program mixes a second
// input under the voice; in the plug-in the instrument parameters do nothing.

#include "support/AllocationGuard.h"
#include "support/TestSupport.h"
#include "engine/AudioMath.h"
#include "engine/FilterDesign.h"
#include "engine/FloatTanh.h"
#include "engine/BiquadFilter.h"
#include "engine/InstrumentChannel.h"
#include "engine/InstrumentPreamp.h"
#include "engine/InstrumentReverb.h"
#include "engine/ParameterIDs.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

using namespace ParameterIDs;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

/** Voice routing that silences the voice chain, so the output is the instrument alone. */
constexpr int voiceSilenced = 3;

class InstrumentChannelTest : public ::testing::Test
{
protected:
    vt::TempAppData appData;

    static std::unique_ptr<VorlanAudioProcessor> makeRig (vt::Wrapper wrapper = vt::Wrapper::standalone)
    {
        auto p = vt::makeProcessor (wrapper);
        vt::makeChainNeutral (*p);
        p->prepareToPlay (rate, blockSize);
        return p;
    }

    /** A standalone rig whose voice is silenced and whose instrument comes from the given input. */
    static std::unique_ptr<VorlanAudioProcessor> makeInstrumentOnlyRig (int instrumentSource = 0)
    {
        auto p = makeRig();
        p->setInputSource (voiceSilenced);
        p->setInstrumentSource (instrumentSource);
        vt::setParam (*p, instrumentOn, 1.0f);
        return p;
    }

    static juce::AudioBuffer<float> play (VorlanAudioProcessor& p, const juce::AudioBuffer<float>& input, bool guard = false)
    {
        return vt::run (p, input, blockSize, guard);
    }

    static bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < a.getNumSamples(); ++i)
                if (a.getSample (ch, i) != b.getSample (ch, i))
                    return false;
        return true;
    }

    static float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int start = 0)
    {
        float m = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = start; i < a.getNumSamples(); ++i)
                m = std::max (m, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
        return m;
    }

    /** Changes every instrument setting away from its default (the channel itself stays as set). */
    static void changeEveryInstrumentSetting (VorlanAudioProcessor& p)
    {
        vt::setParam (p, instrumentEqCategory, 4.0f);
        for (int k = 0; k < 7; ++k)
            vt::setParam (p, instrumentEqBandGainID (k), k % 2 == 0 ? 9.0f : -9.0f);
        vt::setParam (p, instrumentReverbMix, 70.0f);
        vt::setParam (p, instrumentVolume, 6.0f);
        vt::setParam (p, instrumentPreampGain, 60.0f);
        vt::setParam (p, instrumentPreampBass, 8.0f);
        vt::setParam (p, instrumentPreampMid, -8.0f);
        vt::setParam (p, instrumentPreampTreble, 5.0f);
        vt::setParam (p, instrumentPreampLevel, -3.0f);
        vt::setParam (p, instrumentReverbAlgorithm, 5.0f);
        vt::setParam (p, instrumentReverbDecay, 90.0f);
        vt::setParam (p, instrumentReverbParam1, 10.0f);
        vt::setParam (p, instrumentReverbParam2, 80.0f);
        vt::setParam (p, instrumentReverbParam3, 40.0f);
    }

    /** Left and right inputs of different levels, so every routing gives its own level. */
    static juce::AudioBuffer<float> unevenPair (int numSamples)
    {
        auto input = vt::sine (440.0, 0.4f, rate, numSamples);
        input.applyGain (1, 0, numSamples, 0.5f); // right: 0.2
        return input;
    }
};
} // namespace

TEST_F (InstrumentChannelTest, SwitchedOffItAddsNothingButFollowsItsSettings)
{
    auto p = makeInstrumentOnlyRig();
    vt::setParam (*p, instrumentOn, 0.0f);
    changeEveryInstrumentSetting (*p);
    const auto input = vt::noise (0.3f, 4 * blockSize);
    EXPECT_EQ (vt::peak (play (*p, input)), 0.0f) << "a silenced voice and the instrument off: silence";

    // A twin voice with the instrument off but default instrument settings gives the same bits.
    auto withVoice = makeRig();
    auto twin = makeRig();
    vt::setParam (*withVoice, instrumentOn, 0.0f);
    changeEveryInstrumentSetting (*withVoice);
    EXPECT_TRUE (identical (play (*withVoice, input), play (*twin, input)));

    // Switched on, it sounds with the settings it followed while off, from the state it had
    // when prepared (nothing ran while off): the same as a rig that was on from the start.
    auto reference = makeInstrumentOnlyRig();
    changeEveryInstrumentSetting (*reference);
    vt::setParam (*p, instrumentOn, 1.0f);
    const auto late = play (*p, input);
    const auto early = play (*reference, input);
    EXPECT_GT (vt::peak (late), 0.05f);
    EXPECT_LT (maxDifference (late, early), 1.0e-6f);
}

TEST_F (InstrumentChannelTest, DefaultsMixEightyPercentDryWithTwentyPercentRoomReverb)
{
    auto p = makeInstrumentOnlyRig();
    const int total = 16 * blockSize;
    const auto input = vt::sine (440.0, 0.25f, rate, total);
    const auto out = play (*p, input);

    // The same input through a reverb with the default settings (Room, decay and the three
    // parameters at 50) is the expected wet share; preamp and EQ at 0 dB pass it unchanged.
    InstrumentReverb reverb;
    reverb.prepare (rate, blockSize);
    juce::AudioBuffer<float> wet (input);
    for (int start = 0; start < total; start += blockSize)
    {
        juce::AudioBuffer<float> view (wet.getArrayOfWritePointers(), 2, start, blockSize);
        reverb.process (view, blockSize);
    }
    float worst = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < total; ++i)
            worst = std::max (worst, std::abs (out.getSample (ch, i) - (0.8f * input.getSample (ch, i) + 0.2f * wet.getSample (ch, i))));
    EXPECT_LT (worst, 2.0e-4f);
    EXPECT_GT (vt::peak (wet, total / 2), 0.01f) << "the reverb share is really there";
}

TEST_F (InstrumentChannelTest, LoudVoiceDucksTheInstrumentToThirtyFivePercent)
{
    // Voice: the left input; instrument: the right input. The instrument's share of the
    // output is what the channel adds, so compare with a twin whose instrument is off.
    struct Case { float voiceAmplitude; float expectedShare; };
    for (const auto c : { Case { 0.7f, 0.35f }, Case { 0.002f, 1.0f } }) // above -6 dBFS, below -50 dBFS
    {
        SCOPED_TRACE (c.voiceAmplitude);
        auto on = makeRig();
        auto off = makeRig();
        for (auto* p : { on.get(), off.get() })
        {
            p->setInputSource (0);
            p->setInstrumentSource (1);
            vt::setParam (*p, atmosphereActive, 0.0f);
            vt::setParam (*p, instrumentReverbMix, 0.0f);
        }
        vt::setParam (*on, instrumentOn, 1.0f);

        const int total = (int) rate; // one second: the follower settles within it
        auto input = vt::sine (440.0, c.voiceAmplitude, rate, total);
        const auto instrument = vt::sine (660.0, 0.1f, rate, total, 1);
        input.copyFrom (1, 0, instrument, 0, 0, total);

        const auto withInstrument = play (*on, input);
        const auto voiceOnly = play (*off, input);
        juce::AudioBuffer<float> share (1, total);
        for (int i = 0; i < total; ++i)
            share.setSample (0, i, withInstrument.getSample (0, i) - voiceOnly.getSample (0, i));

        const int tail = total / 2;
        const auto ratio = vt::rms (share, 0, tail) / vt::rms (instrument, 0, tail);
        EXPECT_NEAR (ratio, c.expectedShare, 0.01f);
    }
}

TEST_F (InstrumentChannelTest, BandsAProfileLacksAreInaudibleUntilAProfileHasThem)
{
    const auto input = vt::noise (0.2f, 8 * blockSize);
    auto run = [&] (float category, float upperGain)
    {
        auto p = makeInstrumentOnlyRig();
        vt::setParam (*p, instrumentReverbMix, 0.0f);
        vt::setParam (*p, instrumentEqCategory, category);
        for (int k = 3; k < 7; ++k)
            vt::setParam (*p, instrumentEqBandGainID (k), upperGain);
        return play (*p, input);
    };

    constexpr float keyboards = 3.0f, general = 0.0f;
    EXPECT_TRUE (identical (run (keyboards, 12.0f), run (keyboards, 0.0f))) << "Keyboards has bands 0..2 only";
    EXPECT_GT (maxDifference (run (general, 12.0f), run (general, 0.0f)), 0.05f) << "General has bands 3..5";

    // Kept values apply once a profile with more bands is chosen.
    auto p = makeInstrumentOnlyRig();
    vt::setParam (*p, instrumentReverbMix, 0.0f);
    vt::setParam (*p, instrumentEqCategory, keyboards);
    for (int k = 3; k < 7; ++k)
        vt::setParam (*p, instrumentEqBandGainID (k), 12.0f);
    play (*p, vt::silence (blockSize));
    vt::setParam (*p, instrumentEqCategory, general);
    EXPECT_LT (maxDifference (play (*p, input), run (general, 12.0f)), 1.0e-6f);
}

TEST_F (InstrumentChannelTest, FullReverbMixRemovesTheDrySignalButKeepsItsShaping)
{
    auto play100 = [&] (float preampLevelDb)
    {
        auto p = makeInstrumentOnlyRig();
        vt::setParam (*p, instrumentReverbMix, 100.0f);
        vt::setParam (*p, instrumentReverbParam3, 0.0f); // no drift: the wet level compares exactly
        vt::setParam (*p, instrumentPreampLevel, preampLevelDb);
        return play (*p, vt::impulse (100, 8 * blockSize, 0.5f));
    };

    const auto out = play100 (0.0f);
    // The shortest comb of the reverb is more than 1000 samples long: anything before that
    // would be the dry impulse.
    EXPECT_EQ (vt::peak (out, 0, 1000), 0.0f);
    EXPECT_GT (vt::peak (out, 1000), 0.001f);

    // The preamp still shapes what enters the reverb: its level at -12 dB scales the wet by 1/4.
    const auto quieter = play100 (-12.0f);
    EXPECT_NEAR (vt::rms (quieter, 0) / vt::rms (out, 0), AudioMath::gainFactorFromDb (-12.0f), 1.0e-3f);
}

TEST_F (InstrumentChannelTest, InstrumentRoutingsPickTheInputsWithoutDelay)
{
    struct Case { int source; float left; float right; };
    const Case cases[] = {
        { 0, 0.4f, 0.4f }, // first input on both sides
        { 1, 0.2f, 0.2f }, // second input on both sides
        { 2, 0.3f, 0.3f }, // the average
        { 3, 0.0f, 0.0f }, // silence
        { 7, 0.4f, 0.2f }, // unknown: as delivered
    };

    const int total = 4 * blockSize;
    const auto input = unevenPair (total);
    const auto unit = vt::sine (440.0, 1.0f, rate, total, 1);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.source);
        auto p = makeInstrumentOnlyRig (c.source);
        vt::setParam (*p, instrumentReverbMix, 0.0f);
        const auto out = play (*p, input);

        float worst = 0.0f;
        for (int i = 0; i < total; ++i)
        {
            worst = std::max (worst, std::abs (out.getSample (0, i) - c.left * unit.getSample (0, i)));
            worst = std::max (worst, std::abs (out.getSample (1, i) - c.right * unit.getSample (0, i)));
        }
        EXPECT_LT (worst, 1.0e-4f);
    }
}

TEST_F (InstrumentChannelTest, PluginIgnoresEveryInstrumentParameter)
{
    auto changed = makeRig (vt::Wrapper::plugin);
    auto reference = makeRig (vt::Wrapper::plugin);
    vt::setParam (*changed, instrumentOn, 1.0f);
    changeEveryInstrumentSetting (*changed);
    changed->setInstrumentSource (1);

    const auto input = unevenPair (6 * blockSize);
    const auto a = play (*changed, input);
    EXPECT_GT (vt::peak (a), 0.1f);
    EXPECT_TRUE (identical (a, play (*reference, input)));
}

TEST_F (InstrumentChannelTest, RunsWithoutAllocatingThroughEveryAlgorithmAndSettingChange)
{
    auto p = makeRig();
    p->setInstrumentSource (2);
    vt::setParam (*p, instrumentOn, 1.0f);
    vt::setParam (*p, instrumentReverbMix, 50.0f);
    const auto input = vt::noise (0.3f, 2 * blockSize);

    AllocationGuard::resetViolations();
    for (int algorithm = 0; algorithm < 9; ++algorithm)
    {
        vt::setParam (*p, instrumentReverbAlgorithm, (float) algorithm);
        vt::setParam (*p, instrumentEqCategory, (float) (algorithm % 6));
        vt::setParam (*p, instrumentEqBandGainID (algorithm % 7), (float) algorithm - 4.0f);
        vt::setParam (*p, instrumentPreampGain, algorithm * 10.0f);
        vt::setParam (*p, instrumentPreampBass, (float) algorithm);
        vt::setParam (*p, instrumentPreampTreble, -(float) algorithm);
        for (auto* id : { &instrumentReverbDecay, &instrumentReverbParam1, &instrumentReverbParam2, &instrumentReverbParam3 })
            vt::setParam (*p, *id, algorithm * 12.0f);
        const auto out = play (*p, input, true);
        EXPECT_TRUE (vt::allFinite (out)) << "algorithm " << algorithm;
    }
    EXPECT_EQ (AllocationGuard::getViolations(), 0);
}

TEST (InstrumentPreampTest, GainDrivesTheSignalHarderAndStaysWithinFullScale)
{
    // The drive multiplies into the tanh: at full gain a quiet signal comes out 15 times
    // louder and a full-scale one saturates just below +-1 (not pulled down to +-1/15).
    struct Case { float drivePercent; float amplitude; float expectedPeak; float tolerance; };
    const Case cases[] = {
        { 0.0f, 1.0f, 1.0f, 1.0e-4f },                      // linear at gain 0
        { 100.0f, 1.0f, std::tanh (15.0f), 1.0e-3f },
        { 100.0f, 0.001f, 0.015f, 1.0e-4f },
        { 50.0f, 0.5f, std::tanh (0.5f * 8.0f), 1.0e-3f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.drivePercent);
        InstrumentPreamp preamp;
        preamp.prepare (rate);
        preamp.setDrive (c.drivePercent);
        auto b = vt::sine (1000.0, c.amplitude, rate, 4800); // 1 kHz: the tone stack at 0 dB is flat
        preamp.process (b, b.getNumSamples());
        EXPECT_NEAR (vt::peak (b), c.expectedPeak, c.tolerance);
    }
}

// Each sample is saturated, then runs through the bass shelf, the mid peak and the treble
// shelf, then the level: worked out here sample by sample from the designs, the preamp's
// block processing must give the same bits, whatever the block lengths, for a stereo pair,
// a mono buffer and a buffer whose two channels are one.
TEST (InstrumentPreampTest, BlocksMatchASampleBySampleReferenceToTheBit)
{
    using Design = juce::dsp::IIR::ArrayCoefficients<float>;
    const float bassDb = 3.0f, midDb = -4.0f, trebleDb = 5.0f, levelDb = -2.0f;
    const auto gain = [] (float db) { return AudioMath::gainFactorFromDb (db); };

    for (const float drivePercent : { 0.0f, 40.0f, 100.0f })
        for (const int layout : { 0, 1, 2 }) // stereo, mono, one buffer behind both channels
        {
            SCOPED_TRACE (testing::Message() << "drive " << drivePercent << ", layout " << layout);
            InstrumentPreamp preamp;
            preamp.prepare (rate);
            preamp.setDrive (drivePercent);
            preamp.setBassDb (bassDb);
            preamp.setMidDb (midDb);
            preamp.setTrebleDb (trebleDb);
            preamp.setLevelDb (levelDb);

            const int channels = layout == 1 ? 1 : 2;
            const int passes = layout == 2 ? 2 : 1; // an aliased pair is processed twice
            std::array<BiquadFilter, 3> chain;
            FilterDesign::assign (chain[0], Design::makeLowShelf (rate, InstrumentPreamp::bassHz, InstrumentPreamp::bassQ, gain (bassDb)));
            FilterDesign::assign (chain[1], Design::makePeakFilter (rate, InstrumentPreamp::midHz, InstrumentPreamp::midQ, gain (midDb)));
            FilterDesign::assign (chain[2], Design::makeHighShelf (rate, InstrumentPreamp::trebleHz, InstrumentPreamp::trebleQ, gain (trebleDb)));
            std::array<std::array<BiquadFilter, 3>, 2> reference { chain, chain };
            for (auto& r : reference)
                for (auto& f : r)
                    f.reset();

            auto signal = vt::noise (0.4f, 3000, 2, 3);
            signal.addFrom (0, 0, vt::sine (220.0, 0.5f, rate, 3000), 0, 0, 3000);
            auto expected = signal;
            const float drive = preamp.getDriveFactor();
            for (int ch = 0; ch < (layout == 2 ? 1 : channels); ++ch)
                for (int pass = 0; pass < passes; ++pass)
                    for (int i = 0; i < signal.getNumSamples(); ++i)
                    {
                        auto v = expected.getSample (ch, i);
                        if (drivePercent > 0.0f)
                            v = FloatTanh::tanh (v * drive);
                        for (auto& f : reference[(size_t) (layout == 2 ? pass : ch)])
                            v = f.processSample (v);
                        expected.setSample (ch, i, v * gain (levelDb));
                    }

            float* pointers[2] = { signal.getWritePointer (0), signal.getWritePointer (layout == 2 ? 0 : 1) };
            int start = 0;
            for (const int length : { 1, 7, 512, 33, 1000, 1447 })
            {
                float* views[2] = { pointers[0] + start, pointers[1] + start };
                juce::AudioBuffer<float> block (views, channels, length);
                preamp.process (block, length);
                start += length;
            }
            for (int ch = 0; ch < (layout == 2 ? 1 : channels); ++ch)
                ASSERT_EQ (std::memcmp (signal.getReadPointer (ch), expected.getReadPointer (ch), sizeof (float) * 3000), 0)
                    << "channel " << ch;
        }
}

TEST (InstrumentChannelLowRateTest, BandsAndFiltersAboveNyquistStayStable)
{
    // At 16 kHz the Acoustic Guitar's 10157 Hz shelf, the treble shelf's neighbourhood and the
    // reverb's 18 kHz low-pass all lie at or above half the rate.
    constexpr double lowRate = 16000.0;
    InstrumentChannel channel;
    channel.prepare ({ lowRate, blockSize });
    InstrumentChannel::Settings settings;
    settings.on = true;
    settings.category = 1;
    settings.bandGainsDb.fill (12.0f);
    settings.trebleDb = 12.0f;
    settings.reverbMix = 50.0f;
    settings.reverbParam2 = 100.0f;
    channel.setSettings (settings);

    auto instrument = vt::noise (0.2f, blockSize);
    float loudest = 0.0f;
    for (int b = 0; b < 40; ++b)
    {
        auto voice = vt::silence (blockSize);
        instrument = vt::noise (0.2f, blockSize, 2, b + 1);
        channel.process (voice, instrument, blockSize);
        ASSERT_TRUE (vt::allFinite (voice)) << "block " << b;
        loudest = std::max (loudest, vt::peak (voice));
    }
    EXPECT_LT (loudest, 20.0f) << "gains of +12 dB on noise, not a runaway filter";
}

// A stereo instrument runs both channels through the preamp and the EQ in one pass; each
// channel must come out exactly as it does when it is the only channel (the single-channel
// path), for every profile, with and without drive, across blocks of changing length.
TEST (InstrumentChannelStereoTest, EachChannelEqualsItsOwnMonoRun)
{
    constexpr double rate = 48000.0;
    constexpr int maxBlock = 256;
    const auto left = vt::noise (0.4f, 6000, 1, 3);
    const auto right = vt::sine (330.0, 0.5f, rate, 6000, 1);

    for (int category = 0; category < 6; ++category)
        for (const float drive : { 0.0f, 70.0f })
        {
            SCOPED_TRACE (testing::Message() << "category " << category << ", drive " << drive);
            InstrumentChannel::Settings settings;
            settings.on = true;
            settings.category = category;
            for (int k = 0; k < InstrumentChannel::numBands; ++k)
                settings.bandGainsDb[(size_t) k] = (float) (k * 3 % 13) - 6.0f;
            settings.preampGain = drive;
            settings.bassDb = 4.0f;
            settings.midDb = -3.0f;
            settings.trebleDb = 5.0f;
            settings.reverbMix = 0.0f;

            InstrumentChannel stereo, monoLeft, monoRight;
            for (auto* c : { &stereo, &monoLeft, &monoRight })
            {
                c->prepare ({ rate, maxBlock });
                c->setSettings (settings);
            }

            for (int start = 0, block = 0; start < left.getNumSamples(); ++block)
            {
                const int n = std::min (block % 3 == 2 ? 37 : maxBlock, left.getNumSamples() - start);
                juce::AudioBuffer<float> instrument (2, n), one (1, n), other (1, n);
                instrument.copyFrom (0, 0, left, 0, start, n);
                instrument.copyFrom (1, 0, right, 0, start, n);
                one.copyFrom (0, 0, left, 0, start, n);
                other.copyFrom (0, 0, right, 0, start, n);
                juce::AudioBuffer<float> voice (2, n), voiceOne (2, n), voiceOther (2, n);
                voice.clear();
                voiceOne.clear();
                voiceOther.clear();

                stereo.process (voice, instrument, n);
                monoLeft.process (voiceOne, one, n);
                monoRight.process (voiceOther, other, n);

                for (int i = 0; i < n; ++i)
                {
                    ASSERT_EQ (instrument.getSample (0, i), one.getSample (0, i)) << "sample " << start + i;
                    ASSERT_EQ (instrument.getSample (1, i), other.getSample (0, i)) << "sample " << start + i;
                }
                start += n;
            }
        }
}
