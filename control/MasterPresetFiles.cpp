#include "control/MasterPresetFiles.h"
#include "control/AppDataFolder.h"

namespace MasterPresetFiles
{
juce::File masterPresetsFile()   { return AppDataFolder::getFile ("masterPresets.json"); }
juce::File favoritePresetsFile() { return AppDataFolder::getFile ("favoritePresets.json"); }

juce::String toJsonText (const juce::var& json)
{
    return juce::JSON::toString (json, false, 15);
}

namespace
{
juce::var readJson (const juce::File& file)
{
    const auto text = AppDataFolder::readText (file);
    return text.isEmpty() ? juce::var() : juce::JSON::parse (text);
}
} // namespace

std::vector<MasterPreset> loadUserMasterPresets()
{
    std::vector<MasterPreset> presets;
    const auto json = readJson (masterPresetsFile());
    if (auto* list = json.getArray())
        for (const auto& element : *list)
            presets.push_back (MasterPreset::fromVar (element));
    return presets;
}

bool saveUserMasterPresets (const std::vector<MasterPreset>& presets)
{
    juce::Array<juce::var> list;
    for (const auto& preset : presets)
        list.add (preset.toVar());
    return AppDataFolder::writeText (masterPresetsFile(), toJsonText (list));
}

std::vector<juce::String> loadFavoritePresetNames()
{
    std::vector<juce::String> names;
    const auto json = readJson (favoritePresetsFile());
    if (auto* list = json.getArray())
        for (const auto& element : *list)
            names.push_back (element.toString());
    return names;
}

bool saveFavoritePresetNames (const std::vector<juce::String>& names)
{
    juce::Array<juce::var> list;
    for (const auto& name : names)
        list.add (name);
    return AppDataFolder::writeText (favoritePresetsFile(), toJsonText (list));
}

bool readMasterPresetFile (const juce::File& file, MasterPreset& result)
{
    const auto json = readJson (file);
    auto* object = json.getDynamicObject();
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
    return file.replaceWithText (toJsonText (preset.toVar()));
}
} // namespace MasterPresetFiles
