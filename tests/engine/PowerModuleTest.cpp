#include "engine/PowerModule.h"
#include "engine/PowerTypes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <cmath>

namespace
{
constexpr double rate = 48000.0;

/** The power module as the processor prepares it, with a power gain. */
struct PowerRig
{
    PowerModule module;
    float gainDb = 0.0f;

    PowerRig() { module.prepare ({ rate }); }

    void run (PowerModule::Settings settings, juce::AudioBuffer<float>& buffer)
    {
        settings.gainDb = gainDb;
        module.process (buffer, settings);
    }
};

PowerModule::Settings active (int type, float amount, float intensity)
{
    return { true, type, amount, intensity };
}

void expectBitIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    ASSERT_EQ (a.getNumChannels(), b.getNumChannels());
    ASSERT_EQ (a.getNumSamples(), b.getNumSamples());
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "channel " << ch << " sample " << i;
}

double normTanh (double d, double x) { return std::tanh (d * x) / std::tanh (d); }

struct SaturationCase
{
    const char* name;
    int type;
    float amount, intensity, input;
    double expected;
};

} // namespace

TEST (PowerModule, SaturatorVoicingsMapSamplesToTheirCurves)
{
    const double amberHalf = normTanh (4.0, 0.5); // tanh(2)/tanh(4)
    const double floorHalf = normTanh (0.2, 0.5); // tanh(0.1)/tanh(0.2)

    const SaturationCase cases[] = {
        { "Amber Drive +0.5", PowerTypes::amberDrive, 100, 100, 0.5f, amberHalf },
        { "Amber Drive -0.5", PowerTypes::amberDrive, 100, 100, -0.5f, normTanh (3.4, -0.5) },
        { "Amber Drive +1 stays full scale", PowerTypes::amberDrive, 100, 100, 1.0f, 1.0 },
        { "Amber Drive -1 stays full scale", PowerTypes::amberDrive, 100, 100, -1.0f, -1.0 },
        { "Analog Tape, drive 1, half mix +", PowerTypes::analogTape, 50, 50, 0.5f, 0.25 + 0.5 * normTanh (1.5, 0.5) },
        { "Analog Tape, drive 1, half mix -", PowerTypes::analogTape, 50, 50, -0.5f, -0.25 + 0.5 * normTanh (1.425, -0.5) },
        { "Grit Amp +", PowerTypes::gritAmp, 100, 100, 0.5f, normTanh (8.0, 0.5) },
        { "Grit Amp -", PowerTypes::gritAmp, 100, 100, -0.5f, normTanh (5.6, -0.5) },
        { "Warm Body drive 1 +", PowerTypes::warmBody, 100, 50, 0.5f, normTanh (2.8, 0.5) },
        { "Warm Body drive 1 -", PowerTypes::warmBody, 100, 50, -0.5f, normTanh (2.24, -0.5) },
        { "intensity 0 floors the drive (Amber)", PowerTypes::amberDrive, 100, 0, 0.5f, floorHalf },
        { "intensity 0 floors the drive (Tape)", PowerTypes::analogTape, 100, 0, 0.5f, floorHalf },
        { "intensity 0 floors the drive (Grit)", PowerTypes::gritAmp, 100, 0, 0.5f, floorHalf },
        { "intensity 0 floors the drive (Warm)", PowerTypes::warmBody, 100, 0, 0.5f, floorHalf },
        { "index 7 is Amber Drive", 7, 100, 100, 0.5f, amberHalf },
        { "index 6 is Amber Drive", 6, 100, 100, -0.5f, normTanh (3.4, -0.5) },
        { "negative index is Amber Drive", -2, 100, 100, 0.5f, amberHalf },
        { "settings past 100 are clamped", PowerTypes::amberDrive, 250, 180, 0.5f, amberHalf },
        { "negative amount is no saturation", PowerTypes::gritAmp, -20, 100, 0.5f, 0.5 },
    };

    for (const auto& c : cases)
    {
        PowerRig rig;
        juce::AudioBuffer<float> buffer (2, 1);
        buffer.setSample (0, 0, c.input);
        buffer.setSample (1, 0, c.input);
        rig.run (active (c.type, c.amount, c.intensity), buffer);
        EXPECT_NEAR (buffer.getSample (0, 0), c.expected, 2.0e-6) << c.name;
        EXPECT_EQ (buffer.getSample (0, 0), buffer.getSample (1, 0)) << c.name << ": every channel is shaped";
    }
}

TEST (PowerModule, InactiveOrZeroAmountLeavesOnlyTheGain)
{
    struct Case
    {
        const char* name;
        PowerModule::Settings settings;
        int channels;
        float gainDb, expectedFactor;
    };
    const Case cases[] = {
        { "inactive ignores the gain", { false, PowerTypes::gritAmp, 100, 100 }, 2, -24.0f, 1.0f },
        { "inactive Telephone", { false, PowerTypes::telephone, 100, 100 }, 2, 12.0f, 1.0f },
        { "Amber Drive amount 0", active (PowerTypes::amberDrive, 0, 100), 2, 6.0f, std::pow (10.0f, 6.0f / 20.0f) },
        { "Telephone amount 0", active (PowerTypes::telephone, 0, 100), 2, 6.0f, std::pow (10.0f, 6.0f / 20.0f) },
        { "Stage Width amount 0", active (PowerTypes::stageWidth, 0, 100), 2, -6.0f, std::pow (10.0f, -6.0f / 20.0f) },
        { "Stage Width on one channel", active (PowerTypes::stageWidth, 100, 100), 1, 0.0f, 1.0f },
        { "gain at the floor silences", active (PowerTypes::amberDrive, 0, 0), 2, -100.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        PowerRig rig;
        rig.gainDb = c.gainDb;
        const auto input = vt::noise (0.5f, 512, c.channels, 7);
        auto buffer = input;
        rig.run (c.settings, buffer);

        auto expected = input;
        if (c.expectedFactor != 1.0f)
            for (int ch = 0; ch < expected.getNumChannels(); ++ch)
                for (int i = 0; i < expected.getNumSamples(); ++i)
                    expected.setSample (ch, i, input.getSample (ch, i) * c.expectedFactor);

        SCOPED_TRACE (c.name);
        expectBitIdentical (buffer, expected);
    }
}

TEST (PowerModule, StageWidthDelaysTheRightChannelOnlyBySevenMilliseconds)
{
    // 7 ms at 48 kHz is 336 samples; with intensity 0 the delay does not move.
    struct Case { float amount, dryWeight, wetWeight; };
    for (const auto c : { Case { 100.0f, 0.5f, 0.5f }, Case { 50.0f, 0.75f, 0.25f } })
    {
        PowerRig rig;
        const int at = 100;
        const auto input = vt::impulse (at, 1200);
        auto buffer = input;
        rig.run (active (PowerTypes::stageWidth, c.amount, 0.0f), buffer);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_EQ (buffer.getSample (0, i), input.getSample (0, i)) << "left channel is untouched";

        EXPECT_FLOAT_EQ (buffer.getSample (1, at), c.dryWeight);
        EXPECT_NEAR (buffer.getSample (1, at + 336), c.wetWeight, 1.0e-3);
        float elsewhere = 0.0f;
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (i != at && std::abs (i - (at + 336)) > 1)
                elsewhere = std::max (elsewhere, std::abs (buffer.getSample (1, i)));
        EXPECT_LT (elsewhere, 1.0e-6f);
    }
}

TEST (PowerModule, StageWidthSwingsBetweenOneAndThirteenMilliseconds)
{
    // An impulse every 50 ms for 4 s (more than one 0.3 Hz period): the centre of each
    // delayed copy gives the delay at that moment.
    PowerRig rig;
    const int spacing = 2400, total = (int) (4.0 * rate);
    juce::AudioBuffer<float> buffer (2, total);
    buffer.clear();
    for (int at = 0; at < total; at += spacing)
        buffer.setSample (1, at, 1.0f);

    for (int start = 0; start < total; start += 480)
    {
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), 2, start, 480);
        rig.run (active (PowerTypes::stageWidth, 100.0f, 100.0f), piece);
    }

    double shortest = 1.0e9, longest = 0.0;
    for (int at = 0; at + spacing <= total; at += spacing)
    {
        double weight = 0.0, moment = 0.0;
        for (int i = at + 1; i < at + spacing; ++i)
        {
            const double v = buffer.getSample (1, i);
            weight += v;
            moment += v * (i - at);
        }
        ASSERT_NEAR (weight, 0.5, 0.01) << "the copy carries half the weight";
        const double ms = moment / weight / rate * 1000.0;
        shortest = std::min (shortest, ms);
        longest = std::max (longest, ms);
    }
    EXPECT_GE (shortest, 1.0 - 0.03);
    EXPECT_LE (longest, 13.0 + 0.03);
    EXPECT_LT (shortest, 1.1);
    EXPECT_GT (longest, 12.9);
}

TEST (PowerModule, SwitchingTypesResumesEachProcessorWithItsOwnState)
{
    // Rig a runs the type, then another type, then the type again; rig b runs the type
    // twice. The second run must be identical: the other type left its state alone.
    struct Case { int type, otherType; };
    for (const auto c : { Case { PowerTypes::telephone, PowerTypes::stageWidth },
                          Case { PowerTypes::telephone, PowerTypes::gritAmp },
                          Case { PowerTypes::stageWidth, PowerTypes::telephone },
                          Case { PowerTypes::stageWidth, PowerTypes::amberDrive } })
    {
        PowerRig a, b;
        auto x = vt::noise (0.3f, 700, 2, 1);
        auto x2 = x;
        a.run (active (c.type, 80, 60), x);
        b.run (active (c.type, 80, 60), x2);

        auto y = vt::noise (0.3f, 700, 2, 2);
        a.run (active (c.otherType, 30, 10), y);

        auto za = vt::noise (0.3f, 700, 2, 3);
        auto zb = za;
        a.run (active (c.type, 80, 60), za);
        b.run (active (c.type, 80, 60), zb);

        SCOPED_TRACE (c.type * 10 + c.otherType);
        expectBitIdentical (za, zb);
    }
}
