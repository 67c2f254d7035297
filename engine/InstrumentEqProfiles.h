#pragma once

#include <juce_core/juce_core.h>
#include <vector>

/** Filter shape of one instrument EQ band. Values outside the list are treated as a peak. */
namespace InstrumentEqFilterType
{
enum : int
{
    peak = 0,
    lowShelf = 1,
    highShelf = 2
};
} // namespace InstrumentEqFilterType

/** One band of an instrument EQ profile: its knob label and its filter. */
struct InstrumentEqBand
{
    juce::String name;
    float frequencyHz = 1000.0f; // centre of a peak, corner of a shelf
    float q = 0.7f;              // for shelves the cookbook shelf slope parameter
    int type = InstrumentEqFilterType::peak;
};

/** A named set of 3 to 7 bands; band k is always driven by the k-th band-gain parameter. */
struct InstrumentEqProfile
{
    juce::String name;
    std::vector<InstrumentEqBand> bands;
};

/** The six instrument EQ profiles in the order of "instrument_eq_category". Built once on
    the first call (thread-safe), never changed, alive until the program ends; callers check
    their index against its size. The first call allocates: make it off the audio thread. */
const std::vector<InstrumentEqProfile>& getInstrumentEqProfiles();
