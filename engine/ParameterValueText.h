#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The texts of parameter values as hosts and the editor show them, and the readers that take
    such a text back, with or without its unit. A reader answers nothing for a text it cannot
    read, never a made-up value: its caller keeps the value it had. Pure functions, any thread;
    they allocate (texts), so the audio thread never calls them. */
namespace ParameterValueText
{
enum class Unit
{
    percent,        ///< 0..100 amounts, whole: "62 %"
    decibels,       ///< one decimal: "-3.5 dB"
    hertz,          ///< whole hertz below 1 kHz, else kHz: "632 Hz", "5.20 kHz", "12.0 kHz"
    cutPosition,    ///< a 0..1 cut position, shown as the cutoff frequency it stands for
    seconds,        ///< whole milliseconds below 1 s, else seconds: "250 ms", "1.80 s", "10.0 s"
    beatsPerMinute  ///< one decimal: "120.0 BPM"
};

/** A plain decimal number: an optional sign, digits with at most one point ("12", "-3.5",
    "+.5", "5."), space around it allowed. Nothing for anything else (empty text, letters,
    a second point, exponents, a comma). */
std::optional<double> readNumber (const juce::String& text);

/** The text of a plain value. A maximumLength above 0 shortens a longer text: first the unit
    is left out, then the number is cut. */
juce::String toText (Unit unit, float plainValue, int maximumLength = 0);

/** The plain value a text names, not limited to the range. The text is a number with or
    without a unit ("-3.5 dB", "-3.5", "2.5 kHz", "2500 Hz", "250 ms", "1.2 s", "62 %");
    a unit of another kind reads as nothing. A bare number of a unit with two sizes (Hz and
    kHz, ms and s) is read the way the texts are written: with a point in the larger size
    first, without one in the smaller size first, and the first reading that lies within the
    range is taken ("5.20" is 5.2 kHz, "632" is 632 Hz, "250" on a 0.1..10 s range is 250 ms). */
std::optional<float> fromText (Unit unit, const juce::String& text, const juce::NormalisableRange<float>& range);

/** "On" or "Off". */
juce::String onOffText (bool on, int maximumLength = 0);

/** on / off, yes / no, true / false, 1 / 0, in any case; nothing for other texts. */
std::optional<bool> readOnOff (const juce::String& text);

/** The index of the name the text matches (case and surrounding space ignored); nothing for
    a text that matches no name. */
std::optional<int> readName (const juce::StringArray& names, const juce::String& text);

/** Shortens a text to maximumLength characters when that is above 0 (a plain cut). */
juce::String fitted (const juce::String& text, int maximumLength);
} // namespace ParameterValueText
