/*
 * Checks the table of factory master presets that getFactoryMasterPresets returns, from its
 * overall shape down to single values. The first tests read the table directly: row counts,
 * categories, the lowest and highest value of each varying column, and five rows written out in
 * full. A later test compares the whole table with a JSON fixture, another applies one preset
 * through a real processor, and the last asks for the table from four threads. Values sit in fixed
 * slots but also carry an identifier, so some checks go by index and others through valuesOf.
 */
#include "support/TestSupport.h"
#include "control/FactoryMasterPresets.h"
#include "control/MasterPresetParameters.h"
#include "engine/ParameterIDs.h"

#include <gtest/gtest.h>
#include <set>

namespace
{
// Keys the values by identifier, so a test can look one up whatever slot it sits in. A repeated
// identifier would collapse into one entry holding the last value, so a check for duplicates has
// to compare p.values.size() as well.
std::map<juce::String, float> valuesOf (const MasterPreset& p)
{
    std::map<juce::String, float> m;
    for (const auto& v : p.values)
        m[v.paramID] = v.value;
    return m;
}

// The reference points into the shared table, so it stays valid after the call. A missing name
// throws, which ends the calling test with a failure instead of leaving it with no preset to read.
const MasterPreset& find (const juce::String& name)
{
    for (const auto& p : getFactoryMasterPresets())
        if (p.name == name)
            return p;
    throw std::runtime_error ("no preset " + name.toStdString());
}
} // namespace

TEST (FactoryMasterPresetsTest, TableShapeCategoriesAndNames)
{
    const auto& table = getFactoryMasterPresets();
    EXPECT_EQ (&table, &getFactoryMasterPresets());
    ASSERT_EQ (table.size(), 49u);
    EXPECT_EQ (table.front().name, "Natural");
    EXPECT_EQ (table.back().name, "Ondrelle");

    // The counts add up to the table size (10 + 20 + 8 + 10 + 1 = 49), and their order matters:
    // Core fills rows 0 to 9, Genres 10 to 29, Performance 30 to 37, Character 38 to 47 and Artist
    // row 48.
    const std::vector<std::pair<juce::String, int>> categories { { "Core", 10 }, { "Genres", 20 }, { "Performance", 8 },
                                                                 { "Character", 10 }, { "Artist", 1 } };
    size_t index = 0;
    for (const auto& [category, count] : categories)
        for (int i = 0; i < count; ++i, ++index)
            EXPECT_EQ (table[index].category, category) << table[index].name;

    std::set<juce::String> names;
    const auto& ids = MasterPresetParameters::getMasterPresetParameterIDs();
    for (const auto& p : table)
    {
        SCOPED_TRACE (p.name);
        EXPECT_TRUE (names.insert (p.name).second) << "names are distinct";
        EXPECT_NE (p.name, "Default");
        EXPECT_FALSE (p.isUser);
        EXPECT_TRUE (p.author.isEmpty());
        ASSERT_EQ (p.values.size(), 32u);
        // Slot i of every preset belongs to identifier i of the master list; the full rows
        // compared by index further down depend on this order.
        for (size_t i = 0; i < 32; ++i)
            EXPECT_EQ (p.values[i].paramID, ids[i]);
        // Three of the four module indices are bounded here. The power index is left out because
        // it may lie past its panel's entries, as a later test shows.
        EXPECT_GE (p.controlPresetIndex, 0);
        EXPECT_LE (p.controlPresetIndex, 6);
        EXPECT_LE (p.characterPresetIndex, 7);
        EXPECT_LE (p.atmospherePresetIndex, 13);
    }
}

TEST (FactoryMasterPresetsTest, ConstantColumnsAndBounds)
{
    struct Bound { const char* id; float low; float high; };
    // These 23 columns vary between presets; with the 9 constant ones below they cover all 32
    // values of a preset.
    const Bound bounds[] {
        { "control_compressor_macro", 13, 100 }, { "control_color_amount", 65, 100 }, { "control_deesser_amount", 15, 35 },
        { "control_deesser_freq", 4800, 6000 }, { "control_gain_db", 0, 1 }, { "character_low_gain", -2.5f, 3 },
        { "character_mid_gain", 0, 2.5f }, { "character_high_gain", -4, 6.5f }, { "character_low_cut", 0.16f, 0.27f },
        { "character_high_cut", 0.77f, 1 }, { "character_air_gain", 0, 50 }, { "character_air_vintage", 0, 1 },
        { "atmosphere_reverb_amount", 4, 35 }, { "atmosphere_reverb_decay", 0.6f, 3.5f }, { "atmosphere_low_cut", 0.28f, 0.45f },
        { "atmosphere_high_cut", 0.75f, 1 }, { "atmosphere_reverb_ducking", 15, 30 }, { "atmosphere_delay_amount", 0, 20 },
        { "atmosphere_delay_rate", 1, 3 }, { "atmosphere_delay_stereo", 0, 1 }, { "atmosphere_delay_on", 0, 1 },
        { "atmosphere_delay_ducking", 0, 30 }, { "power_amount", 0, 35 },
    };
    const std::map<juce::String, float> constants { { "character_gain_db", 0 }, { "atmosphere_gain_db", 0 }, { "power_gain_db", 0 },
                                                    { "power_intensity", 50 }, { "motion_amount", 0 }, { "motion_intensity", 0 },
                                                    { "atmosphere_reverb_on", 1 }, { "power_post_atmosphere", 0 }, { "motion_bus_mix", 0 } };

    std::map<juce::String, std::pair<float, float>> seen;
    for (const auto& p : getFactoryMasterPresets())
    {
        SCOPED_TRACE (p.name);
        const auto v = valuesOf (p);
        for (const auto& [id, value] : constants)
            EXPECT_EQ (v.at (id), value) << id;
        // Two columns hold one value in all presets but one, so the exception is pinned by name as
        // well as by the bounds.
        EXPECT_EQ (v.at ("control_color_amount"), p.name == "Ondrelle" ? 65.0f : 100.0f);
        EXPECT_EQ (v.at ("control_gain_db"), p.name == "Powerful" ? 1.0f : 0.0f);
        for (const auto& b : bounds)
        {
            const auto x = v.at (b.id);
            EXPECT_GE (x, b.low) << b.id;
            EXPECT_LE (x, b.high) << b.id;
            // The first preset inserts its value as both ends and later ones widen the pair: the
            // reverb decay starts at { 1.4, 1.4 } with Natural, and a following 1.2 would make it
            // { 1.2, 1.4 }.
            auto& range = seen.try_emplace (b.id, x, x).first->second;
            range = { std::min (range.first, x), std::max (range.second, x) };
        }
        for (auto id : { "character_air_vintage", "atmosphere_delay_stereo", "atmosphere_delay_on" })
            EXPECT_TRUE (v.at (id) == 0.0f || v.at (id) == 1.0f) << id;
    }
    // The bounds are the columns' actual lowest and highest values.
    for (const auto& b : bounds)
    {
        // A bound wider than the data fails here, although it passes in the loop above.
        EXPECT_EQ (seen[b.id].first, b.low) << b.id;
        EXPECT_EQ (seen[b.id].second, b.high) << b.id;
    }
}

TEST (FactoryMasterPresetsTest, FullySpecifiedRowsAndSharedIndices)
{
    // Each row lists its 32 values in the order of the master parameter identifiers, so the second
    // number is the colour amount and the fifteenth the reverb decay.
    const float natural[] { 24, 100, 15, 5200, 0, 0, 0, 0, 0.22f, 1, 0, 10, 1, 12, 1.4f, 1, 0, 0.41f, 0.88f, 20, 0, 2, 0, 0, 0, 0, 0, 0, 50, 0, 0, 0 };
    const float pop[] { 70, 100, 30, 5800, 0, -1, 1, 2.5f, 0.23f, 1, 0, 45, 0, 15, 1.2f, 1, 0, 0.39f, 0.93f, 30, 15, 2, 1, 1, 25, 15, 0, 0, 50, 0, 0, 0 };
    const float worship[] { 29, 100, 20, 5000, 0, 1.5f, 0, 1, 0.18f, 1, 0, 20, 0, 35, 3.2f, 1, 0, 0.38f, 0.88f, 15, 10, 1, 1, 1, 15, 5, 0, 0, 50, 0, 0, 0 };
    const float lofi[] { 27, 100, 15, 4800, 0, 1.5f, 0, -4, 0.23f, 0.77f, 0, 0, 1, 10, 1, 1, 0, 0.45f, 0.75f, 20, 0, 2, 0, 0, 0, 35, 0, 0, 50, 0, 0, 0 };
    const float ondrelle[] { 66, 65, 30, 5800, 0, -1, 0, 6.5f, 0.22f, 1, 0, 50, 0, 15, 1.1f, 1, 0, 0.28f, 1, 25, 10, 2, 0, 1, 25, 30, 0, 0, 50, 0, 0, 0 };
    // The arrays decay to plain pointers here and lose their length, so each needs the full 32
    // numbers the loop reads.
    const std::pair<const char*, const float*> rows[] { { "Natural", natural }, { "Pop", pop }, { "Worship", worship },
                                                        { "Lo-Fi", lofi }, { "Ondrelle", ondrelle } };
    for (const auto& [name, expected] : rows)
    {
        const auto& p = find (name);
        for (size_t i = 0; i < 32; ++i)
            EXPECT_EQ (p.values[i].value, expected[i]) << name << " " << p.values[i].paramID;
    }

    auto indices = [] (const MasterPreset& p)
    { return std::array<int, 4> { p.controlPresetIndex, p.characterPresetIndex, p.atmospherePresetIndex, p.powerPresetIndex }; };
    EXPECT_EQ (indices (find ("Hip-Hop")), indices (find ("Rap")));
    EXPECT_EQ (indices (find ("Pop")), indices (find ("P-Pop")));
    EXPECT_EQ (indices (find ("Pop")), indices (find ("K-Pop")));
    EXPECT_EQ (indices (find ("Warm")), (std::array<int, 4> { 2, 5, 1, 5 }));
    EXPECT_EQ (indices (find ("Studio Ready")), (std::array<int, 4> { 4, 2, 1, 0 }));

    // The two presets share every value but the reverb decay, 1.2 against 1.3.
    const auto popValues = valuesOf (find ("Pop"));
    const auto pPopValues = valuesOf (find ("P-Pop"));
    for (const auto& [id, value] : popValues)
        if (id != "atmosphere_reverb_decay")
            EXPECT_EQ (pPopValues.at (id), value) << id;
    EXPECT_FLOAT_EQ (popValues.at ("atmosphere_reverb_decay"), 1.2f);
    EXPECT_FLOAT_EQ (pPopValues.at ("atmosphere_reverb_decay"), 1.3f);

    // Power indices past the panel's six entries are kept as stored.
    for (auto name : { "Bright", "Airy", "Pop", "P-Pop", "K-Pop", "Latin Pop", "Modern", "Ethereal" })
        EXPECT_EQ (find (name).powerPresetIndex, 8) << name;
    for (auto name : { "Trap", "EDM", "Cinematic" })
        EXPECT_EQ (find (name).powerPresetIndex, 7) << name;
    EXPECT_EQ (find ("Reggae").powerPresetIndex, 6);
}

// Every preset exactly as the factory list has always produced it (fixtures/factory-master-
// presets.json): names, categories, module presets and every value, matched by identifier,
// so that a rewrite of the list, or a value landing in another parameter's slot, shows here.
TEST (FactoryMasterPresetsTest, EveryPresetAsStoredInTheFixture)
{
    const auto fixture = juce::File (VORLAN_TEST_FIXTURES_DIR).getChildFile ("factory-master-presets.json");
    const auto expected = juce::JSON::parse (fixture.loadFileAsString());
    const auto* rows = expected.getArray();
    // A missing or unparsable fixture gives a var that is no array, so the message names the path
    // that was tried.
    ASSERT_NE (rows, nullptr) << fixture.getFullPathName();

    const auto& table = getFactoryMasterPresets();
    ASSERT_EQ (table.size(), (size_t) rows->size());
    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto& p = table[i];
        const auto& row = rows->getReference ((int) i);
        SCOPED_TRACE (row["name"].toString());
        EXPECT_EQ (p.name, row["name"].toString());
        EXPECT_EQ (p.category, row["category"].toString());
        const auto* modules = row["modules"].getArray();
        ASSERT_NE (modules, nullptr);
        EXPECT_EQ ((std::array<int, 4> { p.controlPresetIndex, p.characterPresetIndex, p.atmospherePresetIndex, p.powerPresetIndex }),
                   (std::array<int, 4> { (*modules)[0], (*modules)[1], (*modules)[2], (*modules)[3] }));

        auto* values = row["values"].getDynamicObject();
        ASSERT_NE (values, nullptr);
        // Equal sizes here and the lookup of every fixture identifier below together rule out
        // missing, extra and repeated identifiers.
        EXPECT_EQ (p.values.size(), (size_t) values->getProperties().size());
        const auto actual = valuesOf (p);
        for (const auto& [id, value] : values->getProperties())
        {
            ASSERT_EQ (actual.count (id.toString()), 1u) << id.toString();
            // The JSON number is read as a double and narrowed to float before the comparison,
            // because 1.4 as a double is not equal to 1.4f.
            EXPECT_EQ (actual.at (id.toString()), (float) (double) value) << id.toString();
        }
    }
}

TEST (FactoryMasterPresetsTest, ApplyingAPresetThroughTheProcessorSetsEveryMasterParameter)
{
    vt::TempAppData appData;
    auto processor = vt::makeProcessor();
    // Moves every parameter to position 0.37 first, so that one the preset fails to write does not
    // pass by having held the right value already.
    for (auto* param : processor->getParameters())
        param->setValueNotifyingHost (0.37f);

    const auto& preset = find ("Gospel");
    MasterPresetParameters::applyPresetValues (processor->getValueTreeState(), ModulePreset { preset.name, preset.values });
    EXPECT_TRUE (MasterPresetParameters::presetMatchesParameters (processor->getValueTreeState(), preset));
    EXPECT_FLOAT_EQ (vt::getParam (*processor, ParameterIDs::atmosphereReverbOn), 1.0f);
    EXPECT_FLOAT_EQ (vt::getParam (*processor, ParameterIDs::powerPostAtmosphere), 0.0f);
    // Parameters outside the master list are untouched.
    EXPECT_NEAR (processor->getValueTreeState().getParameter (ParameterIDs::pitcherRetuneSpeed)->getValue(), 0.37f, 1e-6f);
}

TEST (FactoryMasterPresetsThreadingTest, FirstUseFromSeveralThreadsBuildsOneTable)
{
    std::vector<const std::vector<MasterPreset>*> seen (4, nullptr);
    std::vector<std::thread> threads;
    // Each thread writes only its own element of a vector sized beforehand, so no lock is needed;
    // the results are read after the joins.
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back ([&seen, i] { seen[i] = &getFactoryMasterPresets(); });
    for (auto& t : threads)
        t.join();
    for (auto* s : seen)
        EXPECT_EQ (s, &getFactoryMasterPresets());
}
