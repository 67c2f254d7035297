/*
 * Checks the two JSON files behind InstrumentEqPresetFiles: the preset list and the last used
 * gains of each profile. Files are written through the class or as raw text, then read back
 * through the class, so good and malformed content take the same reading path. Gains are compared
 * exactly, after clamping to -12..12 dB. The later tests cover updatePresets, which runs a
 * caller's change on the stored list, and disk writes that fail. Most checks compare whole lists,
 * so order and duplicates count too.
 */
#include "support/TestSupport.h"
#include "control/AppDataFolder.h"
#include "control/InstrumentEqPresetFiles.h"

#include <gtest/gtest.h>

namespace
{
/** Seven band gains from the first values given; the bands not given are 0 dB. */
InstrumentEqGains gains (std::initializer_list<float> values)
{
    // Value-initialised, so bands without a value stay 0: gains ({ 1, 2 }) gives 1, 2, 0, 0, 0, 0,
    // 0. Values past the end of the array are dropped by the index check below instead of being
    // written outside it.
    InstrumentEqGains g {};
    size_t i = 0;
    for (auto v : values)
        if (i < g.size())
            g[i++] = v;
    return g;
}

// The test framework builds a new fixture object for each test, so appData exists before the test
// body starts and is destroyed after it ends.
class InstrumentEqFiles : public ::testing::Test
{
protected:
    vt::TempAppData appData;

    // Recursive deletion also clears a folder that a test has put in the file's place, and it does
    // no harm when nothing is there.
    static void removeFiles()
    {
        InstrumentEqPresetFiles::presetsFile().deleteRecursively();
        InstrumentEqPresetFiles::lastUsedFile().deleteRecursively();
    }
    // Goes round the class under test, so text that the class would never write can reach its
    // reader. A failed ASSERT_TRUE leaves only this helper; the calling test carries on.
    static void write (const juce::File& f, const juce::String& text)
    {
        f.getParentDirectory().createDirectory();
        ASSERT_TRUE (f.replaceWithText (text));
    }
};

// Category and gains are the same in each entry, and match what the add lambda of the update test
// appends, so two lists are equal exactly when their names and order agree.
std::vector<InstrumentEqPreset> presetsNamed (std::initializer_list<const char*> names)
{
    std::vector<InstrumentEqPreset> list;
    for (auto n : names)
        list.push_back ({ n, "Piano", gains ({ 1 }) });
    return list;
}
} // namespace

TEST_F (InstrumentEqFiles, PresetsRoundTripInOrderAsMultiLineJson)
{
    // The first two presets share name and category, so nothing may merge or key on them. The
    // gains reach both ends of the range, and their fractions are exact in binary, which lets the
    // comparison after the trip through text be exact.
    const std::vector<InstrumentEqPreset> presets { { "Warm", "Piano", gains ({ 1.5f, -2.0f, 0.0f, 3.25f, 0.0f, 0.0f, -12.0f }) },
                                                     { "Warm", "Piano", gains ({ 12.0f }) },
                                                     { "Slap", "Bass", gains ({ 0.0f, 4.0f }) } };
    EXPECT_TRUE (InstrumentEqPresetFiles::savePresets (presets));
    EXPECT_EQ (InstrumentEqPresetFiles::loadPresets(), presets);

    const auto text = AppDataFolder::readText (InstrumentEqPresetFiles::presetsFile());
    // The round trip above would also pass with everything on one line, so the layout is checked
    // on the text itself.
    EXPECT_GT (juce::StringArray::fromLines (text).size(), 3);
    // Members in the order name, category, bands; all seven bands written.
    const auto first = text.indexOf ("\"name\""), category = text.indexOf ("\"category\""), bands = text.indexOf ("\"bands\"");
    // indexOf gives -1 for a missing member, so the chain of comparisons, starting at 0, also
    // proves that all three are present.
    EXPECT_TRUE (first >= 0 && first < category && category < bands);
    const auto parsed = juce::JSON::parse (text);
    ASSERT_TRUE (parsed.isArray());
    EXPECT_EQ (parsed[0]["bands"].size(), 7);
}

TEST_F (InstrumentEqFiles, MalformedPresetFilesReadAsDefaultsWithoutCrashing)
{
    const struct
    {
        const char* what;
        const char* json; // null: no file at all
        int count;
        // An absent name becomes "Untitled" but an empty one is kept, and the number 5 is read as
        // the text "5". An absent or array category becomes empty text.
        const char* name;
        const char* category;
        // Worked example from the junk row: 99 and -40 are clamped to 12 and -12, the text "3"
        // counts as 3, and "abc", null and an object give 0. 1e999 is too large for a double and
        // gives 0, not the upper limit.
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
        // Each row starts without a file; otherwise the row that writes none would read what an
        // earlier one left.
        removeFiles();
        if (c.json != nullptr)
            write (InstrumentEqPresetFiles::presetsFile(), c.json);
        const auto presets = InstrumentEqPresetFiles::loadPresets();
        // Must stop the test on a mismatch, since presets[0] is read below.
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
    ASSERT_TRUE (InstrumentEqPresetFiles::presetsFile().createDirectory());
    EXPECT_TRUE (InstrumentEqPresetFiles::loadPresets().empty());
    EXPECT_FALSE (InstrumentEqPresetFiles::savePresets ({ { "A", "Bass", {} } }));
    EXPECT_TRUE (InstrumentEqPresetFiles::presetsFile().isDirectory());
}

TEST_F (InstrumentEqFiles, AFileOfFortyPresetsLoadsWhole)
{
    std::vector<InstrumentEqPreset> presets;
    // The gains run from 0 to 11, inside the permitted range, so clamping cannot alter them. They
    // repeat after twelve presets, but the names P0 to P39 still show a lost or moved entry.
    for (int i = 0; i < 40; ++i)
        presets.push_back ({ "P" + juce::String (i), "Bass", gains ({ (float) (i % 12) }) });
    ASSERT_TRUE (InstrumentEqPresetFiles::savePresets (presets));
    EXPECT_EQ (InstrumentEqPresetFiles::loadPresets(), presets);
}

TEST_F (InstrumentEqFiles, RememberedGainsPerProfile)
{
    // Nothing stored: zeros.
    EXPECT_EQ (InstrumentEqPresetFiles::loadLastUsed ("Piano"), InstrumentEqGains {});

    // Saving into an application-data folder that does not exist yet creates it.
    AppDataFolder::getFolder().deleteRecursively();
    const auto piano = gains ({ 1, -2, 3, -4, 5, -6, 7 });
    ASSERT_TRUE (InstrumentEqPresetFiles::saveLastUsed ("Piano", piano));
    ASSERT_TRUE (InstrumentEqPresetFiles::saveLastUsed ("Bass", gains ({ 6 })));
    ASSERT_TRUE (InstrumentEqPresetFiles::saveLastUsed ("Piano", gains ({ 2 }))); // replaces, keeps Bass
    EXPECT_EQ (InstrumentEqPresetFiles::loadLastUsed ("Piano"), gains ({ 2 }));
    EXPECT_EQ (InstrumentEqPresetFiles::loadLastUsed ("Bass"), gains ({ 6 }));
    // The file exists here but has no such member, which gives zeros just as a missing file does.
    EXPECT_EQ (InstrumentEqPresetFiles::loadLastUsed ("Guitar"), InstrumentEqGains {});
    EXPECT_GT (juce::StringArray::fromLines (AppDataFolder::readText (InstrumentEqPresetFiles::lastUsedFile())).size(), 3);

    const struct
    {
        const char* what;
        const char* json;
        // In the last row 50 and -50 are clamped, true counts as 1, and "x" and null give 0
        // without shifting the bands after them.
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
        // No removal is needed between rows, because the whole text is replaced.
        write (InstrumentEqPresetFiles::lastUsedFile(), c.json);
        EXPECT_EQ (InstrumentEqPresetFiles::loadLastUsed ("Piano"), c.piano);
    }

    // A file that is not an object is replaced by one holding only the profile being left;
    // members that are not profile names survive a rewrite.
    write (InstrumentEqPresetFiles::lastUsedFile(), "[1, 2, 3]");
    ASSERT_TRUE (InstrumentEqPresetFiles::saveLastUsed ("Guitar", gains ({ 3 })));
    auto parsed = juce::JSON::parse (AppDataFolder::readText (InstrumentEqPresetFiles::lastUsedFile()));
    // Null unless the root is an object, and the next line dereferences it.
    ASSERT_NE (parsed.getDynamicObject(), nullptr);
    EXPECT_EQ (parsed.getDynamicObject()->getProperties().size(), 1);

    write (InstrumentEqPresetFiles::lastUsedFile(), "{\"someone else\": {\"keep\": true}, \"Bass\": [1,1,1,1,1,1,1]}");
    ASSERT_TRUE (InstrumentEqPresetFiles::saveLastUsed ("Bass", gains ({ 2 })));
    parsed = juce::JSON::parse (AppDataFolder::readText (InstrumentEqPresetFiles::lastUsedFile()));
    EXPECT_TRUE ((bool) parsed["someone else"]["keep"]);
    EXPECT_EQ (InstrumentEqPresetFiles::loadLastUsed ("Bass"), gains ({ 2 }));
}

// Two answers are kept apart throughout: the return value says whether the file was written, while
// accepted says whether the change function returned true.
TEST_F (InstrumentEqFiles, UpdateActsOnTheFileAsItIsNow)
{
    auto add = [] (const char* name)
    {
        return [name] (std::vector<InstrumentEqPreset>& list)
        {
            list.push_back ({ name, "Piano", gains ({ 1 }) });
            return true;
        };
    };
    std::vector<InstrumentEqPreset> result;
    bool accepted = false;

    // No file: the change starts from an empty list, whatever the caller held.
    ASSERT_TRUE (InstrumentEqPresetFiles::updatePresets (presetsNamed ({ "Stale" }), add ("A"), result, &accepted));
    EXPECT_TRUE (accepted);
    EXPECT_EQ (result, presetsNamed ({ "A" }));

    // Another writer's preset stays: the stored list wins over the caller's older one.
    ASSERT_TRUE (InstrumentEqPresetFiles::savePresets (presetsNamed ({ "A", "Other" })));
    // The accepted pointer is optional and left out here.
    ASSERT_TRUE (InstrumentEqPresetFiles::updatePresets (presetsNamed ({ "A" }), add ("B"), result));
    EXPECT_EQ (result, presetsNamed ({ "A", "Other", "B" }));
    EXPECT_EQ (InstrumentEqPresetFiles::loadPresets(), result);

    // A refused change writes nothing, and says it was refused.
    const auto text = InstrumentEqPresetFiles::presetsFile().loadFileAsString();
    // The list is emptied before the refusal, so saving it regardless would show up as changed
    // text below.
    EXPECT_FALSE (InstrumentEqPresetFiles::updatePresets ({}, [] (auto& list) { list.clear(); return false; }, result, &accepted));
    EXPECT_FALSE (accepted);
    EXPECT_EQ (InstrumentEqPresetFiles::presetsFile().loadFileAsString(), text);

    // A file that is not a list is set aside, not overwritten; the caller's list stands in.
    write (InstrumentEqPresetFiles::presetsFile(), "{\"not\": \"a list\"}");
    ASSERT_TRUE (InstrumentEqPresetFiles::updatePresets (presetsNamed ({ "Mine" }), add ("C"), result));
    EXPECT_EQ (InstrumentEqPresetFiles::loadPresets(), presetsNamed ({ "Mine", "C" }));
    // The name of the copy ends in a varying part, hence the wildcard; exactly one copy may
    // appear.
    EXPECT_EQ (AppDataFolder::getFolder().findChildFiles (juce::File::findFiles, false, "instrumentEqPresets.json.corrupt-*").size(), 1);
    SafeFile::takeNotices();

    // A folder in the file's place: nothing written, the change still runs (accepted) on an empty list.
    removeFiles();
    ASSERT_TRUE (InstrumentEqPresetFiles::presetsFile().createDirectory());
    EXPECT_FALSE (InstrumentEqPresetFiles::updatePresets (presetsNamed ({ "Mine" }), add ("D"), result, &accepted));
    EXPECT_TRUE (accepted);
    // "Mine" is absent: the caller's list stands in for a file with unusable content, but not for
    // a folder.
    EXPECT_EQ (result, presetsNamed ({ "D" }));
    EXPECT_TRUE (InstrumentEqPresetFiles::presetsFile().isDirectory());
}

TEST_F (InstrumentEqFiles, AFailedWriteKeepsTheFormerFile)
{
    ASSERT_TRUE (InstrumentEqPresetFiles::savePresets (presetsNamed ({ "Kept" })));
    ASSERT_TRUE (InstrumentEqPresetFiles::saveLastUsed ("Piano", gains ({ 3 })));
    const auto presetsText = InstrumentEqPresetFiles::presetsFile().loadFileAsString();
    const auto lastUsedText = InstrumentEqPresetFiles::lastUsedFile().loadFileAsString();

    // Acts as a full disk on each write. The replacement is shared by the whole process until it
    // is reset, so only EXPECT checks stand in between: a failed ASSERT would leave the test with
    // it still installed.
    SafeFile::setWriteFunctionForTests ([] (int, const void*, size_t) -> ssize_t { errno = ENOSPC; return -1; });
    std::vector<InstrumentEqPreset> result;
    EXPECT_FALSE (InstrumentEqPresetFiles::savePresets (presetsNamed ({ "New" })));
    // This change is accepted, so the false result comes from the write and not from a refusal.
    EXPECT_FALSE (InstrumentEqPresetFiles::updatePresets ({}, [] (auto& list) { list.clear(); return true; }, result));
    EXPECT_FALSE (InstrumentEqPresetFiles::saveLastUsed ("Piano", gains ({ 9 })));
    SafeFile::setWriteFunctionForTests (nullptr);

    EXPECT_EQ (InstrumentEqPresetFiles::presetsFile().loadFileAsString(), presetsText);
    EXPECT_EQ (InstrumentEqPresetFiles::lastUsedFile().loadFileAsString(), lastUsedText);
    EXPECT_EQ (AppDataFolder::getFolder().getNumberOfChildFiles (juce::File::findFiles, ".*.tmp-*"), 0) << "no temporary file left";
}
