/*
 * Reads and rewrites a JSON array of macro names, with defaults standing in for whatever the file
 * lacks. Loading is the common path: lookups go through it, and so does each change before it
 * replaces one entry.
 */
#include "editor/MacroNames.h"

#include "control/AppDataFolder.h"

namespace
{
constexpr int numNames = 12;
}

juce::String defaultMacroName (int index)
{
    return "Macro " + juce::String (index + 1);
}

juce::File macroNamesFile()
{
    return AppDataFolder::getFile ("macroNames.json");
}

juce::StringArray loadMacroNames()
{
    // Starting from the defaults means any early return still yields a full list.
    juce::StringArray names;
    for (int i = 0; i < numNames; ++i)
        names.add (defaultMacroName (i));

    const auto file = macroNamesFile();
    if (file.getFullPathName().isEmpty() || ! AppDataFolder::isReadable (file))
        return names;

    const auto parsed = AppDataFolder::readJson (file, SafeFile::isArray);
    if (const auto* array = parsed.getArray())
    {
        // Extra entries in a longer array are ignored, and a shorter one leaves the defaults at
        // the end.
        for (int j = 0; j < juce::jmin (array->size(), numNames); ++j)
        {
            const auto text = array->getReference (j).toString();
            if (text.isNotEmpty())
                names.set (j, text);
        }
    }
    return names;
}

juce::String getMacroName (int index)
{
    if (index < 0 || index >= numNames)
        return {};
    return loadMacroNames()[index];
}

bool setMacroName (int index, const juce::String& name)
{
    if (index < 0 || index >= numNames)
        return false;

    // Read and written under the file's lock: a name another editor gave meanwhile stays.
    return AppDataFolder::updateJson (macroNamesFile(), SafeFile::isArray, [&] (const juce::var&, juce::String& text)
    {
        // Loaded again inside the update, so the other names are current. An empty name at index 2
        // is stored as "Macro 3".
        auto names = loadMacroNames();
        names.set (index, name.isEmpty() ? defaultMacroName (index) : name);

        juce::Array<juce::var> array;
        for (const auto& n : names)
            array.add (n);

        // The framework's multi-line JSON form: one quoted name per line, indented by two.
        text = juce::JSON::toString (juce::var (array), false);
        return true;
    });
}
