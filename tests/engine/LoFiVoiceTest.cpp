#include "engine/LoFiVoice.h"
#include "support/AllocationGuard.h"
#include "support/TestSupport.h"

#include "support/FloatBits.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

using vt::bitsOf;

namespace
{
constexpr double pi = juce::MathConstants<double>::pi;

/** Exact magnitude in dB of a bilinear-transform Butterworth section with its corner
    pre-warped (what the digital design gives at frequency f). */
double butterworthDb (double f, double corner, double rate, bool highPass)
{
    const double r = std::tan (pi * f / rate) / std::tan (pi * corner / rate);
    const double p = std::pow (r, highPass ? -4.0 : 4.0);
    return -10.0 * std::log10 (1.0 + p);
}

double bandDb (double f, double rate, bool steep, double lowPassHz)
{
    const int sections = steep ? 2 : 1;
    return sections * (butterworthDb (f, 500.0, rate, true) + butterworthDb (f, lowPassHz, rate, false));
}

/** Gain in dB of a settled sine through the voice: RMS of the last half second. */
double measureGainDb (LoFiVoice& voice, double f, float amplitude, double rate)
{
    const int total = (int) rate;
    const auto input = vt::sine (f, amplitude, rate, total);
    auto out = input;
    voice.process (out);
    const int from = total / 2;
    return 20.0 * std::log10 (vt::rms (out, 0, from) / vt::rms (input, 0, from));
}

enum class Voicing { telephone, megaphone };

void give (LoFiVoice& v, Voicing voicing)
{
    if (voicing == Voicing::telephone)
        v.setTelephoneVoicing();
    else
        v.setMegaphoneVoicing();
}
} // namespace

TEST (LoFiVoice, VoicingsShapeTheBandAsDesigned)
{
    constexpr double rate = 48000.0;
    // Small signals keep the megaphone's shaper in its linear region, where it adds
    // its small-signal gain 5 / tanh(5).
    const double shaperDb = 20.0 * std::log10 (5.0 / std::tanh (5.0));
    struct Case
    {
        const char* name;
        Voicing voicing;
        float intensity; // < 0: never set (flat presence peak)
        double frequency, expectedDb;
    };
    const Case cases[] = {
        { "telephone 250 Hz, 24 dB/oct below", Voicing::telephone, -1, 250, bandDb (250, rate, true, 5500) },
        { "telephone 1 kHz passband", Voicing::telephone, -1, 1000, bandDb (1000, rate, true, 5500) },
        { "telephone 2445 Hz, peak flat", Voicing::telephone, -1, 2445, bandDb (2445, rate, true, 5500) },
        { "telephone 9 kHz, above the band", Voicing::telephone, -1, 9000, bandDb (9000, rate, true, 5500) },
        { "telephone intensity 0 is flat", Voicing::telephone, 0, 2445, bandDb (2445, rate, true, 5500) },
        { "telephone intensity 50: +14 dB", Voicing::telephone, 50, 2445, 14.0 + bandDb (2445, rate, true, 5500) },
        { "telephone intensity 100: +28 dB", Voicing::telephone, 100, 2445, 28.0 + bandDb (2445, rate, true, 5500) },
        { "megaphone 250 Hz, 12 dB/oct below", Voicing::megaphone, -1, 250, shaperDb + bandDb (250, rate, false, 3000) },
        { "megaphone 1 kHz", Voicing::megaphone, -1, 1000, shaperDb + bandDb (1000, rate, false, 3000) },
        { "megaphone 6 kHz", Voicing::megaphone, -1, 6000, shaperDb + bandDb (6000, rate, false, 3000) },
        { "megaphone intensity 100: +9 dB at 1800 Hz", Voicing::megaphone, 100, 1800, 9.0 + shaperDb + bandDb (1800, rate, false, 3000) },
    };

    for (const auto& c : cases)
    {
        LoFiVoice voice;
        voice.prepare (rate);
        give (voice, c.voicing);
        if (c.intensity >= 0.0f)
            voice.setIntensity (c.intensity);
        voice.setEnabled (true);
        voice.setAmount (100.0f);
        const float amplitude = c.voicing == Voicing::megaphone ? 0.0005f : 0.01f;
        EXPECT_NEAR (measureGainDb (voice, c.frequency, amplitude, rate), c.expectedDb, 0.05) << c.name;
    }
}

TEST (LoFiVoice, MegaphoneShaperKeepsLoudInputWithinFullScale)
{
    LoFiVoice voice;
    voice.prepare (48000.0);
    voice.setMegaphoneVoicing();
    voice.setEnabled (true);
    voice.setAmount (100.0f);
    auto out = vt::sine (1000.0, 4.0f, 48000.0, 48000);
    voice.process (out);
    // tanh(5 y) / tanh(5) never exceeds 1 in magnitude and squares a loud tone off; in single
    // precision tanh(5 y) rounds to 1 while tanh(5) stays 0.99991, so allow that rounding.
    EXPECT_LE (vt::peak (out), 1.0f + 2.0e-4f);
    EXPECT_GT (vt::rms (out, 0, 24000), 0.9f);
}

TEST (LoFiVoice, ChannelsMixAndSwitch)
{
    const auto input = vt::noise (0.4f, 2048, 3, 5);

    // Disabled, or enabled with no wet share: the buffer comes back unchanged.
    for (const auto& [enabled, amount] : { std::pair { false, 100.0f }, std::pair { true, 0.0f }, std::pair { true, -5.0f } })
    {
        LoFiVoice voice;
        voice.prepare (48000.0);
        voice.setTelephoneVoicing();
        voice.setEnabled (enabled);
        voice.setAmount (amount);
        auto out = input;
        voice.process (out);
        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < out.getNumSamples(); ++i)
                ASSERT_EQ (out.getSample (ch, i), input.getSample (ch, i));
    }

    // Half mix: half dry plus half of the fully wet output; the third channel is untouched,
    // and the first two are filtered independently (same input, same result).
    LoFiVoice wet, half;
    for (auto* v : { &wet, &half })
    {
        v->prepare (48000.0);
        v->setMegaphoneVoicing();
        v->setEnabled (true);
    }
    wet.setAmount (100.0f);
    half.setAmount (50.0f);
    auto same = input;
    same.copyFrom (1, 0, input, 0, 0, input.getNumSamples());
    auto fully = same, mixed = same;
    wet.process (fully);
    half.process (mixed);
    for (int i = 0; i < input.getNumSamples(); ++i)
    {
        ASSERT_NEAR (mixed.getSample (0, i), 0.5f * same.getSample (0, i) + 0.5f * fully.getSample (0, i), 1.0e-6f);
        ASSERT_EQ (mixed.getSample (0, i), mixed.getSample (1, i));
        ASSERT_EQ (mixed.getSample (2, i), input.getSample (2, i));
    }

    // One channel: processed on its own.
    auto mono = vt::noise (0.4f, 512, 1, 9);
    wet.reset();
    wet.process (mono);
    EXPECT_TRUE (vt::allFinite (mono));
    EXPECT_GT (vt::peak (mono), 0.0f);
}

TEST (LoFiVoice, StaysStableAtEveryHostRate)
{
    // Design frequencies above the Nyquist frequency of a low rate (5500 Hz at 8 or
    // 11.025 kHz) are kept below it; every rate gives finite output that dies away.
    for (const double rate : { 8000.0, 11025.0, 16000.0, 22050.0, 32000.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (const auto voicing : { Voicing::telephone, Voicing::megaphone })
        {
            LoFiVoice voice;
            voice.prepare (rate);
            give (voice, voicing);
            voice.setIntensity (100.0f);
            voice.setEnabled (true);
            voice.setAmount (100.0f);

            const int total = (int) rate;
            auto buffer = vt::noise (0.5f, total);
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::clear (buffer.getWritePointer (ch, total / 4), total - total / 4);
            voice.process (buffer);

            SCOPED_TRACE (rate);
            EXPECT_TRUE (vt::allFinite (buffer));
            EXPECT_GT (vt::peak (buffer, 0, total / 4), 0.01f);
            EXPECT_LT (vt::peak (buffer, total / 2), 1.0e-4f);
        }
    }
}

TEST (LoFiVoice, CoefficientUpdatesDoNotAllocate)
{
    LoFiVoice voice;
    voice.prepare (44100.0);
    voice.setTelephoneVoicing();
    voice.setEnabled (true);
    auto buffer = vt::noise (0.2f, 256);

    AllocationGuard::resetViolations();
    {
        AllocationGuard::Scoped guard;
        for (int step = 0; step < 50; ++step)
        {
            voice.setIntensity ((float) (step * 7 % 101));
            voice.setAmount ((float) (step * 13 % 101));
            if (step % 10 == 5)
                voice.setMegaphoneVoicing();
            else if (step % 10 == 0)
                voice.setTelephoneVoicing();
            voice.process (buffer);
        }
    }
    EXPECT_EQ (AllocationGuard::getViolations(), 0u);
    EXPECT_TRUE (vt::allFinite (buffer));
}

// Stereo buffers take both channels in one pass; each channel must come out exactly as it
// does when it is the only channel, for both voicings, across blocks of every size (shorter
// and longer than the filter cascade, and longer than the pass works through at once) and
// across intensity changes between blocks.
TEST (LoFiVoiceStereoTest, EachChannelEqualsItsOwnMonoRun)
{
    constexpr double rate = 48000.0;
    constexpr int length = 6000;
    const auto left = vt::noise (0.6f, length, 1, 9);
    const auto right = vt::sine (1200.0, 0.8f, rate, length, 1);
    const int blockSizes[] = { 512, 1, 2, 3, 4, 5, 7, 128, 17, 700 };

    for (const auto voicing : { Voicing::telephone, Voicing::megaphone })
    {
        SCOPED_TRACE (voicing == Voicing::telephone ? "telephone" : "megaphone");
        LoFiVoice stereo, monoLeft, monoRight;
        for (auto* v : { &stereo, &monoLeft, &monoRight })
        {
            v->prepare (rate);
            give (*v, voicing);
            v->setEnabled (true);
            v->setAmount (70.0f);
            v->setIntensity (80.0f);
        }

        int block = 0;
        for (int start = 0; start < length; ++block)
        {
            const int n = std::min (blockSizes[block % (int) std::size (blockSizes)], length - start);
            if (block % 4 == 3)
                for (auto* v : { &stereo, &monoLeft, &monoRight })
                    v->setIntensity ((float) (block * 7 % 100));

            juce::AudioBuffer<float> both (2, n), one (1, n), other (1, n);
            both.copyFrom (0, 0, left, 0, start, n);
            both.copyFrom (1, 0, right, 0, start, n);
            one.copyFrom (0, 0, left, 0, start, n);
            other.copyFrom (0, 0, right, 0, start, n);
            stereo.process (both);
            monoLeft.process (one);
            monoRight.process (other);
            for (int i = 0; i < n; ++i)
            {
                ASSERT_EQ (bitsOf (both.getSample (0, i)), bitsOf (one.getSample (0, i)))
                    << "sample " << start + i;
                ASSERT_EQ (bitsOf (both.getSample (1, i)), bitsOf (other.getSample (0, i)))
                    << "sample " << start + i;
            }
            start += n;
        }
    }
}
