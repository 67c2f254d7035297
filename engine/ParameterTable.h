#pragma once

#include "engine/ParameterValueText.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>

namespace juce
{
class AudioProcessorValueTreeState;
}

/*  The host parameters, each declared once, in host order.

    VORLAN_PARAMETER_TABLE (P) calls P (member, id, name, spec) for every parameter:
      member  the C++ name: ParameterIDs::member is the identifier, and
              ParameterTable::Pointers::member the raw value the audio thread reads;
      id      the identifier hosts, sessions and presets store (never change one);
      name    the name hosts show;
      spec    kind, range, default, choices and value-text unit, made by the functions in
              namespace ParameterTable below (percent, decibels, onOff, choice, ...), with
              .withStep / .withSkew for a stepped or skewed range and .inMasterPreset (n) for
              the n-th value a master preset stores (0, 1, 2, ... each once).
    From this one list come the identifier constants (ParameterIDs.h), the host layout
    (ParameterLayout.cpp), the master preset's list (MasterPresetParameters.cpp) and the
    processor's raw-value pointers (Pointers). A preprocessor list, because the identifier
    constants and the pointer members need C++ names; everything else reads the constexpr
    array ParameterTable::all made from it, checked at compile time (firstProblem).

    A new parameter is exactly one line here. The line's place is its host index: put it
    at the end, since every line after it would move to another index in hosts and sessions. */
// clang-format off
#define VORLAN_PARAMETER_TABLE(P) \
    P (controlGateAmount,         "control_gate_amount",         "Control Gate",                 percent (0.0f, 100.0f, 0.0f)) \
    P (controlGateMode,           "control_gate_mode",           "Control Gate Mode",            onOff (false)) \
    P (controlCompressorMacro,    "control_compressor_macro",    "Control Compressor",           percent (0.0f, 100.0f, 0.0f).inMasterPreset (0)) \
    P (controlColorAmount,        "control_color_amount",        "Control Color",                percent (0.0f, 100.0f, 100.0f).inMasterPreset (1)) \
    P (controlCompressorCurve,    "control_compressor_curve",    "Control Compressor Curve",     choice ({ "Polish", "Snap", "Blend Glue", "Dual Drive", "Front Line", "Amber Punch", "Silk" }, 0)) \
    P (controlDeesserAmount,      "control_deesser_amount",      "Control De-esser",             percent (0.0f, 100.0f, 0.0f).inMasterPreset (2)) \
    P (controlDeesserFreq,        "control_deesser_freq",        "Control De-esser Frequency",   hertz (2000.0f, 12000.0f, 5200.0f).inMasterPreset (3)) \
    P (controlDeesserListen,      "control_deesser_listen",      "Control De-esser Listen",      onOff (false)) \
    P (controlGainDb,             "control_gain_db",             "Control Gain",                 decibels (-24.0f, 24.0f, 0.0f).inMasterPreset (4)) \
    P (controlActive,             "control_active",              "Control Active",               onOff (true)) \
    P (globalInputGainDb,         "global_input_gain_db",        "Input Gain",                   decibels (-12.0f, 12.0f, 0.0f)) \
    P (globalOutputGainDb,        "global_output_gain_db",       "Output Gain",                  decibels (-12.0f, 12.0f, 0.0f)) \
    P (globalVoiceMute,           "global_voice_mute",           "Voice Mute",                   onOff (false)) \
    P (characterLowGain,          "character_low_gain",          "Character Low",                decibels (-12.0f, 12.0f, 0.0f).inMasterPreset (5)) \
    P (characterMidGain,          "character_mid_gain",          "Character Mid",                decibels (-12.0f, 12.0f, 0.0f).inMasterPreset (6)) \
    P (characterHighGain,         "character_high_gain",         "Character High",               decibels (-12.0f, 12.0f, 0.0f).inMasterPreset (7)) \
    P (characterAirGain,          "character_air_gain",          "Character Air+",               percent (0.0f, 100.0f, 0.0f).inMasterPreset (11)) \
    P (characterAirVintage,       "character_air_vintage",       "Character Air+ Vintage",       onOff (false).inMasterPreset (12)) \
    P (characterLowCut,           "character_low_cut",           "Character Low Cut",            cutPosition (0.0f, 1.0f, 0.0f).inMasterPreset (8)) \
    P (characterHighCut,          "character_high_cut",          "Character High Cut",           cutPosition (0.0f, 1.0f, 1.0f).inMasterPreset (9)) \
    P (characterGainDb,           "character_gain_db",           "Character Gain",               decibels (-24.0f, 24.0f, 0.0f).inMasterPreset (10)) \
    P (characterActive,           "character_active",            "Character Active",             onOff (true)) \
    P (characterEqCurve,          "character_eq_curve",          "Character EQ Curve",           choice ({ "Natural Balance", "Transparent", "Clarity", "Focus", "Contour", "Heritage", "Crestline", "Amber Glow" }, 0)) \
    P (atmosphereReverbAmount,    "atmosphere_reverb_amount",    "Atmosphere Reverb",            percent (0.0f, 100.0f, 0.0f).inMasterPreset (13)) \
    P (atmosphereReverbDecay,     "atmosphere_reverb_decay",     "Atmosphere Reverb Decay",      seconds (0.1f, 10.0f, 1.8f).inMasterPreset (14)) \
    P (atmosphereReverbCurve,     "atmosphere_reverb_curve",     "Atmosphere Reverb Curve",      choice ({ "Close Quarters", "Shadow Hall", "Steel Bloom", "Clearwave", "Stone Chamber", "Quick Bloom", "Glass Air", "Sunlit Hall", "Everglow", "Full Bloom", "Open Space", "Old Tape", "Whisper Space", "Cathedral" }, 0)) \
    P (atmosphereReverbOn,        "atmosphere_reverb_on",        "Atmosphere Reverb On",         onOff (true).inMasterPreset (15)) \
    P (atmosphereGainDb,          "atmosphere_gain_db",          "Atmosphere Gain",              decibels (-24.0f, 24.0f, 0.0f).inMasterPreset (16)) \
    P (atmosphereActive,          "atmosphere_active",           "Atmosphere Active",            onOff (true)) \
    P (atmosphereLowCut,          "atmosphere_low_cut",          "Atmosphere Low Cut",           cutPosition (0.0f, 1.0f, 0.0f).inMasterPreset (17)) \
    P (atmosphereHighCut,         "atmosphere_high_cut",         "Atmosphere High Cut",          cutPosition (0.0f, 1.0f, 1.0f).inMasterPreset (18)) \
    P (atmosphereReverbDucking,   "atmosphere_reverb_ducking",   "Atmosphere Reverb Ducking",    percent (0.0f, 100.0f, 0.0f).inMasterPreset (19)) \
    P (atmosphereBpm,             "atmosphere_bpm",              "Atmosphere BPM",               beatsPerMinute (40.0f, 240.0f, 120.0f)) \
    P (atmosphereDelayAmount,     "atmosphere_delay_amount",     "Atmosphere Delay",             percent (0.0f, 100.0f, 0.0f).inMasterPreset (20)) \
    P (atmosphereDelayRate,       "atmosphere_delay_rate",       "Atmosphere Delay Rate",        choice ({ "1/2", "1/4", "1/8", "1/16" }, 2).inMasterPreset (21)) \
    P (atmosphereDelayStereo,     "atmosphere_delay_stereo",     "Atmosphere Delay Stereo",      onOff (false).inMasterPreset (22)) \
    P (atmosphereDelayOn,         "atmosphere_delay_on",         "Atmosphere Delay On",          onOff (true).inMasterPreset (23)) \
    P (atmosphereDelayDucking,    "atmosphere_delay_ducking",    "Atmosphere Delay Ducking",     percent (0.0f, 100.0f, 0.0f).inMasterPreset (24)) \
    P (powerAmount,               "power_amount",                "Power Amount",                 percent (0.0f, 100.0f, 0.0f).inMasterPreset (25)) \
    P (powerPostAtmosphere,       "power_post_atmosphere",       "Power Post Atmosphere",        onOff (false).inMasterPreset (26)) \
    P (powerGainDb,               "power_gain_db",               "Power Gain",                   decibels (-24.0f, 24.0f, 0.0f).inMasterPreset (27)) \
    P (powerActive,               "power_active",                "Power Active",                 onOff (true)) \
    P (powerPresetType,           "power_preset_type",           "Power Preset Type",            choice ({ "Amber Drive", "Telephone", "Stage Width", "Analog Tape", "Grit Amp", "Warm Body" }, 0)) \
    P (powerIntensity,            "power_intensity",             "Power Intensity",              percent (0.0f, 100.0f, 0.0f).inMasterPreset (28)) \
    P (motionAmount,              "motion_amount",               "Motion Amount",                percent (0.0f, 100.0f, 0.0f).inMasterPreset (29)) \
    P (motionIntensity,           "motion_intensity",            "Motion Intensity",             percent (0.0f, 100.0f, 0.0f).inMasterPreset (30)) \
    P (motionBusMix,              "motion_bus_mix",              "Motion Bus Mix",               onOff (false).inMasterPreset (31)) \
    P (motionGainDb,              "motion_gain_db",              "Motion Gain",                  decibels (-24.0f, 24.0f, 0.0f)) \
    P (motionActive,              "motion_active",               "Motion Active",                onOff (true)) \
    P (motionPresetType,          "motion_preset_type",          "Motion Preset Type",           choice ({ "Twin Voice", "Wild Motion", "Shimmer", "Sweep" }, 0)) \
    P (stageMegaphoneOn,          "stage_megaphone_on",          "Stage Megaphone",              onOff (false)) \
    P (stageMegaphoneAmount,      "stage_megaphone_amount",      "Stage Megaphone Amount",       percent (0.0f, 100.0f, 100.0f)) \
    P (stageTelephoneOn,          "stage_telephone_on",          "Stage Telephone",              onOff (false)) \
    P (stageTelephoneAmount,      "stage_telephone_amount",      "Stage Telephone Amount",       percent (0.0f, 100.0f, 100.0f)) \
    P (stageSuperReverbOn,        "stage_super_reverb_on",       "Stage Super Reverb",           onOff (false)) \
    P (stageSuperReverbAmount,    "stage_super_reverb_amount",   "Stage Super Reverb Amount",    percent (0.0f, 100.0f, 100.0f)) \
    P (stagePitchStereoOn,        "stage_pitch_stereo_on",       "Stage Pitch Stereo",           onOff (false)) \
    P (stagePitchStereoAmount,    "stage_pitch_stereo_amount",   "Stage Pitch Stereo Amount",    percent (0.0f, 100.0f, 100.0f)) \
    P (stageChipmunkOn,           "stage_chipmunk_on",           "Stage Chipmunk",               onOff (false)) \
    P (stageChipmunkAmount,       "stage_chipmunk_amount",       "Stage Chipmunk Amount",        percent (0.0f, 100.0f, 50.0f)) \
    P (stageSpookyOn,             "stage_spooky_on",             "Stage Spooky",                 onOff (false)) \
    P (stageSpookyAmount,         "stage_spooky_amount",         "Stage Spooky Amount",          percent (0.0f, 100.0f, 100.0f)) \
    P (stageMaleToFemaleOn,       "stage_male_to_female_on",     "Stage Male to Female",         onOff (false)) \
    P (stageMaleToFemaleAmount,   "stage_male_to_female_amount", "Stage Male to Female Amount",  percent (0.0f, 100.0f, 50.0f)) \
    P (stageFemaleToMaleOn,       "stage_female_to_male_on",     "Stage Female to Male",         onOff (false)) \
    P (stageFemaleToMaleAmount,   "stage_female_to_male_amount", "Stage Female to Male Amount",  percent (0.0f, 100.0f, 50.0f)) \
    P (macro1On,                  "macro_1_on",                  "Macro 1",                      onOff (false)) \
    P (macro2On,                  "macro_2_on",                  "Macro 2",                      onOff (false)) \
    P (macro3On,                  "macro_3_on",                  "Macro 3",                      onOff (false)) \
    P (macro4On,                  "macro_4_on",                  "Macro 4",                      onOff (false)) \
    P (macro5On,                  "macro_5_on",                  "Macro 5",                      onOff (false)) \
    P (macro6On,                  "macro_6_on",                  "Macro 6",                      onOff (false)) \
    P (macro7On,                  "macro_7_on",                  "Macro 7",                      onOff (false)) \
    P (macro8On,                  "macro_8_on",                  "Macro 8",                      onOff (false)) \
    P (macro9On,                  "macro_9_on",                  "Macro 9",                      onOff (false)) \
    P (macro10On,                 "macro_10_on",                 "Macro 10",                     onOff (false)) \
    P (macro11On,                 "macro_11_on",                 "Macro 11",                     onOff (false)) \
    P (macro12On,                 "macro_12_on",                 "Macro 12",                     onOff (false)) \
    P (instrumentOn,              "instrument_on",               "Instrument",                   onOff (false)) \
    P (instrumentReverbMix,       "instrument_reverb_mix",       "Instrument Reverb Mix",        percent (0.0f, 100.0f, 20.0f)) \
    P (instrumentVolume,          "instrument_volume",           "Instrument Volume",            decibels (-12.0f, 12.0f, 0.0f)) \
    P (instrumentPreampGain,      "instrument_preamp_gain",      "Instrument Preamp Gain",       percent (0.0f, 100.0f, 0.0f)) \
    P (instrumentPreampBass,      "instrument_preamp_bass",      "Instrument Preamp Bass",       decibels (-12.0f, 12.0f, 0.0f)) \
    P (instrumentPreampMid,       "instrument_preamp_mid",       "Instrument Preamp Mid",        decibels (-12.0f, 12.0f, 0.0f)) \
    P (instrumentPreampTreble,    "instrument_preamp_treble",    "Instrument Preamp Treble",     decibels (-12.0f, 12.0f, 0.0f)) \
    P (instrumentPreampLevel,     "instrument_preamp_level",     "Instrument Preamp Level",      decibels (-12.0f, 12.0f, 0.0f)) \
    P (instrumentEqCategory,      "instrument_eq_category",      "Instrument EQ Category",       namedSteps (5.0f, 0.0f, instrumentEqProfileNames)) \
    P (instrumentEqActive,        "instrument_eq_active",        "Instrument EQ Active",         onOff (true)) \
    P (instrumentPreampActive,    "instrument_preamp_active",    "Instrument Preamp Active",     onOff (true)) \
    P (instrumentEqBand0Gain,     "instrument_eq_band0_gain",    "Instrument EQ Band 1 Gain",    decibels (-12.0f, 12.0f, 0.0f)) \
    P (instrumentEqBand1Gain,     "instrument_eq_band1_gain",    "Instrument EQ Band 2 Gain",    decibels (-12.0f, 12.0f, 0.0f)) \
    P (instrumentEqBand2Gain,     "instrument_eq_band2_gain",    "Instrument EQ Band 3 Gain",    decibels (-12.0f, 12.0f, 0.0f)) \
    P (instrumentEqBand3Gain,     "instrument_eq_band3_gain",    "Instrument EQ Band 4 Gain",    decibels (-12.0f, 12.0f, 0.0f)) \
    P (instrumentEqBand4Gain,     "instrument_eq_band4_gain",    "Instrument EQ Band 5 Gain",    decibels (-12.0f, 12.0f, 0.0f)) \
    P (instrumentEqBand5Gain,     "instrument_eq_band5_gain",    "Instrument EQ Band 6 Gain",    decibels (-12.0f, 12.0f, 0.0f)) \
    P (instrumentEqBand6Gain,     "instrument_eq_band6_gain",    "Instrument EQ Band 7 Gain",    decibels (-12.0f, 12.0f, 0.0f)) \
    P (instrumentReverbAlgorithm, "instrument_reverb_algorithm", "Instrument Reverb Algorithm",  choice ({ "Room", "Hall", "Plate", "Spring", "Shimmer", "Cloud", "Bloom", "Swell", "Lofi" }, 0)) \
    P (instrumentReverbDecay,     "instrument_reverb_decay",     "Instrument Reverb Decay",      percent (0.0f, 100.0f, 50.0f)) \
    P (instrumentReverbParam1,    "instrument_reverb_param1",    "Instrument Reverb Param 1",    percent (0.0f, 100.0f, 50.0f)) \
    P (instrumentReverbParam2,    "instrument_reverb_param2",    "Instrument Reverb Param 2",    percent (0.0f, 100.0f, 50.0f)) \
    P (instrumentReverbParam3,    "instrument_reverb_param3",    "Instrument Reverb Param 3",    percent (0.0f, 100.0f, 50.0f)) \
    P (pitcherKey,                "pitcher_key",                 "Tavro Key",                    choice ({ "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" }, 0)) \
    P (pitcherScale,              "pitcher_scale",               "Tavro Scale",                  choice ({ "Chromatic", "Major", "Natural Minor" }, 0)) \
    P (pitcherRetuneSpeed,        "pitcher_retune_speed",        "Tavro Retune Speed",           percent (0.0f, 100.0f, 35.0f)) \
    P (pitcherActive,             "pitcher_active",              "Tavro Active",                 onOff (true)) \
    P (pitcherCorrectionAmount,   "pitcher_correction_amount",   "Tavro Correction Amount",      percent (0.0f, 100.0f, 100.0f))
// clang-format on

namespace ParameterTable
{
using Unit = ParameterValueText::Unit;

enum class Kind
{
    continuous, ///< a float shown in its unit
    toggle,     ///< a bool shown as On / Off
    choice,     ///< a choice among names
    namedSteps  ///< a float in whole steps from 0 whose values index a list of names made at run time
};

inline constexpr int maxChoices = 16;
using Choices = std::array<const char*, maxChoices>; ///< the names, then null pointers
using StepNames = juce::StringArray (*)();

struct Spec
{
    const char* id = "";
    const char* name = "";
    Kind kind = Kind::continuous;
    float minimum = 0.0f, maximum = 1.0f, step = 0.0f, skew = 1.0f, defaultValue = 0.0f;
    Unit unit = Unit::percent; ///< the value text of a continuous parameter
    Choices choices {};        ///< a choice's names
    StepNames stepNames = nullptr;
    int masterPresetSlot = -1; ///< its place in a master preset's values, -1 when not stored there

    constexpr Spec withStep (float interval) const { auto s = *this; s.step = interval; return s; }
    constexpr Spec withSkew (float factor) const { auto s = *this; s.skew = factor; return s; }
    constexpr Spec inMasterPreset (int slot) const { auto s = *this; s.masterPresetSlot = slot; return s; }
    constexpr Spec identified (const char* identifier, const char* displayName) const
    {
        auto s = *this;
        s.id = identifier;
        s.name = displayName;
        return s;
    }

    constexpr int numChoices() const
    {
        int n = 0;
        while (n < maxChoices && choices[(size_t) n] != nullptr)
            ++n;
        return n;
    }
};

constexpr Spec continuous (Unit unit, float minimum, float maximum, float defaultValue)
{
    Spec s;
    s.kind = Kind::continuous;
    s.unit = unit;
    s.minimum = minimum;
    s.maximum = maximum;
    s.defaultValue = defaultValue;
    return s;
}

constexpr Spec percent (float minimum, float maximum, float defaultValue) { return continuous (Unit::percent, minimum, maximum, defaultValue); }
constexpr Spec decibels (float minimum, float maximum, float defaultValue) { return continuous (Unit::decibels, minimum, maximum, defaultValue); }
constexpr Spec hertz (float minimum, float maximum, float defaultValue) { return continuous (Unit::hertz, minimum, maximum, defaultValue); }
constexpr Spec cutPosition (float minimum, float maximum, float defaultValue) { return continuous (Unit::cutPosition, minimum, maximum, defaultValue); }
constexpr Spec seconds (float minimum, float maximum, float defaultValue) { return continuous (Unit::seconds, minimum, maximum, defaultValue); }
constexpr Spec beatsPerMinute (float minimum, float maximum, float defaultValue) { return continuous (Unit::beatsPerMinute, minimum, maximum, defaultValue); }

constexpr Spec onOff (bool defaultOn)
{
    Spec s;
    s.kind = Kind::toggle;
    s.step = 1.0f;
    s.defaultValue = defaultOn ? 1.0f : 0.0f;
    return s;
}

constexpr Spec choice (Choices names, int defaultIndex)
{
    Spec s;
    s.kind = Kind::choice;
    s.choices = names;
    s.maximum = (float) (s.numChoices() - 1);
    s.step = 1.0f;
    s.defaultValue = (float) defaultIndex;
    return s;
}

constexpr Spec namedSteps (float maximum, float defaultValue, StepNames names)
{
    Spec s;
    s.kind = Kind::namedSteps;
    s.maximum = maximum;
    s.step = 1.0f;
    s.defaultValue = defaultValue;
    s.stepNames = names;
    return s;
}

/** The names of the instrument EQ's profiles, in order. */
juce::StringArray instrumentEqProfileNames();

/** The names a choice or named-steps parameter shows, in value order; empty for the others. */
juce::StringArray choiceNames (const Spec& spec);

#define VORLAN_PARAMETER_SPEC(member, id, name, spec) (spec).identified (id, name),
/** Every parameter in host order. */
inline constexpr std::array all { VORLAN_PARAMETER_TABLE (VORLAN_PARAMETER_SPEC) };
#undef VORLAN_PARAMETER_SPEC

constexpr bool sameText (const char* a, const char* b)
{
    while (*a != 0 && *a == *b)
    {
        ++a;
        ++b;
    }
    return *a == *b;
}

/** What is wrong with a table, or nullptr: an empty identifier or name, an identifier used
    twice, an empty range, a default outside its range, named steps without their names,
    master preset slots that are not 0, 1, 2, ... each once. */
template <size_t N>
constexpr const char* firstProblem (const std::array<Spec, N>& specs)
{
    int slots = 0;
    for (size_t i = 0; i < N; ++i)
    {
        const auto& s = specs[i];
        if (s.id[0] == 0 || s.name[0] == 0)
            return "a parameter without an identifier or a name";
        for (size_t j = 0; j < i; ++j)
            if (sameText (specs[j].id, s.id))
                return "an identifier used twice";
        if (! (s.minimum < s.maximum))
            return "an empty range";
        if (! (s.minimum <= s.defaultValue && s.defaultValue <= s.maximum))
            return "a default outside its range";
        if (s.kind == Kind::namedSteps && s.stepNames == nullptr)
            return "named steps without names";
        if (s.masterPresetSlot >= 0)
            ++slots;
    }
    for (int slot = 0; slot < slots; ++slot)
    {
        int holders = 0;
        for (const auto& s : specs)
            holders += s.masterPresetSlot == slot ? 1 : 0;
        if (holders != 1)
            return "master preset slots that are not 0, 1, 2, ... each once";
    }
    return nullptr;
}

static_assert (firstProblem (all) == nullptr, "the parameter table is inconsistent: see firstProblem");

/** How many values a master preset stores. */
constexpr int numMasterPresetParameters()
{
    int n = 0;
    for (const auto& s : all)
        n += s.masterPresetSlot >= 0 ? 1 : 0;
    return n;
}

/** The raw value of every parameter, named as in ParameterIDs; the audio thread reads
    parameters only through these. */
struct Pointers
{
#define VORLAN_PARAMETER_POINTER(member, ...) std::atomic<float>* member = nullptr;
    VORLAN_PARAMETER_TABLE (VORLAN_PARAMETER_POINTER)
#undef VORLAN_PARAMETER_POINTER

    /** Takes every pointer from the tree, by the table's identifiers (message thread). */
    void cache (juce::AudioProcessorValueTreeState& tree);

    /** A parameter's raw value, as the modules read their settings (audio thread). */
    static float load (const std::atomic<float>* raw) noexcept { return raw->load (std::memory_order_relaxed); }
    /** A switch: on above one half. */
    static bool isOn (const std::atomic<float>* raw) noexcept { return load (raw) > 0.5f; }
    /** A choice or step: the raw value rounded to the nearest whole number. */
    static int index (const std::atomic<float>* raw) noexcept { return (int) std::lround (load (raw)); }
};

/** The parameter with this identifier, or nullptr for an identifier no line declares (run
    time, for the editor's controls). */
const Spec* find (const juce::String& id);

/** The range of the parameter with this identifier, for the stages that keep their own
    values inside it (compile time; an unknown identifier does not compile). */
constexpr const Spec& specOf (const char* id)
{
    for (const auto& s : all)
        if (sameText (s.id, id))
            return s;
    throw "no parameter has this identifier";
}
} // namespace ParameterTable
