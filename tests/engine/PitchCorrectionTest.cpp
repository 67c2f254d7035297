#include "support/TestSupport.h"
#include "support/AllocationGuard.h"
#include "engine/ParameterIDs.h"
#include "engine/PitchCorrector.h"
#include "engine/PitchDetector.h"

#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <vector>

namespace
{
constexpr double rate = 44100.0;

/** 12 log2 of a frequency ratio. */
double semitones (double ratio) { return 12.0 * std::log2 (ratio); }

/** A mono sine with a phase that follows freq(t), so frequency changes are click-free. */
juce::AudioBuffer<float> sweep (const std::function<double (double)>& frequencyAt, float amplitude, double sampleRate,
                                int numSamples, int channels = 2)
{
    juce::AudioBuffer<float> b (channels, numSamples);
    double phase = 0.0;
    for (int i = 0; i < numSamples; ++i)
    {
        const auto v = amplitude * (float) std::sin (phase);
        phase += juce::MathConstants<double>::twoPi * frequencyAt (i / sampleRate) / sampleRate;
        for (int ch = 0; ch < channels; ++ch)
            b.setSample (ch, i, v);
    }
    return b;
}

/** Runs a corrector over a signal in analysis-sized blocks and records its state after each. */
struct Trace
{
    std::vector<float> correction;
    std::vector<int> targetNote, unvoiced;
};

Trace runCorrector (PitchCorrector& corrector, juce::AudioBuffer<float>& signal)
{
    Trace trace;
    for (int start = 0; start + PitchCorrector::analysisInterval <= signal.getNumSamples();
         start += PitchCorrector::analysisInterval)
    {
        juce::AudioBuffer<float> view (signal.getArrayOfWritePointers(), signal.getNumChannels(), start,
                                       PitchCorrector::analysisInterval);
        corrector.process (view);
        trace.correction.push_back (corrector.getCorrectionSemitones());
        trace.targetNote.push_back (corrector.getTargetNote());
        trace.unvoiced.push_back (corrector.getUnvoicedCount());
    }
    return trace;
}

PitchCorrector makeCorrector (int key, int scale, float speed, float amount, double sampleRate = rate)
{
    PitchCorrector corrector;
    corrector.prepare ({ sampleRate });
    corrector.setSettings ({ 1.0f, (float) key, (float) scale, speed, amount });
    return corrector;
}

/** One analysis in milliseconds at the test rate. */
const double hopMs = 128000.0 / rate;

/** The correction from 227 Hz to A3 (220 Hz), in semitones. */
const double correctionTo220 = semitones (220.0 / 227.0);
} // namespace

//==============================================================================
TEST (PitchDetectorTest, DecimationAndLagRangeFollowTheRate)
{
    struct Case { double rate; int decimation; int minLag; int maxLag; int firLength; };
    const Case cases[] {
        { 44100.0, 4, 11, 170, 33 },
        { 48000.0, 4, 12, 185, 33 },
        { 96000.0, 9, 10, 165, 73 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        PitchDetector detector;
        detector.prepare (c.rate);
        EXPECT_EQ (detector.getDecimationFactor(), c.decimation);
        EXPECT_NEAR (detector.getDecimatedRate(), c.rate / c.decimation, 1e-9);
        EXPECT_EQ (detector.getMinLag(), c.minLag);
        EXPECT_EQ (detector.getMaxLag(), c.maxLag);
        EXPECT_EQ (detector.getFrameLength(), 2 * c.maxLag + 4);
        EXPECT_EQ (detector.getFirLength(), c.firLength);
    }
}

TEST (PitchDetectorTest, FindsThePeriodOfSinesAcrossTheVoiceRange)
{
    struct Case { double rate; double frequency; double tolerance; };
    const Case cases[] {
        { 44100.0, 220.0, 0.2 },   // about 200.45 samples
        { 44100.0, 80.0, 0.5 },
        { 44100.0, 950.0, 0.1 },
        { 48000.0, 440.0, 0.2 },
        { 96000.0, 220.0, 0.3 },   // about 436.4 samples on the 9x decimated path
        { 96000.0, 70.0, 1.0 },
        { 96000.0, 1000.0, 0.2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz rate, " << c.frequency << " Hz tone");
        PitchDetector detector;
        detector.prepare (c.rate);
        const auto tone = vt::sine (c.frequency, 0.5f, c.rate, (int) (0.3 * c.rate), 1);
        for (int i = 0; i < tone.getNumSamples(); ++i)
            detector.push (tone.getSample (0, i));

        const auto estimate = detector.detect (PitchCorrector::detectionThreshold);
        ASSERT_TRUE (estimate.voiced);
        EXPECT_NEAR (estimate.periodSamples, c.rate / c.frequency, c.tolerance);
        EXPECT_GT (estimate.confidence, 0.9f);
    }
}

TEST (PitchDetectorTest, SilenceNoiseAndAShortHistoryAreUnvoiced)
{
    PitchDetector detector;
    detector.prepare (rate);
    EXPECT_FALSE (detector.detect (0.18f).voiced) << "nothing pushed yet";

    for (int i = 0; i < 4000; ++i)
        detector.push (0.0f);
    EXPECT_FALSE (detector.detect (0.18f).voiced) << "silence";

    const auto hiss = vt::noise (0.5f, 8000, 1, 7);
    for (int i = 0; i < hiss.getNumSamples(); ++i)
        detector.push (hiss.getSample (0, i));
    const auto e = detector.detect (0.18f);
    EXPECT_TRUE (! e.voiced || e.confidence < PitchCorrector::minimumConfidence) << "white noise has no pitch";
}

// The processor hands the detector whole blocks; the decimation filter's phase must carry
// across block edges of any size (including blocks longer than the input ring) so that the
// estimates are exactly those of pushing the same samples one at a time.
TEST (PitchDetectorTest, BlocksOfAnySizeGiveWhatSampleBySamplePushesGive)
{
    for (const double sampleRate : { 48000.0, 96000.0 })
    {
        SCOPED_TRACE (testing::Message() << sampleRate << " Hz");
        const int total = (int) (1.2 * sampleRate);
        auto stereo = sweep ([] (double t) { return 180.0 * std::pow (2.0, 0.5 * std::sin (6.0 * t)); }, 0.4f, sampleRate, total);
        const auto hiss = vt::noise (0.05f, total, 1, 3);
        stereo.addFrom (1, 0, hiss, 0, 0, total); // the channels differ: their mean is what counts

        PitchDetector single, blocks;
        single.prepare (sampleRate);
        blocks.prepare (sampleRate);
        const int sizes[] { 1, 3, 7, 128, 4099, 2, 64, 13, 9000, 5 };
        int position = 0, checked = 0;
        for (int b = 0; position < total; ++b)
        {
            const int n = std::min (sizes[b % (int) std::size (sizes)], total - position);
            for (int i = position; i < position + n; ++i)
                single.push ((stereo.getSample (0, i) + stereo.getSample (1, i)) * 0.5f);
            blocks.push (stereo.getReadPointer (0, position), stereo.getReadPointer (1, position), n);
            position += n;

            const auto a = single.detect (PitchCorrector::detectionThreshold);
            const auto e = blocks.detect (PitchCorrector::detectionThreshold);
            ASSERT_EQ (a.voiced, e.voiced) << "after " << position << " samples";
            ASSERT_EQ (a.periodSamples, e.periodSamples) << "after " << position << " samples";
            ASSERT_EQ (a.confidence, e.confidence) << "after " << position << " samples";
            checked += a.voiced ? 1 : 0;
        }
        EXPECT_GT (checked, 3) << "the comparison must cover voiced estimates";

        // A mono block (no right channel) is the left channel alone.
        PitchDetector mono;
        mono.prepare (sampleRate);
        mono.push (stereo.getReadPointer (0), nullptr, total);
        PitchDetector leftOnly;
        leftOnly.prepare (sampleRate);
        for (int i = 0; i < total; ++i)
            leftOnly.push (stereo.getSample (0, i));
        const auto m = mono.detect (PitchCorrector::detectionThreshold);
        const auto l = leftOnly.detect (PitchCorrector::detectionThreshold);
        EXPECT_TRUE (m.voiced);
        EXPECT_EQ (m.periodSamples, l.periodSamples);
    }
}

//==============================================================================
TEST (PitchCorrectorTest, SettlesOnTheNearestScaleNoteWithTheRetuneTimeConstant)
{
    for (const float speed : { 100.0f, 0.0f })
    {
        SCOPED_TRACE (speed);
        auto corrector = makeCorrector (0, 1, speed, 100.0f);
        auto tone = vt::sine (227.0, 0.5f, rate, (int) (2.0 * rate));
        const auto trace = runCorrector (corrector, tone);

        // The glide starts at the first confident detection and follows
        // target * (1 - exp(-t / T)), one step per analysis.
        size_t first = 0;
        while (first < trace.correction.size() && trace.correction[first] == 0.0f)
            ++first;
        ASSERT_LT (first, (size_t) 20) << "detection should start within the first analysis frame";
        EXPECT_EQ (trace.targetNote[first], 9);

        const double timeConstantMs = 400.0 - speed * 395.0 / 100.0;
        const double k = std::exp (-hopMs / timeConstantMs);
        for (size_t step = 0; first + step < trace.correction.size(); step += 7)
        {
            const double expected = correctionTo220 * (1.0 - std::pow (k, (double) step + 1.0));
            ASSERT_NEAR (trace.correction[first + step], expected, 0.02) << "analysis " << step;
        }
    }
}

TEST (PitchCorrectorTest, HysteresisHoldsANoteUntilTheOtherIsCloserByMoreThanAFifteenthOfASemitone)
{
    // Start 0.4 semitone above A (held: A), then move up within the same voiced stretch.
    struct Case { double pitchClassAfter; int expectedNote; };
    const Case cases[] {
        { 9.55, 9 },  // A# is nearer (0.45 vs 0.55) but not by more than 0.15: keep A
        { 9.65, 10 }, // A# nearer by 0.3: switch
        { 9.25, 9 },
    };
    const auto frequencyOf = [] (double pc) { return 440.0 * std::pow (2.0, (pc + 48.0 - 69.0) / 12.0); };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.pitchClassAfter);
        auto corrector = makeCorrector (0, 0, 100.0f, 100.0f);
        const double before = frequencyOf (9.4), after = frequencyOf (c.pitchClassAfter);
        auto tone = sweep ([&] (double t) { return t < 1.0 ? before : after; }, 0.5f, rate, (int) (2.0 * rate));
        const auto trace = runCorrector (corrector, tone);

        const size_t atOneSecond = (size_t) (rate / PitchCorrector::analysisInterval);
        EXPECT_EQ (trace.targetNote[atOneSecond - 1], 9);
        EXPECT_EQ (trace.targetNote.back(), c.expectedNote);
        EXPECT_NEAR (trace.correction.back(), c.expectedNote - c.pitchClassAfter, 0.02);
        for (auto u : std::vector<int> (trace.unvoiced.begin() + 20, trace.unvoiced.end()))
            ASSERT_EQ (u, 0) << "the stretch stays voiced";
    }
}

TEST (PitchCorrectorTest, AfterTheVoiceStopsTheCorrectionHoldsThenReleasesToZero)
{
    auto corrector = makeCorrector (0, 1, 100.0f, 100.0f);
    auto signal = vt::sine (227.0, 0.5f, rate, (int) (3.0 * rate));
    for (int ch = 0; ch < 2; ++ch)
        signal.clear (ch, (int) rate, signal.getNumSamples() - (int) rate);
    const auto trace = runCorrector (corrector, signal);

    // The first analysis whose count reaches 1 for good marks the start of the gap.
    size_t gapStart = trace.unvoiced.size();
    for (size_t i = trace.unvoiced.size(); i-- > 0;)
        if (trace.unvoiced[i] == 1) { gapStart = i; break; }
    ASSERT_LT (gapStart, trace.unvoiced.size());
    ASSERT_GT (gapStart, (size_t) (rate / 128.0) - 2);
    for (size_t i = gapStart; i < trace.unvoiced.size(); ++i)
        ASSERT_EQ (trace.unvoiced[i], (int) (i - gapStart) + 1);

    // Analyses 1..89 of the gap keep the note and the correction.
    for (size_t i = gapStart; i < gapStart + 89; ++i)
    {
        ASSERT_EQ (trace.targetNote[i], 9) << "unvoiced analysis " << trace.unvoiced[i];
        ASSERT_NEAR (trace.correction[i], correctionTo220, 0.02);
    }

    // From the 90th the note is dropped and the correction returns to 0 with 120 ms.
    const size_t release = gapStart + 89;
    ASSERT_EQ (trace.unvoiced[release], 90);
    EXPECT_EQ (trace.targetNote[release], -1);
    const double held = trace.correction[release - 1];
    const double k = std::exp (-hopMs / 120.0);
    for (size_t step = 0; release + step < trace.correction.size(); step += 5)
        ASSERT_NEAR (trace.correction[release + step], held * std::pow (k, (double) step + 1.0), 0.005);
}

TEST (PitchCorrectorTest, AKeyChangeWithinAPhraseMovesTheHeldNoteIntoTheNewScale)
{
    // A voice just above A (0.12 semitone) in C major, then the key changes to A-flat
    // major, which has no A: the voice is pulled to B-flat, the nearest note of the new
    // scale, although the held A is nearer to the voice.
    const double frequency = 220.0 * std::pow (2.0, 0.118 / 12.0);
    auto corrector = makeCorrector (0, 1, 100.0f, 100.0f);
    auto tone = sweep ([&] (double) { return frequency; }, 0.5f, rate, (int) (1.5 * rate));
    juce::AudioBuffer<float> first (tone.getArrayOfWritePointers(), 2, 0, (int) rate);
    runCorrector (corrector, first);
    EXPECT_EQ (corrector.getTargetNote(), 9);
    EXPECT_NEAR (corrector.getCorrectionSemitones(), -0.118f, 0.02f);

    corrector.setSettings ({ 1.0f, 8.0f, 1.0f, 100.0f, 100.0f });
    juce::AudioBuffer<float> second (tone.getArrayOfWritePointers(), 2, (int) rate, tone.getNumSamples() - (int) rate);
    runCorrector (corrector, second);
    EXPECT_EQ (corrector.getTargetNote(), 10);
    EXPECT_NEAR (corrector.getCorrectionSemitones(), 0.882f, 0.02f);
}

TEST (PitchCorrectorTest, SwitchedOffItLeavesAudioAndStateUntouched)
{
    auto corrector = makeCorrector (0, 1, 30.0f, 100.0f);
    auto voice = vt::sine (227.0, 0.5f, rate, (int) (0.7 * rate));
    runCorrector (corrector, voice);

    const auto correction = corrector.getCorrectionSemitones();
    const auto note = corrector.getTargetNote();
    const auto period = corrector.getCurrentPeriod();
    const auto delay = corrector.getShifter().getDelay();
    ASSERT_NE (correction, 0.0f);

    corrector.setSettings ({ 0.0f, 0.0f, 1.0f, 30.0f, 100.0f });
    EXPECT_FALSE (corrector.isActive());
    auto other = vt::noise (0.5f, (int) rate, 2, 3);
    const juce::AudioBuffer<float> copy (other);
    runCorrector (corrector, other);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < other.getNumSamples(); ++i)
            ASSERT_EQ (other.getSample (ch, i), copy.getSample (ch, i));

    EXPECT_EQ (corrector.getCorrectionSemitones(), correction);
    EXPECT_EQ (corrector.getTargetNote(), note);
    EXPECT_EQ (corrector.getCurrentPeriod(), period);
    EXPECT_EQ (corrector.getShifter().getDelay(), delay);
}

TEST (PitchCorrectorTest, ParametersAreRoundedAndClamped)
{
    PitchCorrector corrector;
    corrector.prepare ({ rate });
    struct Case { float active, key, scale, speed, amount; bool isActive; int key_, scale_; float speed_, amount_; };
    const Case cases[] {
        { 0.5f, 11.5f, 1.5f, 150.0f, -3.0f, true, 11, 2, 100.0f, 0.0f },
        { 0.49f, -2.0f, 0.49f, -1.0f, 250.0f, false, 0, 0, 0.0f, 100.0f },
        { 1.0f, 2.5f, 2.0f, 35.0f, 50.0f, true, 3, 2, 35.0f, 50.0f },
        { NAN, NAN, NAN, NAN, NAN, false, 0, 0, 0.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        corrector.setSettings ({ c.active, c.key, c.scale, c.speed, c.amount });
        EXPECT_EQ (corrector.isActive(), c.isActive);
        EXPECT_EQ (corrector.getKey(), c.key_);
        EXPECT_EQ (corrector.getScale(), c.scale_);
        EXPECT_EQ (corrector.getRetuneSpeed(), c.speed_);
        EXPECT_EQ (corrector.getCorrectionAmount(), c.amount_);
    }
}

TEST (PitchCorrectorTest, AMonoBufferIsAnalysedAndShiftedOnItsOnlyChannel)
{
    auto corrector = makeCorrector (0, 1, 100.0f, 100.0f);
    auto tone = vt::sine (227.0, 0.5f, rate, (int) (2.0 * rate), 1);
    runCorrector (corrector, tone);
    EXPECT_NEAR (vt::dominantFrequency (tone, 0, rate, (int) rate), 220.0, 1.0);
}

//==============================================================================
namespace
{
class PitchThroughProcessorTest : public ::testing::Test
{
protected:
    vt::TempAppData appData;
    std::unique_ptr<VorlanAudioProcessor> processor = vt::makeProcessor();

    void configure (int key, int scale, float speed, float amount, double sampleRate = rate)
    {
        using namespace ParameterIDs;
        vt::makeChainNeutral (*processor);
        vt::setParam (*processor, pitcherActive, 1.0f);
        vt::setParam (*processor, pitcherKey, (float) key);
        vt::setParam (*processor, pitcherScale, (float) scale);
        vt::setParam (*processor, pitcherRetuneSpeed, speed);
        vt::setParam (*processor, pitcherCorrectionAmount, amount);
        processor->prepareToPlay (sampleRate, 256);
    }
};
} // namespace

TEST_F (PitchThroughProcessorTest, OffNoteTonesComeOutOnTheNoteOfTheScale)
{
    struct Case { const char* name; double in; int key; int scale; float amount; double out; double sampleRate = rate; };
    const Case cases[] {
        { "A3 + 0.54 in C major", 227.0, 0, 1, 100.0f, 220.0 },
        { "same at amount 50: half the way", 227.0, 0, 1, 50.0f, 227.0 * std::pow (2.0, correctionTo220 / 24.0) },
        { "amount 0: unchanged", 227.0, 0, 1, 0.0f, 227.0 },
        { "D natural minor has B-flat", 227.0, 2, 2, 100.0f, 233.08 },
        { "chromatic keeps an on-note tone", 440.0, 5, 0, 100.0f, 440.0 },
        { "low voice, E2 + 0.3", 83.85, 0, 0, 100.0f, 82.41 },
        { "high voice, B5 - 0.4", 965.5, 0, 1, 100.0f, 987.77 },
        { "at 48 kHz", 227.0, 0, 1, 100.0f, 220.0, 48000.0 },
        { "at 96 kHz", 227.0, 0, 1, 100.0f, 220.0, 96000.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        configure (c.key, c.scale, 100.0f, c.amount, c.sampleRate);
        const auto out = vt::run (*processor, vt::sine (c.in, 0.5f, c.sampleRate, (int) (2.0 * c.sampleRate)), 256);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_NEAR (vt::dominantFrequency (out, ch, c.sampleRate, (int) (1.2 * c.sampleRate)), c.out, 1.0);
    }
}

TEST_F (PitchThroughProcessorTest, ASungLineIsCorrectedWithoutClicks)
{
    // Six harmonics, 5.5 Hz vibrato of +-0.3 semitone, gliding from 80 Hz to 1 kHz in 6 s.
    const int length = (int) (6.5 * rate);
    juce::AudioBuffer<float> voice (2, length);
    double phase = 0.0;
    for (int i = 0; i < length; ++i)
    {
        const double t = i / rate;
        const double glide = 80.0 * std::pow (1000.0 / 80.0, std::min (t, 6.0) / 6.0);
        const double f = glide * std::pow (2.0, 0.3 * std::sin (juce::MathConstants<double>::twoPi * 5.5 * t) / 12.0);
        double v = 0.0;
        for (int h = 1; h <= 6; ++h)
            v += std::sin (h * phase) / h;
        phase = std::fmod (phase + juce::MathConstants<double>::twoPi * f / rate, juce::MathConstants<double>::twoPi * 60.0);
        voice.setSample (0, i, (float) (0.3 * v));
        voice.setSample (1, i, (float) (0.3 * v));
    }

    const auto largestStep = [] (const juce::AudioBuffer<float>& b)
    {
        float largest = 0.0f;
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
            for (int i = 1; i < b.getNumSamples(); ++i)
                largest = std::max (largest, std::abs (b.getSample (ch, i) - b.getSample (ch, i - 1)));
        return largest;
    };

    for (const auto& setting : { std::pair { 1, 100.0f }, std::pair { 0, 35.0f } })
    {
        SCOPED_TRACE (testing::Message() << "scale " << setting.first << ", speed " << setting.second);
        configure (0, setting.first, setting.second, 100.0f);
        const auto out = vt::run (*processor, voice, 256);
        ASSERT_TRUE (vt::allFinite (out));
        EXPECT_LE (largestStep (out), largestStep (voice));
        EXPECT_GT (vt::rms (out, 0), 0.5f * vt::rms (voice, 0)) << "the voice is not lost";
    }
}

TEST_F (PitchThroughProcessorTest, SwitchedOffTheVoicePassesBitIdentical)
{
    configure (0, 1, 100.0f, 100.0f);
    vt::setParam (*processor, ParameterIDs::pitcherActive, 0.0f);
    const auto in = vt::sine (227.0, 0.5f, rate, (int) rate);
    const auto out = vt::runCompensated (*processor, in, 256);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < in.getNumSamples(); ++i)
            ASSERT_EQ (out.getSample (ch, i), in.getSample (ch, i)) << "channel " << ch << " sample " << i;
}

TEST_F (PitchThroughProcessorTest, RunsWithoutAllocatingOnTheAudioThread)
{
    configure (0, 1, 60.0f, 100.0f);
    AllocationGuard::resetViolations();
    const auto out = vt::run (*processor, vt::sine (227.0, 0.5f, rate, (int) rate), 256, true);
    EXPECT_EQ (AllocationGuard::getViolations(), 0u);
    EXPECT_TRUE (vt::allFinite (out));
}
