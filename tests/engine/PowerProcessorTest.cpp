#include "engine/AudioMath.h"
#include "engine/LoFiVoice.h"
#include "engine/ParameterIDs.h"
#include "engine/PowerSaturator.h"
#include "engine/PowerTypes.h"
#include "support/AllocationGuard.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <cmath>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

/** A plug-in processor with every colouring module off except the power module. At the
    levels used here the output limiter stays exactly transparent. */
class PowerProcessorTest : public ::testing::Test
{
protected:
    vt::TempAppData appData;

    std::unique_ptr<VorlanAudioProcessor> makePrepared (double sampleRate = rate)
    {
        auto p = vt::makeProcessor();
        vt::makeChainNeutral (*p);
        vt::setParam (*p, ParameterIDs::powerActive, 1.0f);
        p->prepareToPlay (sampleRate, blockSize);
        return p;
    }

    static void setPower (VorlanAudioProcessor& p, int type, float amount, float intensity, float gainDb = 0.0f)
    {
        vt::setParam (p, ParameterIDs::powerPresetType, (float) type);
        vt::setParam (p, ParameterIDs::powerAmount, amount);
        vt::setParam (p, ParameterIDs::powerIntensity, intensity);
        vt::setParam (p, ParameterIDs::powerGainDb, gainDb);
    }
};

void expectBitIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "channel " << ch << " sample " << i;
}

double gainDb (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out, int channel)
{
    const int from = in.getNumSamples() / 2;
    return 20.0 * std::log10 (vt::rms (out, channel, from) / vt::rms (in, channel, from));
}
} // namespace

TEST_F (PowerProcessorTest, PowerOffPassesTheVoiceAndLeavesItsStagesUntouched)
{
    // Processor a plays x, then y with the power module off (and its settings moved),
    // then z with the first settings again; processor b plays x and z only. With the
    // module off the voice passes bit-identical, the power gain included, and the stage
    // resumes exactly where it stopped.
    for (const int type : { PowerTypes::telephone, PowerTypes::stageWidth, PowerTypes::warmBody })
    {
        SCOPED_TRACE (type);
        auto a = makePrepared();
        auto b = makePrepared();
        for (auto* p : { a.get(), b.get() })
            setPower (*p, type, 80.0f, 70.0f);

        // x ends in silence (and y is followed by it): the switched-off control module's
        // delay holds the same silence in both processors when z starts.
        auto x = vt::noise (0.02f, 4096, 2, 1);
        for (int ch = 0; ch < 2; ++ch)
            x.clear (ch, 4096 - 64, 64);
        vt::run (*a, x, blockSize);
        vt::run (*b, x, blockSize);

        vt::setParam (*a, ParameterIDs::powerActive, 0.0f);
        setPower (*a, type == PowerTypes::telephone ? PowerTypes::stageWidth : PowerTypes::telephone, 10.0f, 0.0f, -24.0f);
        const auto y = vt::noise (0.02f, 4096, 2, 2);
        expectBitIdentical (vt::runCompensated (*a, y, blockSize), y);

        vt::setParam (*a, ParameterIDs::powerActive, 1.0f);
        setPower (*a, type, 80.0f, 70.0f);
        const auto z = vt::noise (0.02f, 4096, 2, 3);
        const auto za = vt::run (*a, z, blockSize);
        const auto zb = vt::run (*b, z, blockSize);
        expectBitIdentical (za, zb);
        EXPECT_GT (std::abs (za.getSample (1, 2000) - z.getSample (1, 2000)), 0.0f) << "the stage does colour z";
    }
}

TEST_F (PowerProcessorTest, PostAtmospherePlacementMovesTheWholeStage)
{
    // The stage megaphone (a non-linear stage effect) sits between the two places the power
    // stage can run, so the order is audible. The references are built from the stages alone.
    const auto input = vt::sine (440.0, 0.3f, rate, 9600);
    const auto powerGain = AudioMath::gainFactorFromDb (-12.0f);

    auto reference = [&] (bool post)
    {
        PowerSaturator saturator;
        saturator.setVoicing (PowerTypes::amberDrive);
        saturator.setAmount (100.0f);
        saturator.setIntensity (100.0f);
        LoFiVoice megaphone;
        megaphone.prepare (rate);
        megaphone.setMegaphoneVoicing();
        megaphone.setEnabled (true);
        megaphone.setAmount (100.0f);

        auto out = input;
        if (post)
            megaphone.process (out);
        saturator.process (out);
        AudioMath::applyGainFactor (out, out.getNumSamples(), powerGain);
        if (! post)
            megaphone.process (out);
        return out;
    };

    juce::AudioBuffer<float> outputs[2];
    for (const bool post : { false, true })
    {
        auto p = makePrepared();
        setPower (*p, PowerTypes::amberDrive, 100.0f, 100.0f, -12.0f);
        vt::setParam (*p, ParameterIDs::powerPostAtmosphere, post ? 1.0f : 0.0f);
        vt::setParam (*p, ParameterIDs::stageMegaphoneOn, 1.0f);
        vt::setParam (*p, ParameterIDs::stageMegaphoneAmount, 100.0f);

        auto& out = outputs[post ? 1 : 0] = vt::runCompensated (*p, input, blockSize);
        const auto expected = reference (post);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < out.getNumSamples(); ++i)
                ASSERT_NEAR (out.getSample (ch, i), expected.getSample (ch, i), 1.0e-5f) << "post " << post << " sample " << i;
    }

    float difference = 0.0f;
    for (int i = 0; i < input.getNumSamples(); ++i)
        difference = std::max (difference, std::abs (outputs[0].getSample (0, i) - outputs[1].getSample (0, i)));
    EXPECT_GT (difference, 0.05f) << "the two placements sound different";
}

TEST_F (PowerProcessorTest, BandLimitedVoicesAreWiredWithTheirVoicings)
{
    // Power Telephone carries its presence boost (28 dB at intensity 100); the stage
    // telephone and megaphone keep a flat presence peak, as nothing sets their intensity.
    // The band losses at 48 kHz: telephone -0.34 dB at 2445 Hz and -24.6 dB at 250 Hz,
    // megaphone -0.54 dB at 1800 Hz.
    struct Case
    {
        const char* name;
        const juce::String* onId; // nullptr: the power module's Telephone
        float amount;
        double frequency;
        float amplitude;
        double expectedDb, tolerance;
    };
    const double megaphoneSmallSignalDb = 20.0 * std::log10 (5.0 / std::tanh (5.0));
    const Case cases[] = {
        { "power Telephone boost", nullptr, 100, 2445, 0.005f, 28.0 - 0.34, 0.1 },
        { "stage telephone, flat peak", &ParameterIDs::stageTelephoneOn, 100, 2445, 0.05f, -0.34, 0.1 },
        { "stage telephone below the band", &ParameterIDs::stageTelephoneOn, 100, 250, 0.05f, -24.6, 0.2 },
        { "stage megaphone, no peak", &ParameterIDs::stageMegaphoneOn, 100, 1800, 0.0005f, megaphoneSmallSignalDb - 0.54, 0.1 },
        { "stage telephone at amount 0", &ParameterIDs::stageTelephoneOn, 0, 250, 0.05f, 0.0, 1.0e-6 },
    };

    for (const auto& c : cases)
    {
        auto p = makePrepared();
        if (c.onId == nullptr)
        {
            setPower (*p, PowerTypes::telephone, c.amount, 100.0f);
        }
        else
        {
            vt::setParam (*p, ParameterIDs::powerActive, 0.0f);
            vt::setParam (*p, *c.onId, 1.0f);
            vt::setParam (*p, *c.onId == ParameterIDs::stageTelephoneOn ? ParameterIDs::stageTelephoneAmount
                                                                           : ParameterIDs::stageMegaphoneAmount, c.amount);
        }
        const auto input = vt::sine (c.frequency, c.amplitude, rate, 48000);
        const auto out = vt::run (*p, input, blockSize);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_NEAR (gainDb (input, out, ch), c.expectedDb, c.tolerance) << c.name << ", channel " << ch;
    }
}

TEST_F (PowerProcessorTest, RunsWithoutAllocatingWhileSettingsChange)
{
    // Every power type, both placements and the two stage voices, with amount, intensity
    // and gain moving between blocks, at low, common and high host rates.
    for (const double sampleRate : { 8000.0, 32000.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (sampleRate);
        auto p = makePrepared (sampleRate);
        vt::setParam (*p, ParameterIDs::stageMegaphoneOn, 1.0f);
        vt::setParam (*p, ParameterIDs::stageTelephoneOn, 1.0f);

        const auto input = vt::noise (0.3f, blockSize, 2, 4);
        auto buffer = input;
        juce::MidiBuffer midi;
        midi.ensureSize (256);
        AllocationGuard::resetViolations();

        for (int step = 0; step < 72; ++step)
        {
            setPower (*p, step % 6, (float) (step * 17 % 101), (float) (step * 29 % 101),
                      (float) (step % 5) * 3.0f - 6.0f);
            vt::setParam (*p, ParameterIDs::powerPostAtmosphere, (step / 6) % 2 == 0 ? 0.0f : 1.0f);
            vt::setParam (*p, ParameterIDs::stageMegaphoneAmount, (float) (step * 11 % 101));
            vt::setParam (*p, ParameterIDs::stageTelephoneAmount, (float) (step * 23 % 101));

            buffer.makeCopyOf (input, true);
            {
                AllocationGuard::Scoped guard;
                p->processBlock (buffer, midi);
            }
            ASSERT_TRUE (vt::allFinite (buffer)) << "step " << step;
        }
        EXPECT_EQ (AllocationGuard::getViolations(), 0u);

        // And a steady run through the shared runner with the guard on.
        setPower (*p, PowerTypes::telephone, 70.0f, 90.0f, 3.0f);
        const auto out = vt::run (*p, vt::noise (0.3f, 8192, 2, 6), 256, true);
        EXPECT_EQ (AllocationGuard::getViolations(), 0u);
        EXPECT_TRUE (vt::allFinite (out));
    }
}
