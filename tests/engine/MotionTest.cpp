// The motion module through the whole processor: the four effects, insert and parallel
// mixing, the module switch and the motion gain.

#include "support/TestSupport.h"
#include "support/AllocationGuard.h"
#include "engine/ParameterIDs.h"

#include <gtest/gtest.h>
#include <cmath>

namespace
{
using namespace ParameterIDs;

// Sample counts written into the tests, such as 576 for 12 ms, and the phase in toneAmplitude
// assume this rate. Tests at other rates pass theirs to setUpMotion and measure without
// toneAmplitude.
constexpr double rate = 48000.0;
// Serves both as the size announced in prepareToPlay and as the block length handed to the run
// helpers. The last test goes past it on purpose.
constexpr int blockSize = 256;

// The numbers are sent as the plain value of motion_preset_type, so they must follow the order of
// its choices: Twin Voice, Wild Motion, Shimmer, Sweep.
enum MotionType { twinVoice = 0, wildMotion = 1, shimmer = 2, sweep = 3 };

class MotionTest : public ::testing::Test
{
protected:
    // Declared before the processor, so it is constructed first and destroyed last, and the
    // processor lives wholly within its lifetime.
    vt::TempAppData appData;
    std::unique_ptr<VorlanAudioProcessor> processor = vt::makeProcessor();

    /** Every colouring module off except motion, prepared at the given rate. */
    void setUpMotion (int type, float amount, float intensity, bool parallel = false, double sampleRate = rate)
    {
        // Has to come first: it switches modules off, and the lines after it switch motion back on
        // with the settings under test.
        vt::makeChainNeutral (*processor);
        vt::setParam (*processor, motionActive, 1.0f);
        vt::setParam (*processor, motionPresetType, (float) type);
        vt::setParam (*processor, motionAmount, amount);
        vt::setParam (*processor, motionIntensity, intensity);
        vt::setParam (*processor, motionBusMix, parallel ? 1.0f : 0.0f);
        // Preparing last means the effect starts with its type, amount and intensity already in
        // place. Anything a test sets after this call reaches a prepared processor.
        processor->prepareToPlay (sampleRate, blockSize);
    }

    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& in, bool guard = false)
    {
        // The compensated run lines the output up with the input, so tests can compare sample i
        // with sample i. The bypass test uses vt::run instead and adds the latency itself.
        return vt::runCompensated (*processor, in, blockSize, guard);
    }
};

/** Amplitude of the component of a channel at one frequency (Hann-windowed correlation). */
double toneAmplitude (const juce::AudioBuffer<float>& b, int channel, int start, int length, double frequency)
{
    double re = 0.0, im = 0.0, windowSum = 0.0;
    for (int i = 0; i < length; ++i)
    {
        // The window falls to zero at both ends, which keeps a neighbouring tone from leaking into
        // the result. Dividing by length - 1 requires a length of at least 2.
        const double w = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / (length - 1));
        // Phase counts from the start of the window, not of the buffer. That is harmless because
        // re and im are combined into a magnitude, which does not depend on phase.
        const double phase = juce::MathConstants<double>::twoPi * frequency * i / rate;
        const double x = b.getSample (channel, start + i) * w;
        re += x * std::cos (phase);
        im += x * std::sin (phase);
        windowSum += w;
    }
    // A tone of amplitude A correlates to A / 2 times the window sum, hence the factor 2: a 0.5
    // sine at exactly this frequency gives about 0.5.
    return 2.0 * std::sqrt (re * re + im * im) / windowSum;
}

double centsAbove (double hz, double cents)
{
    return hz * std::pow (2.0, cents / 1200.0);
}

// Covers two channels from start to the end of a, so b must be at least as long as a. A start
// above 0 leaves out a settling time.
float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int start)
{
    float m = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = start; i < a.getNumSamples(); ++i)
            m = std::max (m, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
    return m;
}

//==============================================================================
TEST_F (MotionTest, DetunersAtIntensityZeroReturnTheInputOnceTheGlideEnds)
{
    for (const auto type : { twinVoice, wildMotion })
    {
        // At 60 the output is a blend of voice and the voices' copy, so it can equal the input
        // only if the two are in time with each other.
        for (const float amount : { 100.0f, 60.0f })
        {
            processor = vt::makeProcessor();
            setUpMotion (type, amount, 50.0f);
            // Half a second at intensity 50 moves the voices away from ratio 1. Without it the
            // later change to 0 would have nothing to glide back from.
            run (vt::sine (440.0, 0.5f, rate, (int) rate / 2));

            // Back to no detune: the voices glide to ratio 1 (10 ms) and then pass the voice.
            vt::setParam (*processor, motionIntensity, 0.0f);
            const auto in = vt::sine (440.0, 0.5f, rate, (int) rate / 2);
            const auto out = run (in);
            // Skips 0.1 s, or 4800 samples, ten times the 10 ms glide.
            EXPECT_LT (maxDifference (in, out, (int) (0.1 * rate)), 1.0e-6f) << "type " << type << ", amount " << amount;
        }
    }
}

TEST_F (MotionTest, TwinVoiceAtFullIntensityDetunesByFourteenCentsEachWay)
{
    setUpMotion (twinVoice, 100.0f, 100.0f);
    // A high tone spreads the cents over more hertz: 14 cents is about 28.6 Hz here but only 3.6
    // Hz at 440 Hz, too close to separate with a half-second window.
    const double tone = 3520.0; // A7
    const auto out = run (vt::sine (tone, 0.5f, rate, (int) rate));

    // Measures from 0.3 s to 0.8 s of the one-second output, clear of the onset. Each of the two
    // voices should carry half of the 0.5 input, hence 0.25.
    const int start = (int) (0.3 * rate), length = (int) (0.5 * rate);
    for (const double cents : { 14.0, -14.0 })
        EXPECT_NEAR (toneAmplitude (out, 0, start, length, centsAbove (tone, cents)), 0.25, 0.06) << cents;
    // Fully wet in insert mode, the undetuned tone must be gone.
    EXPECT_LT (toneAmplitude (out, 0, start, length, tone), 0.03);
}

TEST_F (MotionTest, WildMotionSwingsItsThreeCopiesTogetherOverFourSeconds)
{
    // At full intensity the copies sit at +30, -30 and 0 cents and an LFO of 0.25 Hz moves
    // all three by up to 16 cents: up at one second, down at three.
    setUpMotion (wildMotion, 100.0f, 100.0f);
    const double tone = 3520.0;
    const auto out = run (vt::sine (tone, 0.6f, rate, (int) (3.3 * rate)));

    // Short enough for the LFO to stand nearly still: 0.1 s either side of its peak, the swing
    // drops only from 16 to about 15.8 cents.
    const int length = (int) (0.2 * rate);
    for (const auto& [centre, lfo] : { std::pair { 1.0, 16.0 }, std::pair { 3.0, -16.0 } })
    {
        // Centres the window on the peak: for one second, 48000 - 4800 = 43200. The 3.3 s input
        // leaves room for the window that ends at 3.1 s.
        const int start = (int) (centre * rate) - length / 2;
        // The 0.6 input is shared by three copies, so each should measure 0.2.
        for (const double cents : { 30.0, -30.0, 0.0 })
            EXPECT_NEAR (toneAmplitude (out, 0, start, length, centsAbove (tone, cents + lfo)), 0.2, 0.07)
                << "at " << centre << " s, copy " << cents;
        // The outer copy on the other side of the swing is absent.
        EXPECT_LT (toneAmplitude (out, 0, start, length, centsAbove (tone, lfo > 0 ? -46.0 : 46.0)), 0.04) << centre;
    }
}

//==============================================================================
struct MixCase
{
    bool parallel;
    float amount;
    // Factors on the impulse. In insert mode the dry part gives way as the amount rises, 50 giving
    // 0.5 and 0.5; in parallel mode it stays at 1 and the echo is added.
    float dryLevel;
    float echoLevel;
};

class ShimmerMix : public MotionTest, public ::testing::WithParamInterface<MixCase> {};

TEST_P (ShimmerMix, AtIntensityZeroIsAFixedTwelveMillisecondEchoAtTheAmount)
{
    const auto c = GetParam();
    setUpMotion (shimmer, c.amount, 0.0f, c.parallel);

    const auto out = run (vt::impulse (1000, 4096, 0.4f));
    const int echo = 1000 + 576; // 12 ms at 48 kHz
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_FLOAT_EQ (out.getSample (ch, 1000), 0.4f * c.dryLevel);
        EXPECT_FLOAT_EQ (out.getSample (ch, echo), 0.4f * c.echoLevel);
        // A fresh copy with the two expected samples cleared; whatever remains must be exactly
        // zero, so any extra tap or smearing shows.
        auto rest = out;
        rest.setSample (ch, 1000, 0.0f);
        rest.setSample (ch, echo, 0.0f);
        for (int i = 0; i < rest.getNumSamples(); ++i)
            ASSERT_EQ (rest.getSample (ch, i), 0.0f) << "channel " << ch << ", sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (Mixes, ShimmerMix,
                          ::testing::Values (MixCase { false, 100.0f, 0.0f, 1.0f }, MixCase { false, 50.0f, 0.5f, 0.5f },
                                             MixCase { false, 0.0f, 1.0f, 0.0f }, MixCase { true, 100.0f, 1.0f, 1.0f },
                                             MixCase { true, 40.0f, 1.0f, 0.4f }));

TEST_F (MotionTest, ShimmerDelayIsTwelveMillisecondsAtOtherRatesToo)
{
    // A fractional delay splits the echo over two samples by linear interpolation; its
    // centre of mass is the delay.
    for (const double sampleRate : { 32000.0, 44100.0, 96000.0 })
    {
        processor = vt::makeProcessor();
        setUpMotion (shimmer, 100.0f, 0.0f, false, sampleRate);
        const auto out = run (vt::impulse (1000, 4096, 0.4f));
        double sum = 0.0, weighted = 0.0;
        for (int i = 0; i < out.getNumSamples(); ++i)
        {
            // At 44.1 kHz the delay is 529.2 samples, split 0.8 to sample 529 and 0.2 to 530 after
            // the impulse. The weights add up to 1, so the sum stays 0.4 and the weighted mean is
            // 529.2.
            sum += out.getSample (0, i);
            weighted += out.getSample (0, i) * (i - 1000);
        }
        EXPECT_NEAR (sum, 0.4, 1.0e-5) << sampleRate;
        EXPECT_NEAR (weighted / sum, 0.012 * sampleRate, 1.0e-3) << sampleRate;
    }
}

//==============================================================================
TEST_F (MotionTest, SweepFeedbackStopsGrowingAtIntensityNinety)
{
    // One noise buffer feeds all three runs, so a difference between them can come only from the
    // intensity.
    const auto in = vt::noise (0.2f, (int) rate);
    auto runAt = [&] (float intensity)
    {
        processor = vt::makeProcessor();
        setUpMotion (sweep, 100.0f, intensity);
        return run (in);
    };
    const auto at80 = runAt (80.0f), at90 = runAt (90.0f), at100 = runAt (100.0f);
    EXPECT_EQ (maxDifference (at90, at100, 0), 0.0f);
    // The counterpart to the equality above: below 90 the intensity must still change the sound,
    // or that check would pass for a control that does nothing.
    EXPECT_GT (maxDifference (at80, at90, 0), 0.01f);
    EXPECT_TRUE (vt::allFinite (at100));
}

TEST_F (MotionTest, SweepNotchTravelsBetweenThreeHundredHertzAndThreeKilohertz)
{
    // No feedback, half mix: the six allpass stages shift the phase by 3 pi at their break
    // frequency, so a tone there cancels. The sweep (0.3 Hz) sits at 3 kHz after a quarter
    // period and at 300 Hz after three quarters.
    struct Case
    {
        double tone, expectedSeconds;
    };
    // The expected times are 0.833 s and 2.5 s. The input of 3.3 s stays just inside one sweep
    // period of 3.33 s.
    for (const auto c : { Case { 3000.0, 0.25 / 0.3 }, Case { 300.0, 0.75 / 0.3 } })
    {
        processor = vt::makeProcessor();
        setUpMotion (sweep, 50.0f, 0.0f);
        const auto out = run (vt::sine (c.tone, 0.5f, rate, (int) (3.3 * rate)));

        // 960 samples hold 6 whole cycles of 300 Hz and 60 of 3 kHz, so the RMS does not wobble
        // with phase. Half-overlapping windows place the notch to 10 ms.
        const int window = (int) (0.02 * rate);
        int quietest = 0;
        // Starts above the 0.354 RMS of a 0.5 sine, so the first window replaces it.
        float quietestRms = 1.0f;
        for (int start = 0; start + window < out.getNumSamples(); start += window / 2)
        {
            const auto r = vt::rms (out, 0, start, start + window);
            if (r < quietestRms)
            {
                quietestRms = r;
                quietest = start + window / 2;
            }
        }
        EXPECT_NEAR (quietest / rate, c.expectedSeconds, 0.06) << c.tone;
        EXPECT_LT (quietestRms, 0.05f * 0.5f / std::sqrt (2.0f)) << c.tone;
    }
}

//==============================================================================
TEST_F (MotionTest, ParallelModeWithNoAmountAppliesOnlyTheGain)
{
    const auto in = vt::noise (0.3f, 4096);
    for (const auto type : { twinVoice, wildMotion, shimmer, sweep })
    {
        processor = vt::makeProcessor();
        setUpMotion (type, 0.0f, 80.0f, true);
        vt::setParam (*processor, motionGainDb, -6.0f);
        const auto out = run (in);
        // About 0.501, worked out in float because the comparison below is exact.
        const float gain = std::pow (10.0f, -6.0f / 20.0f);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < in.getNumSamples(); ++i)
                ASSERT_EQ (out.getSample (ch, i), in.getSample (ch, i) * gain) << "type " << type << ", sample " << i;
    }
}

TEST_F (MotionTest, SwitchedOffTheModuleIsBypassedAndItsEffectWaits)
{
    // A Shimmer echo is in flight when the module goes off. While off, the voice passes
    // untouched (gain included) and the delay line stands still; switched on again, the
    // echo arrives late by exactly the time the module was off. One continuous stream:
    // the switched-off modules before motion delay it by the reported latency.
    setUpMotion (shimmer, 100.0f, 0.0f);
    vt::setParam (*processor, motionGainDb, -12.0f);
    const float gain = std::pow (10.0f, -12.0f / 20.0f);
    // The impulse reaches the effect at 100 + latency, which has to fall within the 512 samples of
    // the first run for an echo to be in flight.
    const int latency = processor->getLatencySamples();

    auto before = vt::run (*processor, vt::impulse (100, 2 * blockSize, 0.5f), blockSize);
    EXPECT_EQ (vt::peak (before), 0.0f) << "fully wet: the echo has not arrived yet";

    vt::setParam (*processor, motionActive, 0.0f);
    const auto offInput = vt::noise (0.3f, 10 * blockSize);
    const auto off = vt::run (*processor, offInput, blockSize);
    float offDifference = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = latency; i < off.getNumSamples(); ++i)
            offDifference = std::max (offDifference, std::abs (off.getSample (ch, i) - offInput.getSample (ch, i - latency)));
    EXPECT_EQ (offDifference, 0.0f);

    vt::setParam (*processor, motionActive, 1.0f);
    const auto after = vt::run (*processor, vt::silence (4 * blockSize), blockSize);
    // Counted from the start of this run. The 2560 samples spent switched off do not appear,
    // because the delay line stood still; what is left is 164 + latency.
    const int expectedEcho = 100 + latency + 576 - 2 * blockSize;
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ (vt::peakIndex (after, ch), expectedEcho);
        EXPECT_FLOAT_EQ (after.getSample (ch, expectedEcho), 0.5f * gain);
    }
}

//==============================================================================
TEST_F (MotionTest, EveryEffectRunsWithoutAllocatingAtCommonRates)
{
    for (const double sampleRate : { 32000.0, 44100.0, 48000.0, 96000.0 })
        for (const auto type : { twinVoice, wildMotion, shimmer, sweep })
            for (const bool parallel : { false, true })
            {
                processor = vt::makeProcessor();
                setUpMotion (type, 70.0f, 100.0f, parallel, sampleRate);
                // Reset after the setup, so allocations made while building and preparing the
                // processor are not counted.
                AllocationGuard::resetViolations();
                const auto out = run (vt::noise (0.3f, (int) (sampleRate / 2)), true);
                EXPECT_EQ (AllocationGuard::getViolations(), 0u) << sampleRate << " Hz, type " << type;
                EXPECT_TRUE (vt::allFinite (out)) << sampleRate << " Hz, type " << type;
                // Keeps a silent output from passing as a clean run.
                EXPECT_GT (vt::rms (out, 0), 0.05f) << sampleRate << " Hz, type " << type;
            }
}

TEST_F (MotionTest, HostBlocksLargerThanPreparedAreProcessedWhole)
{
    setUpMotion (wildMotion, 100.0f, 100.0f);
    const auto in = vt::sine (440.0, 0.4f, rate, 12000);
    AllocationGuard::resetViolations();
    // The whole input arrives as one block, far above the prepared 256, with the allocation guard
    // on: the processor may not grow its buffers to cope.
    const auto out = vt::run (*processor, in, 12000, true); // prepared for 256
    EXPECT_EQ (AllocationGuard::getViolations(), 0u);
    EXPECT_TRUE (vt::allFinite (out));
    EXPECT_GT (vt::rms (out, 0, 6000), 0.1f);
}
} // namespace
