/*
 * Checks the master preset code from one record up to the files on disk. The record tests turn a
 * preset into JSON and back without a processor, while the fixture tests build one over a
 * temporary app-data folder and move values between presets and its parameter tree. Values are
 * compared in the parameter's own units, not as 0 to 1. The file tests write good and damaged
 * input and check two different policies: the list loaders fill gaps with defaults, while the
 * reader for a single preset file refuses input that lacks a name or a values member.
 */
#include "support/TestSupport.h"
#include "control/MasterPresetFiles.h"
#include "control/MasterPresetParameters.h"
#include "engine/ParameterIDs.h"

#include <gtest/gtest.h>

using namespace MasterPresetFiles;
using namespace MasterPresetParameters;

namespace
{
// The order of the members matters. appData is set up before the processor is built and goes away
// after it, and tree is a reference into the processor, so it has to come after it.
class MasterPresetTest : public ::testing::Test
{
protected:
    vt::TempAppData appData;
    std::unique_ptr<VorlanAudioProcessor> processor = vt::makeProcessor();
    juce::AudioProcessorValueTreeState& tree = processor->getValueTreeState();

    // Replaces a file of the same name, so a table of cases can use one name for all its rows.
    juce::File writeFile (const juce::String& name, const juce::String& text)
    {
        auto f = appData.base().getChildFile (name);
        f.replaceWithText (text);
        return f;
    }
};

/** Counts parameter changes the host is told about, per parameter index. */
struct ChangeCounter : juce::AudioProcessorListener
{
    // operator[] starts an unseen index at 0, so the size of the map is the number of different
    // parameters that were reported.
    std::map<int, int> changes;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { ++changes[index]; }
    // The listener interface declares this as pure virtual, so it needs a body although the count
    // ignores it.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};
} // namespace

TEST (MasterPresetRecordTest, DefaultsAndJsonRoundTrip)
{
    const MasterPreset empty;
    EXPECT_TRUE (empty.name.isEmpty());
    EXPECT_FALSE (empty.isUser);
    EXPECT_TRUE (empty.values.empty());
    EXPECT_EQ (empty.controlPresetIndex + empty.characterPresetIndex + empty.atmospherePresetIndex + empty.powerPresetIndex, 0);

    MasterPreset p;
    p.name = "Late Night";
    p.category = "Core";
    p.author = "Mara";
    p.controlPresetIndex = 3;
    p.characterPresetIndex = -1;
    p.atmospherePresetIndex = 13;
    p.powerPresetIndex = 8;
    // The list mixes fractions that have no exact decimal form, an unknown ID, that same ID twice
    // and a tiny value. A record keeps its pairs as a list and checks no ID, so all four must come
    // back in the same places.
    p.values = { { "control_deesser_freq", 5234.5f }, { "character_low_cut", 0.2199999988f }, { "unknown", -3.25f }, { "unknown", 1e-7f } };

    const auto text = toJsonText (p.toVar());
    EXPECT_TRUE (text.contains ("\n"));
    // Member order as written.
    EXPECT_LT (text.indexOf ("\"name\""), text.indexOf ("\"author\""));
    // indexOf gives -1 for a missing member and nothing found can lie before that, so each of
    // these comparisons also shows that its right-hand member was written.
    EXPECT_LT (text.indexOf ("\"author\""), text.indexOf ("\"controlPresetIndex\""));
    EXPECT_LT (text.indexOf ("\"powerPresetIndex\""), text.indexOf ("\"values\""));
    // The category is left out of the text, which is why it is empty after loading. The user flag
    // is not taken from p either: p has it false, and fromVar sets it to true.
    EXPECT_FALSE (text.contains ("category"));

    const auto back = MasterPreset::fromVar (juce::JSON::parse (text));
    EXPECT_EQ (back.name, p.name);
    EXPECT_EQ (back.author, p.author);
    EXPECT_TRUE (back.isUser);
    EXPECT_TRUE (back.category.isEmpty());
    EXPECT_EQ (back.controlPresetIndex, 3);
    EXPECT_EQ (back.characterPresetIndex, -1);
    EXPECT_EQ (back.atmospherePresetIndex, 13);
    EXPECT_EQ (back.powerPresetIndex, 8);
    // Has to stop the test on a mismatch, because the loop indexes both lists by the size of one.
    ASSERT_EQ (back.values.size(), p.values.size());
    for (size_t i = 0; i < p.values.size(); ++i)
    {
        EXPECT_EQ (back.values[i].paramID, p.values[i].paramID);
        // Exact comparison on purpose: the decimal text must carry enough digits to give back the
        // same float, even for 1e-7f.
        EXPECT_EQ (back.values[i].value, p.values[i].value);
    }
}

TEST (MasterPresetRecordTest, FromVarIsLenientWithEveryMember)
{
    struct Case { const char* json; const char* name; int control; size_t numValues; float firstValue; };
    // A root that is no object gives a record of defaults named "Untitled". Members of another
    // type are converted: name 7 becomes "7", index "4" becomes 4, 2.9 is cut to 2 and true
    // becomes 1. Numbers out of range differ by field: a value of 1e300 is held at the largest
    // float, while an index of 1e40 falls back to 0.
    const Case cases[] {
        { "{}", "Untitled", 0, 0, 0.0f },
        { "42", "Untitled", 0, 0, 0.0f },
        { "[1,2]", "Untitled", 0, 0, 0.0f },
        { "{\"name\": 7, \"controlPresetIndex\": \"4\"}", "7", 4, 0, 0.0f },
        { "{\"name\": \"A\", \"controlPresetIndex\": 2.9, \"values\": 5}", "A", 2, 0, 0.0f },
        { "{\"name\": \"B\", \"controlPresetIndex\": true, \"values\": [3, {\"id\": \"x\"}, {\"v\": \"12.5\"}]}", "B", 1, 3, 0.0f },
        { "{\"name\": \"C\", \"values\": [{\"id\": \"a\", \"v\": 1e300}]}", "C", 0, 1, std::numeric_limits<float>::max() },
        { "{\"name\": \"D\", \"controlPresetIndex\": 1e40}", "D", 0, 0, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.json);
        const auto p = MasterPreset::fromVar (juce::JSON::parse (c.json));
        EXPECT_EQ (p.name, c.name);
        EXPECT_TRUE (p.isUser);
        EXPECT_EQ (p.controlPresetIndex, c.control);
        ASSERT_EQ (p.values.size(), c.numValues);
        // Rows without values have no first element to read. In row B the first element is the
        // bare number 3, which still makes an entry, with value 0.
        if (c.numValues > 0)
            EXPECT_EQ (p.values[0].value, c.firstValue);
    }
    // The array of row B again, for the entries behind the first: a missing ID becomes empty text,
    // and the text "12.5" is read as a number. No element is dropped, so positions in the record
    // match those in the file.
    const auto b = MasterPreset::fromVar (juce::JSON::parse ("{\"values\": [3, {\"id\": \"x\"}, {\"v\": \"12.5\"}]}"));
    EXPECT_EQ (b.values[1].paramID, "x");
    EXPECT_EQ (b.values[2].paramID, "");
    EXPECT_EQ (b.values[2].value, 12.5f);
}

TEST_F (MasterPresetTest, ApplyPresetValuesSnapsClampsSkipsUnknownsAndNotifiesOncePerValue)
{
    ChangeCounter counter;
    processor->addListener (&counter);

    // Each entry takes a different route: 20000 is held at the upper end 12000, the unknown ID is
    // passed over, 2.6 and 4.4 snap to the steps 3 and 4, and -5 is raised to the lower end 0.1.
    ModulePreset preset { "Test", { { ParameterIDs::controlDeesserFreq, 20000.0f }, { "no_such_parameter", 3.0f },
                                    { ParameterIDs::atmosphereDelayRate, 2.6f }, { ParameterIDs::characterAirVintage, 1.0f },
                                    { ParameterIDs::instrumentEqCategory, 4.4f }, { ParameterIDs::atmosphereReverbDecay, -5.0f } } };
    applyPresetValues (tree, preset);

    EXPECT_FLOAT_EQ (vt::getParam (*processor, ParameterIDs::controlDeesserFreq), 12000.0f);
    EXPECT_FLOAT_EQ (vt::getParam (*processor, ParameterIDs::atmosphereDelayRate), 3.0f);
    EXPECT_FLOAT_EQ (vt::getParam (*processor, ParameterIDs::characterAirVintage), 1.0f);
    EXPECT_FLOAT_EQ (vt::getParam (*processor, ParameterIDs::instrumentEqCategory), 4.0f);
    EXPECT_FLOAT_EQ (vt::getParam (*processor, ParameterIDs::atmosphereReverbDecay), 0.1f);
    // Six entries, one of them unknown, leave five parameters reported. A count of 1 for each
    // shows that the value is clamped and snapped before it is set, not corrected by a second
    // change.
    EXPECT_EQ (counter.changes.size(), 5u);
    for (const auto& [index, count] : counter.changes)
        EXPECT_EQ (count, 1) << index;
    // The counter is a local and dies before the fixture's processor, which would otherwise keep a
    // pointer to it.
    processor->removeListener (&counter);
}

TEST_F (MasterPresetTest, DefaultAndUserPresetsHoldThePlainMasterValuesInOrder)
{
    const auto& ids = getMasterPresetParameterIDs();
    ASSERT_EQ (ids.size(), 32u);
    EXPECT_EQ (ids.front(), "control_compressor_macro");
    EXPECT_EQ (ids.back(), "motion_bus_mix");
    // Compares addresses: each call returns the same list object, so callers may hold the
    // reference.
    EXPECT_EQ (&ids, &getMasterPresetParameterIDs());

    // Moves the delay rate off its default first. The 2.0 expected below then proves that the
    // default preset is built from parameter defaults and not from the current state.
    vt::setParam (*processor, ParameterIDs::atmosphereDelayRate, 0.0f);
    const auto def = makeDefaultMasterPreset (tree);
    EXPECT_EQ (def.name, "Default");
    EXPECT_FALSE (def.isUser);
    ASSERT_EQ (def.values.size(), 32u);
    std::map<juce::String, float> byId;
    for (size_t i = 0; i < 32; ++i)
    {
        EXPECT_EQ (def.values[i].paramID, ids[i]);
        byId[def.values[i].paramID] = def.values[i].value;
    }
    EXPECT_FLOAT_EQ (byId["control_deesser_freq"], 5200.0f);
    EXPECT_FLOAT_EQ (byId["atmosphere_reverb_decay"], 1.8f);
    EXPECT_FLOAT_EQ (byId["atmosphere_delay_rate"], 2.0f);
    EXPECT_FLOAT_EQ (byId["atmosphere_reverb_on"], 1.0f);
    EXPECT_FLOAT_EQ (byId["control_color_amount"], 100.0f);

    vt::setParam (*processor, ParameterIDs::characterLowGain, -4.5f);
    vt::setParam (*processor, ParameterIDs::atmosphereDelayStereo, 1.0f);
    // A user preset takes the current state instead, so it must hold the two values just set and
    // also the delay rate of 0 from above.
    const auto user = makeUserMasterPreset (tree, "Mine", 1, -1, 5, 2);
    EXPECT_TRUE (user.isUser);
    EXPECT_EQ (user.characterPresetIndex, -1);
    std::map<juce::String, float> userById;
    for (const auto& v : user.values)
        userById[v.paramID] = v.value;
    EXPECT_FLOAT_EQ (userById["character_low_gain"], -4.5f);
    EXPECT_FLOAT_EQ (userById["atmosphere_delay_stereo"], 1.0f);
    EXPECT_FLOAT_EQ (userById["atmosphere_delay_rate"], 0.0f);

    // The fresh capture matches and the default does not, for example because its delay rate is 2
    // and the live one is 0. A preset with no values matches whatever the state is, since nothing
    // in it can differ, but an unknown ID counts as a mismatch.
    EXPECT_TRUE (presetMatchesParameters (tree, user));
    EXPECT_FALSE (presetMatchesParameters (tree, def));
    EXPECT_TRUE (presetMatchesParameters (tree, MasterPreset {}));
    MasterPreset unknown;
    unknown.values = { { "nope", 0.0f } };
    EXPECT_FALSE (presetMatchesParameters (tree, unknown));

    // Applying the default brings every master parameter back.
    applyPresetValues (tree, ModulePreset { "Default", def.values });
    // Three parameters had been moved by now, and a match needs all of them back at their
    // defaults.
    EXPECT_TRUE (presetMatchesParameters (tree, def));
}

TEST_F (MasterPresetTest, ListFilesRoundTripWithCrLfAndCreateTheFolder)
{
    // Building the processor must not create the folder, so the saves below have to do it
    // themselves.
    ASSERT_FALSE (appData.folder().exists());
    std::vector<MasterPreset> list { makeUserMasterPreset (tree, "One", 0, 1, 2, 3), makeUserMasterPreset (tree, "Two", 6, 7, 13, 5) };
    list[1].author = "Someone";
    EXPECT_TRUE (saveUserMasterPresets (list));
    // Favourites are stored as a plain list: the empty name and the repeated one must both come
    // back, in order.
    EXPECT_TRUE (saveFavoritePresetNames ({ "Pop", "", "Pop" }));

    for (auto name : { "masterPresets.json", "favoritePresets.json" })
    {
        const auto text = appData.file (name).loadFileAsString();
        EXPECT_TRUE (text.contains ("\r\n")) << name;
        // With each CR LF pair taken out, a line feed that is left had no CR before it. For
        // example "a\r\nb\nc" becomes "ab\nc" and the search finds index 2 instead of -1.
        EXPECT_EQ (text.replace ("\r\n", "").indexOfChar ('\n'), -1) << name << ": every line break is CR LF";
    }

    const auto loaded = loadUserMasterPresets();
    ASSERT_EQ (loaded.size(), 2u);
    EXPECT_EQ (loaded[1].name, "Two");
    EXPECT_EQ (loaded[1].author, "Someone");
    EXPECT_EQ (loaded[1].atmospherePresetIndex, 13);
    EXPECT_EQ (loaded[0].values.size(), 32u);
    EXPECT_EQ (loadFavoritePresetNames(), (std::vector<juce::String> { "Pop", "", "Pop" }));
}

TEST_F (MasterPresetTest, ListLoadersTurnBadFilesIntoEmptyOrLenientLists)
{
    struct Case { const char* text; size_t presets; size_t favourites; };
    // Both loaders get the same text. Only an array at the root gives entries, one for each
    // element whatever its type, so "[3, {...}]" counts 2 in both lists, while a lone object or an
    // unclosed array counts 0.
    const Case cases[] {
        { "", 0, 0 }, { "not json", 0, 0 }, { "{\"name\": \"A\"}", 0, 0 }, { "17", 0, 0 },
        { "[3, {\"name\": \"A\"}]", 2, 2 }, { "[\"Pop\", 4]", 2, 2 }, { "[", 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        appData.write ("masterPresets.json", c.text);
        appData.write ("favoritePresets.json", c.text);
        EXPECT_EQ (loadUserMasterPresets().size(), c.presets);
        EXPECT_EQ (loadFavoritePresetNames().size(), c.favourites);
    }

    appData.write ("masterPresets.json", "[3, {\"name\": \"A\"}]");
    const auto presets = loadUserMasterPresets();
    EXPECT_EQ (presets[0].name, "Untitled");
    EXPECT_TRUE (presets[0].values.empty());
    EXPECT_EQ (presets[1].name, "A");
    appData.write ("favoritePresets.json", "[\"Pop\", 4]");
    EXPECT_EQ (loadFavoritePresetNames(), (std::vector<juce::String> { "Pop", "4" }));

    // A folder in place of a list file: empty list, and a save reports the failure.
    appData.file ("masterPresets.json").deleteFile();
    // The file from the step above had to be deleted first, since a folder cannot be created where
    // a file has the name.
    appData.file ("masterPresets.json").createDirectory();
    EXPECT_TRUE (loadUserMasterPresets().empty());
    EXPECT_FALSE (saveUserMasterPresets ({ MasterPreset {} }));
    EXPECT_TRUE (appData.file ("masterPresets.json").isDirectory());
}

TEST_F (MasterPresetTest, ReadMasterPresetFileTable)
{
    struct Case { const char* text; bool ok; const char* name; size_t values; };
    // A file needs a non-empty name and a values member to be accepted, but the type of values is
    // left open: 5 is accepted and gives no entries. A name of 12 passes as the text "12". An
    // array at the root is refused even if its element is a complete preset.
    const Case cases[] {
        { "{\"name\": \"Good\", \"author\": \"me\", \"values\": [{\"id\": \"control_gain_db\", \"v\": 3}]}", true, "Good", 1 },
        { "{\"name\": \"NoValues\"}", false, "", 0 },
        { "{\"values\": []}", false, "", 0 },
        { "{\"name\": \"\", \"values\": []}", false, "", 0 },
        { "{\"name\": \"Numbers\", \"values\": 5}", true, "Numbers", 0 },
        { "[{\"name\": \"A\", \"values\": []}]", false, "", 0 },
        { "", false, "", 0 },
        { "{\"name\": \"Trunc", false, "", 0 },
        { "{\"name\": 12, \"values\": [1, 2]}", true, "12", 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        MasterPreset result;
        const auto file = writeFile ("test.vlpreset", c.text);
        EXPECT_EQ (readMasterPresetFile (file, result), c.ok);
        // The result is looked at only after a successful read, so callers get no promise here
        // about its content when the read is refused.
        if (c.ok)
        {
            EXPECT_EQ (result.name, c.name);
            EXPECT_EQ (result.values.size(), c.values);
            EXPECT_TRUE (result.isUser);
        }
    }

    // Bytes that are not UTF-8 text.
    MasterPreset result;
    const uint8_t garbage[] { 0xff, 0xfe, 0x00, 0x7b, 0xc3, 0x28, 0x22 };
    const auto garbageFile = appData.base().getChildFile ("garbage.vlpreset");
    // Written as raw data with its size given, so the zero byte in the middle does not end it
    // early.
    garbageFile.replaceWithData (garbage, sizeof (garbage));
    EXPECT_FALSE (readMasterPresetFile (garbageFile, result));

    // Huge file: a long list of values still reads.
    juce::StringArray entries;
    // The values run from 0 to 23 under one ID. Repeated IDs are not merged, which is why all
    // 20000 entries are expected back.
    for (int i = 0; i < 20000; ++i)
        entries.add ("{\"id\": \"control_gain_db\", \"v\": " + juce::String (i % 24) + "}");
    EXPECT_TRUE (readMasterPresetFile (writeFile ("huge.vlpreset", "{\"name\": \"Huge\", \"values\": [" + entries.joinIntoString (",") + "]}"), result));
    EXPECT_EQ (result.values.size(), 20000u);

    // A missing file, a folder and a File without a path all end in false, like unreadable
    // content.
    EXPECT_FALSE (readMasterPresetFile (appData.base().getChildFile ("missing.vlpreset"), result));
    EXPECT_FALSE (readMasterPresetFile (appData.base(), result));
    EXPECT_FALSE (readMasterPresetFile (juce::File(), result));
}

TEST_F (MasterPresetTest, WriteMasterPresetFileReportsFailures)
{
    auto preset = makeUserMasterPreset (tree, "Export Me", 1, 2, 3, 4);
    preset.author = "Me";
    const auto target = appData.base().getChildFile ("out.vlpreset");
    EXPECT_TRUE (writeMasterPresetFile (preset, target));
    EXPECT_TRUE (target.loadFileAsString().contains ("\r\n"));

    MasterPreset back;
    ASSERT_TRUE (readMasterPresetFile (target, back));
    EXPECT_EQ (back.name, "Export Me");
    EXPECT_EQ (back.author, "Me");
    EXPECT_EQ (back.values.size(), 32u);

    // Saving the lists creates their folder, but an export goes to a place the caller picked, so a
    // missing parent is reported as a failure. The last check uses a folder as the target itself.
    EXPECT_FALSE (writeMasterPresetFile (preset, appData.base().getChildFile ("no/such/folder/out.vlpreset")));
    EXPECT_FALSE (appData.base().getChildFile ("no").exists()) << "export creates no folder";
    EXPECT_FALSE (writeMasterPresetFile (preset, appData.base()));
}

TEST (MasterPresetChooserTest, ImportChooserOffersPresetFiles)
{
    // The check ends at getting a chooser object for a default-constructed argument; nothing here
    // launches it.
    auto chooser = importPresetChooser ({});
    ASSERT_NE (chooser, nullptr);
}
