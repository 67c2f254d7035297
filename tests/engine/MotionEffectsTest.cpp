// The motion building blocks on their own: pitch shifter, detuner, modulated delay, phaser.

#include "support/SimdPaths.h"
#include "support/TestSupport.h"
#include "engine/ModulatedDelay.h"
#include "engine/MultiVoiceDetune.h"
#include "engine/Phaser.h"
#include "engine/TailCorrelation.h"
#include "engine/VoicePitchShifter.h"

#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <random>
#include <utility>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

/** Runs a stage over a copy of the input in blocks of the given size. */
juce::AudioBuffer<float> processInBlocks (const juce::AudioBuffer<float>& input, int blockSize,
                                          const std::function<void (juce::AudioBuffer<float>&)>& stage)
{
    juce::AudioBuffer<float> out (input);
    for (int start = 0; start < out.getNumSamples(); start += blockSize)
    {
        const int n = juce::jmin (blockSize, out.getNumSamples() - start);
        juce::AudioBuffer<float> view (out.getArrayOfWritePointers(), out.getNumChannels(), start, n);
        stage (view);
    }
    return out;
}

bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channel)
{
    for (int i = 0; i < a.getNumSamples(); ++i)
        if (a.getSample (channel, i) != b.getSample (channel, i))
            return false;
    return true;
}

//==============================================================================
struct ShiftCase
{
    float semitones;
    double inputHz;
};

class PitchShiftAccuracy : public ::testing::TestWithParam<ShiftCase> {};

TEST_P (PitchShiftAccuracy, MovesTheToneByTheRatio)
{
    const auto c = GetParam();
    VoicePitchShifter shifter;
    shifter.prepare (rate);
    shifter.setMix (100.0f);
    shifter.setSemitones (c.semitones);

    const auto in = vt::sine (c.inputHz, 0.5f, rate, (int) rate * 2);
    const auto out = processInBlocks (in, 256, [&] (auto& b) { shifter.process (b); });

    const double expected = c.inputHz * std::pow (2.0, c.semitones / 12.0);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_NEAR (vt::dominantFrequency (out, ch, rate, (int) rate / 2), expected, expected * 0.002) << "channel " << ch;

    // The stretcher keeps the level of a steady tone.
    const float outRms = vt::rms (out, 0, (int) rate / 2);
    EXPECT_GT (outRms, 0.5f * vt::rms (in, 0));
    EXPECT_LT (outRms, 1.3f * vt::rms (in, 0));
    EXPECT_TRUE (vt::allFinite (out));
}

INSTANTIATE_TEST_SUITE_P (Shifts, PitchShiftAccuracy,
                          ::testing::Values (ShiftCase { 12.0f, 440.0 }, ShiftCase { -12.0f, 440.0 },
                                             ShiftCase { 7.0f, 261.63 }, ShiftCase { 0.3f, 3520.0 }));

TEST (VoicePitchShifter, FirstGrainArrivesAfterAboutOneAndAQuarterGrains)
{
    VoicePitchShifter shifter;
    shifter.setTargetRatio (1.01f); // Before prepare: the reset starts at this ratio, no glide.
    shifter.prepare (rate);
    shifter.setMix (100.0f);

    auto out = vt::sine (1000.0, 0.5f, rate, 4096);
    shifter.process (out);

    const int grain = shifter.getFrameSize(); // 20 ms
    EXPECT_EQ (grain, 960);
    EXPECT_EQ (vt::peak (out, 0, grain), 0.0f);
    EXPECT_GT (vt::peak (out, 0, grain * 3 / 2), 0.1f);
    int first = 0;
    while (out.getSample (0, first) == 0.0f)
        ++first;
    EXPECT_NEAR (first, 1.25 * grain, 0.05 * grain);
}

TEST (VoicePitchShifter, PassesAudioThroughUntouchedWhenThereIsNothingToDo)
{
    const auto in = vt::noise (0.5f, 2048, 3);

    struct Case
    {
        const char* name;
        bool prepare;
        float mix;
        float semitones;
    };
    for (const auto& c : { Case { "never prepared", false, 100.0f, 12.0f }, Case { "mix 0", true, 0.0f, 12.0f },
                           Case { "ratio 1", true, 100.0f, 0.0f } })
    {
        VoicePitchShifter shifter;
        if (c.prepare)
            shifter.prepare (rate);
        shifter.setSemitones (c.semitones);
        shifter.reset();
        shifter.setMix (c.mix);
        auto out = in;
        shifter.process (out);
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_TRUE (identical (in, out, ch)) << c.name << ", channel " << ch;
    }
}

TEST (VoicePitchShifter, ResumesWhereItStoppedWhenTheRatioReturnsToOne)
{
    // A shifter that went back to ratio 1 freezes; when shifted again it continues with
    // the audio it held, rather than starting from silence.
    VoicePitchShifter shifter;
    shifter.prepare (rate);
    shifter.setMix (100.0f);
    shifter.setSemitones (5.0f);
    auto tone = vt::sine (440.0, 0.5f, rate, 9600);
    shifter.process (tone);

    shifter.setSemitones (0.0f);
    auto glide = vt::sine (440.0, 0.5f, rate, 2048);
    shifter.process (glide); // long enough for the glide back to 1 to end
    ASSERT_FLOAT_EQ (shifter.getCurrentRatio(), 1.0f);

    const auto before = vt::noise (0.5f, 512);
    auto frozen = before;
    shifter.process (frozen);
    EXPECT_TRUE (identical (before, frozen, 0));

    shifter.setSemitones (5.0f);
    auto resumed = vt::silence (64);
    shifter.process (resumed);
    EXPECT_GT (vt::peak (resumed), 0.05f) << "held grains are played, not silence";
}

//==============================================================================
// The grain search sums several candidate positions side by side; each sum must still be the
// one the plain loop gives, bit for bit, whatever the number of positions (full groups and
// the rest) and the tail length, on every copy the processor may run, or the search could
// pick another grain.
TEST (TailCorrelation, EqualsThePlainSumAtEveryPosition)
{
    std::mt19937 rng (9);
    std::uniform_real_distribution<float> value (-1.0f, 1.0f);
    for (const auto [positions, tailLength] : { std::pair { 1, 1 }, { 7, 5 }, { 8, 1 }, { 9, 240 }, { 481, 240 }, { 23, 97 },
                                                { 16, 3 }, { 31, 64 }, { 32, 2 }, { 70, 33 } })
    {
        std::vector<float> window ((size_t) (positions + tailLength - 1)), tail ((size_t) tailLength);
        for (auto& v : window)
            v = value (rng);
        for (auto& v : tail)
            v = value (rng);
        // Values of very different sizes, so that any change in the order of the additions shows.
        for (size_t i = 0; i < window.size(); i += 5)
            window[i] *= 1.0e12f;

        // The shifter hands over its float samples widened to double.
        const std::vector<double> wide (window.begin(), window.end());
        std::vector<std::pair<const char*, Simd::Path>> copies { { "fastest", Simd::fastest() } };
        for (const auto path : vt::runnableSimdPaths())
            copies.emplace_back (path == Simd::Path::avx2 ? "AVX2" : "baseline", path);
        for (const auto& [name, path] : copies)
        {
            std::vector<double> dots ((size_t) positions);
            TailCorrelation::correlate (path, wide.data(), tail.data(), tailLength, positions, dots.data());
            for (int p = 0; p < positions; ++p)
            {
                double plain = 0.0;
                for (int k = 0; k < tailLength; ++k)
                    plain += (double) window[(size_t) (p + k)] * (double) tail[(size_t) k];
                ASSERT_EQ (dots[(size_t) p], plain) << name << ": " << positions << " positions, tail " << tailLength
                                                    << ", position " << p;
            }
        }
    }
}

TEST (MultiVoiceDetune, LongBlocksMatchShortBlocks)
{
    // The work buffers hold 8192 samples; a longer host block is split, not overrun.
    MultiVoiceDetune a, b;
    for (auto* d : { &a, &b })
    {
        d->prepare (rate);
        d->configureTwinVoice();
        d->setAmount (60.0f);
        d->setMix (70.0f);
    }
    const auto in = vt::noise (0.4f, 20000);
    const auto whole = processInBlocks (in, 20000, [&] (auto& buf) { a.process (buf); });
    const auto pieces = processInBlocks (in, 8192, [&] (auto& buf) { b.process (buf); });
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_TRUE (identical (whole, pieces, ch));
    EXPECT_GT (vt::rms (whole, 0, 5000), 0.1f);
}

//==============================================================================
/** Centre of mass of |x| in [from, to): where an interpolated impulse landed. */
double centroid (const juce::AudioBuffer<float>& b, int channel, int from, int to)
{
    double sum = 0.0, weighted = 0.0;
    for (int i = from; i < to; ++i)
    {
        const double v = std::abs (b.getSample (channel, i));
        sum += v;
        weighted += v * i;
    }
    return sum > 0.0 ? weighted / sum : -1.0;
}

TEST (ModulatedDelay, FullDepthSweepsTwoToTwentyTwoMillisecondsWithTheRightSideAQuarterCycleAhead)
{
    ModulatedDelay delay;
    delay.prepare (rate);
    delay.setDepth (100.0f);
    delay.setMix (100.0f);

    // An impulse every 25 ms: each echo lands before the next impulse's earliest echo.
    constexpr int spacing = 1200;
    const int length = (int) rate * 2;
    auto in = vt::silence (length);
    for (int t = 0; t < length; t += spacing)
        for (int ch = 0; ch < 2; ++ch)
            in.setSample (ch, t, 1.0f);

    const auto out = processInBlocks (in, 128, [&] (auto& b) { delay.process (b); });

    const double increment = juce::MathConstants<double>::twoPi * 0.6 / rate;
    double minDelay = 1e9, maxDelay = 0.0;
    for (int ch = 0; ch < 2; ++ch)
    {
        const double startPhase = ch == 0 ? 0.0 : juce::MathConstants<double>::halfPi;
        for (int t = 0; t + spacing < length; t += spacing)
        {
            const double arrival = centroid (out, ch, t + 1, t + spacing);
            ASSERT_GT (arrival, 0.0);
            // The read position at output sample s is s - D(s); the echo sits where it meets t.
            const double phase = startPhase + (arrival + 1.0) * increment;
            const double expectedDelay = (std::sin (phase) * 10.0 + 12.0) * rate / 1000.0;
            EXPECT_NEAR (arrival - t, expectedDelay, 1.0) << "channel " << ch << ", impulse at " << t;
            minDelay = std::min (minDelay, arrival - t);
            maxDelay = std::max (maxDelay, arrival - t);
        }
    }
    EXPECT_NEAR (minDelay, 0.002 * rate, 2.0);
    EXPECT_NEAR (maxDelay, 0.022 * rate, 2.0);
}

//==============================================================================
TEST (Phaser, StaysStableWithTheSweepReachingNyquistAtLowRates)
{
    // At 4 kHz the 3 kHz end of the sweep lies above Nyquist; at 32 kHz and 44.1 kHz the
    // sweep is in range. Full feedback on noise must stay finite and bounded everywhere.
    for (const double sr : { 4000.0, 11025.0, 32000.0, 44100.0 })
    {
        Phaser phaser;
        phaser.prepare (sr);
        phaser.setFeedback (100.0f);
        phaser.setMix (100.0f);
        const auto out = processInBlocks (vt::noise (0.5f, (int) (sr * 4)), 256, [&] (auto& b) { phaser.process (b); });
        EXPECT_TRUE (vt::allFinite (out)) << sr;
        EXPECT_LT (vt::peak (out), 20.0f) << sr;
    }
}

//==============================================================================
TEST (MotionEffects, LeaveChannelsPastTheSecondAloneAndHandleMonoBuffers)
{
    MultiVoiceDetune twin;
    twin.prepare (rate);
    twin.configureTwinVoice();
    twin.setAmount (100.0f);
    twin.setMix (100.0f);
    ModulatedDelay delay;
    delay.prepare (rate);
    delay.setDepth (50.0f);
    delay.setMix (100.0f);
    Phaser phaser;
    phaser.prepare (rate);
    phaser.setFeedback (50.0f);
    phaser.setMix (100.0f);

    struct Case
    {
        const char* name;
        std::function<void (juce::AudioBuffer<float>&)> process;
    };
    for (const auto& c : { Case { "detune", [&] (auto& b) { twin.process (b); } },
                           Case { "delay", [&] (auto& b) { delay.process (b); } },
                           Case { "phaser", [&] (auto& b) { phaser.process (b); } } })
    {
        const auto in = vt::noise (0.5f, 4800, 3, 7);
        auto out = in;
        c.process (out);
        EXPECT_FALSE (identical (in, out, 0)) << c.name;
        EXPECT_FALSE (identical (in, out, 1)) << c.name;
        EXPECT_TRUE (identical (in, out, 2)) << c.name;

        auto mono = vt::noise (0.5f, 4800, 1, 9);
        c.process (mono);
        EXPECT_TRUE (vt::allFinite (mono)) << c.name;
        EXPECT_GT (vt::rms (mono, 0, 2400), 0.05f) << c.name;
    }
}
} // namespace
