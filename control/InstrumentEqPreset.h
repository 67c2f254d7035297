#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <optional>
#include <vector>

/** Gains in dB of the seven instrument EQ band parameters, band 0 first, whatever the
    number of bands the chosen profile shows. */
using InstrumentEqGains = std::array<float, 7>;

/** One named instrument EQ setting, stored in "instrumentEqPresets.json". */
struct InstrumentEqPreset
{
    juce::String name;
    /** The profile name it belongs to, matched exactly ("Acoustic Guitar"). */
    juce::String category;
    InstrumentEqGains bands {};

    /** { "name", "category", "bands": [7 numbers] }, in this member order. */
    juce::var toVar() const;

    /** Reads one stored element. Anything missing or malformed reads as its default
        ("Untitled", no category, 0 dB); a gain that is not a finite number reads as 0 and
        one outside the band range is clamped to it. */
    static InstrumentEqPreset fromVar (const juce::var& v);

    /** Seven gains as a JSON array of numbers. */
    static juce::var gainsToVar (const InstrumentEqGains& gains);
    /** Gains from a JSON array read as fromVar reads "bands"; 0 dB past its end or for
        anything but an array. */
    static InstrumentEqGains gainsFromVar (const juce::var& array);

    bool operator== (const InstrumentEqPreset& other) const;
    bool operator!= (const InstrumentEqPreset& other) const { return ! (*this == other); }
};

/** Limits of a band gain, in dB. */
constexpr float instrumentEqMinGainDb = -12.0f, instrumentEqMaxGainDb = 12.0f;
