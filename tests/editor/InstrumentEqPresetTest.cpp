/*
 * Checks how EQ presets and the last-used gains per profile are stored as JSON, working on the
 * real files. A test either saves through the storage functions and loads back, or puts raw text
 * in a file's place and checks what the loaders make of it. Expected gains come from gains(), so
 * bands not given are expected at 0 dB. The fixture clears both files around a test, so leftovers
 * from one cannot decide the result of another.
 */
#include "control/AppDataFolder.h"
#include "InstrumentEqGains.h"
#include "panels/InstrumentEqPreset.h"

#include <gtest/gtest.h>

namespace
{
/** The run's application-data folder is shared: every test starts and ends without the two files. */
class InstrumentEqFiles : public ::testing::Test
{
protected:
    void SetUp() override { removeFiles(); }
    void TearDown() override { removeFiles(); }
    // Recursive because a path may hold a folder: the malformed-files test puts one where the
    // presets file belongs.
    static void removeFiles()
    {
        instrumentEqPresetsFile().deleteRecursively();
        instrumentEqLastUsedFile().deleteRecursively();
    }
    static void write (const juce::File& f, const juce::String& text)
    {
        // The text cannot be written into a folder that does not exist. A failed ASSERT below
        // leaves only this helper; the calling test goes on.
        f.getParentDirectory().createDirectory();
        ASSERT_TRUE (f.replaceWithText (text));
    }
};

using et::gains;
} // namespace

TEST_F (InstrumentEqFiles, PresetsRoundTripInOrderAsMultiLineJson)
{
    // The first two share name and category and differ only in gains, so merging by name would
    // fail here. 12 and -12 are the ends of the gain range and must come back unchanged.
    const std::vector<InstrumentEqPreset> presets { { "Warm", "Piano", gains ({ 1.5f, -2.0f, 0.0f, 3.25f, 0.0f, 0.0f, -12.0f }) },
                                                     { "Warm", "Piano", gains ({ 12.0f }) },
                                                     { "Slap", "Bass", gains ({ 0.0f, 4.0f }) } };
    EXPECT_TRUE (saveInstrumentEqPresets (presets));
    EXPECT_EQ (loadInstrumentEqPresets(), presets);

    const auto text = AppDataFolder::readText (instrumentEqPresetsFile());
    EXPECT_GT (juce::StringArray::fromLines (text).size(), 3);
    // Members in the order name, category, bands; all seven bands written.
    const auto first = text.indexOf ("\"name\""), category = text.indexOf ("\"category\""), bands = text.indexOf ("\"bands\"");
    // indexOf gives -1 for missing text, so the chain also proves that the later two were found.
    EXPECT_TRUE (first >= 0 && first < category && category < bands);
    const auto parsed = juce::JSON::parse (text);
    ASSERT_TRUE (parsed.isArray());
    EXPECT_EQ (parsed[0]["bands"].size(), 7);
}

TEST_F (InstrumentEqFiles, MalformedPresetFilesReadAsDefaultsWithoutCrashing)
{
    // Name, category and bands are compared only when count is 1. Text that is not a JSON array
    // gives no presets, while a bad element still gives one with defaults: "Untitled" without a
    // name, empty text without a category. Gains past the seventh are dropped. In the junk row 99
    // and -40 clamp to 12 and -12, 1e999 becomes 0, the text "3" counts as 3, and the last three
    // give 0.
    const struct
    {
        const char* what;
        const char* json; // null: no file at all
        int count;
        const char* name;
        const char* category;
        InstrumentEqGains bands;
    } cases[] = {
        { "missing file", nullptr, 0, "", "", {} },
        { "empty file", "", 0, "", "", {} },
        { "bad JSON", "[{\"name\": \"A\",", 0, "", "", {} },
        { "an object", "{\"name\": \"A\"}", 0, "", "", {} },
        { "a number", "42", 0, "", "", {} },
        { "no name", "[{\"category\": \"Bass\", \"bands\": [1,2,3,4,5,6,7]}]", 1, "Untitled", "Bass", gains ({ 1, 2, 3, 4, 5, 6, 7 }) },
        { "empty name stays empty", "[{\"name\": \"\", \"category\": \"Bass\"}]", 1, "", "Bass", {} },
        { "element not an object", "[17]", 1, "Untitled", "", {} },
        { "nine bands", "[{\"name\":\"N\",\"category\":\"Piano\",\"bands\":[1,2,3,4,5,6,7,8,9]}]", 1, "N", "Piano", gains ({ 1, 2, 3, 4, 5, 6, 7 }) },
        { "three bands", "[{\"name\":\"T\",\"category\":\"Piano\",\"bands\":[1,2,3]}]", 1, "T", "Piano", gains ({ 1, 2, 3 }) },
        { "bands not an array", "[{\"name\":\"X\",\"category\":\"Piano\",\"bands\":5}]", 1, "X", "Piano", {} },
        { "out of range and junk gains", "[{\"name\":\"O\",\"category\":\"Bass\",\"bands\":[99,-40,1e999,\"3\",\"abc\",null,{}]}]",
          1, "O", "Bass", gains ({ 12, -12, 0, 3, 0, 0, 0 }) },
        { "non-text name", "[{\"name\": 5, \"category\": [1]}]", 1, "5", "", {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Clears the previous row's file, since a row with null json writes none.
        removeFiles();
        if (c.json != nullptr)
            write (instrumentEqPresetsFile(), c.json);
        const auto presets = loadInstrumentEqPresets();
        // Ends the test on a wrong count, as presets[0] must not be read from an empty list.
        ASSERT_EQ ((int) presets.size(), c.count);
        if (c.count == 1)
        {
            EXPECT_EQ (presets[0].name, c.name);
            EXPECT_EQ (presets[0].category, c.category);
            EXPECT_EQ (presets[0].bands, c.bands);
        }
    }

    // A folder in the file's place reads as no presets, and a write cannot replace it.
    removeFiles();
    ASSERT_TRUE (instrumentEqPresetsFile().createDirectory());
    EXPECT_TRUE (loadInstrumentEqPresets().empty());
    EXPECT_FALSE (saveInstrumentEqPresets ({ { "A", "Bass", {} } }));
    EXPECT_TRUE (instrumentEqPresetsFile().isDirectory());
}

TEST_F (InstrumentEqFiles, AFileOfFortyPresetsLoadsWhole)
{
    // 40 is above the 30 at which the view refuses new presets: storage must not cut the list. i %
    // 12 keeps the gain within 0 to 11 dB, clear of clamping; preset 39 gets 3.
    std::vector<InstrumentEqPreset> presets;
    for (int i = 0; i < 40; ++i)
        presets.push_back ({ "P" + juce::String (i), "Bass", gains ({ (float) (i % 12) }) });
    ASSERT_TRUE (saveInstrumentEqPresets (presets));
    EXPECT_EQ (loadInstrumentEqPresets(), presets);
}

TEST_F (InstrumentEqFiles, RememberedGainsPerProfile)
{
    // Nothing stored: zeros.
    EXPECT_EQ (loadInstrumentEqLastUsed ("Piano"), InstrumentEqGains {});

    // Saving into an application-data folder that does not exist yet creates it.
    AppDataFolder::getFolder().deleteRecursively();
    const auto piano = gains ({ 1, -2, 3, -4, 5, -6, 7 });
    ASSERT_TRUE (saveInstrumentEqLastUsed ("Piano", piano));
    ASSERT_TRUE (saveInstrumentEqLastUsed ("Bass", gains ({ 6 })));
    ASSERT_TRUE (saveInstrumentEqLastUsed ("Piano", gains ({ 2 }))); // replaces, keeps Bass
    EXPECT_EQ (loadInstrumentEqLastUsed ("Piano"), gains ({ 2 }));
    EXPECT_EQ (loadInstrumentEqLastUsed ("Bass"), gains ({ 6 }));
    EXPECT_EQ (loadInstrumentEqLastUsed ("Guitar"), InstrumentEqGains {});
    EXPECT_GT (juce::StringArray::fromLines (AppDataFolder::readText (instrumentEqLastUsedFile())).size(), 3);

    // Text of the wrong shape reads as zeros. In the last row 50 and -50 clamp to 12 and -12, true
    // counts as 1, and "x" and null give 0 without shifting the gains after them.
    const struct
    {
        const char* what;
        const char* json;
        InstrumentEqGains piano;
    } cases[] = {
        { "bad JSON", "{\"Piano\": [1,2", {} },
        { "an array", "[[1,2,3]]", {} },
        { "member not an array", "{\"Piano\": 4}", {} },
        { "fewer than seven", "{\"Piano\": [1, 2]}", gains ({ 1, 2 }) },
        { "out of range and junk", "{\"Piano\": [50, -50, \"x\", true, null, 2.5, -1]}", gains ({ 12, -12, 0, 1, 0, 2.5f, -1 }) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Replaces the whole content, so the rows need no clean-up between them.
        write (instrumentEqLastUsedFile(), c.json);
        EXPECT_EQ (loadInstrumentEqLastUsed ("Piano"), c.piano);
    }

    // A file that is not an object is replaced by one holding only the profile being left;
    // members that are not profile names survive a rewrite.
    write (instrumentEqLastUsedFile(), "[1, 2, 3]");
    ASSERT_TRUE (saveInstrumentEqLastUsed ("Guitar", gains ({ 3 })));
    auto parsed = juce::JSON::parse (AppDataFolder::readText (instrumentEqLastUsedFile()));
    ASSERT_NE (parsed.getDynamicObject(), nullptr);
    EXPECT_EQ (parsed.getDynamicObject()->getProperties().size(), 1);

    write (instrumentEqLastUsedFile(), "{\"someone else\": {\"keep\": true}, \"Bass\": [1,1,1,1,1,1,1]}");
    ASSERT_TRUE (saveInstrumentEqLastUsed ("Bass", gains ({ 2 })));
    parsed = juce::JSON::parse (AppDataFolder::readText (instrumentEqLastUsedFile()));
    EXPECT_TRUE ((bool) parsed["someone else"]["keep"]);
    EXPECT_EQ (loadInstrumentEqLastUsed ("Bass"), gains ({ 2 }));
}
