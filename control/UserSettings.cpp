/*
 * Keeps each setting as the whole text of its own small file. Reading goes through readTrimmed and
 * then a parse rule, which turns unusable text into a default, so a damaged file needs no handling
 * by callers. Nothing is cached here: a written value is seen by the next read.
 */
#include "control/UserSettings.h"
#include "control/AppDataFolder.h"

juce::File UserSettings::launchMasterPresetSettingsFile() { return AppDataFolder::getFile ("launchMasterPreset.settings"); }
juce::File UserSettings::qualityModeSettingsFile()        { return AppDataFolder::getFile ("qualityMode.settings"); }
juce::File UserSettings::globalHotkeysSettingsFile()      { return AppDataFolder::getFile ("globalHotkeys.settings"); }
juce::File UserSettings::inputSourceSettingsFile()        { return AppDataFolder::getFile ("inputSource.settings"); }
juce::File UserSettings::instrumentSourceSettingsFile()   { return AppDataFolder::getFile ("instrumentSource.settings"); }
juce::File UserSettings::importFolderSettingsFile()       { return AppDataFolder::getFile ("importFolder.settings"); }

bool UserSettings::parseGlobalHotkeys (const juce::String& text)
{
    // Only "1" switches the hotkeys on; an empty text, "true" or "01" leaves them off.
    return text.trim() == "1";
}

int UserSettings::parseQualityMode (const juce::String& text)
{
    const auto n = text.trim().getIntValue();
    // The unsigned cast tests both ends at once: -1 becomes 4294967295 and fails like 2 does. Text
    // without a number reads as 0, which is also the fallback.
    return (unsigned int) n <= 1u ? n : 0;
}

int UserSettings::parseInputSource (const juce::String& text)
{
    const auto n = text.trim().getIntValue();
    // Accepts 0 to 3. The instrument source is read by this rule too, so a change here affects
    // both settings.
    return (unsigned int) n <= 3u ? n : 0;
}

juce::String UserSettings::readTrimmed (const juce::File& file)
{
    return AppDataFolder::readText (file).trim();
}

bool UserSettings::readGlobalHotkeysEnabled()     { return parseGlobalHotkeys (readTrimmed (globalHotkeysSettingsFile())); }
int UserSettings::readQualityMode()               { return parseQualityMode (readTrimmed (qualityModeSettingsFile())); }
int UserSettings::readInputSource()               { return parseInputSource (readTrimmed (inputSourceSettingsFile())); }
int UserSettings::readInstrumentSource()          { return parseInputSource (readTrimmed (instrumentSourceSettingsFile())); }
juce::String UserSettings::readLaunchMasterPreset() { return readTrimmed (launchMasterPresetSettingsFile()); }

juce::File UserSettings::readImportFolder()
{
    const auto stored = readTrimmed (importFolderSettingsFile());
    // An empty or relative text is refused before a File is made from it, as JUCE expects absolute
    // paths there.
    if (juce::File::isAbsolutePath (stored))
        if (const juce::File folder (stored); folder.isDirectory())
            return folder;
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

bool UserSettings::writeImportFolder (const juce::File& chosen)
{
    // A chosen file need not exist yet, but its folder must. Otherwise nothing is written and the
    // folder remembered before stays.
    const auto folder = chosen.isDirectory() ? chosen : chosen.getParentDirectory();
    if (folder == juce::File() || ! folder.isDirectory())
        return false;
    return AppDataFolder::writeText (importFolderSettingsFile(), folder.getFullPathName());
}

bool UserSettings::writeGlobalHotkeysEnabled (bool enabled)
{
    return AppDataFolder::writeText (globalHotkeysSettingsFile(), enabled ? "1" : "0");
}

// These writers do not check the range: a value outside it is stored as given and reads back as 0.
bool UserSettings::writeQualityMode (int mode)        { return AppDataFolder::writeText (qualityModeSettingsFile(), juce::String (mode)); }
bool UserSettings::writeInputSource (int source)      { return AppDataFolder::writeText (inputSourceSettingsFile(), juce::String (source)); }
bool UserSettings::writeInstrumentSource (int source) { return AppDataFolder::writeText (instrumentSourceSettingsFile(), juce::String (source)); }

bool UserSettings::writeLaunchMasterPreset (const juce::String& name)
{
    return AppDataFolder::writeText (launchMasterPresetSettingsFile(), name);
}
