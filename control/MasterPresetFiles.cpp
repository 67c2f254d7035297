/*
 * Moves preset lists and favourite names between vectors and JSON files. The two shared lists go
 * through AppDataFolder, either replaced outright or merged: the caller passes the list it last
 * read and the list it wants, and the difference is applied to what the file holds now. Results
 * return to the caller only after a successful write, so memory and file change together. Single
 * preset files bypass the merge and go straight to SafeFile.
 */
#include "control/MasterPresetFiles.h"
#include "control/AppDataFolder.h"
#include "control/SafeFile.h"

namespace MasterPresetFiles
{
juce::File masterPresetsFile()   { return AppDataFolder::getFile ("masterPresets.json"); }
juce::File favoritePresetsFile() { return AppDataFolder::getFile ("favoritePresets.json"); }

juce::String toJsonText (const juce::var& json)
{
    // The 15 limits the decimal places. A float has about seven significant digits, so 0.1f,
    // written as 0.100000001490116, reads back as the same float.
    return juce::JSON::toString (json, false, 15);
}

namespace
{
/** A single preset file the user picked: read as it is, never set aside. */
juce::var readJson (const juce::File& file)
{
    juce::var value;
    // The parse result is not examined here: a value left void has no DynamicObject, and
    // readMasterPresetFile then answers false.
    SafeFile::parseJson (SafeFile::readText (file).text, value);
    return value;
}

juce::Array<juce::var> toVars (const std::vector<MasterPreset>& presets)
{
    juce::Array<juce::var> list;
    for (const auto& preset : presets)
        list.add (preset.toVar());
    return list;
}

juce::Array<juce::var> toVars (const std::vector<juce::String>& names)
{
    juce::Array<juce::var> list;
    for (const auto& name : names)
        list.add (name);
    return list;
}

// Anything but an array gives an empty list. Each element gives one preset, so an element that is
// no object becomes an "Untitled" one without values.
std::vector<MasterPreset> presetsFrom (const juce::var& json)
{
    std::vector<MasterPreset> presets;
    if (auto* list = json.getArray())
        for (const auto& element : *list)
            presets.push_back (MasterPreset::fromVar (element));
    return presets;
}

std::vector<juce::String> namesFrom (const juce::var& json)
{
    std::vector<juce::String> names;
    if (auto* list = json.getArray())
        for (const auto& element : *list)
            names.push_back (element.toString());
    return names;
}

bool writeWhole (const juce::File& file, const juce::Array<juce::var>& list)
{
    // The callback ignores the content it is offered, so entries another editor stored are
    // replaced too.
    return AppDataFolder::updateJson (file, SafeFile::isArray, [&list] (const juce::var&, juce::String& text)
    {
        text = toJsonText (list);
        return true;
    });
}

/** Merges under the file's lock; `merged` receives the list written. */
bool writeMerged (const juce::File& file, const juce::Array<juce::var>& base, const juce::Array<juce::var>& mine,
                  const std::function<juce::String (const juce::var&)>& keyOf, juce::var& merged)
{
    // With base A, B and mine A, C, the changes are "remove B" and "add C"; a D that another
    // editor put in the file meanwhile survives.
    return AppDataFolder::mergeJsonList (file, base, mine, keyOf, [] (const juce::var& v) { return toJsonText (v); }, &merged);
}
} // namespace

std::vector<MasterPreset> loadUserMasterPresets()
{
    return presetsFrom (AppDataFolder::readJson (masterPresetsFile(), SafeFile::isArray));
}

bool saveUserMasterPresets (const std::vector<MasterPreset>& presets)
{
    return writeWhole (masterPresetsFile(), toVars (presets));
}

bool saveUserMasterPresets (std::vector<MasterPreset>& presets, const std::vector<MasterPreset>& lastRead)
{
    juce::var merged;
    // The name is the identity of a preset, so a renamed one counts as one removed and another
    // added.
    if (! writeMerged (masterPresetsFile(), toVars (lastRead), toVars (presets),
                       [] (const juce::var& v) { return v.getProperty ("name", {}).toString(); }, merged))
        return false;
    // Rebuilt from the merged JSON, so presets from other editors arrive as user presets as well.
    presets = presetsFrom (merged);
    return true;
}

bool addUserMasterPreset (std::vector<MasterPreset>& presets, const std::vector<MasterPreset>& lastRead, MasterPreset& preset,
                          const std::function<juce::String (const juce::String&, const std::vector<MasterPreset>&)>& nameFor)
{
    // The name is chosen inside the lock, against the list as merged: two editors adding the
    // same name at once get "Name" and "Name (2)" rather than one preset overwriting the other.
    const auto keyOf = [] (const juce::var& v) { return v.getProperty ("name", {}).toString(); };
    std::vector<MasterPreset> merged;
    // The callback works on this copy and on the local list; the caller's arguments stay untouched
    // until the write has succeeded.
    MasterPreset added = preset;
    const bool written = AppDataFolder::updateJson (masterPresetsFile(), SafeFile::isArray,
                                                    [&] (const juce::var& current, juce::String& text)
    {
        merged = presetsFrom (juce::var (SafeFile::mergeChanges (current, toVars (lastRead), toVars (presets), keyOf)));
        added.name = nameFor (preset.name, merged);
        merged.push_back (added);
        text = toJsonText (juce::var (toVars (merged)));
        return true;
    });
    if (! written)
        return false;

    presets = std::move (merged);
    preset = added;
    return true;
}

std::vector<juce::String> loadFavoritePresetNames()
{
    return namesFrom (AppDataFolder::readJson (favoritePresetsFile(), SafeFile::isArray));
}

bool saveFavoritePresetNames (const std::vector<juce::String>& names)
{
    return writeWhole (favoritePresetsFile(), toVars (names));
}

bool saveFavoritePresetNames (std::vector<juce::String>& names, const std::vector<juce::String>& lastRead)
{
    juce::var merged;
    // A favourite is a plain string, so its text serves as its own key.
    if (! writeMerged (favoritePresetsFile(), toVars (lastRead), toVars (names),
                       [] (const juce::var& v) { return v.toString(); }, merged))
        return false;
    names = namesFrom (merged);
    return true;
}

bool readMasterPresetFile (const juce::File& file, MasterPreset& result)
{
    const auto json = readJson (file);
    auto* object = json.getDynamicObject();
    // Only the presence of the members is tested: a "values" member that is no array passes and
    // gives a preset without values.
    if (object == nullptr || ! object->hasProperty ("name") || ! object->hasProperty ("values"))
        return false;

    result = MasterPreset::fromVar (json);
    return result.name.isNotEmpty();
}

bool writeMasterPresetFile (const MasterPreset& preset, const juce::File& file)
{
    // The user chose the folder: nothing is created, and a missing one is a failure.
    if (file.getFullPathName().isEmpty() || file.isDirectory() || ! file.getParentDirectory().isDirectory())
        return false;
    // A single preset is one object with no list to merge, so the locked list update is not used.
    return SafeFile::writeText (file, toJsonText (preset.toVar()));
}
} // namespace MasterPresetFiles
