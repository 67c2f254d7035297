/*
 * Keeps one string per macro position in a JSON array and works on the whole list at once. Loading
 * starts from the defaults and lays the stored strings over them, which is why its callers need no
 * check for an absent or short file. A change loads the list again inside the locked update,
 * replaces one entry and hands back the text for the entire file.
 */
#include "control/MacroNames.h"

#include "control/AppDataFolder.h"

juce::String MacroNames::defaultName (int index)
{
    return "Macro " + juce::String (index + 1);
}

juce::File MacroNames::file()
{
    return AppDataFolder::getFile ("macroNames.json");
}

juce::StringArray MacroNames::load()
{
    juce::StringArray names;
    for (int i = 0; i < numNames; ++i)
        names.add (defaultName (i));

    const auto stored = file();
    if (stored.getFullPathName().isEmpty() || ! AppDataFolder::isReadable (stored))
        return names;

    const auto parsed = AppDataFolder::readJson (stored, SafeFile::isArray);
    if (const auto* array = parsed.getArray())
    {
        // The smaller count bounds the loop: 20 stored entries fill only twelve names, and 3 leave
        // the fourth onwards at their defaults.
        for (int j = 0; j < juce::jmin (array->size(), numNames); ++j)
        {
            const auto text = array->getReference (j).toString();
            if (text.isNotEmpty())
                names.set (j, text);
        }
    }
    return names;
}

juce::String MacroNames::get (int index)
{
    if (index < 0 || index >= numNames)
        return {};
    return load()[index];
}

bool MacroNames::set (int index, const juce::String& name)
{
    if (index < 0 || index >= numNames)
        return false;

    // Read and written under the file's lock: a name another editor gave meanwhile stays.
    return AppDataFolder::updateJson (file(), SafeFile::isArray, [&] (const juce::var&, juce::String& text)
    {
        auto names = load();
        names.set (index, name.isEmpty() ? defaultName (index) : name);

        juce::Array<juce::var> array;
        for (const auto& n : names)
            array.add (n);

        // The framework's multi-line JSON form: one quoted name per line, indented by two.
        text = juce::JSON::toString (juce::var (array), false);
        return true;
    });
}
