#include "support/TestSupport.h"
#include "support/AllocationGuard.h"
#include "engine/ParameterIDs.h"
#include "engine/SpectralPitchProcessor.h"
#include "processor/VorlanAudioProcessor.h"

#include <gtest/gtest.h>
#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr double rate = 44100.0;
constexpr int latency = SpectralPitchProcessor::frameLength;

/** A harmonic tone whose partial at frequency f has the amplitude envelope(f): a voice
    with formants. Harmonics up to 8 kHz. */
juce::AudioBuffer<float> harmonicTone (double fundamental, const std::function<double (double)>& envelope, int numSamples,
                                       int channels = 2)
{
    juce::AudioBuffer<float> b (channels, numSamples);
    b.clear();
    for (int h = 1; h * fundamental < 8000.0; ++h)
    {
        const double f = h * fundamental;
        const auto a = (float) (0.1 * envelope (f));
        for (int i = 0; i < numSamples; ++i)
        {
            const auto v = a * (float) std::sin (juce::MathConstants<double>::twoPi * f * i / rate + 0.7 * h * h);
            for (int ch = 0; ch < channels; ++ch)
                b.addSample (ch, i, v);
        }
    }
    return b;
}

/** Two formant peaks (at 800 Hz and 2200 Hz) over a floor, each wide enough to span
    several harmonics of a 200 Hz voice (a narrower peak is not part of its envelope). */
double twoFormants (double f)
{
    const auto peak = [f] (double centre, double width) { return std::exp (-0.5 * std::pow ((f - centre) / width, 2.0)); };
    return 0.05 + peak (800.0, 250.0) + 0.6 * peak (2200.0, 300.0);
}

/** Amplitude of one frequency in a stretch of a channel (Hann-windowed single DFT bin). */
double amplitudeAt (const juce::AudioBuffer<float>& b, int channel, int start, int length, double frequency)
{
    std::complex<double> sum;
    double windowSum = 0.0;
    for (int i = 0; i < length; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / (length - 1));
        sum += w * b.getSample (channel, start + i)
             * std::polar (1.0, -juce::MathConstants<double>::twoPi * frequency * i / rate);
        windowSum += w;
    }
    return 2.0 * std::abs (sum) / windowSum;
}

double db (double ratio) { return 20.0 * std::log10 (ratio + 1e-30); }

void processInBlocks (SpectralPitchProcessor& shifter, juce::AudioBuffer<float>& b, int blockSize,
                      const std::function<void()>& afterBlock = {})
{
    for (int start = 0; start < b.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> view (b.getArrayOfWritePointers(), b.getNumChannels(), start,
                                       std::min (blockSize, b.getNumSamples() - start));
        shifter.process (view);
        if (afterBlock)
            afterBlock();
    }
}

class ShifterThroughProcessorTest : public ::testing::Test
{
protected:
    vt::TempAppData appData;
    std::unique_ptr<VorlanAudioProcessor> processor = vt::makeProcessor();

    void SetUp() override
    {
        vt::makeChainNeutral (*processor);
        processor->prepareToPlay (rate, 512);
    }
};
} // namespace

//==============================================================================
TEST_F (ShifterThroughProcessorTest, MaleToFemaleDoublesTheHarmonicSpacingAndKeepsTheFormants)
{
    vt::setParam (*processor, ParameterIDs::stageMaleToFemaleOn, 1.0f);
    vt::setParam (*processor, ParameterIDs::stageMaleToFemaleAmount, 50.0f);
    const auto in = harmonicTone (200.0, twoFormants, (int) (1.5 * rate));
    const auto out = vt::run (*processor, in, 512);
    ASSERT_TRUE (vt::allFinite (out));

    const int start = (int) (0.6 * rate), length = 16384;
    double strongest = 0.0, strongestAt = 0.0;
    for (int k = 1; k * 400.0 < 6000.0; ++k)
    {
        const double even = amplitudeAt (out, 0, start, length, 400.0 * k);
        const double odd = amplitudeAt (out, 0, start, length, 400.0 * k - 200.0);
        EXPECT_GT (db (even / odd), 20.0) << "the 200 Hz grid is gone near " << 400 * k << " Hz";
        if (even > strongest)
        {
            strongest = even;
            strongestAt = 400.0 * k;
        }
    }
    EXPECT_EQ (strongestAt, 800.0) << "the main formant stays at 800 Hz";

    // The envelope on the new 400 Hz grid follows the input's envelope there: the second
    // formant stays near 2200 Hz, and where the formants would sit had they moved with the
    // pitch (1600 Hz and 4400 Hz) there are troughs. The cepstral envelope is a smoothed
    // one, so single harmonics may stray by a few dB; on average the shape holds.
    const auto outDb = [&] (double f) { return db (amplitudeAt (out, 0, start, length, f) / strongest); };
    const double inRef = amplitudeAt (in, 0, start, length, 800.0);
    double deviation = 0.0;
    int harmonics = 0;
    for (double f = 400.0; f <= 3200.0; f += 400.0, ++harmonics)
        deviation += std::abs (outDb (f) - db (amplitudeAt (in, 0, start, length, f) / inRef));
    EXPECT_LT (deviation / harmonics, 4.0) << "mean deviation from the input envelope, dB";
    EXPECT_GT (std::max (outDb (2000.0), outDb (2400.0)), outDb (1600.0) + 3.0);
    EXPECT_GT (std::max (outDb (2000.0), outDb (2400.0)), outDb (2800.0) + 3.0);
    EXPECT_LT (outDb (1600.0), -6.0);
    EXPECT_LT (outDb (4400.0), std::max (outDb (2000.0), outDb (2400.0)) - 10.0);
    EXPECT_NEAR (vt::rms (out, 1, start), vt::rms (in, 1, start), 0.3 * vt::rms (in, 1, start)) << "loudness matched";
}

TEST_F (ShifterThroughProcessorTest, FemaleToMaleAtFullAmountLowersPitchAndFormantsByAnOctave)
{
    vt::setParam (*processor, ParameterIDs::stageFemaleToMaleOn, 1.0f);
    vt::setParam (*processor, ParameterIDs::stageFemaleToMaleAmount, 100.0f);
    // One formant at 1600 Hz: after the shift it belongs at 800 Hz.
    const auto formant = [] (double f) { return 0.05 + std::exp (-0.5 * std::pow ((f - 1600.0) / 300.0, 2.0)); };
    const auto in = harmonicTone (200.0, formant, (int) (1.5 * rate));
    const auto out = vt::run (*processor, in, 512);

    const int start = (int) (0.6 * rate), length = 16384;
    double strongest = 0.0, strongestAt = 0.0;
    for (int k = 1; k * 100.0 < 4000.0; ++k)
    {
        const double a = amplitudeAt (out, 0, start, length, 100.0 * k);
        if (a > strongest)
        {
            strongest = a;
            strongestAt = 100.0 * k;
        }
    }
    EXPECT_NEAR (strongestAt, 800.0, 100.0) << "the formant moved from 1600 Hz down an octave";
    // New partials at odd multiples of 100 Hz: the fundamental is now 100 Hz.
    for (const double f : { 700.0, 900.0 })
        EXPECT_GT (db (amplitudeAt (out, 0, start, length, f) / strongest), -10.0) << f << " Hz";
    EXPECT_LT (db (amplitudeAt (in, 0, start, length, 900.0) / strongest), -60.0);
}

TEST_F (ShifterThroughProcessorTest, AllSwitchesOffPassTheVoiceBitIdenticalWithoutDelay)
{
    using namespace ParameterIDs;
    // Amounts at their extremes must not matter while the switches are off.
    vt::setParam (*processor, stageMaleToFemaleAmount, 100.0f);
    vt::setParam (*processor, stageFemaleToMaleAmount, 0.0f);
    vt::setParam (*processor, stageSpookyAmount, 100.0f);
    const auto in = vt::noise (0.5f, (int) rate, 2, 11);
    const auto out = vt::runCompensated (*processor, in, 512);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < in.getNumSamples(); ++i)
            ASSERT_EQ (out.getSample (ch, i), in.getSample (ch, i)) << "channel " << ch << " sample " << i;
}

TEST_F (ShifterThroughProcessorTest, SilenceInGivesSilenceOut)
{
    using namespace ParameterIDs;
    for (auto* id : { &stageMaleToFemaleOn, &stageFemaleToMaleOn, &stageSpookyOn })
        vt::setParam (*processor, *id, 1.0f);
    const auto out = vt::run (*processor, vt::silence ((int) rate), 512);
    ASSERT_TRUE (vt::allFinite (out));
    EXPECT_LT (db (vt::peak (out)), -140.0);
    EXPECT_FALSE (vt::anySubnormal (out));
}

TEST_F (ShifterThroughProcessorTest, AllShiftersAndPitchCorrectionRunWithoutAllocating)
{
    using namespace ParameterIDs;
    for (auto* id : { &stageMaleToFemaleOn, &stageFemaleToMaleOn, &stageSpookyOn, &pitcherActive })
        vt::setParam (*processor, *id, 1.0f);
    AllocationGuard::resetViolations();
    // Odd block sizes too: frames fall in the middle of blocks.
    for (const int blockSize : { 512, 100, 1 })
    {
        const auto out = vt::run (*processor, vt::sine (440.0, 0.5f, rate, 20000), blockSize, true);
        EXPECT_TRUE (vt::allFinite (out));
    }
    EXPECT_EQ (AllocationGuard::getViolations(), 0u);
}

//==============================================================================
TEST (SpectralPitchProcessorTest, AnUnshiftedWetPathLinesUpWithTheDryPath)
{
    // Without pitch or formant change the wet path reproduces the voice, frameLength
    // samples late like the dry path; mixed, the two add up without a comb filter, so the
    // top octave keeps its level.
    const auto in = vt::noise (0.3f, (int) (1.5 * rate), 2, 5);
    for (const float mixPercent : { 100.0f, 50.0f })
    {
        SCOPED_TRACE (mixPercent);
        SpectralPitchProcessor shifter;
        shifter.prepare (rate);
        shifter.setPitchSemitones (0.0f);
        shifter.setFormantSemitones (0.0f);
        shifter.setMix (mixPercent);
        auto out = in;
        processInBlocks (shifter, out, 333);

        EXPECT_NEAR (vt::measureDelay (in, out, 0, 4096), (double) latency, 0.05);

        // Sample by sample: the output is the mono input, frameLength samples late.
        double error = 0.0, energy = 0.0;
        for (int i = 8 * latency; i < out.getNumSamples(); ++i)
        {
            const double mono = 0.5 * (in.getSample (0, i - latency) + in.getSample (1, i - latency));
            const double expected = (1.0 - mixPercent / 100.0) * in.getSample (0, i - latency) + mixPercent / 100.0 * mono;
            error += std::pow (out.getSample (0, i) - expected, 2.0);
            energy += expected * expected;
        }
        EXPECT_LT (db (std::sqrt (error / energy)), -40.0);

        // The top octave (11 to 22 kHz) keeps its energy: a one-sample offset would cost about 7 dB.
        const auto topOctaveEnergy = [] (const juce::AudioBuffer<float>& b, int delay)
        {
            // A two-sample difference is a high-pass that weights the top octave; compare the
            // output with the input through the same filter.
            double e = 0.0;
            for (int i = 8 * latency + 2; i < b.getNumSamples(); ++i)
            {
                const double v = b.getSample (0, i - delay) - 2.0 * b.getSample (0, i - delay - 1) + b.getSample (0, i - delay - 2);
                e += v * v;
            }
            return e;
        };
        juce::AudioBuffer<float> monoIn (1, in.getNumSamples());
        for (int i = 0; i < in.getNumSamples(); ++i)
            monoIn.setSample (0, i, (float) ((1.0 - mixPercent / 100.0) * in.getSample (0, i)
                                             + mixPercent / 100.0 * 0.5 * (in.getSample (0, i) + in.getSample (1, i))));
        EXPECT_NEAR (10.0 * std::log10 (topOctaveEnergy (out, 0) / topOctaveEnergy (monoIn, latency)), 0.0, 0.5);
    }
}

TEST (SpectralPitchProcessorTest, TheFramePhaseMovesTheFramesButNotTheDelay)
{
    // Fully wet and unshifted, the output stays silent until the first frame is analysed
    // (frameLength + phase samples in; its overlap-add starts with the next sample, whose
    // window weight is zero, so the first sound comes one later) and is then the mono
    // input, frameLength samples late, whatever the phase.
    const auto in = vt::noise (0.3f, (int) rate, 2, 9);
    for (const int phase : { 0, 48, 304, SpectralPitchProcessor::hopSize - 1 })
    {
        SCOPED_TRACE (phase);
        SpectralPitchProcessor shifter;
        shifter.setFramePhase (phase);
        shifter.prepare (rate);
        shifter.setPitchSemitones (0.0f);
        shifter.setFormantSemitones (0.0f);
        shifter.setMix (100.0f);
        auto out = in;
        processInBlocks (shifter, out, 16);

        int firstSound = 0;
        while (firstSound < out.getNumSamples() && out.getSample (0, firstSound) == 0.0f)
            ++firstSound;
        EXPECT_EQ (firstSound, latency + phase + 1);

        double error = 0.0, energy = 0.0;
        for (int i = 4 * latency; i < out.getNumSamples(); ++i)
        {
            const double expected = 0.5 * (in.getSample (0, i - latency) + in.getSample (1, i - latency));
            error += std::pow (out.getSample (0, i) - expected, 2.0);
            energy += expected * expected;
        }
        EXPECT_LT (db (std::sqrt (error / energy)), -40.0);
    }
}

TEST (SpectralPitchProcessorTest, SpookyAtHalfMixesTheDelayedDryVoiceWithTheLoudnessMatchedWet)
{
    // Two instances see the same voice, one at mix 100 (only wet) and one at mix 50: the wet
    // path does not depend on the mix, so the half mix must be half the delayed dry voice
    // plus half the full wet output.
    const auto voice = harmonicTone (180.0, twoFormants, (int) (1.5 * rate));
    SpectralPitchProcessor wetOnly, half;
    for (auto* s : { &wetOnly, &half })
    {
        s->prepare (rate);
        s->setPitchSemitones (0.0f);
        s->setFormantSemitones (-5.0f);
    }
    wetOnly.setMix (100.0f);
    half.setMix (50.0f);
    EXPECT_NEAR (half.getFormantFactor(), 0.7492f, 0.0001f);

    auto wet = voice, mixed = voice;
    float lowestGain = 10.0f, highestGain = 0.0f;
    processInBlocks (wetOnly, wet, 256);
    processInBlocks (half, mixed, 256, [&]
    {
        lowestGain = std::min (lowestGain, half.getGain());
        highestGain = std::max (highestGain, half.getGain());
    });

    for (int ch = 0; ch < 2; ++ch)
        for (int i = latency; i < voice.getNumSamples(); ++i)
            ASSERT_NEAR (mixed.getSample (ch, i), 0.5f * voice.getSample (ch, i - latency) + 0.5f * wet.getSample (ch, i), 1e-5f)
                << "channel " << ch << " sample " << i;

    EXPECT_GE (lowestGain, 0.5f);
    EXPECT_LE (highestGain, 4.0f);
    const int settled = (int) (0.8 * rate);
    EXPECT_NEAR (db (vt::rms (wet, 0, settled) / vt::rms (voice, 0, settled)), 0.0, 1.0) << "wet loudness matches the dry";
}

TEST (SpectralPitchProcessorTest, AtMixZeroNothingRunsOrAdvances)
{
    SpectralPitchProcessor unprepared;
    unprepared.setMix (100.0f);
    auto in = vt::noise (0.3f, 4000, 2, 2);
    const auto original = in;
    unprepared.process (in);
    for (int i = 0; i < in.getNumSamples(); ++i)
        ASSERT_EQ (in.getSample (0, i), original.getSample (0, i)) << "not prepared";

    // One instance sits at mix 0 through a stretch of voice before it is switched on; a
    // fresh one is switched on at once. Their outputs agree: nothing ran, nothing moved.
    SpectralPitchProcessor paused, fresh;
    for (auto* s : { &paused, &fresh })
    {
        s->prepare (rate);
        s->setPitchSemitones (7.0f);
        s->setFormantSemitones (-3.0f);
    }
    paused.setMix (0.0f);
    auto ignored = vt::noise (0.3f, 5000, 2, 4);
    const auto ignoredCopy = ignored;
    processInBlocks (paused, ignored, 256);
    for (int i = 0; i < ignored.getNumSamples(); ++i)
        ASSERT_EQ (ignored.getSample (1, i), ignoredCopy.getSample (1, i)) << "mix 0 leaves the buffer alone";

    paused.setMix (100.0f);
    fresh.setMix (100.0f);
    auto a = harmonicTone (150.0, twoFormants, 12000), b = a;
    processInBlocks (paused, a, 256);
    processInBlocks (fresh, b, 256);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "channel " << ch << " sample " << i;
}

TEST (SpectralPitchProcessorTest, ShiftedPartialsKeepTheirLevelBeforeLoudnessMatching)
{
    // The loudness match may lift a weak wet signal by up to 4x, which would hide a wet path
    // that loses its partials (neighbouring bins of a partial cancelling one another). The
    // gain it settles on shows how much the raw wet path lost: a sound resynthesis needs
    // little. Voices that start at once and after a pause (the first frame then sees
    // silence) both count.
    struct Case { float semitones; int leadIn; };
    const Case cases[] { { 12.0f, 0 }, { 12.0f, 20000 }, { -12.0f, 0 }, { -12.0f, 20000 }, { 7.0f, 0 }, { -5.0f, 20000 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.semitones << " semitones after " << c.leadIn << " samples of silence");
        const auto tone = harmonicTone (200.0, [] (double) { return 0.5; }, (int) (1.2 * rate));
        juce::AudioBuffer<float> signal (2, c.leadIn + tone.getNumSamples());
        signal.clear();
        for (int ch = 0; ch < 2; ++ch)
            signal.copyFrom (ch, c.leadIn, tone, ch, 0, tone.getNumSamples());

        SpectralPitchProcessor shifter;
        shifter.prepare (rate);
        shifter.setPitchSemitones (c.semitones);
        shifter.setFormantSemitones (0.0f);
        shifter.setMix (100.0f);
        processInBlocks (shifter, signal, 512);

        ASSERT_TRUE (vt::allFinite (signal));
        EXPECT_GT (shifter.getGain(), 0.8f);
        EXPECT_LT (shifter.getGain(), 1.5f);
        const int settled = c.leadIn + (int) (0.7 * rate);
        EXPECT_NEAR (db (vt::rms (signal, 0, settled) / vt::rms (tone, 0, (int) (0.7 * rate))), 0.0, 1.0);
    }
}

TEST (SpectralPitchProcessorTest, APitchOrFormantChangedWhileRunningTakesEffect)
{
    // Where each output bin reads from is worked out once per pair of factors; a change of
    // either one on a running shifter must move the sound. A 200 Hz voice with formants at
    // 800 Hz and 2200 Hz: a fifth up leaves nothing at 200 Hz and moves the fundamental
    // to 300 Hz; formants an octave up put more level at 1600 Hz than at 800 Hz.
    struct Case { float pitch, formant; };
    const Case cases[] { { 7.0f, 0.0f }, { 0.0f, 12.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "pitch " << c.pitch << ", formant " << c.formant);
        const int half = (int) rate;
        auto signal = harmonicTone (200.0, twoFormants, 2 * half);
        SpectralPitchProcessor shifter;
        shifter.prepare (rate);
        shifter.setPitchSemitones (0.0f);
        shifter.setFormantSemitones (0.0f);
        shifter.setMix (100.0f);

        juce::AudioBuffer<float> first (signal.getArrayOfWritePointers(), 2, 0, half);
        juce::AudioBuffer<float> second (signal.getArrayOfWritePointers(), 2, half, half);
        processInBlocks (shifter, first, 256);
        shifter.setPitchSemitones (c.pitch);
        shifter.setFormantSemitones (c.formant);
        processInBlocks (shifter, second, 256);

        const int length = 8192;
        const int before = half - length, after = 2 * half - length;
        if (c.pitch != 0.0f)
        {
            const double fundamentalBefore = amplitudeAt (signal, 0, before, length, 200.0);
            const double shifted = 200.0 * std::exp2 (c.pitch / 12.0);
            EXPECT_LT (db (amplitudeAt (signal, 0, after, length, 200.0) / fundamentalBefore), -20.0);
            // The formants stay, so the moved fundamental takes the envelope's level there.
            EXPECT_NEAR (db (amplitudeAt (signal, 0, after, length, shifted) / fundamentalBefore),
                         db (twoFormants (shifted) / twoFormants (200.0)), 2.0);
        }
        if (c.formant != 0.0f)
        {
            const auto balance = [&] (int start)
            { return db (amplitudeAt (signal, 0, start, length, 1600.0) / amplitudeAt (signal, 0, start, length, 800.0)); };
            EXPECT_GT (balance (after) - balance (before), 15.0);
        }
    }
}

TEST_F (ShifterThroughProcessorTest, SwitchingTheShiftersAndCorrectionLeavesTheReportedLatencyAlone)
{
    // Their delay is not reported on purpose: the effects switch on and off during a show,
    // and a latency that changed with them would make the host re-align mid-performance.
    using namespace ParameterIDs;
    const int reported = processor->getLatencySamples();
    for (auto* id : { &stageMaleToFemaleOn, &stageFemaleToMaleOn, &stageSpookyOn, &pitcherActive })
        vt::setParam (*processor, *id, 1.0f);
    vt::run (*processor, vt::sine (440.0, 0.3f, rate, 8192), 512);
    EXPECT_EQ (processor->getLatencySamples(), reported);
}

//==============================================================================
// The frame-based stages count from the preparation, so with blocks of a fixed size each
// frame finishes at a known place. A block that finishes the denoiser's frame as well as a
// shifter's (or two shifters') carries the cost of both and is what drops out at small
// blocks. Every frame position over a whole common period, for the block sizes a live set-up
// uses: no two shifters in one block up to 128 samples, no shifter with a pitch analysis up
// to 64, and at 16 samples no shifter with the denoiser.
TEST (SpectralPitchProcessorTest, TheProcessorsShiftersTakeTheirFramesInBlocksOfTheirOwn)
{
    constexpr int hop = SpectralPitchProcessor::hopSize;
    constexpr int period = AiDenoiser::frameSize * hop / 32; // common period of 480, 512 and 128
    static_assert (period % PitchCorrector::analysisInterval == 0 && period % AiDenoiser::frameSize == 0);

    // Samples since preparation at which frames finish, mapped to blocks.
    struct Frame { const char* stage; int end; };
    std::vector<Frame> frames;
    const char* shifterNames[] = { "male to female", "female to male", "spooky" };
    for (int s = 0; s < 3; ++s)
        for (int end = SpectralPitchProcessor::frameLength + StageEffectsModule::shifterFramePhases[s];
             end <= SpectralPitchProcessor::frameLength + 2 * period; end += hop)
            frames.push_back ({ shifterNames[s], end });
    for (int end = AiDenoiser::frameSize; end <= SpectralPitchProcessor::frameLength + 2 * period; end += AiDenoiser::frameSize)
        frames.push_back ({ "denoiser", end });
    for (int end = PitchCorrector::analysisInterval; end <= SpectralPitchProcessor::frameLength + 2 * period;
         end += PitchCorrector::analysisInterval)
        frames.push_back ({ "pitch", end });

    const auto isShifter = [] (const Frame& f) { return f.stage[0] != 'd' && f.stage[0] != 'p'; };
    for (const int blockSize : { 16, 32, 64, 128 })
        for (const auto& a : frames)
            for (const auto& b : frames)
            {
                if (&a == &b || ! isShifter (a) || (a.end - 1) / blockSize != (b.end - 1) / blockSize)
                    continue;
                const bool apart = (isShifter (b) && a.stage == b.stage)
                                || (std::string (b.stage) == "pitch" && blockSize > 64)
                                || (std::string (b.stage) == "denoiser" && blockSize > 16);
                EXPECT_TRUE (apart) << a.stage << " and " << b.stage << " both finish a frame in the block of "
                                    << blockSize << " ending at sample " << ((a.end - 1) / blockSize + 1) * blockSize;
            }
}
