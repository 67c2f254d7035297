/*
 * Checks how a list of twelve macro names goes to a JSON file in the app data folder and comes
 * back. The fixture supplies the temporary app data and a way to plant file content. The tests
 * then go through set, get and load and compare the result with the default list, or with the raw
 * text of the file. The file is what carries a name from one call to the next, so each test sets
 * up the content it needs first.
 */
#include "support/TestSupport.h"
#include "control/AppDataFolder.h"
#include "control/MacroNames.h"

#include <gtest/gtest.h>

namespace
{
class MacroNamesStore : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so this is set up again before every test
    // body and torn down after it.
    vt::TempAppData appData;

    // ASSERT_TRUE needs a function returning void, and on failure it leaves this helper only: the
    // calling test carries on.
    static void writeFile (const juce::String& text)
    {
        MacroNames::file().getParentDirectory().createDirectory();
        ASSERT_TRUE (MacroNames::file().replaceWithText (text));
    }

    static juce::StringArray defaults()
    {
        juce::StringArray d;
        // The number in a default name is one above its index: index 0 gives "Macro 1", index 11
        // gives "Macro 12".
        for (int i = 1; i <= 12; ++i)
            d.add ("Macro " + juce::String (i));
        return d;
    }
};
} // namespace

TEST_F (MacroNamesStore, RenameWritesTheTwelveNamesInTheFrameworksMultiLineForm)
{
    EXPECT_EQ (MacroNames::load(), defaults());
    EXPECT_EQ (MacroNames::file().getFileName(), "macroNames.json");
    EXPECT_EQ (MacroNames::file().getParentDirectory(), AppDataFolder::getFolder());

    ASSERT_TRUE (MacroNames::set (2, "Lead \"Vox\""));
    // Built by hand so that line ends, the two-space indent and the escapes are pinned down. Entry
    // 2 becomes a line with \"Vox\" escaped, the last entry has no comma, and nothing follows the
    // closing bracket.
    juce::String expected = "[\r\n";
    for (int i = 0; i < 12; ++i)
        expected << "  \"" << (i == 2 ? juce::String ("Lead \\\"Vox\\\"") : "Macro " + juce::String (i + 1)) << "\""
                 << (i < 11 ? ",\r\n" : "\r\n");
    expected << "]";

    juce::MemoryBlock bytes;
    ASSERT_TRUE (MacroNames::file().loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(), expected);
    EXPECT_EQ (MacroNames::get (2), "Lead \"Vox\"");

    // An empty name stores the default; other entries are kept.
    ASSERT_TRUE (MacroNames::set (5, "Drop"));
    ASSERT_TRUE (MacroNames::set (2, ""));
    auto names = defaults();
    names.set (5, "Drop");
    EXPECT_EQ (MacroNames::load(), names);
}

TEST_F (MacroNamesStore, ReadsWhatItCanAndDefaultsTheRest)
{
    auto d = defaults();
    // Copies the defaults and replaces just the listed indices, so { 2, "C" } expects "Macro 1",
    // "Macro 2", "C", "Macro 4" and so on.
    auto with = [&d] (std::initializer_list<std::pair<int, const char*>> changes)
    {
        auto n = d;
        for (auto& [i, text] : changes)
            n.set (i, text);
        return n;
    };

    struct Case { const char* name; std::string content; juce::StringArray expected; };
    const Case cases[] = {
        { "three strings", R"(["A", "B", "C"])", with ({ { 0, "A" }, { 1, "B" }, { 2, "C" } }) },
        { "fifteen strings", R"(["1","2","3","4","5","6","7","8","9","10","11","12","13","14","15"])",
          juce::StringArray ("1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12") },
        { "empty and null keep the default", R"(["", null, "C"])", with ({ { 2, "C" } }) },
        { "numbers as their text, names not trimmed", R"([42, " Pad "])", with ({ { 0, "42" }, { 1, " Pad " } }) },
        { "an object", R"({"0": "A"})", d },
        { "not JSON", "Macro names: A, B", d },
        { "empty file", "", d },
        { "not UTF-8", "[\"A\xff\"]", d },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MacroNames::file().getParentDirectory().createDirectory();
        // Writes the bytes as they are: the 0xff in the last case can't occur in UTF-8, and it
        // costs the whole list, not one entry.
        ASSERT_TRUE (MacroNames::file().replaceWithData (c.content.data(), c.content.size()));
        EXPECT_EQ (MacroNames::load().joinIntoString ("|"), c.expected.joinIntoString ("|"));
    }

    // A short or long array is written back as exactly twelve names.
    writeFile (R"(["A", "B", "C"])");
    ASSERT_TRUE (MacroNames::set (11, "Last"));
    const auto parsed = juce::JSON::parse (MacroNames::file().loadFileAsString());
    ASSERT_TRUE (parsed.isArray());
    EXPECT_EQ (parsed.size(), 12);
    EXPECT_EQ (parsed[1].toString(), "B");
    EXPECT_EQ (parsed[11].toString(), "Last");
}

TEST_F (MacroNamesStore, BadIndicesAndAFailedWrite)
{
    EXPECT_EQ (MacroNames::get (-1), "");
    EXPECT_EQ (MacroNames::get (12), "");
    EXPECT_EQ (MacroNames::get (11), "Macro 12");
    EXPECT_FALSE (MacroNames::set (12, "X"));
    EXPECT_FALSE (MacroNames::set (-1, "X"));
    // The refused set calls must not have created the file. This has to be checked before the
    // folder is made at the same path below.
    EXPECT_FALSE (MacroNames::file().exists());

    // A folder where the file should be: reads give the defaults, the write reports failure
    // and leaves the folder alone.
    ASSERT_TRUE (MacroNames::file().createDirectory());
    EXPECT_EQ (MacroNames::load(), defaults());
    EXPECT_FALSE (MacroNames::set (0, "X"));
    EXPECT_TRUE (MacroNames::file().isDirectory());
}
