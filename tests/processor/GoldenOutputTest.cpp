// The whole processor's output, bit for bit, for a fixed set of configurations, against
// checksums stored in tests/fixtures/golden-output.txt. A change that moves any sample of any
// of them fails here: reshaping code must leave the sound exactly as it was. A change meant
// to alter the sound rewrites the file (VORLAN_WRITE_GOLDEN=1 when running this test) and
// says why in its commit.

#include "engine/ParameterIDs.h"
#include "support/TestSupport.h"
#include "support/WorstCase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>

namespace
{
using Configure = std::function<void (VorlanAudioProcessor&)>;

// One row of the test table. The name is both the trace label and the key in the fixture file, so
// it must be unique and free of tabs; after a rename the stored checksum is no longer found until
// the file is rewritten.
struct Configuration
{
    juce::String name;
    vt::Wrapper wrapper;
    int blockSize;
    // Left empty, the processor keeps its defaults; render() tests for that before calling.
    Configure configure;
};

// Builds a setup step that render() runs later. Only pointers to the parameter IDs are kept, so
// the strings they point to must outlive the returned function.
Configure turnOn (std::initializer_list<const juce::String*> switches, std::initializer_list<std::pair<const juce::String*, float>> values = {})
{
    // Copied into vectors because an initializer list's backing array is gone by the time the
    // lambda runs.
    std::vector<const juce::String*> on (switches);
    std::vector<std::pair<const juce::String*, float>> set (values);
    return [on, set] (VorlanAudioProcessor& p)
    {
        // Switches go first and values second, so an ID given in both lists ends with its explicit
        // value.
        for (auto* id : on)
            vt::setPlainValue (p, *id, 1.0f);
        for (auto& [id, value] : set)
            vt::setPlainValue (p, *id, value);
    };
}

std::vector<Configuration> configurations()
{
    using namespace ParameterIDs;
    using W = vt::Wrapper;
    std::vector<Configuration> list {
        { "plug-in defaults", W::plugin, 128, {} },
        { "plug-in defaults, 16-sample blocks", W::plugin, 16, {} },
        { "standalone defaults", W::standalone, 128, {} },
        { "AI mode", W::plugin, 128, turnOn ({ &controlGateMode }, { { &controlGateAmount, 70.0f } }) },
        { "studio mode", W::plugin, 128,
          [] (VorlanAudioProcessor& p)
          {
              // Written as its own lambda because the quality mode is set by a processor call,
              // which turnOn() cannot express.
              vt::setPlainValue (p, ParameterIDs::characterLowGain, 6.0f);
              vt::setPlainValue (p, ParameterIDs::characterHighGain, -4.0f);
              p.setQualityMode (1);
          } },
        { "male to female", W::plugin, 128, turnOn ({ &stageMaleToFemaleOn }) },
        { "female to male", W::plugin, 128, turnOn ({ &stageFemaleToMaleOn }) },
        { "spooky", W::plugin, 128, turnOn ({ &stageSpookyOn }, { { &stageSpookyAmount, 80.0f } }) },
        { "megaphone", W::plugin, 128, turnOn ({ &stageMegaphoneOn }) },
        { "telephone", W::plugin, 128, turnOn ({ &stageTelephoneOn }) },
        { "super reverb", W::plugin, 128, turnOn ({ &stageSuperReverbOn }, { { &stageSuperReverbAmount, 80.0f } }) },
        { "reverb and ping-pong delay", W::plugin, 128,
          turnOn ({ &atmosphereActive, &atmosphereReverbOn, &atmosphereDelayOn, &atmosphereDelayStereo },
                  { { &atmosphereReverbAmount, 60.0f }, { &atmosphereDelayAmount, 60.0f }, { &atmosphereReverbDucking, 50.0f } }) },
        { "pitch correction", W::plugin, 128, turnOn ({ &pitcherActive }, { { &pitcherRetuneSpeed, 20.0f } }) },
        { "worst case, plug-in", W::plugin, 128, vt::configureWorstCase },
        { "worst case, standalone", W::standalone, 128, vt::configureWorstCase },
        { "worst case, plug-in, 16-sample blocks", W::plugin, 16, vt::configureWorstCase },
    };
    // The type number becomes part of the key, "motion type 0" to "motion type 3", so changing the
    // loop's range changes which checksums are looked up.
    for (int type = 0; type < 4; ++type)
        list.push_back ({ "motion type " + juce::String (type), W::plugin, 128,
                          turnOn ({ &motionActive }, { { &motionPresetType, (float) type }, { &motionAmount, 70.0f }, { &motionIntensity, 60.0f } }) });
    for (int type = 0; type < 6; ++type)
        list.push_back ({ "power type " + juce::String (type), W::plugin, 128,
                          turnOn ({ &powerActive }, { { &powerPresetType, (float) type }, { &powerAmount, 70.0f }, { &powerIntensity, 60.0f } }) });
    return list;
}

/** One and a half seconds of a voice-like test signal: a tone with harmonics and noise,
    different on the two sides, with a pause (the gate and the tails). */
juce::AudioBuffer<float> testInput()
{
    constexpr int length = 72000;
    const auto noise = vt::noise (0.05f, length, 2, 11);
    juce::AudioBuffer<float> in (2, length);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
        {
            // The same 48 kHz that render() prepares the processor with.
            const double t = i / 48000.0;
            const double f = ch == 0 ? 220.0 : 233.0;
            // The last partial is deliberately no whole multiple: on the left 220 Hz comes with
            // 660 Hz and 1562 Hz.
            const double tone = 0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * f * t)
                              + 0.1 * std::sin (2.0 * juce::MathConstants<double>::pi * 3.0 * f * t)
                              + 0.05 * std::sin (2.0 * juce::MathConstants<double>::pi * 7.1 * f * t);
            // Silent from 0.75 s up to 1 s, after which the voice returns for the last half
            // second.
            const bool pause = i >= 36000 && i < 48000;
            // The conditional takes in the whole sum, so the noise stops too and the pause is
            // exactly zero.
            in.setSample (ch, i, pause ? 0.0f : (float) tone + noise.getSample (ch, i));
        }
    return in;
}

/** FNV-1a over the output's bits, channel after channel. */
juce::String checksum (const juce::AudioBuffer<float>& b)
{
    // Unsigned, so the multiplications wrap modulo 2^64 as the hash requires.
    std::uint64_t h = 14695981039346656037ull;
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
    {
        // Hashing raw bytes rather than values makes even 0.0 and -0.0 differ.
        const auto* bytes = reinterpret_cast<const std::uint8_t*> (b.getReadPointer (ch));
        for (size_t i = 0; i < sizeof (float) * (size_t) b.getNumSamples(); ++i)
            h = (h ^ bytes[i]) * 1099511628211ull;
    }
    // Padding keeps leading zeros, so each checksum has 16 digits.
    return juce::String::toHexString ((juce::int64) h).paddedLeft ('0', 16);
}

// Makes a new processor on each call, so no filter state or tail from one render reaches the next.
juce::String render (const Configuration& c, const juce::AudioBuffer<float>& input)
{
    // Declared before the processor and therefore destroyed after it.
    vt::TempAppData appData;
    auto processor = vt::makeProcessor (c.wrapper);
    // Calling an empty std::function would throw.
    if (c.configure)
        c.configure (*processor);
    // Prepared only after configuring, so the settings are already in place when the first block
    // runs.
    processor->prepareToPlay (48000.0, c.blockSize);
    const auto out = vt::run (*processor, input, c.blockSize);
    processor->releaseResources();
    return checksum (out);
}

juce::File goldenFile() { return juce::File (VORLAN_TEST_FIXTURES_DIR).getChildFile ("golden-output.txt"); }

// Maps each name to its checksum. Lines without a tab, such as the header, are skipped; a missing
// file gives an empty map, and a repeated name keeps its last line.
std::map<juce::String, juce::String> readGolden()
{
    std::map<juce::String, juce::String> stored;
    juce::StringArray lines;
    lines.addLines (goldenFile().loadFileAsString());
    for (const auto& line : lines)
        if (line.contains ("\t"))
            stored[line.upToFirstOccurrenceOf ("\t", false, false)] = line.fromFirstOccurrenceOf ("\t", false, false).trim();
    return stored;
}
} // namespace

TEST (GoldenOutput, EveryConfigurationSoundsExactlyAsStored)
{
    const auto input = testInput();
    const auto stored = readGolden();
    // Only the variable's presence counts: setting it to 0 also turns writing on.
    const bool write = std::getenv ("VORLAN_WRITE_GOLDEN") != nullptr;
    juce::String written = "# Checksums (FNV-1a, 64 bits) of the processor's output for each configuration of\n"
                           "# GoldenOutputTest; rewritten only by a change meant to alter the sound.\n";

    for (const auto& c : configurations())
    {
        SCOPED_TRACE (c.name);
        const auto sum = render (c, input);
        // Checked in write mode as well, since a checksum that varies between renders would be
        // useless as a reference.
        EXPECT_EQ (render (c, input), sum) << "the same configuration must render the same bits twice";
        written << c.name << "\t" << sum << "\n";
        // Skips the lookup, so a newly added configuration can get its first checksum.
        if (write)
            continue;
        // A missing entry ends the test here, whereas a mismatch below lets the loop go on and
        // list every configuration that changed.
        const auto it = stored.find (c.name);
        ASSERT_NE (it, stored.end()) << "no checksum stored for this configuration";
        EXPECT_EQ (sum, it->second);
    }

    // Replaces the whole file after the loop, which also drops entries for configurations no
    // longer in the table.
    if (write)
        ASSERT_TRUE (goldenFile().replaceWithText (written));
}
