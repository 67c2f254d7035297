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

    if (! file.getParentDirectory().createDirectory())
        return false;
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

    // Files are UTF-8; bytes that are not (a damaged or foreign file) read as nothing
    // rather than as a half-decoded text.
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data) || data.getSize() == 0)
        return {};

    auto* bytes = static_cast<const char*> (data.getData());
    auto size = (int) juce::jmin (data.getSize(), (size_t) std::numeric_limits<int>::max());
    if (size >= 3 && (uint8_t) bytes[0] == 0xef && (uint8_t) bytes[1] == 0xbb && (uint8_t) bytes[2] == 0xbf)
    {
        bytes += 3;
        size -= 3;
    }
    if (! juce::CharPointer_UTF8::isValidString (bytes, size))
        return {};

    return juce::String (juce::CharPointer_UTF8 (bytes), juce::CharPointer_UTF8 (bytes + size));
}

juce::var AppDataFolder::readJson (const juce::File& file)
{
    if (! isReadable (file))
        return {};
    return juce::JSON::parse (readText (file));
}
