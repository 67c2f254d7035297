#include "control/InstrumentEqPresetFiles.h"
#include "control/AppDataFolder.h"

namespace
{
std::vector<InstrumentEqPreset> presetsFrom (const juce::Array<juce::var>& elements)
{
    std::vector<InstrumentEqPreset> presets;
    presets.reserve ((size_t) elements.size());
    for (const auto& element : elements)
        presets.push_back (InstrumentEqPreset::fromVar (element));
    return presets;
}

juce::var toVar (const std::vector<InstrumentEqPreset>& presets)
{
    juce::Array<juce::var> array;
    for (const auto& preset : presets)
        array.add (preset.toVar());
    return array;
}
} // namespace

juce::File InstrumentEqPresetFiles::presetsFile() { return AppDataFolder::getFile ("instrumentEqPresets.json"); }
juce::File InstrumentEqPresetFiles::lastUsedFile() { return AppDataFolder::getFile ("instrumentEqLastUsed.json"); }

std::optional<std::vector<InstrumentEqPreset>> InstrumentEqPresetFiles::readPresetsFile()
{
    const auto file = presetsFile();
    if (! AppDataFolder::isReadable (file))
        return std::vector<InstrumentEqPreset> {};

    // A file of another shape is set aside, never overwritten (AppDataFolder::readJson).
    const auto parsed = AppDataFolder::readJson (file, SafeFile::isArray);
    const auto* elements = parsed.getArray();
    if (elements == nullptr)
        return std::nullopt;
    return presetsFrom (*elements);
}

std::vector<InstrumentEqPreset> InstrumentEqPresetFiles::loadPresets()
{
    return readPresetsFile().value_or (std::vector<InstrumentEqPreset> {});
}

bool InstrumentEqPresetFiles::savePresets (const std::vector<InstrumentEqPreset>& presets)
{
    return AppDataFolder::writeText (presetsFile(), juce::JSON::toString (toVar (presets), false));
}

bool InstrumentEqPresetFiles::updatePresets (const std::vector<InstrumentEqPreset>& fallback,
                                             const std::function<bool (std::vector<InstrumentEqPreset>&)>& change,
                                             std::vector<InstrumentEqPreset>& result, bool* accepted)
{
    const auto file = presetsFile();
    // Present now but unusable when the lock is held (set aside then): the caller's list is
    // trusted over nothing. A file that is simply missing starts an empty list.
    const auto present = AppDataFolder::isReadable (file);
    bool changeAccepted = false;
    bool ran = false;
    const auto written = AppDataFolder::updateJson (file, SafeFile::isArray, [&] (const juce::var& current, juce::String& text)
    {
        ran = true;
        if (const auto* elements = current.getArray())
            result = presetsFrom (*elements);
        else
            result = present ? fallback : std::vector<InstrumentEqPreset> {};

        changeAccepted = change (result);
        if (changeAccepted)
            text = juce::JSON::toString (toVar (result), false);
        return changeAccepted;
    });

    if (! ran)
    {
        // No lock, a damaged file or a folder in the way: nothing is written, and the change
        // acts on the list the caller would have got from the file.
        result = present ? fallback : std::vector<InstrumentEqPreset> {};
        changeAccepted = change (result);
    }
    if (accepted != nullptr)
        *accepted = changeAccepted;
    return written && changeAccepted && ran;
}

InstrumentEqGains InstrumentEqPresetFiles::loadLastUsed (const juce::String& profileName)
{
    if (profileName.isEmpty()) // not a member name JSON objects here can hold
        return {};
    const auto parsed = AppDataFolder::readJson (lastUsedFile(), SafeFile::isObject);
    if (auto* object = parsed.getDynamicObject())
        if (object->hasProperty (profileName))
            return InstrumentEqPreset::gainsFromVar (object->getProperty (profileName));
    return {};
}

bool InstrumentEqPresetFiles::saveLastUsed (const juce::String& profileName, const InstrumentEqGains& gains)
{
    if (profileName.isEmpty())
        return false;
    // Read and written under the file's lock, so two editors' profiles both stay. Anything
    // but an object (no file; bad JSON or an array, which are set aside) starts a new object.
    return AppDataFolder::updateJson (lastUsedFile(), SafeFile::isObject, [&] (const juce::var& current, juce::String& text)
    {
        auto object = current.getDynamicObject() != nullptr ? current : juce::var (new juce::DynamicObject());
        object.getDynamicObject()->setProperty (profileName, InstrumentEqPreset::gainsToVar (gains));
        text = juce::JSON::toString (object, false);
        return true;
    });
}
