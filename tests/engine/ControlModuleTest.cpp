// The control module through the whole processor: noise gate, recurrent-network denoiser,
// compressor and de-esser, with the latency the processor reports for them.

#include "support/AllocationGuard.h"
#include "support/TestSupport.h"
#include "engine/AiDenoiser.h"
#include "engine/AudioMath.h"
#include "engine/LevelDecibels.h"
#include "engine/ControlCompressor.h"
#include "engine/DeEsser.h"
#include "engine/NoiseGate.h"
#include "engine/ParameterIDs.h"

#include <gtest/gtest.h>
#include <cmath>
#include <random>

namespace
{
namespace ids = ParameterIDs;

float toDb (double ratio) { return (float) (20.0 * std::log10 (ratio)); }

/** Prepends delay zeros and keeps the length. */
juce::AudioBuffer<float> delayed (const juce::AudioBuffer<float>& in, int delay)
{
    auto out = vt::silence (in.getNumSamples(), in.getNumChannels());
    for (int ch = 0; ch < in.getNumChannels(); ++ch)
        out.copyFrom (ch, delay, in, ch, 0, in.getNumSamples() - delay);
    return out;
}

juce::AudioBuffer<float> sum (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    juce::AudioBuffer<float> out (a);
    for (int ch = 0; ch < out.getNumChannels(); ++ch)
        out.addFrom (ch, 0, b, ch, 0, out.getNumSamples());
    return out;
}

/** A voiced, speech-like test signal: a gliding harmonic tone (about 120-180 Hz, harmonics
    falling 6 dB per octave) in short words of 150 ms with soft edges, one per second. A
    broadband gain can only pull the noise down in the pauses, so they must dominate. */
juce::AudioBuffer<float> syllables (double sampleRate, int numSamples, float peakAmplitude)
{
    juce::AudioBuffer<float> b (2, numSamples);
    double phase = 0.0;
    for (int i = 0; i < numSamples; ++i)
    {
        const double t = i / sampleRate;
        const double f0 = 150.0 + 30.0 * std::sin (juce::MathConstants<double>::twoPi * 0.7 * t);
        phase += juce::MathConstants<double>::twoPi * f0 / sampleRate;
        double v = 0.0;
        for (int h = 1; h <= 24; ++h)
            v += std::sin (h * phase) / h;

        const double inSyllable = std::fmod (t, 1.0);
        double envelope = 0.0;
        if (inSyllable < 0.15)
        {
            const double edge = 0.02;
            envelope = inSyllable < edge ? 0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * inSyllable / edge)
                     : inSyllable > 0.15 - edge ? 0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * (0.15 - inSyllable) / edge)
                     : 1.0;
        }
        const auto s = (float) (peakAmplitude * 0.55 * envelope * v);
        b.setSample (0, i, s);
        b.setSample (1, i, s);
    }
    return b;
}

juce::AudioBuffer<float> whiteNoise (float rmsLevel, int numSamples, int seed)
{
    std::mt19937 rng ((unsigned) seed);
    std::normal_distribution<float> dist (0.0f, rmsLevel);
    juce::AudioBuffer<float> b (2, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        const auto v = dist (rng);
        b.setSample (0, i, v);
        b.setSample (1, i, v);
    }
    return b;
}

bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int start = 0)
{
    for (int ch = 0; ch < 2; ++ch)
        for (int i = start; i < a.getNumSamples(); ++i)
            if (a.getSample (ch, i) != b.getSample (ch, i))
                return false;
    return true;
}

/** A processor with every module but the control module off, the control module neutral
    (gate amount 0, macro 0, de-esser amount 0). Every block runs under the allocation guard. */
class ControlModuleTest : public ::testing::Test
{
protected:
    vt::TempAppData appData;

    std::unique_ptr<VorlanAudioProcessor> makeControlOnly (double sampleRate, int blockSize = 512)
    {
        auto p = vt::makeProcessor();
        vt::makeChainNeutral (*p);
        vt::setParam (*p, ids::atmosphereActive, 0.0f);
        vt::setParam (*p, ids::controlActive, 1.0f);
        p->prepareToPlay (sampleRate, blockSize);
        return p;
    }

    juce::AudioBuffer<float> run (VorlanAudioProcessor& p, const juce::AudioBuffer<float>& in, int blockSize = 512)
    {
        return vt::run (p, in, blockSize, true);
    }

    void SetUp() override { AllocationGuard::resetViolations(); }
    void TearDown() override { EXPECT_EQ (AllocationGuard::getViolations(), 0u); }
};

//==============================================================================
/** The expander's steady cut in dB for a detector level: (1 - 1/ratio) dB per dB under the
    threshold, with the threshold at -70..-30 dB and the ratio at 1..10 over the amount. */
float expanderGainDb (float amount, float levelDb)
{
    const float a = amount / 100.0f;
    const float thresholdDb = 40.0f * a - 70.0f;
    const float ratio = 9.0f * a + 1.0f;
    return levelDb < thresholdDb ? (1.0f - 1.0f / ratio) * (levelDb - thresholdDb) : 0.0f;
}

TEST_F (ControlModuleTest, GateSettlesAtTheExpanderGainOfASteadyLevel)
{
    // A constant level is what the detector reads exactly, so the cut is the expander law
    // itself: 9 dB for a level 10 dB under the -30 dB threshold at amount 100. The same run
    // at amount 0 is the reference, which takes out the oversampler's own DC gain.
    struct Case { float amount; float levelDb; float expectedGainDb; };
    const Case cases[] {
        { 100.0f, -40.0f, -9.0f },
        { 100.0f, -60.0f, -27.0f },
        { 100.0f, -20.0f, 0.0f },       // above the threshold
        { 50.0f, -60.0f, -8.1818f },    // threshold -50 dB, ratio 5.5
        { 50.0f, -45.0f, 0.0f },
    };

    auto settledOutput = [&] (float amount, float levelDb)
    {
        auto p = makeControlOnly (48000.0);
        vt::setParam (*p, ids::controlGateAmount, amount);
        // Three seconds: the cut taken at the start, before the envelope has risen, must
        // release (150 ms) far below the tolerance.
        constexpr int length = 48000 * 3;
        auto in = vt::silence (length);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (in.getWritePointer (ch), juce::Decibels::decibelsToGain (levelDb), length);
        return run (*p, in).getSample (0, length - 1);
    };

    for (const auto& c : cases)
    {
        const auto gainDb = toDb (settledOutput (c.amount, c.levelDb) / settledOutput (0.0f, c.levelDb));
        // The gain's 150 ms release steps by 1/14400 of the distance per sample at 96 kHz, so
        // in single precision it comes to rest a hundredth of a dB or so short of its target.
        EXPECT_NEAR (gainDb, c.expectedGainDb, 0.03f) << "amount " << c.amount << ", level " << c.levelDb << " dB";
    }
}

TEST_F (ControlModuleTest, GateCutsAToneByTheLawAtTheLevelItsPeakDetectorReads)
{
    // The detector follows the sample peaks in dB, 1 ms up and 150 ms down. On a tone it
    // settles a little under the crest, where the fast rise near each crest makes up for the
    // slow fall over the rest of the cycle. With |sin| averaging 6.02 dB (plus that offset d)
    // under its crest, and the crest region adding (8/3) d^1.5 / sqrt(4.343) dB-samples per
    // radian of phase: d^1.5 = (1/150) (6.02 + d) 2 pi (3/8) sqrt(4.343), so d = 0.35 dB,
    // whatever the tone's frequency or the rate. A -40 dBFS tone at amount 100 therefore loses
    // 9.3 dB rather than the 9 dB of a steady -40 dB level.
    constexpr float crestOffsetDb = 0.35f;
    struct Case { float amount; float toneDb; };
    for (const auto c : { Case { 100.0f, -40.0f }, Case { 100.0f, -60.0f }, Case { 50.0f, -60.0f }, Case { 0.0f, -60.0f } })
    {
        auto p = makeControlOnly (48000.0);
        vt::setParam (*p, ids::controlGateAmount, c.amount);
        const auto in = vt::sine (440.0, juce::Decibels::decibelsToGain (c.toneDb), 48000.0, 96000);
        const auto out = run (*p, in);
        const auto gainDb = toDb (vt::rms (out, 0, 48000) / vt::rms (in, 0, 48000));
        const auto expected = expanderGainDb (c.amount, c.toneDb - crestOffsetDb);
        EXPECT_NEAR (gainDb, expected, 0.05f) << "amount " << c.amount << ", tone " << c.toneDb << " dBFS";
    }
}

TEST_F (ControlModuleTest, GateFedSilenceSettlesAtA63DbCut)
{
    // After a loud start, silence: the envelope falls with the 150 ms release to its -100 dB
    // floor, where amount 100 cuts 0.9 x 70 = 63 dB. A -120 dB click then reads the cut
    // without lifting the envelope; the same run at amount 0 is the uncut reference.
    auto cutClick = [&] (float amount)
    {
        auto p = makeControlOnly (48000.0);
        vt::setParam (*p, ids::controlGateAmount, amount);
        run (*p, vt::sine (440.0, 0.5f, 48000.0, 4800));
        run (*p, vt::silence (48000 * 3));
        return run (*p, vt::impulse (100, 4800, 1.0e-6f));
    };

    EXPECT_NEAR (toDb (vt::peak (cutClick (100.0f)) / vt::peak (cutClick (0.0f))), -63.0f, 0.1f);
}

TEST_F (ControlModuleTest, NeutralControlModuleIsExactlyTheOversamplerRoundTrip)
{
    // Gate amount 0, macro 0 (colour at its default 100) and de-esser amount 0 must not
    // touch a single bit, loud or far under every threshold: the module then equals the
    // oversampler alone.
    auto p = makeControlOnly (48000.0);
    // The 5 kHz tone lies in the de-esser's band well over its -12 dB threshold at amount 0.
    // Peaks stay under 0.7, out of the output limiter's reach.
    auto in = sum (sum (vt::sine (440.0, 0.2f, 48000.0, 48000), vt::sine (5000.0, 0.35f, 48000.0, 48000)),
                   vt::noise (0.1f, 48000, 2, 3));
    in.applyGain (24000, 24000, 1.0e-4f);
    const auto out = run (*p, in);

    juce::dsp::Oversampling<float> reference (2, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
    reference.initProcessing (512);
    juce::AudioBuffer<float> expected (in);
    for (int start = 0; start < expected.getNumSamples(); start += 512)
    {
        const int n = juce::jmin (512, expected.getNumSamples() - start);
        juce::dsp::AudioBlock<float> block (expected.getArrayOfWritePointers(), 2, (size_t) start, (size_t) n);
        reference.processSamplesUp (block);
        reference.processSamplesDown (block);
    }

    EXPECT_TRUE (identical (out, expected));
}

//==============================================================================
TEST_F (ControlModuleTest, AiModeAtAmountZeroIsTheInputDelayedByOneFrame)
{
    auto gate = makeControlOnly (48000.0);
    auto ai = makeControlOnly (48000.0);
    vt::setParam (*ai, ids::controlGateMode, 1.0f);
    ai->prepareToPlay (48000.0, 512);

    const auto in = sum (syllables (48000.0, 48000, 0.5f), whiteNoise (0.05f, 48000, 7));
    const auto viaAi = run (*ai, in);
    const auto reference = run (*gate, delayed (in, AiDenoiser::frameSize));

    EXPECT_TRUE (identical (viaAi, reference));
    EXPECT_EQ (ai->getLatencySamples() - gate->getLatencySamples(), AiDenoiser::frameSize);
}

TEST_F (ControlModuleTest, DenoiserDelayEqualsTheLatencyItAddsToTheReport)
{
    auto gate = makeControlOnly (48000.0);
    auto ai = makeControlOnly (48000.0);
    vt::setParam (*ai, ids::controlGateMode, 1.0f);
    ai->prepareToPlay (48000.0, 512);

    const auto in = vt::impulse (1000, 4096, 0.5f);
    const auto viaGate = run (*gate, in);
    const auto viaAi = run (*ai, in);

    EXPECT_EQ (vt::peakIndex (viaAi, 0) - vt::peakIndex (viaGate, 0), ai->getLatencySamples() - gate->getLatencySamples());
    EXPECT_EQ (vt::peakIndex (viaAi, 0) - vt::peakIndex (viaGate, 0), 480);
    EXPECT_FLOAT_EQ (vt::peak (viaAi), vt::peak (viaGate));
}

TEST_F (ControlModuleTest, WholeProcessorDelayInAiModeIsTheReportedLatency)
{
    // Amount 0 makes AI mode a pure delay, so the chain's delay is measurable end to end.
    // The oversampler's share is fractional and the report truncates it: the real delay lies
    // between the report and one sample more.
    auto p = makeControlOnly (48000.0);
    vt::setParam (*p, ids::controlGateMode, 1.0f);
    p->prepareToPlay (48000.0, 441);
    const int reported = p->getLatencySamples();
    ASSERT_GE (reported, 480);

    const auto in = vt::noise (0.25f, 24000, 2, 8);
    const auto out = run (*p, in, 441);
    const double measured = vt::measureDelay (in, out, 0, reported + 16);
    EXPECT_GE (measured, reported - 0.05);
    EXPECT_LT (measured, reported + 1.0);
}

TEST_F (ControlModuleTest, AiModeOutputDoesNotDependOnTheBlockSize)
{
    const auto in = sum (syllables (48000.0, 96000, 0.5f), whiteNoise (0.05f, 96000, 11));
    juce::AudioBuffer<float> first;
    for (const int blockSize : { 64, 441, 480 })
    {
        auto p = makeControlOnly (48000.0);
        vt::setParam (*p, ids::controlGateMode, 1.0f);
        vt::setParam (*p, ids::controlGateAmount, 100.0f);
        vt::setParam (*p, ids::controlCompressorMacro, 60.0f);
        p->prepareToPlay (48000.0, 512);
        const auto out = run (*p, in, blockSize);
        if (first.getNumSamples() == 0)
            first = out;
        else
            EXPECT_TRUE (identical (out, first)) << "block size " << blockSize;
    }
}

TEST_F (ControlModuleTest, AiModeRaisesTheSignalToNoiseRatioOfVoiceInNoise)
{
    constexpr int length = 48000 * 6;
    constexpr int delay = AiDenoiser::frameSize;
    const auto voice = syllables (48000.0, length, 0.5f);
    const auto noise = whiteNoise (0.05f, length, 5);
    const auto mix = sum (voice, noise);

    auto ai = makeControlOnly (48000.0);
    vt::setParam (*ai, ids::controlGateMode, 1.0f);
    vt::setParam (*ai, ids::controlGateAmount, 100.0f);
    ai->prepareToPlay (48000.0, 512);
    const auto out = run (*ai, mix);

    // The same chain without the denoiser, fed each part delayed by the frame: the output is
    // these two times one broadband gain per moment, which a short least-squares fit recovers.
    auto refVoice = run (*makeControlOnly (48000.0), delayed (voice, delay));
    auto refNoise = run (*makeControlOnly (48000.0), delayed (noise, delay));
    const auto refMix = sum (refVoice, refNoise);

    double inVoice = 0, inNoise = 0, outVoice = 0, outNoise = 0;
    constexpr int window = 48;
    for (int start = 48000; start + window <= length; start += window)
    {
        double cross = 0, energy = 0, v = 0, w = 0;
        for (int i = start; i < start + window; ++i)
        {
            cross += (double) out.getSample (0, i) * refMix.getSample (0, i);
            energy += (double) refMix.getSample (0, i) * refMix.getSample (0, i);
            v += (double) refVoice.getSample (0, i) * refVoice.getSample (0, i);
            w += (double) refNoise.getSample (0, i) * refNoise.getSample (0, i);
        }
        const double g = energy > 0 ? cross / energy : 0.0;
        inVoice += v;
        inNoise += w;
        outVoice += g * g * v;
        outNoise += g * g * w;
    }

    const auto snrIn = 10.0 * std::log10 (inVoice / inNoise);
    const auto snrOut = 10.0 * std::log10 (outVoice / outNoise);
    EXPECT_GE (snrOut - snrIn, 6.0) << "SNR in " << snrIn << " dB, out " << snrOut << " dB";
}

TEST_F (ControlModuleTest, AiModeAt44100IsAPassThroughWithoutGateOrLatency)
{
    auto gate = makeControlOnly (44100.0);
    auto ai = makeControlOnly (44100.0);
    vt::setParam (*ai, ids::controlGateMode, 1.0f);
    vt::setParam (*ai, ids::controlGateAmount, 100.0f); // would cut hard if the gate ran
    ai->prepareToPlay (44100.0, 512);

    const auto in = sum (vt::sine (440.0, 0.01f, 44100.0, 44100), vt::noise (0.001f, 44100, 2, 2));
    EXPECT_TRUE (identical (run (*ai, in), run (*gate, in)));
    EXPECT_EQ (ai->getLatencySamples(), gate->getLatencySamples());
    EXPECT_EQ (ai->getLatencySamples(), ai->computeLatencySamples());
}

TEST_F (ControlModuleTest, SwitchingTheGateModeAt48kChangesTheLatencyInTheSameBlock)
{
    auto p = makeControlOnly (48000.0);
    const int gateLatency = p->getLatencySamples();
    const auto block = vt::noise (0.1f, 256);

    vt::setParam (*p, ids::controlGateMode, 1.0f);
    run (*p, block, 256);
    EXPECT_EQ (p->getLatencySamples(), gateLatency + 480);

    vt::setParam (*p, ids::controlGateMode, 0.0f);
    run (*p, block, 256);
    EXPECT_EQ (p->getLatencySamples(), gateLatency);

    // Also while the module is switched off: the report does not depend on it.
    vt::setParam (*p, ids::controlActive, 0.0f);
    vt::setParam (*p, ids::controlGateMode, 1.0f);
    run (*p, block, 256);
    EXPECT_EQ (p->getLatencySamples(), gateLatency + 480);
}

TEST_F (ControlModuleTest, DenoiserResumingAfterAPauseNeverPlaysTheVoiceFromBeforeIt)
{
    // The denoiser pauses while the module is off, or while the gate stands in for it. It
    // then still holds up to a frame of the voice from before the pause: resuming must
    // start from silence (the input is silent from the pause on, so any sound after the
    // resume is old voice), then bring a new voice in over a ramp, not a step.
    struct Pause { const char* what; juce::String id; float pausedValue; };
    for (const auto& pause : { Pause { "module switched off and on", ids::controlActive, 0.0f },
                               Pause { "gate instead, then AI mode again", ids::controlGateMode, 0.0f } })
    {
        SCOPED_TRACE (pause.what);
        auto p = makeControlOnly (48000.0);
        vt::setParam (*p, ids::controlGateMode, 1.0f);
        run (*p, vt::noise (0.5f, 48000 + 333), 512);   // a frame part-gathered at the pause

        vt::setParam (*p, pause.id, pause.pausedValue);
        run (*p, vt::silence (24000), 512);
        vt::setParam (*p, pause.id, 1.0f);

        const auto resumed = run (*p, vt::silence (4800), 512);
        EXPECT_EQ (vt::peak (resumed), 0.0f) << "old voice after the resume";

        // A new voice after the resume: silence for the frame, then a ramp up to it.
        const auto tone = vt::sine (200.0, 0.25f, 48000.0, 9600);
        vt::setParam (*p, pause.id, pause.pausedValue);
        run (*p, vt::silence (24000), 512);
        vt::setParam (*p, pause.id, 1.0f);
        const auto out = run (*p, tone, 512);
        const int latency = p->getLatencySamples();
        EXPECT_LT (vt::peak (out, 0, latency - 8), 1.0e-6f) << "the first frame is silent";
        EXPECT_LT (vt::peak (out, latency, latency + 48), 0.25f * 0.15f) << "the voice comes in gently";
        EXPECT_GT (vt::peak (out, latency + 960, 9600), 0.2f) << "then the voice is all there";
    }
}

//==============================================================================
TEST (AiDenoiserTest, OutputIsTheMonoSumDelayedTimesOneSmoothGainWithinUnity)
{
    AiDenoiser denoiser;
    denoiser.prepare (48000.0);
    denoiser.setAmount (100.0f);

    constexpr int length = 48000 * 2;
    auto left = sum (syllables (48000.0, length, 0.5f), whiteNoise (0.05f, length, 3));
    juce::AudioBuffer<float> in (2, length);
    in.copyFrom (0, 0, left, 0, 0, length);
    in.copyFrom (1, 0, left, 0, 0, length);
    in.applyGain (1, 0, length, 0.25f); // different channels: the voice is summed to mono

    juce::AudioBuffer<float> out (in);
    for (int start = 0; start < length; start += 441)
    {
        juce::AudioBuffer<float> piece (out.getArrayOfWritePointers(), 2, start, juce::jmin (441, length - start));
        denoiser.process (piece);
    }

    float previousGain = 1.0f, minGain = 1.0f, largestStep = 0.0f;
    for (int i = 0; i < length; ++i)
    {
        ASSERT_EQ (out.getSample (0, i), out.getSample (1, i));
        if (i < 480)
        {
            ASSERT_EQ (out.getSample (0, i), 0.0f);
            continue;
        }
        const float mono = (in.getSample (0, i - 480) + in.getSample (1, i - 480)) * 0.5f;
        if (std::abs (mono) < 1.0e-3f)
            continue;
        const float gain = out.getSample (0, i) / mono;
        ASSERT_GE (gain, -1.0e-6f);
        ASSERT_LE (gain, 1.0f + 1.0e-5f);
        largestStep = std::max (largestStep, std::abs (gain - previousGain));
        minGain = std::min (minGain, gain);
        previousGain = gain;
    }
    EXPECT_LT (minGain, 0.5f);       // the noise between syllables is pulled down
    EXPECT_LT (largestStep, 0.01f);  // 20 ms smoothing: no jumps between frames
}

TEST (AiDenoiserTest, SilentFrameGivesUnityGainAndOtherRatesAreNotReady)
{
    AiDenoiser denoiser;
    denoiser.prepare (48000.0);
    denoiser.setAmount (100.0f);
    EXPECT_TRUE (denoiser.isReady());

    auto noise = whiteNoise (0.1f, 48000, 9);
    denoiser.process (noise);
    ASSERT_LT (denoiser.getFrameGainTarget(), 0.5f);

    // After the frames RNNoise still holds have played out, digital silence gives gain 1.
    auto quiet = vt::silence (480 * (AiDenoiser::libraryDelayFrames + 1));
    denoiser.process (quiet);
    EXPECT_EQ (denoiser.getFrameGainTarget(), 1.0f);

    for (const double rate : { 44100.0, 96000.0, 47999.0 })
    {
        AiDenoiser other;
        other.prepare (rate);
        EXPECT_FALSE (other.isReady()) << rate;
        auto b = vt::sine (440.0, 0.5f, rate, 2048);
        const auto before = b;
        other.process (b);
        EXPECT_TRUE (identical (b, before));
    }
}

//==============================================================================
TEST_F (ControlModuleTest, FullScaleReductionAtMacro100StaysWithinEachCurvesLimit)
{
    const char* names[] { "Polish", "Snap", "Blend Glue", "Dual Drive", "Front Line", "Amber Punch", "Silk" };
    const auto in = vt::sine (440.0, 1.0f, 48000.0, 48000);

    for (int curve = 0; curve < ControlCompressor::numCurves; ++curve)
    {
        auto p = makeControlOnly (48000.0);
        vt::setParam (*p, ids::controlCompressorCurve, (float) curve);
        vt::setParam (*p, ids::controlCompressorMacro, 100.0f);
        vt::setParam (*p, ids::controlColorAmount, 0.0f);
        vt::setParam (*p, ids::globalOutputGainDb, -12.0f); // keep the output limiter out of it
        const auto out = run (*p, in);

        const auto makeupDb = toDb (ControlCompressor::mapMacro (100.0f, curve).makeupGain);
        const auto gainDb = toDb (vt::rms (out, 0, 36000) / vt::rms (in, 0, 36000)) + 12.0f;
        const auto reductionDb = makeupDb - gainDb;
        const auto limit = ControlCompressor::getMaximumReductionDb (curve);
        EXPECT_LE (reductionDb, limit + 0.1f) << names[curve];
        EXPECT_GE (reductionDb, limit - 3.0f) << names[curve];
    }
}

TEST (ControlCompressorTest, MacroMappingIsContinuousAtTheMidpoint)
{
    for (int curve = 0; curve < ControlCompressor::numCurves; ++curve)
    {
        const auto below = ControlCompressor::mapMacro (49.999f, curve);
        const auto at = ControlCompressor::mapMacro (50.0f, curve);
        const auto above = ControlCompressor::mapMacro (50.001f, curve);
        for (const auto& s : { below, above })
        {
            EXPECT_NEAR (s.thresholdDb, at.thresholdDb, 0.001f) << curve;
            EXPECT_NEAR (s.ratio, at.ratio, 0.001f) << curve;
            EXPECT_NEAR (s.kneeDb, at.kneeDb, 0.002f) << curve;
            EXPECT_NEAR (s.makeupGain, at.makeupGain, 0.001f) << curve;
        }
    }

    // Macro 0 is neutral for every curve; out-of-range curves use the nearest one.
    for (const int curve : { -3, 0, 6, 9 })
    {
        const auto s = ControlCompressor::mapMacro (0.0f, curve);
        EXPECT_EQ (s.thresholdDb, 0.0f);
        EXPECT_EQ (s.ratio, 1.0f);
        EXPECT_EQ (s.makeupGain, 1.0f);
    }
    EXPECT_EQ (ControlCompressor::getMaximumReductionDb (9), ControlCompressor::getMaximumReductionDb (6));
}

TEST_F (ControlModuleTest, ColourZeroLeavesTheCompressedVoiceLinear)
{
    // The colour bends each channel on its own; without it one gain scales both channels,
    // so a right channel at half the left stays exactly at half.
    auto in = vt::sine (440.0, 0.9f, 48000.0, 48000);
    in.applyGain (1, 0, in.getNumSamples(), 0.5f);

    auto bendOf = [&] (float colour)
    {
        auto p = makeControlOnly (48000.0);
        vt::setParam (*p, ids::controlCompressorMacro, 100.0f);
        vt::setParam (*p, ids::controlColorAmount, colour);
        vt::setParam (*p, ids::globalOutputGainDb, -12.0f);
        const auto out = run (*p, in);
        float worst = 0.0f;
        for (int i = 4800; i < out.getNumSamples(); ++i)
            worst = std::max (worst, std::abs (out.getSample (1, i) - 0.5f * out.getSample (0, i)));
        return worst / vt::peak (out, 4800);
    };

    EXPECT_LT (bendOf (0.0f), 1.0e-5f);
    EXPECT_GT (bendOf (100.0f), 1.0e-3f);
}

// The gate and the compressor keep what depends only on their settings from one sample to
// the next. A change of curve, macro, colour or gate amount in mid-stream must take full
// effect: after the change and a few seconds of a steady tone, the pair sounds exactly like
// a pair that had those settings from the start.
TEST (ControlDynamicsTest, SettingsChangedMidStreamSettleLikeSettingsFromTheStart)
{
    struct Settings
    {
        float gateAmount;
        int curve;
        float macro, colour;
    };
    struct Case
    {
        const char* what;
        float toneDb;
        Settings before, after;
    };
    const Case cases[] = {
        { "curve", -10.0f, { 0.0f, 0, 80.0f, 100.0f }, { 0.0f, 4, 80.0f, 100.0f } },
        { "curve, colour off", -10.0f, { 0.0f, 6, 50.0f, 0.0f }, { 0.0f, 1, 50.0f, 0.0f } },
        { "macro", -10.0f, { 0.0f, 2, 30.0f, 60.0f }, { 0.0f, 2, 90.0f, 60.0f } },
        { "macro to zero", -10.0f, { 0.0f, 3, 80.0f, 60.0f }, { 0.0f, 3, 0.0f, 60.0f } },
        { "colour", -6.0f, { 0.0f, 5, 70.0f, 20.0f }, { 0.0f, 5, 70.0f, 100.0f } },
        { "gate closes", -45.0f, { 20.0f, 0, 40.0f, 50.0f }, { 90.0f, 0, 40.0f, 50.0f } },
        { "gate opens", -45.0f, { 90.0f, 2, 40.0f, 50.0f }, { 10.0f, 2, 40.0f, 50.0f } },
    };

    constexpr double rate = 96000.0; // the dynamics run at twice the host rate
    const int changeAt = (int) rate, settle = (int) (4 * rate), compared = 2000;
    const auto tone = [&] (float db, int i) {
        return std::pow (10.0f, db / 20.0f) * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * i / rate);
    };

    struct Pair
    {
        NoiseGate gate;
        ControlCompressor compressor;
        explicit Pair (const Settings& s)
        {
            gate.prepare (rate);
            compressor.prepare (rate);
            apply (s);
        }
        void apply (const Settings& s)
        {
            gate.setAmount (s.gateAmount);
            compressor.setCurve (s.curve);
            compressor.setMacro (s.macro);
            compressor.setColour (s.colour);
        }
        float process (float x)
        {
            float left = x, right = -0.5f * x;
            gate.processSample (left, right);
            compressor.processSample (left, right);
            return left;
        }
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Pair changed (c.before), fresh (c.after);
        for (int i = 0; i < changeAt; ++i)
            changed.process (tone (c.toneDb, i));
        changed.apply (c.after);

        float worst = 0.0f, peak = 0.0f, unchangedPeak = 0.0f;
        Pair unchanged (c.before);
        for (int i = changeAt; i < changeAt + settle; ++i)
        {
            const float x = tone (c.toneDb, i);
            const float a = changed.process (x), b = fresh.process (x), u = unchanged.process (x);
            if (i >= changeAt + settle - compared)
            {
                worst = std::max (worst, std::abs (a - b));
                peak = std::max (peak, std::abs (b));
                unchangedPeak = std::max (unchangedPeak, std::abs (u));
            }
        }
        ASSERT_GT (peak, 0.0f);
        EXPECT_LT (worst, 1.0e-3f * peak);
        // The case really changes the sound, so a change that did not take effect would show.
        EXPECT_GT (std::abs (unchangedPeak - peak), 1.0e-2f * peak);
    }
}

//==============================================================================
TEST_F (ControlModuleTest, DeEsserCutsALoudBandByUpTo14DbAndNothingAtAmountZero)
{
    const auto in = vt::sine (5000.0, 0.5f, 48000.0, 48000);
    struct Case { float amount; float expectedDb; };
    for (const auto c : { Case { 0.0f, 0.0f }, Case { 100.0f, -14.0f } })
    {
        auto p = makeControlOnly (48000.0);
        vt::setParam (*p, ids::controlDeesserFreq, 5000.0f);
        vt::setParam (*p, ids::controlDeesserAmount, c.amount);
        const auto out = run (*p, in);
        EXPECT_NEAR (toDb (vt::rms (out, 0, 24000) / vt::rms (in, 0, 24000)), c.expectedDb, 0.5f) << c.amount;
    }
}

TEST_F (ControlModuleTest, DeEsserListenPassesTheBandAndRejectsOneKilohertz)
{
    struct Case { double toneHz; float minDb; float maxDb; };
    for (const auto c : { Case { 5000.0, -0.5f, 0.5f }, Case { 1000.0, -100.0f, -20.0f } })
    {
        auto p = makeControlOnly (48000.0);
        vt::setParam (*p, ids::controlDeesserFreq, 5000.0f);
        vt::setParam (*p, ids::controlDeesserListen, 1.0f);
        const auto in = vt::sine (c.toneHz, 0.5f, 48000.0, 24000);
        const auto out = run (*p, in);
        for (int ch = 0; ch < 2; ++ch)
        {
            const auto db = toDb (vt::rms (out, ch, 12000) / vt::rms (in, ch, 12000));
            EXPECT_GE (db, c.minDb) << c.toneHz;
            EXPECT_LE (db, c.maxDb) << c.toneHz;
        }
    }
}

TEST (DeEsserTest, FrequencyOutsideTheRangeActsAsTheNearestLimit)
{
    struct Case { float requested; float limit; };
    for (const auto c : { Case { 1500.0f, 2000.0f }, Case { 15000.0f, 12000.0f }, Case { -1.0f, 2000.0f } })
    {
        auto listenTo = [] (float hz)
        {
            DeEsser d;
            d.prepare (96000.0);
            d.setListen (true);
            d.setFrequency (hz);
            auto b = vt::noise (0.5f, 4096);
            d.process (b);
            return b;
        };
        EXPECT_TRUE (identical (listenTo (c.requested), listenTo (c.limit))) << c.requested;
    }
}
//==============================================================================
TEST_F (ControlModuleTest, EveryControlStageRunsWithoutAllocatingWhateverTheBlocks)
{
    // Gate and AI mode in turn, every stage working hard, listen switched on and off, and
    // block sizes that split frames, fill them exactly and exceed the prepared size.
    auto p = makeControlOnly (48000.0, 480);
    vt::setParam (*p, ids::controlGateAmount, 80.0f);
    vt::setParam (*p, ids::controlCompressorMacro, 90.0f);
    vt::setParam (*p, ids::controlCompressorCurve, 4.0f);
    vt::setParam (*p, ids::controlDeesserAmount, 100.0f);
    vt::setParam (*p, ids::controlDeesserFreq, 6000.0f);
    const auto in = sum (syllables (48000.0, 24000, 0.8f), whiteNoise (0.05f, 24000, 13));

    for (const bool aiMode : { true, false, true })
        for (const bool listen : { false, true })
            for (const int blockSize : { 64, 441, 480, 1500 })
            {
                vt::setParam (*p, ids::controlGateMode, aiMode ? 1.0f : 0.0f);
                vt::setParam (*p, ids::controlDeesserListen, listen ? 1.0f : 0.0f);
                AllocationGuard::resetViolations();
                const auto out = run (*p, in, blockSize);
                EXPECT_EQ (AllocationGuard::getViolations(), 0u) << "AI " << aiMode << ", listen " << listen << ", block " << blockSize;
                EXPECT_TRUE (vt::allFinite (out));
                EXPECT_GT (vt::rms (out, 0), 0.01f);
            }
}
} // namespace

// The control module measures each pair's level once and hands it from the gate to the
// compressor while the gate leaves the pair untouched. That is only sound if the gate
// reports "untouched" exactly when it is: open, closing, closed and reopening, the shared
// path must match the two stages measuring for themselves to the bit.
TEST (ControlDynamicsTest, LevelSharedFromGateToCompressorMatchesSeparateMeasurement)
{
    struct Case
    {
        float gateAmount, macro;
        int curve;
    };
    const Case cases[] = { { 0.0f, 0.0f, 0 }, { 60.0f, 50.0f, 1 }, { 100.0f, 100.0f, 5 } };
    const juce::ScopedNoDenormals noDenormals; // as in the processor

    constexpr double rate = 96000.0;
    const int length = (int) (2 * rate);
    std::vector<std::pair<float, float>> input ((size_t) length);
    std::mt19937 rng (5);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    for (int i = 0; i < length; ++i)
    {
        // Loud, then far below every threshold (the gate closes), silence, loud again.
        const float level = i < length / 4 ? 0.5f : i < length / 2 ? 1.0e-4f : i < 5 * length / 8 ? 0.0f : 0.3f;
        input[(size_t) i] = { level * dist (rng), level * dist (rng) };
    }

    for (const auto& c : cases)
    {
        NoiseGate separateGate, sharedGate;
        ControlCompressor separateCompressor, sharedCompressor;
        for (auto* g : { &separateGate, &sharedGate })
        {
            g->prepare (rate);
            g->setAmount (c.gateAmount);
        }
        for (auto* k : { &separateCompressor, &sharedCompressor })
        {
            k->prepare (rate);
            k->setCurve (c.curve);
            k->setMacro (c.macro);
            k->setColour (100.0f);
        }

        int untouched = 0, changed = 0;
        for (int i = 0; i < length; ++i)
        {
            auto [l1, r1] = input[(size_t) i];
            separateGate.processSample (l1, r1);
            separateCompressor.processSample (l1, r1);

            auto [l2, r2] = input[(size_t) i];
            float levelDb = LevelDecibels::fromLevel (std::max (std::abs (l2), std::abs (r2)));
            if (sharedGate.processSampleAtLevel (l2, r2, levelDb))
                ++untouched;
            else
            {
                ++changed;
                levelDb = LevelDecibels::fromLevel (std::max (std::abs (l2), std::abs (r2)));
            }
            sharedCompressor.processSampleAtLevel (l2, r2, levelDb);

            ASSERT_EQ (l2, l1) << "gate " << c.gateAmount << " sample " << i;
            ASSERT_EQ (r2, r1) << "gate " << c.gateAmount << " sample " << i;
        }
        // A gate at amount 0 never touches a pair; one that has closed takes many seconds
        // to creep back to exactly 0 dB, and touches every pair until then.
        if (c.gateAmount > 0.0f)
            EXPECT_GT (changed, 0) << c.gateAmount;
        else
            EXPECT_EQ (untouched, length);
    }
}
