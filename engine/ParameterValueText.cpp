#include "engine/ParameterValueText.h"
#include "engine/CutFilterPair.h"

#include <cmath>

namespace ParameterValueText
{
namespace
{
/** A number at the start of a text and what follows it. */
struct NumberAndUnit
{
    double number = 0.0;
    bool hasPoint = false;
    juce::String unit; ///< trimmed and in lower case; empty when the text is a bare number
};

/** Splits "  -3.5 dB " into -3.5 and "db". Nothing when the text does not start with a
    plain decimal number (after space). */
std::optional<NumberAndUnit> splitNumberAndUnit (const juce::String& text)
{
    const auto t = text.trim();
    const int length = t.length();
    int end = 0;
    double sign = 1.0;
    if (end < length && (t[end] == '+' || t[end] == '-'))
        sign = t[end++] == '-' ? -1.0 : 1.0;

    const int digitsStart = end;
    int digits = 0;
    bool hasPoint = false;
    for (; end < length; ++end)
    {
        const auto c = t[end];
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.' && ! hasPoint)
            hasPoint = true;
        else
            break;
    }
    if (digits == 0)
        return std::nullopt;

    // A number glued to more digits or points ("1.2.3") is no number.
    const auto rest = t.substring (end).trim();
    if (rest.isNotEmpty() && (rest[0] == '.' || juce::CharacterFunctions::isDigit (rest[0])))
        return std::nullopt;

    const auto magnitude = t.substring (digitsStart, end).getDoubleValue();
    if (! std::isfinite (magnitude))
        return std::nullopt;

    NumberAndUnit result;
    result.number = sign * magnitude;
    result.hasPoint = hasPoint;
    result.unit = rest.toLowerCase();
    return result;
}

/** x rounded to the given decimals, with a negative zero made positive. */
double rounded (double x, int decimals)
{
    const auto scale = std::pow (10.0, decimals);
    const auto r = std::round (x * scale) / scale;
    return r == 0.0 ? 0.0 : r;
}

juce::String withUnit (const juce::String& number, const char* unit, int maximumLength)
{
    const auto full = number + " " + unit;
    if (maximumLength <= 0 || full.length() <= maximumLength)
        return full;
    return fitted (number, maximumLength);
}

/** A unit with two sizes, the larger 1000 times the smaller (Hz and kHz, ms and s). The value
    is given in the smaller size: whole below 1000, else three significant digits in the
    larger size (two decimals below 10, one from there). */
juce::String twoSizeText (double inSmallSize, const char* smallName, const char* largeName, int maximumLength)
{
    const auto small = rounded (inSmallSize, 0);
    if (std::abs (small) < 1000.0)
        return withUnit (juce::String ((int) small), smallName, maximumLength);

    const auto large = inSmallSize / 1000.0;
    const int decimals = std::abs (rounded (large, 2)) < 10.0 ? 2 : 1;
    return withUnit (juce::String (rounded (large, decimals), decimals), largeName, maximumLength);
}

/** The reading of a bare number in a unit with two sizes; values in the base unit, which is
    one of the two sizes. See fromText. */
double readBareTwoSize (const NumberAndUnit& n, double smallToBase, double largeToBase, double lowest, double highest)
{
    const auto asSmall = n.number * smallToBase, asLarge = n.number * largeToBase;
    const auto first = n.hasPoint ? asLarge : asSmall;
    const auto second = n.hasPoint ? asSmall : asLarge;
    // The range's ends are floats: "100 ms" must count as within 0.1f .. 10 s.
    const auto tolerance = 1.0e-6 * juce::jmax (1.0, std::abs (lowest), std::abs (highest));
    const auto within = [&] (double v) { return v >= lowest - tolerance && v <= highest + tolerance; };
    if (within (first) || ! within (second))
        return first;
    return second;
}

std::optional<float> readHertz (const NumberAndUnit& n, double lowestHz, double highestHz)
{
    if (n.unit == "hz")
        return (float) n.number;
    if (n.unit == "khz" || n.unit == "k")
        return (float) (n.number * 1000.0);
    if (n.unit.isEmpty())
        return (float) readBareTwoSize (n, 1.0, 1000.0, lowestHz, highestHz);
    return std::nullopt;
}

std::optional<float> readWithOptionalUnit (const NumberAndUnit& n, std::initializer_list<const char*> units)
{
    if (n.unit.isEmpty())
        return (float) n.number;
    for (auto* u : units)
        if (n.unit == u)
            return (float) n.number;
    return std::nullopt;
}
} // namespace

std::optional<double> readNumber (const juce::String& text)
{
    const auto n = splitNumberAndUnit (text);
    if (! n.has_value() || n->unit.isNotEmpty())
        return std::nullopt;
    return n->number;
}

juce::String fitted (const juce::String& text, int maximumLength)
{
    return maximumLength > 0 && text.length() > maximumLength ? text.substring (0, maximumLength) : text;
}

juce::String toText (Unit unit, float plainValue, int maximumLength)
{
    const auto v = (double) plainValue;
    switch (unit)
    {
        case Unit::percent:        return withUnit (juce::String ((int) rounded (v, 0)), "%", maximumLength);
        case Unit::decibels:       return withUnit (juce::String (rounded (v, 1), 1), "dB", maximumLength);
        case Unit::hertz:          return twoSizeText (v, "Hz", "kHz", maximumLength);
        case Unit::cutPosition:    return twoSizeText (CutFilterPair::normalisedCutToHz (plainValue), "Hz", "kHz", maximumLength);
        case Unit::seconds:        return twoSizeText (v * 1000.0, "ms", "s", maximumLength);
        case Unit::beatsPerMinute: return withUnit (juce::String (rounded (v, 1), 1), "BPM", maximumLength);
    }
    return {};
}

std::optional<float> fromText (Unit unit, const juce::String& text, const juce::NormalisableRange<float>& range)
{
    const auto n = splitNumberAndUnit (text);
    if (! n.has_value())
        return std::nullopt;

    switch (unit)
    {
        case Unit::percent:        return readWithOptionalUnit (*n, { "%" });
        case Unit::decibels:       return readWithOptionalUnit (*n, { "db" });
        case Unit::beatsPerMinute: return readWithOptionalUnit (*n, { "bpm" });
        case Unit::hertz:          return readHertz (*n, range.start, range.end);
        case Unit::cutPosition:
        {
            const auto hz = readHertz (*n, CutFilterPair::normalisedCutToHz (range.start), CutFilterPair::normalisedCutToHz (range.end));
            if (! hz.has_value())
                return std::nullopt;
            return CutFilterPair::hzToNormalisedCut (*hz);
        }
        case Unit::seconds:
            if (n->unit == "s" || n->unit == "sec")
                return (float) n->number;
            if (n->unit == "ms")
                return (float) (n->number / 1000.0);
            if (n->unit.isEmpty())
                return (float) readBareTwoSize (*n, 0.001, 1.0, range.start, range.end);
            return std::nullopt;
    }
    return std::nullopt;
}

juce::String onOffText (bool on, int maximumLength)
{
    return fitted (on ? "On" : "Off", maximumLength);
}

std::optional<bool> readOnOff (const juce::String& text)
{
    const auto t = text.trim().toLowerCase();
    for (auto* on : { "on", "yes", "true", "1" })
        if (t == on)
            return true;
    for (auto* off : { "off", "no", "false", "0" })
        if (t == off)
            return false;
    return std::nullopt;
}

std::optional<int> readName (const juce::StringArray& names, const juce::String& text)
{
    const auto t = text.trim();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].equalsIgnoreCase (t))
            return i;
    return std::nullopt;
}
} // namespace ParameterValueText
