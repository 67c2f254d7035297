// The instrument EQ profile table that the instrument channel and the editor's EQ view share.

#include "engine/InstrumentEqProfiles.h"

#include <gtest/gtest.h>

namespace
{
// One band flattened into a row. The profile and band fields are positions in the nested table, so
// a row pins the order of profiles and bands as well as their values.
struct ExpectedBand
{
    int profile;
    const char* profileName;
    int band;
    const char* name;
    float frequencyHz;
    float q;
    int type;
};

constexpr int P = InstrumentEqFilterType::peak;
constexpr int L = InstrumentEqFilterType::lowShelf;
constexpr int H = InstrumentEqFilterType::highShelf;

// Rows run profile by profile, with band restarting at 0 in each. The 34 rows match the
// per-profile counts in the test below (6 + 6 + 5 + 3 + 7 + 7), so a band added to the table needs
// both a row here and a higher count there.
const ExpectedBand expectedTable[] = {
    { 0, "General", 0, "Sub Bass", 60, 0.65f, L },        { 0, "General", 1, "Bass", 148, 0.4f, P },
    { 0, "General", 2, "Low Mid", 1002, 0.2f, P },        { 0, "General", 3, "High Mid", 3754, 0.9f, P },
    { 0, "General", 4, "Presence", 6010, 2.87f, P },      { 0, "General", 5, "High", 7056, 0.65f, H },
    { 1, "Acoustic Guitar", 0, "Rumble", 55, 0.65f, L },  { 1, "Acoustic Guitar", 1, "Power", 107, 1.04f, P },
    { 1, "Acoustic Guitar", 2, "Body", 250, 1.71f, P },   { 1, "Acoustic Guitar", 3, "Quake", 1192, 0.27f, P },
    { 1, "Acoustic Guitar", 4, "Brilliance", 8087, 1.98f, P }, { 1, "Acoustic Guitar", 5, "Refreshment", 10157, 0.65f, H },
    { 2, "Piano", 0, "Rumble", 101, 0.65f, P },           { 2, "Piano", 1, "Drone", 167, 1.98f, P },
    { 2, "Piano", 2, "Warmth", 497, 1.34f, P },           { 2, "Piano", 3, "Bell", 6019, 1.98f, P },
    { 2, "Piano", 4, "Brilliance", 10172, 2.87f, H },
    { 3, "Keyboards", 0, "Warmth", 505, 1.27f, P },       { 3, "Keyboards", 1, "Funky", 901, 2.58f, P },
    { 3, "Keyboards", 2, "Presence", 4022, 0.97f, P },
    { 4, "Bass", 0, "Sub Bass", 60, 0.65f, L },           { 4, "Bass", 1, "More Bass", 148, 0.4f, P },
    { 4, "Bass", 2, "Mids", 471, 0.75f, P },              { 4, "Bass", 3, "Fretness", 851, 2.87f, P },
    { 4, "Bass", 4, "Growl", 1478, 1.04f, P },            { 4, "Bass", 5, "Brilliance", 2497, 2.87f, P },
    { 4, "Bass", 6, "Buzz", 3839, 1.6f, P },
    { 5, "Guitar", 0, "Sub Bass", 60, 0.65f, L },         { 5, "Guitar", 1, "Lowest String", 114, 1.5f, P },
    { 5, "Guitar", 2, "Warmth", 250, 2.87f, P },          { 5, "Guitar", 3, "Singing", 806, 0.19f, P },
    { 5, "Guitar", 4, "Crown Solo", 4064, 1.09f, P },     { 5, "Guitar", 5, "High", 6019, 4.32f, P },
    { 5, "Guitar", 6, "Brightness", 7045, 4.32f, P },
};
} // namespace

// Checks sizes first, then contents. The row loop visits just the bands listed above, so an extra
// band in the table would go unnoticed without the count check.
TEST (InstrumentEqProfilesTest, TableHoldsEveryProfileAndBandExactly)
{
    const auto& profiles = getInstrumentEqProfiles();
    // Fatal, because the code below indexes expectedCounts by profile and profiles by row, and
    // both are valid for exactly six entries.
    ASSERT_EQ (profiles.size(), 6u);

    const size_t expectedCounts[] = { 6, 6, 5, 3, 7, 7 };
    for (size_t i = 0; i < profiles.size(); ++i)
        EXPECT_EQ (profiles[i].bands.size(), expectedCounts[i]) << "profile " << i;

    for (const auto& e : expectedTable)
    {
        // Names the row in each failure message, since the same checks run for every row.
        SCOPED_TRACE (juce::String (e.profileName) + " band " + juce::String (e.band));
        const auto& profile = profiles[(size_t) e.profile];
        EXPECT_EQ (profile.name, juce::String (e.profileName));
        // Stops the test before the next line would index past the end of a profile that is too
        // short.
        ASSERT_LT ((size_t) e.band, profile.bands.size());
        const auto& band = profile.bands[(size_t) e.band];
        EXPECT_EQ (band.name, juce::String (e.name));
        EXPECT_EQ (band.frequencyHz, e.frequencyHz); // exact: the single-precision values themselves
        EXPECT_EQ (band.q, e.q);
        EXPECT_EQ (band.type, e.type);
    }
}

// Compares addresses, not contents: a table rebuilt with equal values on each call would fail
// here.
TEST (InstrumentEqProfilesTest, EveryCallReturnsTheSameTable)
{
    const auto* first = &getInstrumentEqProfiles();
    // The band storage is checked too, because a table refilled in place could keep its own
    // address while its bands moved.
    const auto* firstBand = getInstrumentEqProfiles()[4].bands.data();
    EXPECT_EQ (&getInstrumentEqProfiles(), first);
    EXPECT_EQ (getInstrumentEqProfiles()[4].bands.data(), firstBand);
}
