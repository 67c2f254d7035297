#include "engine/CharacterEqCurves.h"
#include "engine/LinearPhaseEqualizer.h"
#include "engine/ParameterIDs.h"
#include "support/AllocationGuard.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <chrono>
#include <cmath>
#include <thread>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

/** A processor whose chain is plain gain except for the character module. */
class CharacterModuleTest : public ::testing::Test
{
protected:
    vt::TempAppData appData;
    std::unique_ptr<VorlanAudioProcessor> processor = vt::makeProcessor();

    void SetUp() override
    {
        vt::makeChainNeutral (*processor);
        vt::setParam (*processor, ParameterIDs::characterActive, 1.0f);
    }

    void prepare (double sampleRate = rate) { processor->prepareToPlay (sampleRate, blockSize); }
    void set (const juce::String& id, float value) { vt::setParam (*processor, id, value); }

    /** Gain in dB of a steady sine through the processor, over one second after settling. */
    double gainDb (double hz, double sampleRate = rate)
    {
        const int n = (int) sampleRate;
        const auto input = vt::sine (hz, 0.1f, sampleRate, n + n / 2);
        const auto output = vt::run (*processor, input, blockSize);
        return 20.0 * std::log10 (vt::rms (output, 0, n / 2, n + n / 2) / vt::rms (input, 0, n / 2, n + n / 2));
    }

    /** Feeds blocks of a sine while the convolution's loader thread installs a new filter and
        crossfades to it, until the sine's gain reaches the expectation (or 5 s pass). */
    void waitForStudioGain (double hz, double expectedDb, double tolerance)
    {
        const auto input = vt::sine (hz, 0.1f, rate, 4800);
        const auto inputRms = vt::rms (input, 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (5);
        int settledRuns = 0;
        while (settledRuns < 5 && std::chrono::steady_clock::now() < deadline)
        {
            const auto output = vt::run (*processor, input, blockSize);
            const auto db = 20.0 * std::log10 (vt::rms (output, 0) / inputRms);
            settledRuns = std::abs (db - expectedDb) < tolerance ? settledRuns + 1 : 0;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    }

    LinearPhaseEqualizer& studioEq() { return processor->getLinearPhaseEqualizer(); }
};

double responseDb (int curve, float low, float mid, float high, double hz)
{
    std::array<double, characterEqResponsePoints> f {};
    f.fill (hz);
    return computeResponseDb (curve, low, mid, high, 0.0f, 1.0f, rate, f)[0];
}
} // namespace

TEST_F (CharacterModuleTest, FlatSettingsPassTheVoiceUnchangedFrom100HzTo10kHz)
{
    for (int mode : { 0, 1 })
    {
        processor->setQualityMode (mode);
        prepare();
        for (double hz : { 100.0, 180.0, 440.0, 1000.0, 3000.0, 7000.0, 10000.0 })
        {
            // A 1023-tap filter resolves about 47 Hz at 48 kHz: in studio mode the 20 Hz low
            // cut leaks up to about 100 Hz (-0.4 dB there), so its flat range starts at 180 Hz.
            if (mode == 1 && hz < 180.0)
                continue;
            EXPECT_NEAR (gainDb (hz), 0.0, 0.1) << "mode " << mode << " at " << hz << " Hz";
        }
    }
}

TEST_F (CharacterModuleTest, CurvesShapeTheVoiceAsTheirResponseSays)
{
    struct Case { int curve; float low, mid, high; double hz; double expectedDb; };
    const Case cases[] = {
        { 2, 12.0f, 0.0f, 0.0f, 180.0, 14.88 },  // Clarity: low knob 1.24 times
        { 2, 0.0f, 0.0f, 12.0f, 8500.0, 7.56 },  // high knob 0.63 times
        { 6, 0.0f, 0.0f, 10.0f, 12000.0, responseDb (6, 0.0f, 0.0f, 10.0f, 12000.0) }, // Crestline
        { 3, -9.0f, 6.0f, 0.0f, 7000.0, responseDb (3, -9.0f, 6.0f, 0.0f, 7000.0) },   // Focus
        { 9, 0.0f, 0.0f, 8.0f, 5000.0, 8.0 },    // an index past the list plays Natural Balance
    };
    prepare();
    for (const auto& c : cases)
    {
        set (ParameterIDs::characterEqCurve, (float) juce::jmin (c.curve, 7));
        set (ParameterIDs::characterLowGain, c.low);
        set (ParameterIDs::characterMidGain, c.mid);
        set (ParameterIDs::characterHighGain, c.high);
        if (c.curve > 7)
            *processor->getValueTreeState().getRawParameterValue (ParameterIDs::characterEqCurve) = (float) c.curve;
        EXPECT_NEAR (gainDb (c.hz), c.expectedDb, 0.05) << "curve " << c.curve << " at " << c.hz << " Hz";
    }
}

TEST_F (CharacterModuleTest, StudioFilterIsSymmetricAndDelaysByTheReportedLatency)
{
    prepare();
    const auto normalLatency = processor->getLatencySamples();
    processor->setQualityMode (1);
    EXPECT_EQ (processor->getLatencySamples() - normalLatency, processor->getLinearPhaseLatencySamples());
    prepare();

    // With the control module off the oversampler does not run: the switched-off module
    // delays the voice by whole samples, so the impulse response is the studio filter's,
    // centred on the reported latency.
    const auto out = vt::run (*processor, vt::impulse (0, 4096, 0.5f), blockSize);
    const int halfLength = processor->getLinearPhaseLatencySamples();
    const int centre = processor->getLatencySamples();
    EXPECT_EQ (halfLength, 511);
    EXPECT_EQ (vt::peakIndex (out, 0), centre);
    EXPECT_EQ (vt::peakIndex (out, 1), centre);
    EXPECT_GT (out.getSample (0, centre), 0.4f);
    for (int k = 1; k <= halfLength; ++k)
        ASSERT_NEAR (out.getSample (0, centre - k), out.getSample (0, centre + k), 2.0e-6f) << "tap offset " << k;
    EXPECT_LT (vt::peak (out, 0, centre - halfLength), 1.0e-6f); // nothing before the first tap
    EXPECT_LT (vt::peak (out, centre + halfLength + 1), 1.0e-6f); // nor after the last
}

TEST_F (CharacterModuleTest, StudioModePlaysTheCurveAfterOneRebuildTick)
{
    processor->setQualityMode (1);
    prepare();
    EXPECT_FALSE (studioEq().isRebuildPending());

    set (ParameterIDs::characterMidGain, 12.0f);
    vt::run (*processor, vt::silence (blockSize), blockSize);
    EXPECT_TRUE (studioEq().isRebuildPending());
    EXPECT_NEAR (gainDb (1000.0), 0.0, 0.1); // the old filter plays until the timer rebuilds

    studioEq().timerCallback();
    EXPECT_FALSE (studioEq().isRebuildPending());
    waitForStudioGain (1000.0, 12.0, 0.15);
    EXPECT_NEAR (gainDb (1000.0), 12.0, 0.15);
    EXPECT_TRUE (studioEq().isTimerRunning());
    EXPECT_EQ (studioEq().getTimerInterval(), 100);
}

TEST_F (CharacterModuleTest, StudioModePlaysTheKnobsSetBeforePrepare)
{
    set (ParameterIDs::characterEqCurve, 2.0f);
    set (ParameterIDs::characterHighGain, 12.0f);
    processor->setQualityMode (1);
    prepare();
    // The windowed 1023-tap filter follows the IIR response closely away from the lowest octaves.
    EXPECT_NEAR (gainDb (8500.0), 7.56, 0.1);
    EXPECT_NEAR (gainDb (1000.0), responseDb (2, 0.0f, 0.0f, 12.0f, 1000.0), 0.1);
}

TEST_F (CharacterModuleTest, RebuildIsRequestedOnlyInStudioModeAndOnModeChanges)
{
    prepare();
    const auto process = [this] { vt::run (*processor, vt::silence (blockSize), blockSize); };

    set (ParameterIDs::characterLowGain, 4.0f);
    process();
    EXPECT_FALSE (studioEq().isRebuildPending()) << "normal mode needs no studio filter";

    processor->setQualityMode (1);
    EXPECT_TRUE (studioEq().isRebuildPending());
    studioEq().timerCallback();
    EXPECT_FALSE (studioEq().isRebuildPending());

    processor->setQualityMode (1); // unchanged: nothing happens
    EXPECT_FALSE (studioEq().isRebuildPending());

    process(); // no knob moved
    EXPECT_FALSE (studioEq().isRebuildPending());

    // Settings are followed while the module is off, so it comes back current.
    set (ParameterIDs::characterActive, 0.0f);
    set (ParameterIDs::characterHighCut, 0.5f);
    process();
    EXPECT_TRUE (studioEq().isRebuildPending());
    studioEq().timerCallback();

    processor->setQualityMode (0);
    EXPECT_TRUE (studioEq().isRebuildPending());
}

TEST_F (CharacterModuleTest, SwitchingToStudioModeBuildsFromSettingsChangedInNormalMode)
{
    prepare();
    set (ParameterIDs::characterMidGain, 9.0f);
    vt::run (*processor, vt::silence (blockSize), blockSize); // normal mode: applied, no rebuild
    processor->setQualityMode (1);
    studioEq().timerCallback();
    waitForStudioGain (1000.0, 9.0, 0.15);
    EXPECT_NEAR (gainDb (1000.0), 9.0, 0.15);
}

TEST_F (CharacterModuleTest, LowHostRatesGiveFiniteStableOutput)
{
    set (ParameterIDs::characterEqCurve, 6.0f); // Crestline: its high bell sits at 18 kHz
    set (ParameterIDs::characterHighGain, 12.0f);
    set (ParameterIDs::characterAirGain, 100.0f);
    for (double sampleRate : { 22050.0, 32000.0, 44100.0 })
    {
        for (int mode : { 0, 1 })
        {
            processor->setQualityMode (mode);
            prepare (sampleRate);
            const auto out = vt::run (*processor, vt::noise (0.3f, (int) sampleRate), blockSize);
            EXPECT_TRUE (vt::allFinite (out)) << sampleRate << " Hz, mode " << mode;
            EXPECT_GT (vt::rms (out, 0, (int) sampleRate / 2), 0.01f) << sampleRate << " Hz, mode " << mode;
            EXPECT_LE (vt::peak (out), 0.97f) << sampleRate << " Hz, mode " << mode;
        }
    }
}

TEST_F (CharacterModuleTest, CharacterStepAllocatesNothingOnTheAudioThread)
{
    AllocationGuard::resetViolations();
    for (int mode : { 0, 1 })
    {
        processor->setQualityMode (mode);
        prepare();
        const auto signal = vt::noise (0.2f, 8 * blockSize);
        for (int step = 0; step < 12; ++step)
        {
            // Knobs, curve and air voicing move between blocks; in studio mode every rebuild
            // is taken over by the audio thread, installed and crossfaded under the guard.
            set (ParameterIDs::characterEqCurve, (float) (step % 8));
            set (ParameterIDs::characterLowGain, (float) (step % 5) * 2.0f - 4.0f);
            set (ParameterIDs::characterHighCut, 0.6f + 0.03f * (float) step);
            set (ParameterIDs::characterAirGain, (float) (step * 9));
            set (ParameterIDs::characterAirVintage, (float) (step % 2));
            set (ParameterIDs::characterActive, step == 5 ? 0.0f : 1.0f);
            const auto out = vt::run (*processor, signal, blockSize, true);
            EXPECT_TRUE (vt::allFinite (out));
            studioEq().timerCallback();
            std::this_thread::sleep_for (std::chrono::milliseconds (15));
        }
    }
    EXPECT_EQ (AllocationGuard::getViolations(), 0u);
}

TEST_F (CharacterModuleTest, AirBandAddsItsBoostThroughTheProcessor)
{
    prepare();
    const auto flat = gainDb (14000.0);
    set (ParameterIDs::characterAirGain, 100.0f);
    const auto modern = gainDb (14000.0);
    set (ParameterIDs::characterAirVintage, 1.0f);
    const auto vintage = gainDb (14000.0);

    EXPECT_NEAR (flat, 0.0, 0.1);
    // A 0.1 sine at 14 kHz is loud enough to be compressed, yet both voicings lift it clearly,
    // and the vintage voicing (lower threshold, higher ratio) lifts it less at this level.
    EXPECT_GT (modern, 6.0);
    EXPECT_GT (vintage, 3.0);
    EXPECT_NE (modern, vintage);
}

TEST_F (CharacterModuleTest, ReleaseResetsTheStudioFilterHistory)
{
    processor->setQualityMode (1);
    prepare();
    vt::run (*processor, vt::noise (0.5f, 2048), blockSize);
    processor->releaseResources();
    const auto out = vt::run (*processor, vt::silence (2048), blockSize);
    EXPECT_EQ (vt::peak (out), 0.0f);
}
