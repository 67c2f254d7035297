#include "engine/TempoDelay.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <cstring>
#include <limits>

namespace
{
void processInBlocks (TempoDelay& delay, juce::AudioBuffer<float>& b, int blockSize = 512)
{
    for (int start = 0; start < b.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> view (b.getArrayOfWritePointers(), b.getNumChannels(), start,
                                       juce::jmin (blockSize, b.getNumSamples() - start));
        delay.process (view);
    }
}

double sum (const juce::AudioBuffer<float>& b, int channel, int start, int end)
{
    double s = 0.0;
    for (int i = start; i < end; ++i)
        s += b.getSample (channel, i);
    return s;
}
} // namespace

TEST (TempoDelay, LinesHoldTwoAndAHalfSecondsAndTimesFollowTheTempo)
{
    TempoDelay delay;
    delay.prepare (44100.0);
    EXPECT_EQ (delay.getLineLength(), 110254);
    delay.prepare (48000.0);
    EXPECT_EQ (delay.getLineLength(), 120004);

    struct Case { float bpm; int rate; int expected; };
    const Case cases[] = {
        { 120.0f, 2, 12000 },   // 1/8 at 120 BPM: 250 ms
        { 120.0f, 1, 24000 },   // 1/4
        { 240.0f, 3, 3000 },    // 1/16 at 240 BPM: 62.5 ms
        { 40.0f, 0, 120002 },   // 1/2 at 40 BPM asks for 3 s: limited to the line
        { 120.0f, 9, 3000 * 2 },// rate index past the list: 1/16
        { 120.0f, -4, 48000 },  // before the list: 1/2
    };
    for (const auto& c : cases)
    {
        delay.setDelayMs (TempoDelay::noteDelayMs (c.bpm, c.rate));
        EXPECT_EQ (delay.getDelaySamples(), c.expected) << c.bpm << " BPM, rate " << c.rate;
    }

    for (const float ms : { 0.0f, -20.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        delay.setDelayMs (ms);
        EXPECT_EQ (delay.getDelaySamples(), 1) << ms;
    }
    delay.setDelayMs (TempoDelay::noteDelayMs (0.0f, 0)); // a zero tempo: infinite time
    EXPECT_EQ (delay.getDelaySamples(), 120002);
}

TEST (TempoDelay, FirstEchoLandsExactlyOnTheNoteAndRepeatsDarkerAtFourTenths)
{
    TempoDelay delay;
    delay.prepare (48000.0);
    delay.setDelayMs (TempoDelay::noteDelayMs (120.0f, 2));

    auto b = vt::impulse (0, 48000);
    processInBlocks (delay, b);

    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ (vt::peak (b, 0, 12000), 0.0f) << "fully wet: no dry impulse";
        EXPECT_EQ (b.getSample (ch, 12000), 1.0f) << "the first echo is the unfiltered input";
        EXPECT_EQ (vt::peak (b, 12001, 24000), 0.0f);
        // Each repeat went once more through the low-pass (DC gain 1) and the 0.4 feedback.
        EXPECT_NEAR (sum (b, ch, 24000, 36000), 0.4, 1.0e-4);
        EXPECT_NEAR (sum (b, ch, 36000, 48000), 0.16, 1.0e-4);
        EXPECT_LT (b.getSample (ch, 24000), 0.4f) << "the repeat is low-passed";
    }
    for (int i = 0; i < b.getNumSamples(); ++i)
        ASSERT_EQ (b.getSample (0, i), b.getSample (1, i)) << "identical echoes on both sides";
}

TEST (TempoDelay, PingPongAlternatesSidesStartingLeft)
{
    constexpr int d = 12000;
    TempoDelay delay;
    delay.prepare (48000.0);
    delay.setDelayMs (250.0f);
    delay.setStereo (true);

    auto b = vt::impulse (0, 4 * d);
    b.setSample (1, 0, 0.0f); // the input is the mid signal; one side is enough
    processInBlocks (delay, b, 480);

    // Echo k lives in [k d, (k + 1) d): 1 left, 2 right, 3 left.
    EXPECT_EQ (b.getSample (0, d), 0.5f) << "first echo: left, unfiltered (mid of 1 and 0)";
    EXPECT_EQ (vt::rms (b, 1, d, 2 * d), 0.0f);
    EXPECT_EQ (vt::rms (b, 0, 2 * d, 3 * d), 0.0f);
    EXPECT_NEAR (sum (b, 1, 2 * d, 3 * d), 0.5 * 0.4, 1.0e-4);
    EXPECT_EQ (vt::rms (b, 1, 3 * d, 4 * d), 0.0f);
    EXPECT_NEAR (sum (b, 0, 3 * d, 4 * d), 0.5 * 0.4 * 0.4, 1.0e-4);

    // The right echo is the left one through the one-pole low-pass, times 0.4.
    const float a = delay.getDampingCoefficient();
    EXPECT_NEAR (a, 1.0f - std::exp (-2.0f * juce::MathConstants<float>::pi * 3800.0f / 48000.0f), 1.0e-7f);
    float lp = 0.0f;
    for (int i = 0; i < 200; ++i)
    {
        lp += (b.getSample (0, d + i) - lp) * a;
        ASSERT_NEAR (b.getSample (1, 2 * d + i), 0.4f * lp, 1.0e-6f) << i;
    }
}

TEST (TempoDelay, LongestDelayAndUnpreparedAndMonoBuffers)
{
    TempoDelay delay;
    auto untouched = vt::noise (0.5f, 256);
    const auto original = untouched;
    delay.setDelayMs (100.0f);
    delay.process (untouched);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (untouched.getSample (0, i), original.getSample (0, i)) << "never prepared: nothing happens";

    delay.prepare (48000.0);
    delay.setDelayMs (TempoDelay::noteDelayMs (40.0f, 0));
    auto b = vt::impulse (0, 120010);
    processInBlocks (delay, b, 4096);
    EXPECT_EQ (vt::peakIndex (b, 0), 120002);
    EXPECT_EQ (b.getSample (1, 120002), 1.0f);

    // One channel: it feeds both lines and ends up holding the right line's output.
    TempoDelay mono;
    mono.prepare (48000.0);
    mono.setDelayMs (1.0f); // 48 samples
    mono.setStereo (true);
    auto single = vt::impulse (0, 200, 1.0f, 1);
    mono.process (single);
    EXPECT_EQ (vt::peak (single, 0, 96), 0.0f) << "ping-pong: the right line has nothing until the second echo";
    EXPECT_GT (vt::peak (single, 96, 200), 0.0f);
}

// Once the echoes have died away to exact silence, silent blocks are skipped: the output and
// everything after it stay bit for bit what an unbroken run gives (16-sample blocks against
// one call per phase, which never sees a silent block), in both modes. After the rest the
// delay grows to 1.25 s, so that the reads reach line content written long before the rest
// (the first burst's) and would play it back if any were left.
TEST (TempoDelay, RestingThroughSilenceChangesNoBit)
{
    juce::ScopedNoDenormals noDenormals; // as the processor runs it: the echoes reach +0.0
    constexpr int rate = 48000;
    const auto burst = vt::noise (0.8f, 2000, 2, 9);
    const auto phase = [&] (int seconds, int burstAt)
    {
        auto b = vt::silence (seconds * rate);
        for (int ch = 0; ch < 2; ++ch)
            b.copyFrom (ch, burstAt, burst, ch, 0, 2000);
        return b;
    };

    for (const bool pingPong : { false, true })
    {
        SCOPED_TRACE (pingPong ? "ping-pong" : "straight");
        TempoDelay blocks, whole;
        for (auto* d : { &blocks, &whole })
        {
            d->prepare (rate);
            d->setDelayMs (5.0f);
            d->setStereo (pingPong);
        }

        // A burst, then four seconds in which the echoes die and the lines come to rest;
        // then the long delay and a second burst.
        struct Phase { juce::AudioBuffer<float> signal; float delayMs; };
        Phase phases[] = { { phase (4, 0), 5.0f }, { phase (3, 0), 1250.0f } };
        for (auto& [signal, delayMs] : phases)
        {
            blocks.setDelayMs (delayMs);
            whole.setDelayMs (delayMs);
            auto inBlocks = signal;
            processInBlocks (blocks, inBlocks, 16);
            whole.process (signal);
            for (int ch = 0; ch < 2; ++ch)
                ASSERT_EQ (std::memcmp (inBlocks.getReadPointer (ch), signal.getReadPointer (ch),
                                        sizeof (float) * (size_t) signal.getNumSamples()), 0)
                    << "channel " << ch << ", delay " << delayMs;
        }
        EXPECT_EQ (vt::peak (phases[0].signal, 3 * rate, 4 * rate), 0.0f) << "the first burst's echoes died away";
        EXPECT_EQ (vt::peak (phases[1].signal, 0, 60000), 0.0f) << "nothing stale in the lines";
        EXPECT_GT (vt::peak (phases[1].signal, 60000, 3 * rate), 0.1f) << "the second burst echoes";
    }
}
