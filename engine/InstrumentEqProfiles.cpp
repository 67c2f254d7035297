/*
 * Builds a fixed table of instrument EQ profiles once and hands out a reference to it, so callers
 * read shared data instead of copying strings and vectors.
 */
#include "engine/InstrumentEqProfiles.h"

namespace
{
std::vector<InstrumentEqProfile> buildProfiles()
{
    constexpr int pk = InstrumentEqFilterType::peak;
    constexpr int ls = InstrumentEqFilterType::lowShelf;
    constexpr int hs = InstrumentEqFilterType::highShelf;

    // A profile's position is its category index and a band's position selects its gain, so
    // inserting or reordering entries changes what stored parameter values mean. InstrumentChannel
    // has seven bands and would ignore an eighth. A label does not fix the shape: Brilliance is a
    // peak at 8087 Hz in Acoustic Guitar and a high shelf at 10172 Hz in Piano.
    return {
        { "General",
          { { "Sub Bass", 60.0f, 0.65f, ls },
            { "Bass", 148.0f, 0.4f, pk },
            { "Low Mid", 1002.0f, 0.2f, pk },
            { "High Mid", 3754.0f, 0.9f, pk },
            { "Presence", 6010.0f, 2.87f, pk },
            { "High", 7056.0f, 0.65f, hs } } },
        { "Acoustic Guitar",
          { { "Rumble", 55.0f, 0.65f, ls },
            { "Power", 107.0f, 1.04f, pk },
            { "Body", 250.0f, 1.71f, pk },
            { "Quake", 1192.0f, 0.27f, pk },
            { "Brilliance", 8087.0f, 1.98f, pk },
            { "Refreshment", 10157.0f, 0.65f, hs } } },
        { "Piano",
          { { "Rumble", 101.0f, 0.65f, pk },
            { "Drone", 167.0f, 1.98f, pk },
            { "Warmth", 497.0f, 1.34f, pk },
            { "Bell", 6019.0f, 1.98f, pk },
            { "Brilliance", 10172.0f, 2.87f, hs } } },
        { "Keyboards",
          { { "Warmth", 505.0f, 1.27f, pk },
            { "Funky", 901.0f, 2.58f, pk },
            { "Presence", 4022.0f, 0.97f, pk } } },
        { "Bass",
          { { "Sub Bass", 60.0f, 0.65f, ls },
            { "More Bass", 148.0f, 0.4f, pk },
            { "Mids", 471.0f, 0.75f, pk },
            { "Fretness", 851.0f, 2.87f, pk },
            { "Growl", 1478.0f, 1.04f, pk },
            { "Brilliance", 2497.0f, 2.87f, pk },
            { "Buzz", 3839.0f, 1.6f, pk } } },
        { "Guitar",
          { { "Sub Bass", 60.0f, 0.65f, ls },
            { "Lowest String", 114.0f, 1.5f, pk },
            { "Warmth", 250.0f, 2.87f, pk },
            { "Singing", 806.0f, 0.19f, pk },
            { "Crown Solo", 4064.0f, 1.09f, pk },
            { "High", 6019.0f, 4.32f, pk },
            { "Brightness", 7045.0f, 4.32f, pk } } },
    };
}
} // namespace

const std::vector<InstrumentEqProfile>& getInstrumentEqProfiles()
{
    // The static lives inside the function, so it is ready even when another static object's
    // constructor asks for it during start-up.
    static const std::vector<InstrumentEqProfile> profiles = buildProfiles();
    return profiles;
}
