#include "control/AppDataFolder.h"
#include "platform/UserFolders.h"

#include <mutex>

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

void AppDataFolder::removeLeftoversOnce()
{
    static std::once_flag once;
    std::call_once (once, [] { SafeFile::removeLeftovers (getFolder()); });
}

bool AppDataFolder::writeText (const juce::File& file, const juce::String& text)
{
    // JUCE would remove an empty folder standing in the file's place: refuse instead.
    if (file.getFullPathName().isEmpty() || file.isDirectory())
        return false;

    if (! file.getParentDirectory().createDirectory())
        return false;
    return SafeFile::writeText (file, text);
}

bool AppDataFolder::updateJson (const juce::File& file, const SafeFile::ShapeTest& shape,
                                const std::function<bool (const juce::var&, juce::String&)>& merge)
{
    if (file.getFullPathName().isEmpty() || file.isDirectory())
        return false;

    if (! file.getParentDirectory().createDirectory())
        return false;
    return SafeFile::update (file, shape, merge);
}

bool AppDataFolder::mergeJsonList (const juce::File& file, const juce::Array<juce::var>& base,
                                   const juce::Array<juce::var>& mine,
                                   const std::function<juce::String (const juce::var&)>& keyOf,
                                   const std::function<juce::String (const juce::var&)>& toText, juce::var* merged)
{
    return updateJson (file, SafeFile::isArray, [&] (const juce::var& current, juce::String& text)
    {
        const juce::var list (SafeFile::mergeChanges (current, base, mine, keyOf));
        text = toText (list);
        if (merged != nullptr)
            *merged = list;
        return true;
    });
}

bool AppDataFolder::isReadable (const juce::File& file)
{
    return file.getFullPathName().isNotEmpty() && file.existsAsFile();
}

juce::String AppDataFolder::readText (const juce::File& file)
{
    // What cannot be read (bytes that are not UTF-8, a FIFO or a device in the file's
    // place, a file far too large) reads as nothing rather than as a half-decoded text, and
    // is kept aside like any other unusable file, so that the next write starts anew.
    const auto contents = SafeFile::readText (file);
    if (contents.status == SafeFile::ReadStatus::damaged)
        SafeFile::setAside (file);
    return contents.text;
}

juce::var AppDataFolder::readJson (const juce::File& file, const SafeFile::ShapeTest& shape)
{
    return SafeFile::readJson (file, shape).value;
}
