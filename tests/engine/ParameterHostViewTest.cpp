// What a host sees of the parameters, written out as text and compared with
// tests/fixtures/parameter-host-view.txt: count, order, identifiers, names, kinds, ranges,
// defaults, steps, choices, value texts and what those texts read back as, and the master
// preset's list. Hosts, sessions and stored presets depend on every line of it. A change
// meant to alter the parameters rewrites the file (VORLAN_WRITE_HOST_VIEW=1 when running
// this test) and says why in its commit.

#include "control/MasterPresetParameters.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace
{
juce::String number (double x)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%.7g", x);
    return text;
}

juce::String quoted (const juce::String& s) { return "\"" + s + "\""; }

juce::String kindOf (const juce::RangedAudioParameter& p)
{
    if (dynamic_cast<const juce::AudioParameterBool*> (&p) != nullptr)
        return "bool";
    if (dynamic_cast<const juce::AudioParameterChoice*> (&p) != nullptr)
        return "choice";
    if (dynamic_cast<const juce::AudioParameterFloat*> (&p) != nullptr)
        return "float";
    return "other";
}

/** The text at a normalised value, in full and cut to 4 characters, and the normalised
    value the full text reads back as. */
juce::String textAt (juce::RangedAudioParameter& p, const juce::String& label, float normalised)
{
    const auto text = p.getText (normalised, 0);
    return label + " " + quoted (text) + " " + quoted (p.getText (normalised, 4)) + " -> " + number (p.getValueForText (text));
}

juce::String hostView (VorlanAudioProcessor& processor)
{
    juce::String out;
    const auto& params = processor.getParameters();
    out << "count " << params.size() << "\n";
    for (int i = 0; i < params.size(); ++i)
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        if (p == nullptr)
        {
            out << i << " not a ranged parameter\n";
            continue;
        }
        const auto id = p->getParameterID();
        const auto& range = p->getNormalisableRange();
        out << i << " " << id << " " << kindOf (*p) << " " << quoted (p->getName (100))
            << " label " << quoted (p->getLabel()) << " version " << p->getVersionHint() << "\n";
        out << "  " << id << " range " << number (range.start) << " .. " << number (range.end)
            << " interval " << number (range.interval) << " skew " << number (range.skew)
            << (range.symmetricSkew ? " symmetric" : "")
            << " default " << number (p->convertFrom0to1 (p->getDefaultValue()))
            << " steps " << p->getNumSteps() << (p->isDiscrete() ? " discrete" : "") << (p->isBoolean() ? " boolean" : "")
            << (p->isAutomatable() ? " automatable" : "") << (p->isMetaParameter() ? " meta" : "") << "\n";
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (p))
            out << "  " << id << " choices " << choice->choices.joinIntoString (" | ") << "\n";
        out << "  " << id << " text " << textAt (*p, "min", 0.0f) << "; " << textAt (*p, "0.37", 0.37f) << "; "
            << textAt (*p, "default", p->getDefaultValue()) << "; " << textAt (*p, "max", 1.0f) << "\n";
        out << "  " << id << " reads \"junk\" -> " << number (p->getValueForText ("junk"))
            << ", \"\" -> " << number (p->getValueForText ({})) << "\n";
    }

    const auto& master = MasterPresetParameters::getMasterPresetParameterIDs();
    out << "master preset " << (int) master.size() << "\n";
    for (size_t i = 0; i < master.size(); ++i)
        out << "  " << (int) i << " " << master[i] << "\n";
    return out;
}

juce::File hostViewFile() { return juce::File (VORLAN_TEST_FIXTURES_DIR).getChildFile ("parameter-host-view.txt"); }
} // namespace

TEST (ParameterHostView, ParametersAppearToTheHostExactlyAsStored)
{
    vt::TempAppData appData;
    auto processor = vt::makeProcessor();
    vt::restoreDefaults (*processor);
    const auto view = hostView (*processor);

    if (std::getenv ("VORLAN_WRITE_HOST_VIEW") != nullptr)
    {
        ASSERT_TRUE (hostViewFile().replaceWithText (view));
        return;
    }

    juce::StringArray expected, actual;
    expected.addLines (hostViewFile().loadFileAsString());
    actual.addLines (view);
    ASSERT_FALSE (expected.isEmpty()) << "missing " << hostViewFile().getFullPathName();
    for (int i = 0; i < juce::jmax (expected.size(), actual.size()); ++i)
        ASSERT_EQ (actual[i], expected[i]) << "first difference at line " << i + 1 << " of " << hostViewFile().getFileName();
}
