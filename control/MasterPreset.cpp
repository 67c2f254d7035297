/*
 * Turns a preset into a JSON object and back. Writing is direct, while reading checks each number
 * before it is narrowed, because the text may come from a file edited by hand. A missing or
 * unusable member falls back to a default instead of failing the read, so callers that need
 * certain members must test for them.
 */
#include "control/MasterPreset.h"

juce::var MasterPreset::toVar() const
{
    // juce::var holds a DynamicObject by reference count, so wrapping it on return passes on
    // ownership and nothing is deleted here.
    auto* object = new juce::DynamicObject();
    object->setProperty ("name", name);
    object->setProperty ("author", author);
    object->setProperty ("controlPresetIndex", controlPresetIndex);
    object->setProperty ("characterPresetIndex", characterPresetIndex);
    object->setProperty ("atmospherePresetIndex", atmospherePresetIndex);
    object->setProperty ("powerPresetIndex", powerPresetIndex);

    juce::Array<juce::var> list;
    for (const auto& v : values)
    {
        auto* entry = new juce::DynamicObject();
        entry->setProperty ("id", v.paramID);
        entry->setProperty ("v", (double) v.value);
        list.add (juce::var (entry));
    }
    object->setProperty ("values", list);
    return juce::var (object);
}

namespace
{
/** Integer of a JSON member as the framework converts it; absent (or not representable)
    gives 0, so a hostile file cannot make an undefined conversion. */
int toIndex (const juce::var& v)
{
    if (v.isVoid() || v.isUndefined())
        return 0;

    const auto d = (double) v;
    // Both bounds are exclusive: 2147483646 passes, 2147483647 gives 0. A number such as 3.9
    // passes and is cut to 3.
    if (! std::isfinite (d) || d >= 2147483647.0 || d <= -2147483648.0)
        return v.isString() ? v.toString().getIntValue() : 0;

    return v.isString() ? v.toString().getIntValue() : (int) d;
}

float toValue (const juce::var& v)
{
    const auto d = (double) v;
    if (! std::isfinite (d))
        return 0.0f;
    return (float) juce::jlimit ((double) -std::numeric_limits<float>::max(), (double) std::numeric_limits<float>::max(), d);
}
} // namespace

MasterPreset MasterPreset::fromVar (const juce::var& json)
{
    MasterPreset preset;
    preset.isUser = true;
    // Stays only when the member is absent; a stored empty name replaces it, which lets
    // readMasterPresetFile refuse such a file.
    preset.name = "Untitled";

    auto* object = json.getDynamicObject();
    if (object == nullptr)
        return preset;

    if (object->hasProperty ("name"))
        preset.name = object->getProperty ("name").toString();
    if (object->hasProperty ("author"))
        preset.author = object->getProperty ("author").toString();

    // An absent index becomes 0, the first item, and not -1 for no selection.
    preset.controlPresetIndex = toIndex (object->getProperty ("controlPresetIndex"));
    preset.characterPresetIndex = toIndex (object->getProperty ("characterPresetIndex"));
    preset.atmospherePresetIndex = toIndex (object->getProperty ("atmospherePresetIndex"));
    preset.powerPresetIndex = toIndex (object->getProperty ("powerPresetIndex"));

    if (auto* list = object->getProperty ("values").getArray())
    {
        preset.values.reserve ((size_t) list->size());
        for (const auto& element : *list)
        {
            PresetValue value;
            if (auto* entry = element.getDynamicObject())
            {
                if (entry->hasProperty ("id"))
                    value.paramID = entry->getProperty ("id").toString();
                if (entry->hasProperty ("v"))
                    value.value = toValue (entry->getProperty ("v"));
            }
            // Added even when the element is no object, so the list keeps the file's length and
            // order.
            preset.values.push_back (value);
        }
    }
    return preset;
}
