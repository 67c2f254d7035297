#include "control/InstrumentEqPreset.h"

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

juce::var InstrumentEqPreset::gainsToVar (const InstrumentEqGains& gains)
{
    juce::Array<juce::var> array;
    for (auto g : gains)
        array.add ((double) g);
    return array;
}

InstrumentEqGains InstrumentEqPreset::gainsFromVar (const juce::var& array)
{
    InstrumentEqGains gains {};
    readGains (array, gains);
    return gains;
}
