#include "control/AppDataFolder.h"
#include "platform/UserFolders.h"

juce::File AppDataFolder::getFolder()
{
    const auto base = UserFolders::getApplicationDataBase();
    if (base.getFullPathName().isEmpty())
        return {};

    return base.getChildFile ("Vorlan Audio").getChildFile ("VORLAN");
}

juce::File AppDataFolder::getFile (const juce::String& fileName)
{
    const auto folder = getFolder();
    if (folder.getFullPathName().isEmpty())
        return {};

    return folder.getChildFile (fileName);
}

bool AppDataFolder::writeText (const juce::File& file, const juce::String& text)
{
    // JUCE would remove an empty folder standing in the file's place: refuse instead.
    if (file.getFullPathName().isEmpty() || file.isDirectory())
        return false;

    file.getParentDirectory().createDirectory();
    return file.replaceWithText (text);
}

bool AppDataFolder::isReadable (const juce::File& file)
{
    return file.getFullPathName().isNotEmpty() && file.existsAsFile();
}

juce::String AppDataFolder::readText (const juce::File& file)
{
    if (! isReadable (file))
        return {};

    return file.loadFileAsString();
}
