/*
 * Follows the one-value settings files from text to processor and back. The parse rules are tested
 * on plain strings; the other tests put files in a temporary settings folder, build a processor
 * that loads them, and change values through its setters. A processor keeps its own copy of each
 * value, so what it reports and what the file holds can differ, and several tests check both
 * sides. The last ones cover files and folders that can't be used, and the folder that imports
 * start from.
 */
#include "support/TestSupport.h"
#include "control/AppDataFolder.h"
#include "control/UserSettings.h"
#include "platform/UserFolders.h"

#include <gtest/gtest.h>

TEST (UserSettingsParseTest, OneValueFilesFollowTheirParseRules)
{
    struct Case { const char* text; bool hotkeys; int quality; int source; };
    // Hotkeys are on only when the trimmed text is exactly "1", while the numbers are read from
    // the leading digits: "01" and "1abc" give 1 for both numbers but leave hotkeys off. Quality
    // accepts 0 and 1, source 0 to 3, and anything outside becomes 0, so "2" is a source but no
    // quality mode.
    const Case cases[] {
        { "1", true, 1, 1 },
        { "1\r\n", true, 1, 1 },
        { " 1 ", true, 1, 1 },
        { "0", false, 0, 0 },
        { "true", false, 0, 0 },
        { "yes", false, 0, 0 },
        { "01", false, 1, 1 },
        { "2", false, 0, 2 },
        { "3", false, 0, 3 },
        { "4", false, 0, 0 },
        { "-1", false, 0, 0 },
        { "abc", false, 0, 0 },
        { "1abc", false, 1, 1 },
        { "", false, 0, 0 },
    };
    for (const auto& c : cases)
    {
        // Line ends are spelled out so that "1" and "1\r\n" can be told apart in a failure
        // message.
        SCOPED_TRACE (juce::String (c.text).replace ("\r", "\\r").replace ("\n", "\\n").toStdString());
        EXPECT_EQ (UserSettings::parseGlobalHotkeys (c.text), c.hotkeys);
        EXPECT_EQ (UserSettings::parseQualityMode (c.text), c.quality);
        EXPECT_EQ (UserSettings::parseInputSource (c.text), c.source);
    }
}

TEST (UserSettingsFileTest, ProcessorLoadsItsCopiesFromTheFiles)
{
    vt::TempAppData appData;
    appData.write ("qualityMode.settings", "2");
    appData.write ("inputSource.settings", "3");
    appData.write ("globalHotkeys.settings", "1\r\n");
    // The files are read while the processor is being built, so they must be written before this
    // line. The quality mode "2" is out of range and loads as 0.
    auto p = vt::makeProcessor();
    EXPECT_EQ (p->getQualityMode(), 0);
    EXPECT_EQ (p->getInputSource(), 3);
    EXPECT_EQ (p->getInstrumentSource(), 0);
    EXPECT_TRUE (p->areGlobalHotkeysEnabled());

    appData.write ("qualityMode.settings", "1");
    appData.write ("instrumentSource.settings", "2");
    appData.write ("globalHotkeys.settings", "true");
    auto q = vt::makeProcessor();
    EXPECT_EQ (q->getQualityMode(), 1);
    EXPECT_EQ (q->getInstrumentSource(), 2);
    EXPECT_FALSE (q->areGlobalHotkeysEnabled());
    // The first processor keeps its own copies.
    EXPECT_EQ (p->getQualityMode(), 0);
}

TEST (UserSettingsFileTest, WritersWriteExactlyTheValueAndCreateBothFolderLevels)
{
    vt::TempAppData appData;
    // Neither folder level exists yet, so finding the inner one after the first setter shows that
    // the write created both.
    ASSERT_FALSE (appData.base().getChildFile ("Vorlan Audio").exists());
    auto p = vt::makeProcessor();
    // Loading writes nothing.
    EXPECT_FALSE (appData.base().getChildFile ("Vorlan Audio").exists());

    // The setter takes 7 as it is, in memory and on disk. The range is applied when the file is
    // read, so the reader and a new processor both get 0.
    p->setInputSource (7);
    EXPECT_TRUE (appData.folder().isDirectory());
    EXPECT_EQ (appData.file ("inputSource.settings").loadFileAsString(), "7");
    EXPECT_EQ (p->getInputSource(), 7);
    EXPECT_EQ (UserSettings::readInputSource(), 0);
    EXPECT_EQ (vt::makeProcessor()->getInputSource(), 0);

    p->setInstrumentSource (2);
    EXPECT_EQ (appData.file ("instrumentSource.settings").loadFileAsString(), "2");

    // Same value: the file is still rewritten.
    appData.file ("instrumentSource.settings").deleteFile();
    p->setInstrumentSource (2);
    EXPECT_EQ (appData.file ("instrumentSource.settings").loadFileAsString(), "2");

    // The file keeps the spaces exactly as given, but the getter returns the name without them.
    p->setLaunchMasterPreset ("  Warm Stage ");
    EXPECT_EQ (appData.file ("launchMasterPreset.settings").loadFileAsString(), "  Warm Stage ");
    EXPECT_EQ (p->getLaunchMasterPreset(), "Warm Stage");
    // Clearing the name leaves an empty file behind; it does not delete it.
    p->setLaunchMasterPreset ({});
    EXPECT_TRUE (appData.file ("launchMasterPreset.settings").existsAsFile());
    EXPECT_EQ (appData.file ("launchMasterPreset.settings").getSize(), 0);
    EXPECT_EQ (p->getLaunchMasterPreset(), juce::String());

    p->setLaunchMasterPreset ("Line\nBreak");
    // The line feed is stored as a carriage return and line feed, so the file is one byte longer
    // than the name.
    EXPECT_EQ (appData.file ("launchMasterPreset.settings").loadFileAsString(), "Line\r\nBreak");
}

TEST (UserSettingsFileTest, QualityModeAndHotkeySettersActOnlyOnChange)
{
    vt::TempAppData appData;
    auto p = vt::makeProcessor();
    // Prepared first, so that the latency is known for this sample rate and the mode change below
    // has to update it on a processor already in use.
    p->prepareToPlay (48000.0, 512);
    const auto normalLatency = p->getLatencySamples();

    // The mode is already 0, so nothing is written. The source setters differ: they rewrite the
    // file even for the same value.
    p->setQualityMode (0);
    EXPECT_FALSE (appData.file ("qualityMode.settings").exists());

    p->setQualityMode (1);
    EXPECT_EQ (appData.file ("qualityMode.settings").loadFileAsString(), "1");
    EXPECT_EQ (p->getLatencySamples(), normalLatency + p->getLinearPhaseLatencySamples());
    EXPECT_EQ (UserSettings::readQualityMode(), 1);

    // Hotkeys start off, so this first call changes nothing and makes no file. Once they have been
    // on, switching them off stores "0".
    p->setGlobalHotkeysEnabled (false);
    EXPECT_FALSE (appData.file ("globalHotkeys.settings").exists());
    p->setGlobalHotkeysEnabled (true);
    EXPECT_EQ (appData.file ("globalHotkeys.settings").loadFileAsString(), "1");
    EXPECT_TRUE (UserSettings::readGlobalHotkeysEnabled());
    p->setGlobalHotkeysEnabled (false);
    EXPECT_EQ (appData.file ("globalHotkeys.settings").loadFileAsString(), "0");
}

TEST (UserSettingsFileTest, FolderInPlaceOfAFileReadsDefaultAndWriteFailsQuietly)
{
    vt::TempAppData appData;
    // Creating this folder creates its parents too, so the settings folder exists and the blocked
    // path is the one obstacle.
    appData.folder().getChildFile ("qualityMode.settings").createDirectory();
    appData.folder().getChildFile ("inputSource.settings").createDirectory();
    auto p = vt::makeProcessor();
    EXPECT_EQ (p->getQualityMode(), 0);
    EXPECT_EQ (UserSettings::readQualityMode(), 0);

    p->setInputSource (2);
    // The processor takes the new value although it could not be stored, so it lasts as long as
    // this processor does.
    EXPECT_EQ (p->getInputSource(), 2);
    EXPECT_TRUE (appData.folder().getChildFile ("inputSource.settings").isDirectory());
    EXPECT_FALSE (AppDataFolder::writeText (UserSettings::inputSourceSettingsFile(), "2"));
}

TEST (UserSettingsFileTest, WithoutABaseFolderNothingIsWrittenAnywhere)
{
    vt::TempAppData appData;
    // With an empty base the path of a settings file must be empty too, and writing to it must
    // fail.
    UserFolders::setApplicationDataBaseOverride (juce::File());
    EXPECT_EQ (AppDataFolder::getFile ("qualityMode.settings"), juce::File());
    EXPECT_FALSE (AppDataFolder::writeText (AppDataFolder::getFile ("qualityMode.settings"), "1"));
    auto p = vt::makeProcessor();
    p->setQualityMode (1);
    EXPECT_EQ (p->getQualityMode(), 1);
    EXPECT_EQ (UserSettings::readQualityMode(), 0);
    // Folder names appended to an empty base could end up directly under the root, which this
    // rules out.
    EXPECT_FALSE (juce::File ("/Vorlan Audio").exists());
}

TEST (UserSettingsFileTest, RealLocationIsTheUserApplicationDataFolder)
{
    // Works on the real location, so it compares paths and writes nothing there.
    UserFolders::clearApplicationDataBaseOverride();
    const auto expected = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                              .getChildFile ("Vorlan Audio").getChildFile ("VORLAN");
    EXPECT_EQ (AppDataFolder::getFolder(), expected);
    EXPECT_EQ (UserSettings::qualityModeSettingsFile(), expected.getChildFile ("qualityMode.settings"));
}

TEST (UserSettingsFileTest, ImportFolderIsTheLastOneUsedWhileItExistsElseHome)
{
    vt::TempAppData appData;
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    EXPECT_EQ (UserSettings::readImportFolder(), home) << "nothing stored";

    const auto folder = juce::File::createTempFile ("imports");
    // createTempFile only picks an unused name; the folder itself is made here.
    ASSERT_TRUE (folder.createDirectory());
    const auto chosen = folder.getChildFile ("voice.vlpreset");
    ASSERT_TRUE (chosen.replaceWithText ("x"));

    // A chosen file stores its folder; a chosen folder stores itself.
    EXPECT_TRUE (UserSettings::writeImportFolder (chosen));
    EXPECT_EQ (UserSettings::readImportFolder(), folder);
    EXPECT_EQ (UserSettings::importFolderSettingsFile().loadFileAsString(), folder.getFullPathName());
    EXPECT_TRUE (UserSettings::writeImportFolder (folder));
    EXPECT_EQ (UserSettings::readImportFolder(), folder);

    // Nothing to store: the stored folder stays.
    EXPECT_FALSE (UserSettings::writeImportFolder (juce::File()));
    EXPECT_EQ (UserSettings::readImportFolder(), folder);

    // A folder that went, a relative path or nonsense: home.
    for (const auto* stored : { "relative/folder", "", "\n", "/no/such/folder/anywhere" })
    {
        ASSERT_TRUE (UserSettings::importFolderSettingsFile().replaceWithText (stored));
        EXPECT_EQ (UserSettings::readImportFolder(), home) << stored;
    }
    // A valid entry is stored again first, so the return to home below can only come from deleting
    // the folder.
    ASSERT_TRUE (UserSettings::writeImportFolder (chosen));
    folder.deleteRecursively();
    EXPECT_EQ (UserSettings::readImportFolder(), home) << "the folder was deleted";
}
