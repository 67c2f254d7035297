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

    bool operator== (const InstrumentEqPreset& other) const;
    bool operator!= (const InstrumentEqPreset& other) const { return ! (*this == other); }
};

/** Limits of a band gain, in dB. */
constexpr float instrumentEqMinGainDb = -12.0f, instrumentEqMaxGainDb = 12.0f;

juce::File instrumentEqPresetsFile();
juce::File instrumentEqLastUsedFile();

/** Every stored preset in file order; empty for a missing or unreadable file. */
std::vector<InstrumentEqPreset> loadInstrumentEqPresets();

/** The stored presets, or nothing when the file is present but is not a JSON array (so a
    caller can tell "no presets" from "a file it must not overwrite blindly"). */
std::optional<std::vector<InstrumentEqPreset>> readInstrumentEqPresetsFile();

/** Replaces the presets file with the list. Returns false when nothing could be written
    (the former file then stays as it was). */
bool saveInstrumentEqPresets (const std::vector<InstrumentEqPreset>& presets);

/** The gains remembered for a profile; 0 dB wherever nothing usable is stored. */
InstrumentEqGains loadInstrumentEqLastUsed (const juce::String& profileName);

/** Remembers the gains of a profile, keeping every other member of the file. Returns false
    when the file could not be written. */
bool saveInstrumentEqLastUsed (const juce::String& profileName, const InstrumentEqGains& gains);
