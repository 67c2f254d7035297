/*
 * Drives the macro engine by hand: a test sets parameters on a processor, calls timerCallback for
 * one poll, and reads the parameters back to see which links were applied or released. The engine
 * acts on a macro switch when a poll finds it changed, so a first poll has to record the starting
 * state before switching has any effect. Links and Hold flags are saved to macroLinks.json on each
 * change and read when an engine is constructed. Tests of stored data therefore write the file
 * first, or build a second engine over the same folder.
 */
#include "support/TestSupport.h"
#include "control/MacroEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
const juce::String amount { "power_amount" }; // "Power Amount", 0..100

// Works on the 0..1 scale, not in the parameter's own unit. The identifier must exist, because
// getParameter returns null for an unknown one.
float normalised (VorlanAudioProcessor& p, const juce::String& id)
{
    return p.getValueTreeState().getParameter (id)->getValue();
}

// Changes the parameter without polling the engine. A test that sets a macro switch this way has
// to call timerCallback itself.
void setNormalised (VorlanAudioProcessor& p, const juce::String& id, float v)
{
    p.getValueTreeState().getParameter (id)->setValueNotifyingHost (v);
}

/** A processor whose macro engine has made its first poll with every macro off. */
struct MacroFixture : ::testing::Test
{
    // Declared before the processor because members are built in this order: the engine reads its
    // file on construction, and the temporary folder has to be in place by then. It is also
    // destroyed last.
    vt::TempAppData appData;
    std::unique_ptr<VorlanAudioProcessor> p = vt::makeProcessor();
    MacroEngine& engine = p->getMacroEngine();

    // Without this poll, the first switch a test turns on would be recorded as the starting state
    // and its links would not be applied.
    void SetUp() override { engine.timerCallback(); }

    // The index counts from 0 while the parameter names count from 1, so index 3 is "macro_4_on".
    // The poll is included, so the effect is visible on return.
    void setMacro (int index, bool on)
    {
        setNormalised (*p, MacroEngine::getMacroParameterID (index), on ? 1.0f : 0.0f);
        engine.timerCallback();
    }

    // A link stores the value its parameter has at that moment, so the parameter is moved there
    // first and stays there. Tests set it again when they need another starting value.
    void link (int macro, const juce::String& id, float value)
    {
        setNormalised (*p, id, value);
        ASSERT_TRUE (engine.addOrUpdateLink (macro, id));
    }
};
} // namespace

TEST_F (MacroFixture, TwoMacrosOnOneParameterFollowTheMostRecentHolder)
{
    struct Step { int macro; bool on; float expected; };
    const std::vector<std::vector<Step>> sequences {
        { { 0, true, 0.2f }, { 1, true, 0.8f }, { 0, false, 0.8f }, { 1, false, 0.5f } },
        { { 0, true, 0.2f }, { 1, true, 0.8f }, { 1, false, 0.2f }, { 0, false, 0.5f } },
        // Turning the first holder on again makes it the most recent one.
        { { 0, true, 0.2f }, { 1, true, 0.8f }, { 0, false, 0.8f }, { 0, true, 0.2f }, { 0, false, 0.8f }, { 1, false, 0.5f } },
    };

    // The two values differ from each other and from the 0.5 start, so the reading alone tells
    // which macro holds the parameter.
    link (0, amount, 0.2f);
    link (1, amount, 0.8f);

    for (size_t s = 0; s < sequences.size(); ++s)
    {
        // The value to return to once both macros are off. Each sequence ends with both off, so
        // the next one starts with no holder. In the third, macro 0 comes back on top with 0.2,
        // its release uncovers macro 1's 0.8, and the last release gives 0.5.
        setNormalised (*p, amount, 0.5f);
        for (size_t i = 0; i < sequences[s].size(); ++i)
        {
            const auto& step = sequences[s][i];
            SCOPED_TRACE ("sequence " + std::to_string (s) + " step " + std::to_string (i));
            setMacro (step.macro, step.on);
            EXPECT_NEAR (normalised (*p, amount), step.expected, 1.0e-6f);
        }
    }
}

TEST_F (MacroFixture, LinksAreAppliedAndReleasedPerParameterAndClampedWhenApplied)
{
    link (0, amount, 0.7f);
    link (0, "control_gate_amount", 0.4f);
    // Moves both parameters off their link values, so applying is visible and each has its own
    // value to return to.
    setNormalised (*p, amount, 0.1f);
    setNormalised (*p, "control_gate_amount", 0.0f);

    setMacro (0, true);
    EXPECT_NEAR (normalised (*p, amount), 0.7f, 1.0e-6f);
    EXPECT_NEAR (normalised (*p, "control_gate_amount"), 0.4f, 1.0e-6f);

    // Releasing never looks at the current value: a change made meanwhile is overwritten.
    setNormalised (*p, amount, 0.9f);
    setMacro (0, false);
    EXPECT_NEAR (normalised (*p, amount), 0.1f, 1.0e-6f);
    EXPECT_NEAR (normalised (*p, "control_gate_amount"), 0.0f, 1.0e-6f);
}

TEST_F (MacroFixture, EachJumpIsOneGestureAndAValueAlreadyInPlaceIsLeftAlone)
{
    struct GestureCounter : juce::AudioProcessorParameter::Listener
    {
        int gestures = 0, changes = 0;
        void parameterValueChanged (int, float) override { ++changes; }
        // Counts only the start of a gesture, so a begin and end pair adds one.
        void parameterGestureChanged (int, bool starting) override { gestures += starting ? 1 : 0; }
    } counter;

    link (0, amount, 0.4f); // the parameter sits at its link value
    auto* param = p->getValueTreeState().getParameter (amount);
    param->addListener (&counter);

    // The value to apply and the value to return to are both 0.4, which the parameter already has,
    // so neither step may send anything to the host.
    setMacro (0, true);
    setMacro (0, false);
    EXPECT_EQ (counter.gestures, 0);
    EXPECT_EQ (counter.changes, 0);

    // Now both steps move the parameter, 0.1 to 0.4 and back. The change count is not checked
    // again, since this line raises it as well.
    setNormalised (*p, amount, 0.1f);
    setMacro (0, true);
    setMacro (0, false);
    EXPECT_EQ (counter.gestures, 2) << "engage and release, one gesture each";
    EXPECT_NEAR (normalised (*p, amount), 0.1f, 1.0e-6f);

    // The counter is a local object and the parameter outlives it, so staying registered would
    // leave a dangling pointer.
    param->removeListener (&counter);
}

TEST (MacroEngineStartTest, FirstPollOnlyRecordsMacrosThatAreAlreadyOn)
{
    vt::TempAppData appData;
    // Has to be written before the processor is made, because its engine reads the file on
    // construction.
    appData.write ("macroLinks.json", R"([ { "hold": false, "links": [ { "paramID": "power_amount", "value": 0.9 } ] } ])");
    auto p = vt::makeProcessor();
    setNormalised (*p, amount, 0.3f);
    setNormalised (*p, "macro_1_on", 1.0f); // as restored from the host's state

    p->getMacroEngine().timerCallback();
    EXPECT_NEAR (normalised (*p, amount), 0.3f, 1.0e-6f);

    setNormalised (*p, "macro_1_on", 0.0f);
    p->getMacroEngine().timerCallback();
    EXPECT_NEAR (normalised (*p, amount), 0.3f, 1.0e-6f) << "nothing was held, so nothing is released";

    // The engine has now seen the switch off, so this is a real change and the link is applied.
    setNormalised (*p, "macro_1_on", 1.0f);
    p->getMacroEngine().timerCallback();
    EXPECT_NEAR (normalised (*p, amount), 0.9f, 1.0e-6f);
}

TEST_F (MacroFixture, AddingWhileOnStoresTheValueWithoutMovingTheParameter)
{
    setMacro (2, true);
    setNormalised (*p, amount, 0.3f);
    // The macro is already on, so adding the link makes it a holder at once, with 0.3 as the value
    // to return to. The update at 0.6 below replaces the stored link value but not that one.
    ASSERT_TRUE (engine.addOrUpdateLink (2, amount));
    EXPECT_NEAR (normalised (*p, amount), 0.3f, 1.0e-6f);
    EXPECT_NEAR (engine.getLinkValue (2, amount), 0.3f, 1.0e-6f);

    // Updating only changes the stored value.
    setNormalised (*p, amount, 0.6f);
    ASSERT_TRUE (engine.addOrUpdateLink (2, amount));
    EXPECT_EQ (engine.getNumLinks (2), 1);
    EXPECT_NEAR (engine.getLinkValue (2, amount), 0.6f, 1.0e-6f);

    // Off returns the value from when the macro became a holder.
    setMacro (2, false);
    EXPECT_NEAR (normalised (*p, amount), 0.3f, 1.0e-6f);
}

TEST_F (MacroFixture, RemovingALinkWhileOnReturnsTheParameterFirst)
{
    link (0, amount, 0.2f);
    link (1, amount, 0.8f);
    setNormalised (*p, amount, 0.5f);
    setMacro (0, true);
    setMacro (1, true);

    // Macro 1 engaged last and sets the current 0.8. Removing its link uncovers macro 0's 0.2, and
    // removing that one too brings back the 0.5 from before either was on.
    engine.removeLink (1, amount);
    EXPECT_NEAR (normalised (*p, amount), 0.2f, 1.0e-6f) << "the other holder takes over";
    engine.removeLink (0, amount);
    EXPECT_NEAR (normalised (*p, amount), 0.5f, 1.0e-6f);
    EXPECT_EQ (engine.getNumLinks (0), 0);
}

TEST_F (MacroFixture, RefusedLinksAndBadIndicesChangeNothing)
{
    EXPECT_FALSE (engine.addOrUpdateLink (0, "macro_3_on")) << "a macro switch can never be linked";
    EXPECT_FALSE (engine.addOrUpdateLink (0, "no_such_parameter"));
    // Valid indices are 0 to 11, so -1 and 12 are the nearest bad ones on either side.
    for (int bad : { -1, 12, 1000, std::numeric_limits<int>::min() })
    {
        SCOPED_TRACE (bad);
        EXPECT_FALSE (engine.addOrUpdateLink (bad, amount));
        EXPECT_FALSE (engine.hasLink (bad, amount));
        EXPECT_EQ (engine.getNumLinks (bad), 0);
        // 0 is also a possible stored value, so only hasLink can tell a missing link from one
        // stored at 0.
        EXPECT_EQ (engine.getLinkValue (bad, amount), 0.0f);
        EXPECT_TRUE (engine.getLinkInfos (bad).empty());
        EXPECT_FALSE (engine.isHoldMode (bad));
        engine.setHoldMode (bad, true);
        engine.removeLink (bad, amount);
    }
    // Accepted changes are saved at once, so a missing file also shows that the two calls without
    // a result, setHoldMode and removeLink, did nothing.
    EXPECT_FALSE (appData.file ("macroLinks.json").exists()) << "nothing was saved";

    MacroEngine detached; // no tree yet
    EXPECT_FALSE (detached.addOrUpdateLink (0, amount));
    EXPECT_EQ (detached.getParameterDisplayName (amount), amount);
}

TEST_F (MacroFixture, DisplayNamesAndLinkRows)
{
    EXPECT_EQ (engine.getParameterDisplayName ("power_amount"), "Texture: Amount");
    EXPECT_EQ (engine.getParameterDisplayName ("control_gate_amount"), "Control: Gate");
    EXPECT_EQ (engine.getParameterDisplayName ("global_voice_mute"), "Voice: Mute");
    EXPECT_EQ (engine.getParameterDisplayName ("gone_parameter"), "gone_parameter");

    // Takes the value in the parameter's own unit, unlike setNormalised: 40 on the 0..100 scale is
    // stored as 0.4 and shown as "40 %".
    vt::setParam (*p, amount, 40.0f);
    ASSERT_TRUE (engine.addOrUpdateLink (4, amount));
    const auto rows = engine.getLinkInfos (4);
    ASSERT_EQ (rows.size(), 1u);
    EXPECT_EQ (rows[0].displayName, "Texture: Amount");
    EXPECT_EQ (rows[0].valueText, "40 %");

    // Rows show each parameter's own text of the stored value, with its unit.
    const struct { juce::String id; float plain; const char* text; } links[] = {
        { "control_compressor_macro", 62.0f, "62 %" },
        { "control_gain_db", -3.4560003f, "-3.5 dB" },
        { "control_deesser_freq", 3840.0002f, "3.84 kHz" },
        { "control_deesser_listen", 1.0f, "On" },
        { "atmosphere_delay_rate", 3.0f, "1/16" },
    };
    for (const auto& l : links)
    {
        vt::setParam (*p, l.id, l.plain);
        ASSERT_TRUE (engine.addOrUpdateLink (5, l.id));
    }
    const auto rows5 = engine.getLinkInfos (5);
    ASSERT_EQ (rows5.size(), std::size (links));
    // Rows are matched to the table by position, so they must come in the order the links were
    // added.
    for (size_t i = 0; i < rows5.size(); ++i)
        EXPECT_EQ (rows5[i].valueText, juce::String (links[i].text)) << links[i].id;
}

TEST (MacroEngineFileTest, LoadingKeepsTwelveMacrosWithTheirDefaults)
{
    vt::TempAppData appData;
    juce::String json = "[";
    // Writes two entries more than there are macros. Each identifier carries its position, so
    // finding "m11" at index 11 shows that the last macro got its own entry.
    for (int i = 0; i < 14; ++i)
        json << (i > 0 ? "," : "") << R"({ "hold": true, "links": [ { "paramID": "m)" << i << R"(", "value": 0.5 } ] })";
    json << "]";
    appData.write ("macroLinks.json", json);
    {
        // There is no processor behind this engine, so the invented identifiers are kept as read.
        MacroEngine engine;
        EXPECT_EQ (engine.getNumLinks (11), 1);
        EXPECT_TRUE (engine.hasLink (11, "m11"));
        EXPECT_TRUE (engine.isHoldMode (11));
    }

    // Position in the array is the macro index. The unusable entries 1 and 3 fall back to defaults
    // but still take up their places, so the last entry's Hold flag lands on index 4.
    appData.write ("macroLinks.json", R"([
        { "hold": true, "links": [ { "paramID": "power_amount", "value": 1.7 }, { "value": 0.3 }, { "paramID": "power_amount" } ] },
        { "links": "not an array" },
        { "hold": false },
        7,
        { "hold": true, "links": [] } ])");
    MacroEngine engine;
    EXPECT_TRUE (engine.isHoldMode (0));
    EXPECT_EQ (engine.getNumLinks (0), 2) << "the link without an identifier is dropped, the duplicate stays";
    // Two links share this identifier, and the lookup answers with the first.
    EXPECT_FLOAT_EQ (engine.getLinkValue (0, "power_amount"), 1.7f) << "kept as stored";
    EXPECT_EQ (engine.getNumLinks (1), 0);
    EXPECT_FALSE (engine.isHoldMode (1));
    EXPECT_FALSE (engine.isHoldMode (3));
    EXPECT_TRUE (engine.isHoldMode (4));
    for (int i = 5; i < 12; ++i)
        EXPECT_FALSE (engine.isHoldMode (i) || engine.getNumLinks (i) > 0) << i;

    for (const char* broken : { "{ \"hold\": true }", "not json at all", "" })
    {
        appData.write ("macroLinks.json", broken);
        MacroEngine e;
        for (int i = 0; i < 12; ++i)
            EXPECT_FALSE (e.isHoldMode (i) || e.getNumLinks (i) > 0) << broken;
    }
}

TEST (MacroEngineFileTest, StoredValueAboveOneIsClampedWhenApplied)
{
    vt::TempAppData appData;
    appData.write ("macroLinks.json", R"([ { "hold": false, "links": [ { "paramID": "power_amount", "value": 1.7 } ] } ])");
    auto p = vt::makeProcessor();
    // Records the switch as off; without this poll, turning it on would count as the starting
    // state and the value would not be applied.
    p->getMacroEngine().timerCallback();
    setNormalised (*p, "macro_1_on", 1.0f);
    p->getMacroEngine().timerCallback();
    EXPECT_FLOAT_EQ (normalised (*p, amount), 1.0f);
}

TEST_F (MacroFixture, SavedLinksAndHoldFlagsComeBackInANewEngine)
{
    link (0, amount, 0.25f);
    link (0, "control_gate_amount", 0.75f);
    engine.setHoldMode (3, true);
    EXPECT_TRUE (engine.isHoldMacroParameter ("macro_4_on"));
    EXPECT_FALSE (engine.isHoldMacroParameter ("macro_1_on"));
    // An identifier that is not a macro switch simply gives false.
    EXPECT_FALSE (engine.isHoldMacroParameter (amount));

    const auto text = appData.file ("macroLinks.json").loadFileAsString();
    EXPECT_TRUE (text.contains ("\r\n"));
    EXPECT_LT (text.indexOf ("\"paramID\""), text.indexOf ("\"value\""));
    // All twelve macros are written although only two were changed, which keeps the position of
    // each entry equal to its index.
    EXPECT_EQ (juce::JSON::parse (text).size(), 12);

    // Shares nothing with the fixture's engine but the file, so whatever it knows was saved.
    MacroEngine reloaded;
    EXPECT_TRUE (reloaded.isHoldMode (3));
    EXPECT_FALSE (reloaded.isHoldMode (0));
    ASSERT_EQ (reloaded.getNumLinks (0), 2);
    EXPECT_FLOAT_EQ (reloaded.getLinkValue (0, amount), 0.25f);
    EXPECT_FLOAT_EQ (reloaded.getLinkValue (0, "control_gate_amount"), 0.75f);
}

TEST (MacroEngineThreadingTest, HoldQueryFromOtherThreadsWhileTheModeChanges)
{
    vt::TempAppData appData;
    MacroEngine engine;

    // The MIDI dispatch on the audio thread and the soundboard ask while the user flips modes.
    std::atomic<bool> running { true };
    std::thread reader ([&]
    {
        const auto id = MacroEngine::getMacroParameterID (0);
        while (running.load())
        {
            // The switch query and the index query read the same flag.
            const bool a = engine.isHoldMacroParameter (id);
            const bool b = engine.isHoldMode (0);
            (void) a;
            (void) b;
        }
    });

    // Macro 0 is set in rounds 0, 12, 24 and 36, all divisible by 3, and so ends on. Macro 1 is
    // set in rounds 1, 13, 25 and 37, each with remainder 1, and so ends off.
    for (int round = 0; round < 40; ++round)
        engine.setHoldMode (round % MacroEngine::numMacros, round % 3 == 0);

    // Has to come before the join, which would otherwise wait for ever. The thread uses the local
    // engine, so it must have ended before the test returns.
    running = false;
    reader.join();
    EXPECT_TRUE (engine.isHoldMode (0));
    EXPECT_FALSE (engine.isHoldMode (1));
}

// Two instances over one folder: each save replaces only the macros changed in that instance
// since it last read or wrote the file, so neither loses the other's links or Hold flags.
TEST (MacroEngineFileTest, TwoInstancesKeepEachOthersMacros)
{
    vt::TempAppData appData;
    // Both processors exist before anything is saved, so neither engine has read the other's links
    // from the file.
    auto a = vt::makeProcessor();
    auto b = vt::makeProcessor();
    auto& first = a->getMacroEngine();
    auto& second = b->getMacroEngine();

    setNormalised (*a, amount, 0.25f);
    ASSERT_TRUE (first.addOrUpdateLink (0, amount));
    setNormalised (*b, "control_gate_amount", 0.75f);
    ASSERT_TRUE (second.addOrUpdateLink (1, "control_gate_amount"));
    second.setHoldMode (2, true);
    first.setHoldMode (3, true);

    {
        // A third engine knows only the file, so it shows what the interleaved saves left there
        // and not what either instance holds in memory.
        MacroEngine reloaded;
        EXPECT_EQ (reloaded.getNumLinks (0), 1);
        EXPECT_FLOAT_EQ (reloaded.getLinkValue (0, amount), 0.25f);
        EXPECT_EQ (reloaded.getNumLinks (1), 1);
        EXPECT_FLOAT_EQ (reloaded.getLinkValue (1, "control_gate_amount"), 0.75f);
        EXPECT_TRUE (reloaded.isHoldMode (2));
        EXPECT_TRUE (reloaded.isHoldMode (3));
    }

    // A removal is a change too: the first instance never saw macro 2's link, and removing
    // its own leaves that one alone.
    first.removeLink (0, amount);
    MacroEngine reloaded;
    EXPECT_EQ (reloaded.getNumLinks (0), 0);
    EXPECT_EQ (reloaded.getNumLinks (1), 1);
    EXPECT_TRUE (reloaded.isHoldMode (2));
}
