/*
 * Checks how the chosen colour theme is parsed from text, read from the settings file, saved and
 * announced to listeners. The tests work on shared state: the current theme, its change
 * broadcaster and the settings file on disk. The two tests that change the theme therefore start
 * from a known one through et::ScopedTheme. Change messages are asynchronous, so a test calls
 * deliverThemeMessages() before it expects a listener to have been called.
 */
#include "EditorTestSupport.h"
#include "control/AppDataFolder.h"

#include <gtest/gtest.h>

namespace
{
// Reads the theme index inside the callback, so themeSeen tells which theme was current at
// delivery, not when the change was made.
struct CountingListener : juce::ChangeListener
{
    int calls = 0;
    int themeSeen = -1;
    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        ++calls;
        themeSeen = getThemeIndex();
    }
};

// Calls the listeners at once if a change is pending and does nothing otherwise, so no message
// loop has to run.
void deliverThemeMessages() { getThemeChangeBroadcaster().dispatchPendingMessages(); }
} // namespace

TEST (ColourThemes, SettingsTextParsesToTheStoredThemeOrZero)
{
    const struct { const char* text; int expected; } cases[] = {
        { "", 0 },              { "v2:9", 9 },          { "v2:0", 0 },         { "  v2:4\r\n", 4 },
        { "v2:12", 0 },         { "v2:-1", 0 },         { "v2:", 0 },          { "v2:abc", 0 },
        { "v2:3xyz", 3 },       { "v2:99999999999999999999", 0 },
        // Older plain-number format: 7 was retired, 8 and 9 moved down by one.
        { "6", 6 },             { "7", 0 },             { "8", 7 },            { "9", 8 },
        { "10", 0 },            { "-3", 0 },            { "hello", 0 },        { " 2 \n", 2 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (parseThemeSettingsText (c.text), c.expected) << "text \"" << c.text << "\"";
}

TEST (ColourThemes, ReadingTheFileFallsBackToTheFirstTheme)
{
    const auto file = getThemeSettingsFile();
    file.getParentDirectory().createDirectory();

    file.deleteRecursively();
    EXPECT_EQ (readThemeIndexFromFile(), 0) << "no file";

    ASSERT_TRUE (file.createDirectory());
    EXPECT_EQ (readThemeIndexFromFile(), 0) << "a folder in place of the file";
    file.deleteRecursively();

    ASSERT_TRUE (file.replaceWithText (" v2:9\n"));
    EXPECT_EQ (readThemeIndexFromFile(), 9);
    EXPECT_EQ (getThemeName (9), "Midas Noir");

    // The bytes 0xff and 0xfe never occur in valid UTF-8. The '5' behind them must not be picked
    // up as theme 5.
    const char broken[] = { 'v', '2', ':', (char) 0xff, (char) 0xfe, '5' };
    ASSERT_TRUE (file.replaceWithData (broken, sizeof (broken)));
    EXPECT_EQ (readThemeIndexFromFile(), 0) << "bytes that are no text";
    file.deleteFile();
}

TEST (ColourThemes, ChangeIsSavedAndNotifiesEachListenerOnce)
{
    et::ScopedTheme start (ThemeIndex::spotlightGold);
    // Flushes a change left pending by the line above, so the listeners added next start with
    // nothing queued.
    deliverThemeMessages();

    CountingListener a, b;
    addThemeListener (&a);
    addThemeListener (&b);

    // Two changes before the message is delivered still reach each listener once,
    // and the listener sees the latest theme.
    setCurrentTheme (ThemeIndex::crimson);
    setCurrentTheme (ThemeIndex::midasNoir);
    EXPECT_EQ (a.calls, 0) << "delivery is asynchronous";
    deliverThemeMessages();
    EXPECT_EQ (a.calls, 1);
    EXPECT_EQ (b.calls, 1);
    EXPECT_EQ (a.themeSeen, ThemeIndex::midasNoir);
    EXPECT_EQ (getThemeSettingsFile().loadFileAsString(), "v2:9");

    // Choosing the current theme again writes nothing and sends nothing.
    getThemeSettingsFile().deleteFile();
    // The file was deleted just before, so a needless save would bring it back and fail the
    // exists() check below.
    setCurrentTheme (ThemeIndex::midasNoir);
    deliverThemeMessages();
    EXPECT_EQ (a.calls, 1);
    EXPECT_FALSE (getThemeSettingsFile().exists());

    removeThemeListener (&b);
    setCurrentTheme (ThemeIndex::cat);
    deliverThemeMessages();
    EXPECT_EQ (a.calls, 2);
    EXPECT_EQ (b.calls, 1) << "a removed listener hears nothing";
    // The broadcaster keeps bare pointers, so both listeners have to be removed before they go out
    // of scope.
    removeThemeListener (&a);
}

TEST (ColourThemes, UnwritableFolderKeepsTheThemeInMemory)
{
    et::ScopedTheme start (ThemeIndex::spotlightGold);
    const auto folder = AppDataFolder::getFolder();
    folder.deleteRecursively();
    // A plain file where the folder should be: the write fails.
    ASSERT_TRUE (folder.getParentDirectory().createDirectory());
    ASSERT_TRUE (folder.replaceWithText ("not a folder"));

    setCurrentTheme (ThemeIndex::oceanBlue);
    EXPECT_EQ (getThemeIndex(), ThemeIndex::oceanBlue);
    EXPECT_EQ (themeAccentColour(), juce::Colour (0xff4db3ff));
    // Removes the plain file so that the folder can be created again.
    folder.deleteFile();
}

TEST (ColourThemes, MenuNamesInOrder)
{
    // The position here is the index that gets saved: Midas Noir is 9, matching "v2:9" above.
    // Reordering the themes would change what existing settings files mean.
    const juce::StringArray names { "Spotlight Gold", "Ocean Blue", "Neon Stage", "Graphite Mono", "Dino Jungle",
                                    "Tube Warmth", "Cat", "Crimson", "Fizzet", "Midas Noir" };
    ASSERT_EQ ((int) getThemePalettes().size(), names.size());
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ (getThemeName (i), names[i]);
}
