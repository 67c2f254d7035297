/*
 * Tests the theme setting end to end: a change is saved to a file, reaches listeners through a
 * pending message, and holds in memory when saving fails. The tests deliver messages by hand, so
 * they can look at the state before and after delivery.
 */
#include "editor/EditorTestSupport.h"
#include "control/AppDataFolder.h"
#include "control/ThemeSettings.h"

#include <gtest/gtest.h>

namespace
{
// Reads the theme when called, so themeSeen shows the state at delivery, not at the change.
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

void deliverThemeMessages() { getThemeChangeBroadcaster().dispatchPendingMessages(); }
} // namespace

TEST (ColourThemes, ChangeIsSavedAndNotifiesEachListenerOnce)
{
    et::ScopedTheme start (ThemeIndex::spotlightGold);
    // Clears any message left from setting the start theme, so it cannot be counted below.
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
    // 9 is Midas Noir's place in the menu, counting from 0.
    EXPECT_EQ (ThemeSettings::file().loadFileAsString(), "v2:9");

    // Choosing the current theme again writes nothing and sends nothing.
    ThemeSettings::file().deleteFile();
    setCurrentTheme (ThemeIndex::midasNoir);
    deliverThemeMessages();
    EXPECT_EQ (a.calls, 1);
    EXPECT_FALSE (ThemeSettings::file().exists());

    removeThemeListener (&b);
    setCurrentTheme (ThemeIndex::cat);
    deliverThemeMessages();
    EXPECT_EQ (a.calls, 2);
    EXPECT_EQ (b.calls, 1) << "a removed listener hears nothing";
    // Both listeners are locals and must be removed before they go out of scope.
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
    // Removes the blocking file so that later tests can create the folder again.
    folder.deleteFile();
}

TEST (ColourThemes, MenuNamesInOrder)
{
    const juce::StringArray names { "Spotlight Gold", "Ocean Blue", "Neon Stage", "Graphite Mono", "Dino Jungle",
                                    "Tube Warmth", "Cat", "Crimson", "Fizzet", "Midas Noir" };
    // Stops here on a size mismatch, since the loop asks for one theme name per entry.
    ASSERT_EQ ((int) getThemePalettes().size(), names.size());
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ (getThemeName (i), names[i]);
}
