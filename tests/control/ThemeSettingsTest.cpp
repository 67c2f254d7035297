/*
 * Checks how the stored theme index is parsed, read and saved. Parsing is tried on plain strings,
 * while reading and saving go through a real file in a temporary settings folder set up per test.
 * Whatever can't be used as an index ends as theme 0, and a save that fails must leave what was on
 * disk as it was.
 */
#include "support/TestSupport.h"
#include "control/SafeFile.h"
#include "control/ThemeSettings.h"

#include <gtest/gtest.h>

namespace
{
// Valid indexes run from 0 to 9, so "v2:9" is the last one accepted and "v2:12" falls back to 0.
constexpr int numThemes = 10;
}

TEST (ThemeSettings, TextParsesToTheStoredThemeOrZero)
{
    // Digits are read up to the first other character, so "v2:3xyz" gives 3, while a number too
    // long for an int gives 0 and not a wrapped value.
    const struct { const char* text; int expected; } cases[] = {
        { "", 0 },              { "v2:9", 9 },          { "v2:0", 0 },         { "  v2:4\r\n", 4 },
        { "v2:12", 0 },         { "v2:-1", 0 },         { "v2:", 0 },          { "v2:abc", 0 },
        { "v2:3xyz", 3 },       { "v2:99999999999999999999", 0 },
        // Older plain-number format: 7 was retired, 8 and 9 moved down by one.
        { "6", 6 },             { "7", 0 },             { "8", 7 },            { "9", 8 },
        { "10", 0 },            { "-3", 0 },            { "hello", 0 },        { " 2 \n", 2 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ThemeSettings::parse (c.text, numThemes), c.expected) << "text \"" << c.text << "\"";
    EXPECT_EQ (ThemeSettings::parse ("v2:9", 9), 0) << "an index past the themes there are";
}

TEST (ThemeSettings, ReadingTheFileFallsBackToTheFirstTheme)
{
    vt::TempAppData appData;
    const auto file = ThemeSettings::file();
    EXPECT_EQ (file, appData.file ("theme.settings"));
    // The test writes the file directly and not through save, so the folder has to exist first.
    file.getParentDirectory().createDirectory();

    EXPECT_EQ (ThemeSettings::read (numThemes), 0) << "no file";

    ASSERT_TRUE (file.createDirectory());
    EXPECT_EQ (ThemeSettings::read (numThemes), 0) << "a folder in place of the file";
    // The folder has to go before a real file can take its path.
    file.deleteRecursively();

    ASSERT_TRUE (file.replaceWithText (" v2:9\n"));
    EXPECT_EQ (ThemeSettings::read (numThemes), 9);

    // Bytes that are no text read as the first theme and are kept aside, not overwritten.
    const char broken[] = { 'v', '2', ':', (char) 0xff, (char) 0xfe, '5' };
    ASSERT_TRUE (file.replaceWithData (broken, sizeof (broken)));
    EXPECT_EQ (ThemeSettings::read (numThemes), 0) << "bytes that are no text";
    EXPECT_FALSE (file.exists());
    const auto aside = file.getParentDirectory().findChildFiles (juce::File::findFiles, false, "theme.settings.corrupt-*");
    ASSERT_EQ (aside.size(), 1);
    juce::MemoryBlock kept;
    ASSERT_TRUE (aside[0].loadFileAsData (kept));
    EXPECT_EQ (kept, juce::MemoryBlock (broken, sizeof (broken)));
    SafeFile::takeNotices();
}

TEST (ThemeSettings, SaveWritesTheCurrentFormatOrKeepsTheOldFile)
{
    vt::TempAppData appData;
    ASSERT_TRUE (ThemeSettings::save (4));
    EXPECT_EQ (ThemeSettings::file().loadFileAsString(), "v2:4");
    EXPECT_EQ (ThemeSettings::read (numThemes), 4);
    ASSERT_TRUE (ThemeSettings::save (9));
    EXPECT_EQ (ThemeSettings::read (numThemes), 9);
    // Complete before it replaces the old file: no temporary file stays beside it.
    EXPECT_EQ (ThemeSettings::file().getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, ".*.tmp-*"), 0);

    // A failing disk leaves the file as it was.
    SafeFile::setWriteFunctionForTests ([] (int, const void*, size_t) -> ssize_t { errno = ENOSPC; return -1; });
    // This is an EXPECT, not an ASSERT, so a failure here still reaches the next line, which takes
    // the failing write function out again for later tests.
    EXPECT_FALSE (ThemeSettings::save (2));
    SafeFile::setWriteFunctionForTests (nullptr);
    EXPECT_EQ (ThemeSettings::file().loadFileAsString(), "v2:9");

    // A folder in the file's place is never replaced.
    ThemeSettings::file().deleteFile();
    ASSERT_TRUE (ThemeSettings::file().createDirectory());
    EXPECT_FALSE (ThemeSettings::save (3));
    EXPECT_TRUE (ThemeSettings::file().isDirectory());
}
