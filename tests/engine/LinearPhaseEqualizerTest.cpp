/*
 * Checks the equalizer's output against convolution with the taps that designFilter returns for
 * the same settings. One test sends impulses through and reads the taps back; the other swaps
 * filters in mid-stream and compares each sample with a weighted mix of two separately computed
 * convolutions. Both feed the signal in calls of irregular length, so the result must not depend
 * on where calls begin and end. prepare comes first, with a block limit no smaller than the
 * longest call.
 */
#include "engine/LinearPhaseEqualizer.h"

#include <gtest/gtest.h>
#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

CharacterEqSettings settingsA()
{
    CharacterEqSettings s;
    s.curve = 2;
    s.lowGainDb = 6.0f;
    s.highGainDb = -3.0f;
    s.lowCutHz = 80.0f;
    return s;
}

// Sets a different curve and mostly different fields from settingsA, so the two responses are far
// enough apart for the crossfade test to tell which filter is running.
CharacterEqSettings settingsB()
{
    CharacterEqSettings s;
    s.curve = 5;
    s.midGainDb = 9.0f;
    s.highGainDb = 4.0f;
    s.highCutHz = 9000.0f;
    return s;
}

// Reference result, summed in double straight from the definition. Input before sample 0 counts as
// silence, so the first outputs use just the taps that reach back to existing samples.
std::vector<double> directConvolution (const std::vector<float>& x, const float* h, int numTaps)
{
    std::vector<double> y (x.size(), 0.0);
    for (size_t t = 0; t < x.size(); ++t)
        for (int k = 0; k < numTaps && (size_t) k <= t; ++k)
            y[t] += (double) h[k] * (double) x[t - (size_t) k];
    return y;
}

/** Feeds a two-channel buffer through in calls of random length 1..maximum; onCall runs
    before each call with the number of samples done. */
template <typename OnCall>
void runRagged (LinearPhaseEqualizer& eq, juce::AudioBuffer<float>& buffer, int maximum, OnCall&& onCall)
{
    // The fixed seed repeats the same call lengths on every run, so a failure can be reproduced.
    std::mt19937 rng (17u);
    std::uniform_int_distribution<int> length (1, maximum);
    for (int done = 0; done < buffer.getNumSamples();)
    {
        const int n = std::min (buffer.getNumSamples() - done, length (rng));
        onCall (done);
        // The view refers to the buffer's own memory, so each call overwrites its stretch of the
        // input with the output.
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, done, n);
        eq.process (view);
        done += n;
    }
}
} // namespace

TEST (LinearPhaseEqualizer, ImpulseResponseIsTheDesignedFilterOnBothChannels)
{
    LinearPhaseEqualizer eq;
    eq.prepare (rate, 333, settingsA());
    const auto taps = LinearPhaseEqualizer::designFilter (settingsA(), rate);

    juce::AudioBuffer<float> buffer (2, 3000);
    buffer.clear();
    buffer.setSample (0, 100, 1.0f);
    // A different position, sign and size from the left impulse, so swapped or mixed channels
    // cannot pass.
    buffer.setSample (1, 700, -0.5f);
    runRagged (eq, buffer, 333, [] (int) {});

    const auto* h = taps.getReadPointer (0);
    for (int t = 0; t < 3000; ++t)
    {
        // The response has to start on the impulse's own sample: output 100 is h[0], with no delay
        // beyond the one built into the taps.
        const auto left = t >= 100 && t < 100 + LinearPhaseEqualizer::numTaps ? h[t - 100] : 0.0f;
        const auto right = t >= 700 && t < 700 + LinearPhaseEqualizer::numTaps ? -0.5f * h[t - 700] : 0.0f;
        ASSERT_NEAR (buffer.getSample (0, t), left, 1.0e-6f) << "sample " << t;
        ASSERT_NEAR (buffer.getSample (1, t), right, 1.0e-6f) << "sample " << t;
    }
    eq.stopTimer();
}

TEST (LinearPhaseEqualizer, RebuiltFilterIsHandedOverAndCrossfadedIn50ms)
{
    LinearPhaseEqualizer eq;
    eq.prepare (rate, 512, settingsA());
    const auto tapsA = LinearPhaseEqualizer::designFilter (settingsA(), rate);
    const auto tapsB = LinearPhaseEqualizer::designFilter (settingsB(), rate);

    constexpr int total = 9000, rebuildAt = 2000;
    std::vector<float> input ((size_t) total);
    std::mt19937 rng (3u);
    std::uniform_real_distribution<float> uniform (-0.5f, 0.5f);
    for (auto& x : input)
        x = uniform (rng);
    juce::AudioBuffer<float> buffer (2, total);
    for (int ch = 0; ch < 2; ++ch)
        buffer.copyFrom (ch, 0, input.data(), total);

    // The timer's rebuild happens between two calls; the next call takes the new filter.
    int takenAt = -1;
    // Calling the timer callback directly puts the rebuild at a known sample. The swap falls on
    // the first call start at or after 2000, at most 2511 with calls of up to 512 samples, so the
    // fade is over well before sample 9000.
    runRagged (eq, buffer, 512, [&] (int done) {
        if (takenAt < 0 && done >= rebuildAt)
        {
            eq.setSettings (settingsB());
            eq.requestRebuild();
            eq.timerCallback();
            takenAt = done;
        }
    });

    // Both references cover the input from sample 0, so the new filter is expected to work on the
    // full past input from its first sample, not to start from silence.
    const auto ya = directConvolution (input, tapsA.getReadPointer (0), LinearPhaseEqualizer::numTaps);
    const auto yb = directConvolution (input, tapsB.getReadPointer (0), LinearPhaseEqualizer::numTaps);
    const int fade = (int) (rate * 0.05);
    double worst = 0.0;
    for (int t = 0; t < total; ++t)
    {
        const int k = t - takenAt;
        // The fade is 2400 samples long. The first sample after the swap already weighs the old
        // filter 2399/2400, and the weight reaches 0 at k = 2399, where max then holds it.
        const double oldWeight = k < 0 ? 1.0 : std::max (0, fade - 1 - k) / (double) fade;
        const double expected = oldWeight * ya[(size_t) t] + (1.0 - oldWeight) * yb[(size_t) t];
        for (int ch = 0; ch < 2; ++ch)
            worst = std::max (worst, std::abs (buffer.getSample (ch, t) - expected));
    }
    // Matching the linear fade sample by sample rules out a step at the switch.
    EXPECT_LT (worst, 5.0e-6);
    // The two filters differ clearly, so a hard switch or a late hand-over would show.
    double difference = 0.0;
    // Guards the check above: if the two filters gave nearly equal outputs, the comparison would
    // pass whatever the crossfade did.
    for (int t = 0; t < total; ++t)
        difference = std::max (difference, std::abs (ya[(size_t) t] - yb[(size_t) t]));
    EXPECT_GT (difference, 0.1);
    eq.stopTimer();
}
