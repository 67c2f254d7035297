#include "panels/InstrumentEqPreset.h"

#include "control/AppDataFolder.h"

#include <cmath>

namespace
{
float gainFromVar (const juce::var& v)
{
    // Only numbers and numeric text count; NaN, infinities, objects and the like read as 0 dB.
    if (! (v.isInt() || v.isInt64() || v.isDouble() || v.isBool() || v.isString()))
        return 0.0f;
    const auto value = static_cast<double> (v);
    if (! std::isfinite (value))
        return 0.0f;
    return (float) juce::jlimit ((double) instrumentEqMinGainDb, (double) instrumentEqMaxGainDb, value);
}

/** Copies the first elements of a JSON array into the gains; other values leave them alone. */
void readGains (const juce::var& array, InstrumentEqGains& gains)
{
    if (const auto* elements = array.getArray())
        for (int i = 0; i < juce::jmin (elements->size(), (int) gains.size()); ++i)
            gains[(size_t) i] = gainFromVar (elements->getReference (i));
}

/** Text of a scalar member; arrays, objects and absent members give the fallback (an array
    would otherwise read as the text "[Array]"). */
juce::String textFrom (const juce::var& object, const char* member, const juce::String& fallback)
{
    if (! object.hasProperty (member))
        return fallback;
    const auto& v = object[member];
    if (v.isString() || v.isInt() || v.isInt64() || v.isDouble() || v.isBool())
        return v.toString();
    return fallback;
}

juce::var gainsToVar (const InstrumentEqGains& gains)
{
    juce::Array<juce::var> array;
    for (auto g : gains)
        array.add ((double) g);
    return array;
}

/** A file of another shape is set aside, never overwritten (AppDataFolder::readJson). */
juce::var parseFile (const juce::File& file, const SafeFile::ShapeTest& shape)
{
    return AppDataFolder::readJson (file, shape);
}

bool writeJson (const juce::File& file, const juce::var& value)
{
    return AppDataFolder::writeText (file, juce::JSON::toString (value, false));
}
} // namespace

juce::var InstrumentEqPreset::toVar() const
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("name", name);
    object->setProperty ("category", category);
    object->setProperty ("bands", gainsToVar (bands));
    return juce::var (object);
}

InstrumentEqPreset InstrumentEqPreset::fromVar (const juce::var& v)
{
    InstrumentEqPreset preset;
    preset.name = textFrom (v, "name", "Untitled");
    preset.category = textFrom (v, "category", {});
    readGains (v["bands"], preset.bands);
    return preset;
}

bool InstrumentEqPreset::operator== (const InstrumentEqPreset& other) const
{
    return name == other.name && category == other.category && bands == other.bands;
}

juce::File instrumentEqPresetsFile() { return AppDataFolder::getFile ("instrumentEqPresets.json"); }
juce::File instrumentEqLastUsedFile() { return AppDataFolder::getFile ("instrumentEqLastUsed.json"); }

std::optional<std::vector<InstrumentEqPreset>> readInstrumentEqPresetsFile()
{
    const auto file = instrumentEqPresetsFile();
    std::vector<InstrumentEqPreset> presets;
    if (! AppDataFolder::isReadable (file))
        return presets;

    const auto parsed = parseFile (file, SafeFile::isArray);
    const auto* elements = parsed.getArray();
    if (elements == nullptr)
        return std::nullopt;
    presets.reserve ((size_t) elements->size());
    for (const auto& element : *elements)
        presets.push_back (InstrumentEqPreset::fromVar (element));
    return presets;
}

std::vector<InstrumentEqPreset> loadInstrumentEqPresets()
{
    return readInstrumentEqPresetsFile().value_or (std::vector<InstrumentEqPreset> {});
}

bool saveInstrumentEqPresets (const std::vector<InstrumentEqPreset>& presets)
{
    juce::Array<juce::var> array;
    for (const auto& preset : presets)
        array.add (preset.toVar());
    return writeJson (instrumentEqPresetsFile(), array);
}

InstrumentEqGains loadInstrumentEqLastUsed (const juce::String& profileName)
{
    InstrumentEqGains gains {};
    if (profileName.isEmpty()) // not a member name JSON objects here can hold
        return gains;
    const auto parsed = parseFile (instrumentEqLastUsedFile(), SafeFile::isObject);
    if (auto* object = parsed.getDynamicObject())
        if (object->hasProperty (profileName))
            readGains (object->getProperty (profileName), gains);
    return gains;
}

bool saveInstrumentEqLastUsed (const juce::String& profileName, const InstrumentEqGains& gains)
{
    if (profileName.isEmpty())
        return false;
    // Read and written under the file's lock, so two editors' profiles both stay. Anything
    // but an object (no file; bad JSON or an array, which are set aside) starts a new object.
    return AppDataFolder::updateJson (instrumentEqLastUsedFile(), SafeFile::isObject,
                                      [&] (const juce::var& current, juce::String& text)
    {
        auto object = current.getDynamicObject() != nullptr ? current : juce::var (new juce::DynamicObject());
        object.getDynamicObject()->setProperty (profileName, gainsToVar (gains));
        text = juce::JSON::toString (object, false);
        return true;
    });
}
