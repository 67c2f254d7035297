/*
 * Turns each row of the parameter table into one JUCE parameter, keeping the table's order.
 * createParameterLayout picks a builder by the row's kind; the builder makes the two text
 * functions, then the parameter, and appends it to the shared list. A function that reads text
 * falls back on the value of its own parameter, yet has to exist before that parameter is
 * constructed, so it holds a copy of an OwnParameter that is filled in afterwards. The finished
 * list is handed to the layout at the end.
 */
#include "engine/ParameterLayout.h"
#include "engine/ParameterTable.h"
#include "engine/ParameterValueText.h"

#include <functional>
#include <memory>
#include <optional>

namespace
{
using Params = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;
using Unit = ParameterValueText::Unit;

/** The parameter a text function belongs to, known once the parameter is built. A text that
    reads as nothing gives the parameter's current value back, so a host or a text box that
    passes unreadable text changes nothing. */
class OwnParameter
{
public:
    // Writes into the shared slot instead of replacing it, so the copy a text function captured
    // earlier sees the parameter too.
    void set (const juce::RangedAudioParameter& p) { *param = &p; }

    /** The current plain value, or fallback before the parameter exists. */
    float currentPlain (float fallback) const
    {
        const auto* p = *param;
        // getValue is the normalised 0 to 1 value, so it is mapped back through the range: 0.75 on
        // an unskewed -24 to 24 range gives 12.
        return p != nullptr ? p->convertFrom0to1 (p->getValue()) : fallback;
    }

private:
    // One slot shared by all copies of this object. The parameter inside it is not owned: the
    // parameter keeps the text function that holds the slot, so owning it from here would form a
    // cycle.
    std::shared_ptr<const juce::RangedAudioParameter*> param = std::make_shared<const juce::RangedAudioParameter*> (nullptr);
};

/** A float in whole steps whose values stand for names: discrete, so hosts are told its
    number of steps (and that it is a list) instead of a continuous range. */
class NamedStepsParameter : public juce::AudioParameterFloat
{
public:
    using juce::AudioParameterFloat::AudioParameterFloat;
    bool isDiscrete() const override { return true; }
    int getNumSteps() const override
    {
        const auto& r = getNormalisableRange();
        // Both ends count, hence the added one: 0 to 5 in steps of 1 gives 6. The interval must
        // not be zero, as it divides.
        return juce::roundToInt ((r.end - r.start) / r.interval) + 1;
    }
};

// Parameter needs the constructor of AudioParameterFloat; named steps pass their subclass and so
// share this handling of unreadable text.
template <typename Parameter = juce::AudioParameterFloat>
void addFloatWithTexts (Params& params, const juce::String& id, const juce::String& name,
                        const juce::NormalisableRange<float>& range, float defaultValue,
                        std::function<juce::String (float, int)> toText,
                        std::function<std::optional<float> (const juce::String&)> fromText)
{
    OwnParameter own;
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withStringFromValueFunction (std::move (toText))
                          .withValueFromStringFunction ([own, defaultValue, fromText = std::move (fromText)] (const juce::String& text) {
                              const auto v = fromText (text);
                              // With a default of 0 and a current value of 6, unreadable text
                              // gives 6, not 0.
                              return v.has_value() ? *v : own.currentPlain (defaultValue);
                          });
    auto param = std::make_unique<Parameter> (juce::ParameterID { id, 0 }, name, range, defaultValue, attributes);
    // Has to come before the move below, which leaves param null. The object itself stays where it
    // is, so the stored address remains good.
    own.set (*param);
    params.push_back (std::move (param));
}

void addFloat (Params& params, const juce::String& id, const juce::String& name,
               const juce::NormalisableRange<float>& range, float defaultValue, Unit unit)
{
    addFloatWithTexts (params, id, name, range, defaultValue,
                       [unit] (float v, int length) { return ParameterValueText::toText (unit, v, length); },
                       [unit, range] (const juce::String& text) { return ParameterValueText::fromText (unit, text, range); });
}

/** A float in whole steps from 0 whose values index a list of names: shows the name (the
    number where there is none), reads a name or a number. */
void addNamedSteps (Params& params, const juce::String& id, const juce::String& name,
                    const juce::NormalisableRange<float>& range, float defaultValue, const juce::StringArray& names)
{
    addFloatWithTexts<NamedStepsParameter> (params, id, name, range, defaultValue,
                       [names] (float v, int length) {
                           // A StringArray gives an empty string for an index outside it, so the
                           // check shows the number instead: with four names, value 5 reads "5"
                           // and not blank.
                           const auto index = juce::roundToInt (v);
                           return ParameterValueText::fitted (juce::isPositiveAndBelow (index, names.size()) ? names[index] : juce::String (index), length);
                       },
                       [names] (const juce::String& text) -> std::optional<float> {
                           // Names go first, so text that matches one is not read as a number. The
                           // index is usable as the value because these ranges start at 0 and step
                           // by 1.
                           if (const auto index = ParameterValueText::readName (names, text))
                               return (float) *index;
                           if (const auto number = ParameterValueText::readNumber (text))
                               return (float) *number;
                           return std::nullopt;
                       });
}

void addBool (Params& params, const juce::String& id, const juce::String& name, bool defaultValue)
{
    OwnParameter own;
    auto attributes = juce::AudioParameterBoolAttributes()
                          .withStringFromValueFunction ([] (bool on, int length) { return ParameterValueText::onOffText (on, length); })
                          .withValueFromStringFunction ([own, defaultValue] (const juce::String& text) {
                              const auto on = ParameterValueText::readOnOff (text);
                              return on.has_value() ? *on : (own.currentPlain (defaultValue ? 1.0f : 0.0f) >= 0.5f);
                          });
    auto param = std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 0 }, name, defaultValue, attributes);
    own.set (*param);
    params.push_back (std::move (param));
}

void addChoice (Params& params, const juce::String& id, const juce::String& name,
                const juce::StringArray& items, int defaultIndex)
{
    OwnParameter own;
    auto attributes = juce::AudioParameterChoiceAttributes()
                          .withStringFromValueFunction ([items] (int index, int length) { return ParameterValueText::fitted (items[index], length); })
                          .withValueFromStringFunction ([own, items, defaultIndex] (const juce::String& text) {
                              const auto index = ParameterValueText::readName (items, text);
                              // A choice's plain value is its index, so text naming no item keeps
                              // the current item; the rounding removes float error from the
                              // conversion.
                              return index.has_value() ? *index : juce::roundToInt (own.currentPlain ((float) defaultIndex));
                          });
    auto param = std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, 0 }, name, items, defaultIndex, attributes);
    own.set (*param);
    params.push_back (std::move (param));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    Params params;
    params.reserve (ParameterTable::all.size());

    for (const auto& spec : ParameterTable::all)
    {
        // Step 0 means no snapping and skew 1 a linear range; the last argument turns symmetric
        // skew off. Toggles and choices do not use this range.
        const juce::NormalisableRange<float> range (spec.minimum, spec.maximum, spec.step, spec.skew, false);
        switch (spec.kind)
        {
            case ParameterTable::Kind::continuous:
                addFloat (params, spec.id, spec.name, range, spec.defaultValue, spec.unit);
                break;
            case ParameterTable::Kind::toggle:
                addBool (params, spec.id, spec.name, spec.defaultValue >= 0.5f);
                break;
            case ParameterTable::Kind::choice:
                addChoice (params, spec.id, spec.name, ParameterTable::choiceNames (spec), juce::roundToInt (spec.defaultValue));
                break;
            case ParameterTable::Kind::namedSteps:
                addNamedSteps (params, spec.id, spec.name, range, spec.defaultValue, ParameterTable::choiceNames (spec));
                break;
        }
    }
    // The layout takes the parameters out of the vector, which is left holding null pointers.
    return { params.begin(), params.end() };
}
