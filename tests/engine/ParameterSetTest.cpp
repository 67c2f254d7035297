/*
 * Pins down the processor's parameters as a host and its user meet them. One table holds order,
 * ids, kinds, ranges and defaults; a second holds the displayed texts, row for row in the same
 * order. The fixture gives each test a fresh processor set to the table's defaults, which the
 * checks of current values rely on. The later tests follow the path between value and text:
 * showing, shortening, reading back, typing, and refusing what cannot be read. JUCE's calls take
 * normalised values from 0 to 1 while the tables hold plain ones, so the tests convert between
 * them.
 */
#include "support/TestSupport.h"
#include "engine/ParameterIDs.h"

#include <gtest/gtest.h>

namespace
{
// Decides which JUCE parameter class the first test expects. A stepped value without named choices
// in the table, such as instrument_eq_category, counts as Float with an interval of 1.
enum class Kind { Float, Bool, Choice };

// One row per parameter. Minimum, maximum and default are plain values in the parameter's own
// unit, not normalised ones.
struct Expected
{
    // Position in the processor's parameter list. The first test looks the parameter up by this
    // number and then compares the id, so a parameter inserted in the middle makes the rows after
    // it fail.
    int hostIndex;
    const char* id;
    Kind kind;
    const char* name;
    // Switches run from 0 to 1 and choices from 0 to the last index, so seven choices give a
    // maximum of 6. An interval of 0 means continuous. The interval is compared for the Float kind
    // alone.
    float minimum, maximum, defaultValue, interval;
    // Filled for the Choice kind and left empty otherwise. The order counts, since a choice is
    // stored by its index.
    std::vector<const char*> choices;
};

// The parameter set in host order.
const std::vector<Expected>& expectedParameters()
{
    // Built once on first use and returned by reference, so rows stay valid for the whole run. A
    // new parameter needs a row here and one at the same place in expectedTexts(), and the totals
    // and prefix counts in the tests change with it. The low and high cut rows hold a position
    // from 0 to 1, not a frequency; their texts show the hertz.
    static const std::vector<Expected> table {
        { 0, "control_gate_amount", Kind::Float, "Control Gate", 0.0f, 100.0f, 0.0f, 0.0f, {} },
        { 1, "control_gate_mode", Kind::Bool, "Control Gate Mode", 0.0f, 1.0f, 0.0f, 1.0f, {} },
        { 2, "control_compressor_macro", Kind::Float, "Control Compressor", 0.0f, 100.0f, 0.0f, 0.0f, {} },
        { 3, "control_color_amount", Kind::Float, "Control Color", 0.0f, 100.0f, 100.0f, 0.0f, {} },
        { 4, "control_compressor_curve", Kind::Choice, "Control Compressor Curve", 0.0f, 6.0f, 0.0f, 1.0f, { "Polish", "Snap", "Blend Glue", "Dual Drive", "Front Line", "Amber Punch", "Silk" } },
        { 5, "control_deesser_amount", Kind::Float, "Control De-esser", 0.0f, 100.0f, 0.0f, 0.0f, {} },
        { 6, "control_deesser_freq", Kind::Float, "Control De-esser Frequency", 2000.0f, 12000.0f, 5200.0f, 0.0f, {} },
        { 7, "control_deesser_listen", Kind::Bool, "Control De-esser Listen", 0.0f, 1.0f, 0.0f, 1.0f, {} },
        { 8, "control_gain_db", Kind::Float, "Control Gain", -24.0f, 24.0f, 0.0f, 0.0f, {} },
        { 9, "control_active", Kind::Bool, "Control Active", 0.0f, 1.0f, 1.0f, 1.0f, {} },
        { 10, "global_input_gain_db", Kind::Float, "Input Gain", -12.0f, 12.0f, 0.0f, 0.0f, {} },
        { 11, "global_output_gain_db", Kind::Float, "Output Gain", -12.0f, 12.0f, 0.0f, 0.0f, {} },
        { 12, "global_voice_mute", Kind::Bool, "Voice Mute", 0.0f, 1.0f, 0.0f, 1.0f, {} },
        { 13, "character_low_gain", Kind::Float, "Character Low", -12.0f, 12.0f, 0.0f, 0.0f, {} },
        { 14, "character_mid_gain", Kind::Float, "Character Mid", -12.0f, 12.0f, 0.0f, 0.0f, {} },
        { 15, "character_high_gain", Kind::Float, "Character High", -12.0f, 12.0f, 0.0f, 0.0f, {} },
        { 16, "character_air_gain", Kind::Float, "Character Air+", 0.0f, 100.0f, 0.0f, 0.0f, {} },
        { 17, "character_air_vintage", Kind::Bool, "Character Air+ Vintage", 0.0f, 1.0f, 0.0f, 1.0f, {} },
        { 18, "character_low_cut", Kind::Float, "Character Low Cut", 0.0f, 1.0f, 0.0f, 0.0f, {} },
        { 19, "character_high_cut", Kind::Float, "Character High Cut", 0.0f, 1.0f, 1.0f, 0.0f, {} },
        { 20, "character_gain_db", Kind::Float, "Character Gain", -24.0f, 24.0f, 0.0f, 0.0f, {} },
        { 21, "character_active", Kind::Bool, "Character Active", 0.0f, 1.0f, 1.0f, 1.0f, {} },
        { 22, "character_eq_curve", Kind::Choice, "Character EQ Curve", 0.0f, 7.0f, 0.0f, 1.0f, { "Natural Balance", "Transparent", "Clarity", "Focus", "Contour", "Heritage", "Crestline", "Amber Glow" } },
        { 23, "atmosphere_reverb_amount", Kind::Float, "Atmosphere Reverb", 0.0f, 100.0f, 0.0f, 0.0f, {} },
        { 24, "atmosphere_reverb_decay", Kind::Float, "Atmosphere Reverb Decay", 0.1f, 10.0f, 1.8f, 0.0f, {} },
        { 25, "atmosphere_reverb_curve", Kind::Choice, "Atmosphere Reverb Curve", 0.0f, 13.0f, 0.0f, 1.0f, { "Close Quarters", "Shadow Hall", "Steel Bloom", "Clearwave", "Stone Chamber", "Quick Bloom", "Glass Air", "Sunlit Hall", "Everglow", "Full Bloom", "Open Space", "Old Tape", "Whisper Space", "Cathedral" } },
        { 26, "atmosphere_reverb_on", Kind::Bool, "Atmosphere Reverb On", 0.0f, 1.0f, 1.0f, 1.0f, {} },
        { 27, "atmosphere_gain_db", Kind::Float, "Atmosphere Gain", -24.0f, 24.0f, 0.0f, 0.0f, {} },
        { 28, "atmosphere_active", Kind::Bool, "Atmosphere Active", 0.0f, 1.0f, 1.0f, 1.0f, {} },
        { 29, "atmosphere_low_cut", Kind::Float, "Atmosphere Low Cut", 0.0f, 1.0f, 0.0f, 0.0f, {} },
        { 30, "atmosphere_high_cut", Kind::Float, "Atmosphere High Cut", 0.0f, 1.0f, 1.0f, 0.0f, {} },
        { 31, "atmosphere_reverb_ducking", Kind::Float, "Atmosphere Reverb Ducking", 0.0f, 100.0f, 0.0f, 0.0f, {} },
        { 32, "atmosphere_bpm", Kind::Float, "Atmosphere BPM", 40.0f, 240.0f, 120.0f, 0.0f, {} },
        { 33, "atmosphere_delay_amount", Kind::Float, "Atmosphere Delay", 0.0f, 100.0f, 0.0f, 0.0f, {} },
        { 34, "atmosphere_delay_rate", Kind::Choice, "Atmosphere Delay Rate", 0.0f, 3.0f, 2.0f, 1.0f, { "1/2", "1/4", "1/8", "1/16" } },
        { 35, "atmosphere_delay_stereo", Kind::Bool, "Atmosphere Delay Stereo", 0.0f, 1.0f, 0.0f, 1.0f, {} },
        { 36, "atmosphere_delay_on", Kind::Bool, "Atmosphere Delay On", 0.0f, 1.0f, 1.0f, 1.0f, {} },
        { 37, "atmosphere_delay_ducking", Kind::Float, "Atmosphere Delay Ducking", 0.0f, 100.0f, 0.0f, 0.0f, {} },
        { 38, "power_amount", Kind::Float, "Power Amount", 0.0f, 100.0f, 0.0f, 0.0f, {} },
        { 39, "power_post_atmosphere", Kind::Bool, "Power Post Atmosphere", 0.0f, 1.0f, 0.0f, 1.0f, {} },
        { 40, "power_gain_db", Kind::Float, "Power Gain", -24.0f, 24.0f, 0.0f, 0.0f, {} },
        { 41, "power_active", Kind::Bool, "Power Active", 0.0f, 1.0f, 1.0f, 1.0f, {} },
        { 42, "power_preset_type", Kind::Choice, "Power Preset Type", 0.0f, 5.0f, 0.0f, 1.0f, { "Amber Drive", "Telephone", "Stage Width", "Analog Tape", "Grit Amp", "Warm Body" } },
        { 43, "power_intensity", Kind::Float, "Power Intensity", 0.0f, 100.0f, 0.0f, 0.0f, {} },
        { 44, "motion_amount", Kind::Float, "Motion Amount", 0.0f, 100.0f, 0.0f, 0.0f, {} },
        { 45, "motion_intensity", Kind::Float, "Motion Intensity", 0.0f, 100.0f, 0.0f, 0.0f, {} },
        { 46, "motion_bus_mix", Kind::Bool, "Motion Bus Mix", 0.0f, 1.0f, 0.0f, 1.0f, {} },
        { 47, "motion_gain_db", Kind::Float, "Motion Gain", -24.0f, 24.0f, 0.0f, 0.0f, {} },
        { 48, "motion_active", Kind::Bool, "Motion Active", 0.0f, 1.0f, 1.0f, 1.0f, {} },
        { 49, "motion_preset_type", Kind::Choice, "Motion Preset Type", 0.0f, 3.0f, 0.0f, 1.0f, { "Twin Voice", "Wild Motion", "Shimmer", "Sweep" } },
        { 50, "stage_megaphone_on", Kind::Bool, "Stage Megaphone", 0.0f, 1.0f, 0.0f, 1.0f, {} },
        { 51, "stage_megaphone_amount", Kind::Float, "Stage Megaphone Amount", 0.0f, 100.0f, 100.0f, 0.0f, {} },
        { 52, "stage_telephone_on", Kind::Bool, "Stage Telephone", 0.0f, 1.0f, 0.0f, 1.0f, {} },
        { 53, "stage_telephone_amount", Kind::Float, "Stage Telephone Amount", 0.0f, 100.0f, 100.0f, 0.0f, {} },
        { 54, "stage_super_reverb_on", Kind::Bool, "Stage Super Reverb", 0.0f, 1.0f, 0.0f, 1.0f, {} },
        { 55, "stage_super_reverb_amount", Kind::Float, "Stage Super Reverb Amount", 0.0f, 100.0f, 100.0f, 0.0f, {} },
        { 56, "stage_pitch_stereo_on", Kind::Bool, "Stage Pitch Stereo", 0.0f, 1.0f, 0.0f, 1.0f, {} },
        { 57, "stage_pitch_stereo_amount", Kind::Float, "Stage Pitch Stereo Amount", 0.0f, 100.0f, 100.0f, 0.0f, {} },
        { 58, "stage_chipmunk_on", Kind::Bool, "Stage Chipmunk", 0.0f, 1.0f, 0.0f, 1.0f, {} },
        { 59, "stage_chipmunk_amount", Kind::Float, "Stage Chipmunk Amount", 0.0f, 100.0f, 50.0f, 0.0f, {} },
        { 60, "stage_spooky_on", Kind::Bool, "Stage Spooky", 0.0f, 1.0f, 0.0f, 1.0f, {} },
        { 61, "stage_spooky_amount", Kind::Float, "Stage Spooky Amount", 0.0f, 100.0f, 100.0f, 0.0f, {} },
        { 62, "stage_male_to_female_on", Kind::Bool, "Stage Male to Female", 0.0f, 1.0f, 0.0f, 1.0f, {} },
        { 63, "stage_male_to_female_amount", Kind::Float, "Stage Male to Female Amount", 0.0f, 100.0f, 50.0f, 0.0f, {} },
        { 64, "stage_female_to_male_on", Kind::Bool, "Stage Female to Male", 0.0f, 1.0f, 0.0f, 1.0f, {} },
        { 65, "stage_female_to_male_amount", Kind::Float, "Stage Female to Male Amount", 0.0f, 100.0f, 50.0f, 0.0f, {} },
        { 66, "macro_1_on", Kind::Bool, "Macro 1", 0.0f, 1.0f, 0.0f, 1.0f, {} },
        { 67, "macro_2_on", Kind::Bool, "Macro 2", 0.0f, 1.0f, 0.0f, 1.0f, {} },
        { 68, "macro_3_on", Kind::Bool, "Macro 3", 0.0f, 1.0f, 0.0f, 1.0f, {} },
        { 69, "macro_4_on", Kind::Bool, "Macro 4", 0.0f, 1.0f, 0.0f, 1.0f, {} },
        { 70, "macro_5_on", Kind::Bool, "Macro 5", 0.0f, 1.0f, 0.0f, 1.0f, {} },
        { 71, "macro_6_on", Kind::Bool, "Macro 6", 0.0f, 1.0f, 0.0f, 1.0f, {} },
        { 72, "macro_7_on", Kind::Bool, "Macro 7", 0.0f, 1.0f, 0.0f, 1.0f, {} },
        { 73, "macro_8_on", Kind::Bool, "Macro 8", 0.0f, 1.0f, 0.0f, 1.0f, {} },
        { 74, "macro_9_on", Kind::Bool, "Macro 9", 0.0f, 1.0f, 0.0f, 1.0f, {} },
        { 75, "macro_10_on", Kind::Bool, "Macro 10", 0.0f, 1.0f, 0.0f, 1.0f, {} },
        { 76, "macro_11_on", Kind::Bool, "Macro 11", 0.0f, 1.0f, 0.0f, 1.0f, {} },
        { 77, "macro_12_on", Kind::Bool, "Macro 12", 0.0f, 1.0f, 0.0f, 1.0f, {} },
        { 78, "instrument_on", Kind::Bool, "Instrument", 0.0f, 1.0f, 0.0f, 1.0f, {} },
        { 79, "instrument_reverb_mix", Kind::Float, "Instrument Reverb Mix", 0.0f, 100.0f, 20.0f, 0.0f, {} },
        { 80, "instrument_volume", Kind::Float, "Instrument Volume", -12.0f, 12.0f, 0.0f, 0.0f, {} },
        { 81, "instrument_preamp_gain", Kind::Float, "Instrument Preamp Gain", 0.0f, 100.0f, 0.0f, 0.0f, {} },
        { 82, "instrument_preamp_bass", Kind::Float, "Instrument Preamp Bass", -12.0f, 12.0f, 0.0f, 0.0f, {} },
        { 83, "instrument_preamp_mid", Kind::Float, "Instrument Preamp Mid", -12.0f, 12.0f, 0.0f, 0.0f, {} },
        { 84, "instrument_preamp_treble", Kind::Float, "Instrument Preamp Treble", -12.0f, 12.0f, 0.0f, 0.0f, {} },
        { 85, "instrument_preamp_level", Kind::Float, "Instrument Preamp Level", -12.0f, 12.0f, 0.0f, 0.0f, {} },
        { 86, "instrument_eq_category", Kind::Float, "Instrument EQ Category", 0.0f, 5.0f, 0.0f, 1.0f, {} },
        { 87, "instrument_eq_active", Kind::Bool, "Instrument EQ Active", 0.0f, 1.0f, 1.0f, 1.0f, {} },
        { 88, "instrument_preamp_active", Kind::Bool, "Instrument Preamp Active", 0.0f, 1.0f, 1.0f, 1.0f, {} },
        { 89, "instrument_eq_band0_gain", Kind::Float, "Instrument EQ Band 1 Gain", -12.0f, 12.0f, 0.0f, 0.0f, {} },
        { 90, "instrument_eq_band1_gain", Kind::Float, "Instrument EQ Band 2 Gain", -12.0f, 12.0f, 0.0f, 0.0f, {} },
        { 91, "instrument_eq_band2_gain", Kind::Float, "Instrument EQ Band 3 Gain", -12.0f, 12.0f, 0.0f, 0.0f, {} },
        { 92, "instrument_eq_band3_gain", Kind::Float, "Instrument EQ Band 4 Gain", -12.0f, 12.0f, 0.0f, 0.0f, {} },
        { 93, "instrument_eq_band4_gain", Kind::Float, "Instrument EQ Band 5 Gain", -12.0f, 12.0f, 0.0f, 0.0f, {} },
        { 94, "instrument_eq_band5_gain", Kind::Float, "Instrument EQ Band 6 Gain", -12.0f, 12.0f, 0.0f, 0.0f, {} },
        { 95, "instrument_eq_band6_gain", Kind::Float, "Instrument EQ Band 7 Gain", -12.0f, 12.0f, 0.0f, 0.0f, {} },
        { 96, "instrument_reverb_algorithm", Kind::Choice, "Instrument Reverb Algorithm", 0.0f, 8.0f, 0.0f, 1.0f, { "Room", "Hall", "Plate", "Spring", "Shimmer", "Cloud", "Bloom", "Swell", "Lofi" } },
        { 97, "instrument_reverb_decay", Kind::Float, "Instrument Reverb Decay", 0.0f, 100.0f, 50.0f, 0.0f, {} },
        { 98, "instrument_reverb_param1", Kind::Float, "Instrument Reverb Param 1", 0.0f, 100.0f, 50.0f, 0.0f, {} },
        { 99, "instrument_reverb_param2", Kind::Float, "Instrument Reverb Param 2", 0.0f, 100.0f, 50.0f, 0.0f, {} },
        { 100, "instrument_reverb_param3", Kind::Float, "Instrument Reverb Param 3", 0.0f, 100.0f, 50.0f, 0.0f, {} },
        { 101, "pitcher_key", Kind::Choice, "Tavro Key", 0.0f, 11.0f, 0.0f, 1.0f, { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" } },
        { 102, "pitcher_scale", Kind::Choice, "Tavro Scale", 0.0f, 2.0f, 0.0f, 1.0f, { "Chromatic", "Major", "Natural Minor" } },
        { 103, "pitcher_retune_speed", Kind::Float, "Tavro Retune Speed", 0.0f, 100.0f, 35.0f, 0.0f, {} },
        { 104, "pitcher_active", Kind::Bool, "Tavro Active", 0.0f, 1.0f, 1.0f, 1.0f, {} },
        { 105, "pitcher_correction_amount", Kind::Float, "Tavro Correction Amount", 0.0f, 100.0f, 100.0f, 0.0f, {} },    };
    return table;
}

class ParameterSetTest : public ::testing::Test
{
protected:
    // Comes before the processor so that it is set up earlier and torn down later than the object
    // that runs under it.
    vt::TempAppData appData;
    // GoogleTest constructs the fixture anew for each test, so values one test sets do not carry
    // over into the next.
    std::unique_ptr<VorlanAudioProcessor> processor = vt::makeProcessor();

    // The table's defaults, not the module presets a fresh processor starts from.
    void SetUp() override { vt::restoreDefaults (*processor); }
};
} // namespace

TEST_F (ParameterSetTest, HostSeesEveryParameterInTableOrderWithItsKindRangeAndDefault)
{
    const auto& params = processor->getParameters();
    const auto& table = expectedParameters();
    // Both sizes are asserted before any row is looked up. With an equal count, a parameter added
    // to the processor but not to the table is caught here, as the loop below visits table rows
    // and would pass it by.
    ASSERT_EQ (params.size(), 106);
    ASSERT_EQ (table.size(), 106u);

    for (const auto& e : table)
    {
        // Adds the parameter's id to failure messages inside the loop, which otherwise would not
        // tell which of the 106 rows failed.
        SCOPED_TRACE (e.id);
        auto* base = params[e.hostIndex];
        // The host list holds base-class pointers, while ids, ranges and conversions belong to the
        // ranged class. The cast gives null for another kind, and the assertion then ends the test
        // before the pointer is used.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (base);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), juce::String (e.id));
        // 100 is the length limit for the name, well above the longest in the table, so the name
        // comes back uncut.
        EXPECT_EQ (ranged->getName (100), juce::String (e.name));
        // The label stays empty because the unit is already part of the value text, as in \"-24.0
        // dB\"; a host that appends the label would otherwise show it twice.
        EXPECT_EQ (ranged->getLabel(), juce::String());
        EXPECT_TRUE (ranged->isAutomatable());
        EXPECT_FALSE (ranged->isMetaParameter());
        EXPECT_EQ (ranged->getVersionHint(), 0);
        // Looking the parameter up by id must lead to the very object the host sees at this index,
        // not to an equal one.
        EXPECT_EQ (processor->getValueTreeState().getParameter (e.id), ranged);

        const auto& range = ranged->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, e.minimum);
        EXPECT_FLOAT_EQ (range.end, e.maximum);
        // A skew of 1 makes the mapping linear: the normalised value is simply the share of the
        // range. The expected texts at 0.37 build on this.
        EXPECT_FLOAT_EQ (range.skew, 1.0f);
        EXPECT_FALSE (range.symmetricSkew);
        // The default is kept normalised, so it is converted back before comparing: 5200 Hz in a
        // range of 2000 to 12000 is stored as 0.32. The float comparison allows for the rounding
        // of that round trip.
        EXPECT_FLOAT_EQ (ranged->convertFrom0to1 (ranged->getDefaultValue()), e.defaultValue);
        // Checks the current value, as opposed to the stored default. It holds because SetUp has
        // restored the defaults.
        EXPECT_FLOAT_EQ (vt::getParam (*processor, e.id), e.defaultValue);

        switch (e.kind)
        {
            case Kind::Float:
                EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (ranged), nullptr);
                // 0 for the continuous parameters and 1 for instrument_eq_category, which moves in
                // whole steps from 0 to 5 although it is a float.
                EXPECT_FLOAT_EQ (range.interval, e.interval);
                break;
            case Kind::Bool:
                EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (ranged), nullptr);
                break;
            case Kind::Choice:
            {
                auto* choice = dynamic_cast<juce::AudioParameterChoice*> (ranged);
                ASSERT_NE (choice, nullptr);
                // The number of choices is asserted first, because the loop uses the table's
                // indices to read the parameter's list.
                ASSERT_EQ ((size_t) choice->choices.size(), e.choices.size());
                for (size_t i = 0; i < e.choices.size(); ++i)
                    EXPECT_EQ (choice->choices[(int) i], juce::String (e.choices[i]));
                break;
            }
        }
    }

    // Spot checks written apart from the table, at the first and last index and two in between, so
    // a slip made in both the table and the loop does not go unnoticed.
    EXPECT_EQ (params[0]->getName (100), "Control Gate");
    EXPECT_EQ (dynamic_cast<juce::RangedAudioParameter*> (params[45])->getParameterID(), "motion_intensity");
    EXPECT_EQ (dynamic_cast<juce::RangedAudioParameter*> (params[86])->getParameterID(), "instrument_eq_category");
    EXPECT_EQ (dynamic_cast<juce::RangedAudioParameter*> (params[105])->getParameterID(), "pitcher_correction_amount");
}

TEST_F (ParameterSetTest, KindCountsAndPrefixGroupsMatchTheSet)
{
    int floats = 0, bools = 0, choices = 0;
    std::map<juce::String, int> prefixes;
    for (auto* base : processor->getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (base);
        // A successful cast adds 1 and a failed one 0. The three classes exclude one another, so
        // each parameter is counted at most once.
        floats += dynamic_cast<juce::AudioParameterFloat*> (ranged) != nullptr;
        bools += dynamic_cast<juce::AudioParameterBool*> (ranged) != nullptr;
        choices += dynamic_cast<juce::AudioParameterChoice*> (ranged) != nullptr;
        // Takes the id up to its first underscore, without the underscore itself:
        // \"control_gate_amount\" counts under \"control\". The map starts a new prefix at 0.
        ++prefixes[ranged->getParameterID().upToFirstOccurrenceOf ("_", false, false)];
    }
    // The three totals add up to 106, the size of the whole set, so no parameter is of a fourth
    // kind. The floats include the stepped instrument_eq_category.
    EXPECT_EQ (floats, 59);
    EXPECT_EQ (bools, 38);
    EXPECT_EQ (choices, 9);
    const std::map<juce::String, int> expected { { "control", 10 }, { "global", 3 }, { "character", 10 }, { "atmosphere", 15 },
                                                 { "power", 6 }, { "motion", 6 }, { "stage", 16 }, { "macro", 12 },
                                                 { "instrument", 23 }, { "pitcher", 5 } };
    // Comparing whole maps also fails on a prefix that is not in the expected list, not just on a
    // wrong count.
    EXPECT_EQ (prefixes, expected);
}

TEST_F (ParameterSetTest, SteppedCategorySnapsAndChoicesRoundToTheNearestIndex)
{
    auto* category = processor->getValueTreeState().getParameter (ParameterIDs::instrumentEqCategory);
    // The range has five steps, so this aims at 2.4, which snaps down to 2; 2.6 below snaps up to
    // 3. The two values sit on either side of the halfway point.
    category->setValueNotifyingHost (2.4f / 5.0f);
    EXPECT_FLOAT_EQ (vt::getParam (*processor, ParameterIDs::instrumentEqCategory), 2.0f);
    category->setValueNotifyingHost (2.6f / 5.0f);
    EXPECT_FLOAT_EQ (vt::getParam (*processor, ParameterIDs::instrumentEqCategory), 3.0f);

    auto* rate = processor->getValueTreeState().getParameter (ParameterIDs::atmosphereDelayRate);
    // Four choices have indices 0 to 3, so 0.9 lands at 2.7 and rounds to index 3, the \"1/16\"
    // choice.
    rate->setValueNotifyingHost (0.9f);
    EXPECT_FLOAT_EQ (vt::getParam (*processor, ParameterIDs::atmosphereDelayRate), 3.0f);

    // Values outside the range are clamped by the parameter.
    auto* decay = processor->getValueTreeState().getParameter (ParameterIDs::atmosphereReverbDecay);
    // Below the normalised range, it is treated as 0, which is the shortest decay of 0.1 s.
    decay->setValueNotifyingHost (-1.0f);
    EXPECT_FLOAT_EQ (vt::getParam (*processor, ParameterIDs::atmosphereReverbDecay), 0.1f);
}

namespace
{
// The texts for one parameter at four places of its range. They are written out rather than
// computed, so the formatting is checked against fixed results.
struct ExpectedTexts
{
    // Must name the same parameter as the row at this position in expectedParameters(); the test
    // asserts it before using the texts.
    const char* id;
    const char* atMinimum;
    const char* atDefault;
    const char* between; ///< at 0.37 of the range
    const char* atMaximum;
};

// What a host shows for every parameter: its unit and a precision that fits it.
const std::vector<ExpectedTexts>& expectedTexts()
{
    // The column at 0.37 follows from the ranges: a gain of -24 to 24 gives -6.24, shown as \"-6.2
    // dB\", and the de-esser frequency 2000 + 3700 = 5700, shown as \"5.70 kHz\". Switches are
    // still off there. A choice rounds to the nearest index, 0.37 of 6 being 2.22 and so \"Blend
    // Glue\". A cut position is logarithmic from 20 Hz to 20 kHz: 20 times 1000 to the power 0.37
    // is about 258 Hz.
    static const std::vector<ExpectedTexts> table {
        { "control_gate_amount", "0 %", "0 %", "37 %", "100 %" },
        { "control_gate_mode", "Off", "Off", "Off", "On" },
        { "control_compressor_macro", "0 %", "0 %", "37 %", "100 %" },
        { "control_color_amount", "0 %", "100 %", "37 %", "100 %" },
        { "control_compressor_curve", "Polish", "Polish", "Blend Glue", "Silk" },
        { "control_deesser_amount", "0 %", "0 %", "37 %", "100 %" },
        { "control_deesser_freq", "2.00 kHz", "5.20 kHz", "5.70 kHz", "12.0 kHz" },
        { "control_deesser_listen", "Off", "Off", "Off", "On" },
        { "control_gain_db", "-24.0 dB", "0.0 dB", "-6.2 dB", "24.0 dB" },
        { "control_active", "Off", "On", "Off", "On" },
        { "global_input_gain_db", "-12.0 dB", "0.0 dB", "-3.1 dB", "12.0 dB" },
        { "global_output_gain_db", "-12.0 dB", "0.0 dB", "-3.1 dB", "12.0 dB" },
        { "global_voice_mute", "Off", "Off", "Off", "On" },
        { "character_low_gain", "-12.0 dB", "0.0 dB", "-3.1 dB", "12.0 dB" },
        { "character_mid_gain", "-12.0 dB", "0.0 dB", "-3.1 dB", "12.0 dB" },
        { "character_high_gain", "-12.0 dB", "0.0 dB", "-3.1 dB", "12.0 dB" },
        { "character_air_gain", "0 %", "0 %", "37 %", "100 %" },
        { "character_air_vintage", "Off", "Off", "Off", "On" },
        { "character_low_cut", "20 Hz", "20 Hz", "258 Hz", "20.0 kHz" },
        { "character_high_cut", "20 Hz", "20.0 kHz", "258 Hz", "20.0 kHz" },
        { "character_gain_db", "-24.0 dB", "0.0 dB", "-6.2 dB", "24.0 dB" },
        { "character_active", "Off", "On", "Off", "On" },
        { "character_eq_curve", "Natural Balance", "Natural Balance", "Focus", "Amber Glow" },
        { "atmosphere_reverb_amount", "0 %", "0 %", "37 %", "100 %" },
        { "atmosphere_reverb_decay", "100 ms", "1.80 s", "3.76 s", "10.0 s" },
        { "atmosphere_reverb_curve", "Close Quarters", "Close Quarters", "Quick Bloom", "Cathedral" },
        { "atmosphere_reverb_on", "Off", "On", "Off", "On" },
        { "atmosphere_gain_db", "-24.0 dB", "0.0 dB", "-6.2 dB", "24.0 dB" },
        { "atmosphere_active", "Off", "On", "Off", "On" },
        { "atmosphere_low_cut", "20 Hz", "20 Hz", "258 Hz", "20.0 kHz" },
        { "atmosphere_high_cut", "20 Hz", "20.0 kHz", "258 Hz", "20.0 kHz" },
        { "atmosphere_reverb_ducking", "0 %", "0 %", "37 %", "100 %" },
        { "atmosphere_bpm", "40.0 BPM", "120.0 BPM", "114.0 BPM", "240.0 BPM" },
        { "atmosphere_delay_amount", "0 %", "0 %", "37 %", "100 %" },
        { "atmosphere_delay_rate", "1/2", "1/8", "1/4", "1/16" },
        { "atmosphere_delay_stereo", "Off", "Off", "Off", "On" },
        { "atmosphere_delay_on", "Off", "On", "Off", "On" },
        { "atmosphere_delay_ducking", "0 %", "0 %", "37 %", "100 %" },
        { "power_amount", "0 %", "0 %", "37 %", "100 %" },
        { "power_post_atmosphere", "Off", "Off", "Off", "On" },
        { "power_gain_db", "-24.0 dB", "0.0 dB", "-6.2 dB", "24.0 dB" },
        { "power_active", "Off", "On", "Off", "On" },
        { "power_preset_type", "Amber Drive", "Amber Drive", "Stage Width", "Warm Body" },
        { "power_intensity", "0 %", "0 %", "37 %", "100 %" },
        { "motion_amount", "0 %", "0 %", "37 %", "100 %" },
        { "motion_intensity", "0 %", "0 %", "37 %", "100 %" },
        { "motion_bus_mix", "Off", "Off", "Off", "On" },
        { "motion_gain_db", "-24.0 dB", "0.0 dB", "-6.2 dB", "24.0 dB" },
        { "motion_active", "Off", "On", "Off", "On" },
        { "motion_preset_type", "Twin Voice", "Twin Voice", "Wild Motion", "Sweep" },
        { "stage_megaphone_on", "Off", "Off", "Off", "On" },
        { "stage_megaphone_amount", "0 %", "100 %", "37 %", "100 %" },
        { "stage_telephone_on", "Off", "Off", "Off", "On" },
        { "stage_telephone_amount", "0 %", "100 %", "37 %", "100 %" },
        { "stage_super_reverb_on", "Off", "Off", "Off", "On" },
        { "stage_super_reverb_amount", "0 %", "100 %", "37 %", "100 %" },
        { "stage_pitch_stereo_on", "Off", "Off", "Off", "On" },
        { "stage_pitch_stereo_amount", "0 %", "100 %", "37 %", "100 %" },
        { "stage_chipmunk_on", "Off", "Off", "Off", "On" },
        { "stage_chipmunk_amount", "0 %", "50 %", "37 %", "100 %" },
        { "stage_spooky_on", "Off", "Off", "Off", "On" },
        { "stage_spooky_amount", "0 %", "100 %", "37 %", "100 %" },
        { "stage_male_to_female_on", "Off", "Off", "Off", "On" },
        { "stage_male_to_female_amount", "0 %", "50 %", "37 %", "100 %" },
        { "stage_female_to_male_on", "Off", "Off", "Off", "On" },
        { "stage_female_to_male_amount", "0 %", "50 %", "37 %", "100 %" },
        { "macro_1_on", "Off", "Off", "Off", "On" },
        { "macro_2_on", "Off", "Off", "Off", "On" },
        { "macro_3_on", "Off", "Off", "Off", "On" },
        { "macro_4_on", "Off", "Off", "Off", "On" },
        { "macro_5_on", "Off", "Off", "Off", "On" },
        { "macro_6_on", "Off", "Off", "Off", "On" },
        { "macro_7_on", "Off", "Off", "Off", "On" },
        { "macro_8_on", "Off", "Off", "Off", "On" },
        { "macro_9_on", "Off", "Off", "Off", "On" },
        { "macro_10_on", "Off", "Off", "Off", "On" },
        { "macro_11_on", "Off", "Off", "Off", "On" },
        { "macro_12_on", "Off", "Off", "Off", "On" },
        { "instrument_on", "Off", "Off", "Off", "On" },
        { "instrument_reverb_mix", "0 %", "20 %", "37 %", "100 %" },
        { "instrument_volume", "-12.0 dB", "0.0 dB", "-3.1 dB", "12.0 dB" },
        { "instrument_preamp_gain", "0 %", "0 %", "37 %", "100 %" },
        { "instrument_preamp_bass", "-12.0 dB", "0.0 dB", "-3.1 dB", "12.0 dB" },
        { "instrument_preamp_mid", "-12.0 dB", "0.0 dB", "-3.1 dB", "12.0 dB" },
        { "instrument_preamp_treble", "-12.0 dB", "0.0 dB", "-3.1 dB", "12.0 dB" },
        { "instrument_preamp_level", "-12.0 dB", "0.0 dB", "-3.1 dB", "12.0 dB" },
        { "instrument_eq_category", "General", "General", "Piano", "Guitar" },
        { "instrument_eq_active", "Off", "On", "Off", "On" },
        { "instrument_preamp_active", "Off", "On", "Off", "On" },
        { "instrument_eq_band0_gain", "-12.0 dB", "0.0 dB", "-3.1 dB", "12.0 dB" },
        { "instrument_eq_band1_gain", "-12.0 dB", "0.0 dB", "-3.1 dB", "12.0 dB" },
        { "instrument_eq_band2_gain", "-12.0 dB", "0.0 dB", "-3.1 dB", "12.0 dB" },
        { "instrument_eq_band3_gain", "-12.0 dB", "0.0 dB", "-3.1 dB", "12.0 dB" },
        { "instrument_eq_band4_gain", "-12.0 dB", "0.0 dB", "-3.1 dB", "12.0 dB" },
        { "instrument_eq_band5_gain", "-12.0 dB", "0.0 dB", "-3.1 dB", "12.0 dB" },
        { "instrument_eq_band6_gain", "-12.0 dB", "0.0 dB", "-3.1 dB", "12.0 dB" },
        { "instrument_reverb_algorithm", "Room", "Room", "Spring", "Lofi" },
        { "instrument_reverb_decay", "0 %", "50 %", "37 %", "100 %" },
        { "instrument_reverb_param1", "0 %", "50 %", "37 %", "100 %" },
        { "instrument_reverb_param2", "0 %", "50 %", "37 %", "100 %" },
        { "instrument_reverb_param3", "0 %", "50 %", "37 %", "100 %" },
        { "pitcher_key", "C", "C", "E", "B" },
        { "pitcher_scale", "Chromatic", "Chromatic", "Major", "Natural Minor" },
        { "pitcher_retune_speed", "0 %", "35 %", "37 %", "100 %" },
        { "pitcher_active", "Off", "On", "Off", "On" },
        { "pitcher_correction_amount", "0 %", "100 %", "37 %", "100 %" },
    };
    return table;
}

// Shared lookup for the text tests; the id must be one the processor knows. It uses EXPECT because
// GoogleTest's ASSERT macros return without a value and so cannot stand in a function that returns
// something.
juce::RangedAudioParameter& parameter (VorlanAudioProcessor& p, const juce::String& id)
{
    auto* param = p.getValueTreeState().getParameter (id);
    EXPECT_NE (param, nullptr) << id;
    return *param;
}

/** "-3.5 dB" -> "-3.5"; texts that do not start with a number are left as they are. */
juce::String withoutUnit (const juce::String& text)
{
    // A leading digit or minus marks a number. \"1/16\" passes as one too but contains no space,
    // so it comes back whole, while \"Warm Body\" keeps both its words because it starts with a
    // letter.
    const bool numeric = text.isNotEmpty() && (juce::CharacterFunctions::isDigit (text[0]) || text[0] == '-');
    return numeric ? text.upToFirstOccurrenceOf (" ", false, false) : text;
}
} // namespace

TEST_F (ParameterSetTest, EveryParameterShowsItsValueWithItsUnit)
{
    const auto& table = expectedTexts();
    // The loop below uses one index for both tables, so they must be equally long.
    ASSERT_EQ (table.size(), expectedParameters().size());
    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto& e = table[i];
        SCOPED_TRACE (e.id);
        // Wrapped in juce::String to compare the characters; two const char pointers would be
        // compared by address.
        ASSERT_EQ (juce::String (e.id), juce::String (expectedParameters()[i].id)) << "same order as the parameter table";
        auto& p = parameter (*processor, e.id);
        // The second argument is the maximum length, and 0 asks for the full text. The first is
        // normalised, so 0 and 1 are the ends of the range whatever its unit.
        EXPECT_EQ (p.getText (0.0f, 0), juce::String (e.atMinimum));
        EXPECT_EQ (p.getText (p.getDefaultValue(), 0), juce::String (e.atDefault));
        // Formats the value now held instead of one passed in. It equals the default text because
        // SetUp restored the defaults.
        EXPECT_EQ (p.getCurrentValueAsText(), juce::String (e.atDefault));
        EXPECT_EQ (p.getText (0.37f, 0), juce::String (e.between));
        EXPECT_EQ (p.getText (1.0f, 0), juce::String (e.atMaximum));
    }

    // Texts that land on a rounding edge.
    const struct { juce::String id; float plain; const char* text; } edges[] = {
        { ParameterIDs::controlGainDb, -0.04f, "0.0 dB" },                 // no negative zero
        { ParameterIDs::controlCompressorMacro, 62.0f, "62 %" },
        { ParameterIDs::controlCompressorMacro, 61.5f, "62 %" },
        { ParameterIDs::controlDeesserFreq, 9996.0f, "10.0 kHz" },         // not "10.00 kHz"
        { ParameterIDs::characterLowCut, 0.3326f, "199 Hz" },              // 198.99 Hz
        { ParameterIDs::characterHighCut, 0.56626f, "1.00 kHz" },          // 999.6 Hz, not "1000 Hz"
        { ParameterIDs::atmosphereReverbDecay, 0.9996f, "1.00 s" },        // not "1000 ms"
        { ParameterIDs::atmosphereReverbDecay, 0.25f, "250 ms" },
        { ParameterIDs::atmosphereBpm, 137.14f, "137.1 BPM" },
        { ParameterIDs::instrumentEqCategory, 4.0f, "Bass" },
    };
    // In each row the plain value is turned into a normalised one before it is formatted, so the
    // text also survives that conversion. For the low cut, 20 times 1000 to the power 0.3326 is
    // 198.99, which rounds to \"199 Hz\".
    for (const auto& e : edges)
    {
        auto& p = parameter (*processor, e.id);
        EXPECT_EQ (p.getText (p.convertTo0to1 (e.plain), 0), juce::String (e.text)) << e.id << " at " << e.plain;
    }
}

TEST_F (ParameterSetTest, ShortTextsLeaveTheUnitOutFirst)
{
    auto& gain = parameter (*processor, ParameterIDs::controlGainDb);
    // \"-24.0 dB\" is exactly 8 characters and just fits. With 7 the unit is dropped as a whole
    // instead of leaving \"-24.0 d\", and with 3 the number itself is cut to \"-24\".
    EXPECT_EQ (gain.getText (0.0f, 8), "-24.0 dB");
    EXPECT_EQ (gain.getText (0.0f, 7), "-24.0");
    EXPECT_EQ (gain.getText (0.0f, 3), "-24");
    auto& curve = parameter (*processor, ParameterIDs::atmosphereReverbCurve);
    // A choice has no unit to leave out, so its name is cut at the limit straight away.
    EXPECT_EQ (curve.getText (0.0f, 5), "Close");
    EXPECT_EQ (parameter (*processor, ParameterIDs::globalVoiceMute).getText (1.0f, 1), "O");
}

TEST_F (ParameterSetTest, EveryTextReadsBackToTheSameTextWithOrWithoutItsUnit)
{
    for (const auto& e : expectedParameters())
    {
        SCOPED_TRACE (e.id);
        auto& p = parameter (*processor, e.id);
        // Both ends, the default, and values that mostly fall between what the texts can show,
        // such as 0.5003. At 0.013 a gain of -24 to 24 dB is -23.376 and shows as \"-23.4 dB\".
        for (float v : { 0.0f, 0.013f, 0.13f, 0.37f, 0.5f, 0.5003f, 0.81f, 0.999f, 1.0f, p.getDefaultValue() })
        {
            const auto text = p.getText (v, 0);
            // Compares texts, not values, since rounding for display loses digits: \"-23.4 dB\"
            // reads back as -23.4 instead of -23.376, yet must show as \"-23.4 dB\" again. A text
            // that drifted would change a setting each time a user confirmed it.
            EXPECT_EQ (p.getText (p.getValueForText (text), 0), text) << "at " << v;
            // Without its unit the number has to be understood from its form and the range:
            // \"5.70\" from the de-esser must still mean kilohertz, and \"100\" from the reverb
            // decay milliseconds.
            EXPECT_EQ (p.getText (p.getValueForText (withoutUnit (text)), 0), text) << withoutUnit (text);
            EXPECT_EQ (p.getText (p.getValueForText (" " + text.toLowerCase() + " "), 0), text) << "any case, space around";
        }
    }
}

TEST_F (ParameterSetTest, TypedTextsSetTheValueTheyName)
{
    namespace ID = ParameterIDs;
    // Each row gives a typed text and the plain value it must produce. Bare numbers depend on the
    // range: the decay runs from 0.1 to 10 s, so \"3\" is seconds, while \"250\" is too large for
    // that and reads as milliseconds. For the cuts the plain value is the position, so 632 Hz
    // comes out near 0.5 and \"5 Hz\", below the 20 Hz end, gives 0. Names match in any case, and
    // a stepped category accepts its index as well.
    const struct { juce::String id; const char* text; float plain; } cases[] = {
        { ID::controlGainDb, "-3.5 dB", -3.5f },
        { ID::controlGainDb, "-3.5", -3.5f },
        { ID::controlGainDb, "+6dB", 6.0f },
        { ID::controlGainDb, "-40 dB", -24.0f },                  // limited to the range
        { ID::controlDeesserFreq, "2.5 kHz", 2500.0f },
        { ID::controlDeesserFreq, "2500 Hz", 2500.0f },
        { ID::controlDeesserFreq, "2500", 2500.0f },
        { ID::controlDeesserFreq, "7.25", 7250.0f },              // a bare number out of range in Hz reads as kHz
        { ID::controlDeesserFreq, "8k", 8000.0f },
        { ID::atmosphereReverbDecay, "250 ms", 0.25f },
        { ID::atmosphereReverbDecay, "1.2 s", 1.2f },
        { ID::atmosphereReverbDecay, "250", 0.25f },
        { ID::atmosphereReverbDecay, "3", 3.0f },
        { ID::controlColorAmount, "62 %", 62.0f },
        { ID::controlColorAmount, "62%", 62.0f },
        { ID::controlColorAmount, "62", 62.0f },
        { ID::atmosphereBpm, "128 BPM", 128.0f },
        { ID::atmosphereBpm, "96.5", 96.5f },
        { ID::characterHighCut, "20.0 kHz", 1.0f },
        { ID::characterHighCut, "20.0", 1.0f },                   // written with a point: kHz
        { ID::characterHighCut, "20", 0.0f },                     // whole: Hz
        { ID::characterLowCut, "632 Hz", 0.49985f },
        { ID::characterLowCut, "5 Hz", 0.0f },
        { ID::controlDeesserListen, "On", 1.0f },
        { ID::controlActive, "off", 0.0f },
        { ID::controlDeesserListen, "yes", 1.0f },
        { ID::controlDeesserListen, "1", 1.0f },
        { ID::instrumentReverbAlgorithm, "shimmer", 4.0f },
        { ID::atmosphereDelayRate, "1/16", 3.0f },
        { ID::instrumentEqCategory, "Piano", 2.0f },
        { ID::instrumentEqCategory, "acoustic guitar", 1.0f },
        { ID::instrumentEqCategory, "4", 4.0f },
    };
    for (const auto& c : cases)
    {
        auto& p = parameter (*processor, c.id);
        // getValueForText returns a normalised value, so it is converted back before comparing.
        // The tolerance is in plain units; at thousands of hertz neighbouring floats lie further
        // apart than 0.0001, so those rows have to match exactly.
        EXPECT_NEAR (p.convertFrom0to1 (p.getValueForText (c.text)), c.plain, 1.0e-4f) << c.id << " <- \"" << c.text << "\"";
    }
}

TEST_F (ParameterSetTest, TextThatNamesNoValueLeavesEveryParameterAsItWas)
{
    // Away from the minimum and from the default, so that a fall-back to either shows.
    for (auto* base : processor->getParameters())
        base->setValueNotifyingHost (base->isBoolean() ? (base->getDefaultValue() >= 0.5f ? 0.0f : 1.0f) : 0.9f);

    // Besides empty and meaningless texts, the list has forms that a general number parser may
    // accept in whole or in part: \"nan\", \"inf\", \"1e3\", \"1.2.3\" and \"3,5\". \"5 parsecs\"
    // is a readable number with an unknown unit, and \".\" and \"-\" are number signs without a
    // digit.
    const char* unreadable[] = { "", " ", "abc", "lots", "1.2.3", "--3", "5 parsecs", "nan", "inf", "1e3", "3,5", ".", "-" };
    for (const auto& e : expectedParameters())
    {
        SCOPED_TRACE (e.id);
        auto& p = parameter (*processor, e.id);
        // getValueForText has no separate way to report failure, so an unreadable text must return
        // the value the parameter holds now. A host that applies the result then changes nothing.
        // The comparison is with getValue(), so it also fits stepped parameters, which may hold a
        // snapped value rather than the 0.9 they were sent.
        for (auto* text : unreadable)
            EXPECT_FLOAT_EQ (p.getValueForText (text), p.getValue()) << "\"" << text << "\"";
    }

    // A number with the unit of another kind names nothing either.
    const struct { juce::String id; const char* text; } otherUnits[] = {
        { ParameterIDs::controlGainDb, "5 %" },
        { ParameterIDs::controlColorAmount, "5 dB" },
        { ParameterIDs::controlDeesserFreq, "3 s" },
        { ParameterIDs::atmosphereReverbDecay, "300 Hz" },
        { ParameterIDs::atmosphereBpm, "120 ms" },
    };
    // One row for each unit in use: dB, percent, hertz, seconds and BPM. Every number would be
    // readable on its own, \"300\" as 300 ms for the decay for instance, so these rows fail if the
    // unit is ignored instead of checked.
    for (const auto& c : otherUnits)
    {
        auto& p = parameter (*processor, c.id);
        // The parameters still stand at 0.9 from the loop at the top, so \"120 ms\" read as 120
        // BPM would show against the 220 BPM now set.
        EXPECT_FLOAT_EQ (p.getValueForText (c.text), p.getValue()) << c.id << " <- " << c.text;
    }
}

// Needs no processor, so it is a plain test without the fixture.
TEST (ParameterIDsTest, BandHelperAndComponentPropertiesAreTheSharedNames)
{
    // Bands count from 0 to 6 in the ids but from 1 to 7 in the names shown to the host:
    // instrument_eq_band0_gain is \"Instrument EQ Band 1 Gain\". The helper takes the index used
    // in the id.
    for (int band = 0; band < 7; ++band)
        EXPECT_EQ (ParameterIDs::instrumentEqBandGainID (band), "instrument_eq_band" + juce::String (band) + "_gain");
    // Compared as text: the constants may be renamed in the code, but a change to the strings
    // themselves fails here.
    EXPECT_EQ (PropertyIDs::macroParamIDs.toString(), "vorlanMacroParamIDs");
    EXPECT_EQ (PropertyIDs::hasRightClickPopup.toString(), "vorlanHasRightClickPopup");
}
