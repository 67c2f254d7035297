#pragma once

#include <juce_core/juce_core.h>

// Identifiers of the 106 host parameters, lower snake case with a module prefix.
// The host order is the order of createParameterLayout, not this declaration order.
namespace ParameterIDs
{
inline const juce::String controlGateAmount { "control_gate_amount" };
inline const juce::String controlGateMode { "control_gate_mode" };
inline const juce::String controlCompressorMacro { "control_compressor_macro" };
inline const juce::String controlColorAmount { "control_color_amount" };
inline const juce::String controlCompressorCurve { "control_compressor_curve" };
inline const juce::String controlDeesserAmount { "control_deesser_amount" };
inline const juce::String controlDeesserFreq { "control_deesser_freq" };
inline const juce::String controlDeesserListen { "control_deesser_listen" };
inline const juce::String controlGainDb { "control_gain_db" };
inline const juce::String controlActive { "control_active" };

inline const juce::String globalInputGainDb { "global_input_gain_db" };
inline const juce::String globalOutputGainDb { "global_output_gain_db" };
inline const juce::String globalVoiceMute { "global_voice_mute" };

inline const juce::String characterLowGain { "character_low_gain" };
inline const juce::String characterMidGain { "character_mid_gain" };
inline const juce::String characterHighGain { "character_high_gain" };
inline const juce::String characterAirGain { "character_air_gain" };
inline const juce::String characterAirVintage { "character_air_vintage" };
inline const juce::String characterLowCut { "character_low_cut" };
inline const juce::String characterHighCut { "character_high_cut" };
inline const juce::String characterGainDb { "character_gain_db" };
inline const juce::String characterActive { "character_active" };
inline const juce::String characterEqCurve { "character_eq_curve" };

inline const juce::String atmosphereReverbAmount { "atmosphere_reverb_amount" };
inline const juce::String atmosphereReverbDecay { "atmosphere_reverb_decay" };
inline const juce::String atmosphereReverbCurve { "atmosphere_reverb_curve" };
inline const juce::String atmosphereReverbOn { "atmosphere_reverb_on" };
inline const juce::String atmosphereGainDb { "atmosphere_gain_db" };
inline const juce::String atmosphereActive { "atmosphere_active" };
inline const juce::String atmosphereLowCut { "atmosphere_low_cut" };
inline const juce::String atmosphereHighCut { "atmosphere_high_cut" };
inline const juce::String atmosphereReverbDucking { "atmosphere_reverb_ducking" };
inline const juce::String atmosphereBpm { "atmosphere_bpm" };
inline const juce::String atmosphereDelayAmount { "atmosphere_delay_amount" };
inline const juce::String atmosphereDelayRate { "atmosphere_delay_rate" };
inline const juce::String atmosphereDelayStereo { "atmosphere_delay_stereo" };
inline const juce::String atmosphereDelayOn { "atmosphere_delay_on" };
inline const juce::String atmosphereDelayDucking { "atmosphere_delay_ducking" };

inline const juce::String powerAmount { "power_amount" };
inline const juce::String powerPostAtmosphere { "power_post_atmosphere" };
inline const juce::String powerGainDb { "power_gain_db" };
inline const juce::String powerActive { "power_active" };
inline const juce::String powerPresetType { "power_preset_type" };
inline const juce::String powerIntensity { "power_intensity" };

inline const juce::String motionAmount { "motion_amount" };
inline const juce::String motionBusMix { "motion_bus_mix" };
inline const juce::String motionGainDb { "motion_gain_db" };
inline const juce::String motionActive { "motion_active" };
inline const juce::String motionPresetType { "motion_preset_type" };
inline const juce::String motionIntensity { "motion_intensity" };

inline const juce::String stageMegaphoneOn { "stage_megaphone_on" };
inline const juce::String stageMegaphoneAmount { "stage_megaphone_amount" };
inline const juce::String stageTelephoneOn { "stage_telephone_on" };
inline const juce::String stageTelephoneAmount { "stage_telephone_amount" };
inline const juce::String stageSuperReverbOn { "stage_super_reverb_on" };
inline const juce::String stageSuperReverbAmount { "stage_super_reverb_amount" };
inline const juce::String stagePitchStereoOn { "stage_pitch_stereo_on" };
inline const juce::String stagePitchStereoAmount { "stage_pitch_stereo_amount" };
inline const juce::String stageChipmunkOn { "stage_chipmunk_on" };
inline const juce::String stageChipmunkAmount { "stage_chipmunk_amount" };
inline const juce::String stageSpookyOn { "stage_spooky_on" };
inline const juce::String stageSpookyAmount { "stage_spooky_amount" };
inline const juce::String stageMaleToFemaleOn { "stage_male_to_female_on" };
inline const juce::String stageMaleToFemaleAmount { "stage_male_to_female_amount" };
inline const juce::String stageFemaleToMaleOn { "stage_female_to_male_on" };
inline const juce::String stageFemaleToMaleAmount { "stage_female_to_male_amount" };

inline const juce::String macro1On { "macro_1_on" };
inline const juce::String macro2On { "macro_2_on" };
inline const juce::String macro3On { "macro_3_on" };
inline const juce::String macro4On { "macro_4_on" };
inline const juce::String macro5On { "macro_5_on" };
inline const juce::String macro6On { "macro_6_on" };
inline const juce::String macro7On { "macro_7_on" };
inline const juce::String macro8On { "macro_8_on" };
inline const juce::String macro9On { "macro_9_on" };
inline const juce::String macro10On { "macro_10_on" };
inline const juce::String macro11On { "macro_11_on" };
inline const juce::String macro12On { "macro_12_on" };

inline const juce::String instrumentOn { "instrument_on" };
inline const juce::String instrumentReverbMix { "instrument_reverb_mix" };
inline const juce::String instrumentVolume { "instrument_volume" };
inline const juce::String instrumentPreampGain { "instrument_preamp_gain" };
inline const juce::String instrumentPreampBass { "instrument_preamp_bass" };
inline const juce::String instrumentPreampMid { "instrument_preamp_mid" };
inline const juce::String instrumentPreampTreble { "instrument_preamp_treble" };
inline const juce::String instrumentPreampLevel { "instrument_preamp_level" };
inline const juce::String instrumentEqActive { "instrument_eq_active" };
inline const juce::String instrumentPreampActive { "instrument_preamp_active" };
inline const juce::String instrumentReverbAlgorithm { "instrument_reverb_algorithm" };
inline const juce::String instrumentReverbDecay { "instrument_reverb_decay" };
inline const juce::String instrumentReverbParam1 { "instrument_reverb_param1" };
inline const juce::String instrumentReverbParam2 { "instrument_reverb_param2" };
inline const juce::String instrumentReverbParam3 { "instrument_reverb_param3" };
inline const juce::String instrumentEqCategory { "instrument_eq_category" };
inline const juce::String instrumentEqBand0Gain { "instrument_eq_band0_gain" };
inline const juce::String instrumentEqBand1Gain { "instrument_eq_band1_gain" };
inline const juce::String instrumentEqBand2Gain { "instrument_eq_band2_gain" };
inline const juce::String instrumentEqBand3Gain { "instrument_eq_band3_gain" };
inline const juce::String instrumentEqBand4Gain { "instrument_eq_band4_gain" };
inline const juce::String instrumentEqBand5Gain { "instrument_eq_band5_gain" };
inline const juce::String instrumentEqBand6Gain { "instrument_eq_band6_gain" };

inline const juce::String pitcherKey { "pitcher_key" };
inline const juce::String pitcherScale { "pitcher_scale" };
inline const juce::String pitcherRetuneSpeed { "pitcher_retune_speed" };
inline const juce::String pitcherActive { "pitcher_active" };
inline const juce::String pitcherCorrectionAmount { "pitcher_correction_amount" };
}

// Component properties shared by the editor's controls.
namespace PropertyIDs
{
inline const juce::Identifier macroParamIDs { "vorlanMacroParamIDs" };
inline const juce::Identifier hasRightClickPopup { "vorlanHasRightClickPopup" };
}

namespace ParameterIDs
{
/** "instrument_eq_band<n>_gain" for bands 0..6. */
inline const juce::String& instrumentEqBandGainID (int band)
{
    static const juce::String ids[] = { instrumentEqBand0Gain, instrumentEqBand1Gain, instrumentEqBand2Gain, instrumentEqBand3Gain,
                                        instrumentEqBand4Gain, instrumentEqBand5Gain, instrumentEqBand6Gain };
    return ids[juce::jlimit (0, 6, band)];
}

inline constexpr int numParameters = 106;
}
