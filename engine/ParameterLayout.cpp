#include "engine/ParameterLayout.h"
#include "engine/InstrumentEqProfiles.h"
#include "engine/ParameterIDs.h"
#include "engine/ParameterValueText.h"

#include <functional>
#include <memory>
#include <optional>

namespace
{
using Params = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;
using Unit = ParameterValueText::Unit;

/** The parameter a text function belongs to, known once the parameter is built. A text that
    reads as nothing gives the parameter's current value back, so a host or a text box that
    passes unreadable text changes nothing. */
class OwnParameter
{
public:
    void set (const juce::RangedAudioParameter& p) { *param = &p; }

    /** The current plain value, or fallback before the parameter exists. */
    float currentPlain (float fallback) const
    {
        const auto* p = *param;
        return p != nullptr ? p->convertFrom0to1 (p->getValue()) : fallback;
    }

private:
    std::shared_ptr<const juce::RangedAudioParameter*> param = std::make_shared<const juce::RangedAudioParameter*> (nullptr);
};

void addFloatWithTexts (Params& params, const juce::String& id, const juce::String& name,
                        const juce::NormalisableRange<float>& range, float defaultValue,
                        std::function<juce::String (float, int)> toText,
                        std::function<std::optional<float> (const juce::String&)> fromText)
{
    OwnParameter own;
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withStringFromValueFunction (std::move (toText))
                          .withValueFromStringFunction ([own, defaultValue, fromText = std::move (fromText)] (const juce::String& text) {
                              const auto v = fromText (text);
                              return v.has_value() ? *v : own.currentPlain (defaultValue);
                          });
    auto param = std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 0 }, name, range, defaultValue, attributes);
    own.set (*param);
    params.push_back (std::move (param));
}

void addFloat (Params& params, const juce::String& id, const juce::String& name,
               float minimum, float maximum, float defaultValue, float interval, Unit unit)
{
    const juce::NormalisableRange<float> range (minimum, maximum, interval, 1.0f, false);
    addFloatWithTexts (params, id, name, range, defaultValue,
                       [unit] (float v, int length) { return ParameterValueText::toText (unit, v, length); },
                       [unit, range] (const juce::String& text) { return ParameterValueText::fromText (unit, text, range); });
}

/** A float in whole steps from 0 whose values index a list of names: shows the name (the
    number where there is none), reads a name or a number. */
void addNamedSteps (Params& params, const juce::String& id, const juce::String& name,
                    float maximum, float defaultValue, const juce::StringArray& names)
{
    const juce::NormalisableRange<float> range (0.0f, maximum, 1.0f, 1.0f, false);
    addFloatWithTexts (params, id, name, range, defaultValue,
                       [names] (float v, int length) {
                           const auto index = juce::roundToInt (v);
                           return ParameterValueText::fitted (juce::isPositiveAndBelow (index, names.size()) ? names[index] : juce::String (index), length);
                       },
                       [names] (const juce::String& text) -> std::optional<float> {
                           if (const auto index = ParameterValueText::readName (names, text))
                               return (float) *index;
                           if (const auto number = ParameterValueText::readNumber (text))
                               return (float) *number;
                           return std::nullopt;
                       });
}

void addBool (Params& params, const juce::String& id, const juce::String& name, bool defaultValue)
{
    OwnParameter own;
    auto attributes = juce::AudioParameterBoolAttributes()
                          .withStringFromValueFunction ([] (bool on, int length) { return ParameterValueText::onOffText (on, length); })
                          .withValueFromStringFunction ([own, defaultValue] (const juce::String& text) {
                              const auto on = ParameterValueText::readOnOff (text);
                              return on.has_value() ? *on : (own.currentPlain (defaultValue ? 1.0f : 0.0f) >= 0.5f);
                          });
    auto param = std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 0 }, name, defaultValue, attributes);
    own.set (*param);
    params.push_back (std::move (param));
}

void addChoice (Params& params, const juce::String& id, const juce::String& name,
                std::initializer_list<const char*> choices, int defaultIndex)
{
    juce::StringArray items;
    for (auto* c : choices)
        items.add (c);
    OwnParameter own;
    auto attributes = juce::AudioParameterChoiceAttributes()
                          .withStringFromValueFunction ([items] (int index, int length) { return ParameterValueText::fitted (items[index], length); })
                          .withValueFromStringFunction ([own, items, defaultIndex] (const juce::String& text) {
                              const auto index = ParameterValueText::readName (items, text);
                              return index.has_value() ? *index : juce::roundToInt (own.currentPlain ((float) defaultIndex));
                          });
    auto param = std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, 0 }, name, items, defaultIndex, attributes);
    own.set (*param);
    params.push_back (std::move (param));
}

juce::StringArray instrumentEqProfileNames()
{
    juce::StringArray names;
    for (const auto& profile : getInstrumentEqProfiles())
        names.add (profile.name);
    return names;
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    using namespace ParameterIDs;
    Params params;
    params.reserve (numParameters);

    addFloat (params, controlGateAmount, "Control Gate", 0.0f, 100.0f, 0.0f, 0.0f, Unit::percent);
    addBool (params, controlGateMode, "Control Gate Mode", false);
    addFloat (params, controlCompressorMacro, "Control Compressor", 0.0f, 100.0f, 0.0f, 0.0f, Unit::percent);
    addFloat (params, controlColorAmount, "Control Color", 0.0f, 100.0f, 100.0f, 0.0f, Unit::percent);
    addChoice (params, controlCompressorCurve, "Control Compressor Curve", { "Polish", "Snap", "Blend Glue", "Dual Drive", "Front Line", "Amber Punch", "Silk" }, 0);
    addFloat (params, controlDeesserAmount, "Control De-esser", 0.0f, 100.0f, 0.0f, 0.0f, Unit::percent);
    addFloat (params, controlDeesserFreq, "Control De-esser Frequency", 2000.0f, 12000.0f, 5200.0f, 0.0f, Unit::hertz);
    addBool (params, controlDeesserListen, "Control De-esser Listen", false);
    addFloat (params, controlGainDb, "Control Gain", -24.0f, 24.0f, 0.0f, 0.0f, Unit::decibels);
    addBool (params, controlActive, "Control Active", true);
    addFloat (params, globalInputGainDb, "Input Gain", -12.0f, 12.0f, 0.0f, 0.0f, Unit::decibels);
    addFloat (params, globalOutputGainDb, "Output Gain", -12.0f, 12.0f, 0.0f, 0.0f, Unit::decibels);
    addBool (params, globalVoiceMute, "Voice Mute", false);
    addFloat (params, characterLowGain, "Character Low", -12.0f, 12.0f, 0.0f, 0.0f, Unit::decibels);
    addFloat (params, characterMidGain, "Character Mid", -12.0f, 12.0f, 0.0f, 0.0f, Unit::decibels);
    addFloat (params, characterHighGain, "Character High", -12.0f, 12.0f, 0.0f, 0.0f, Unit::decibels);
    addFloat (params, characterAirGain, "Character Air+", 0.0f, 100.0f, 0.0f, 0.0f, Unit::percent);
    addBool (params, characterAirVintage, "Character Air+ Vintage", false);
    addFloat (params, characterLowCut, "Character Low Cut", 0.0f, 1.0f, 0.0f, 0.0f, Unit::cutPosition);
    addFloat (params, characterHighCut, "Character High Cut", 0.0f, 1.0f, 1.0f, 0.0f, Unit::cutPosition);
    addFloat (params, characterGainDb, "Character Gain", -24.0f, 24.0f, 0.0f, 0.0f, Unit::decibels);
    addBool (params, characterActive, "Character Active", true);
    addChoice (params, characterEqCurve, "Character EQ Curve", { "Natural Balance", "Transparent", "Clarity", "Focus", "Contour", "Heritage", "Crestline", "Amber Glow" }, 0);
    addFloat (params, atmosphereReverbAmount, "Atmosphere Reverb", 0.0f, 100.0f, 0.0f, 0.0f, Unit::percent);
    addFloat (params, atmosphereReverbDecay, "Atmosphere Reverb Decay", 0.1f, 10.0f, 1.8f, 0.0f, Unit::seconds);
    addChoice (params, atmosphereReverbCurve, "Atmosphere Reverb Curve", { "Close Quarters", "Shadow Hall", "Steel Bloom", "Clearwave", "Stone Chamber", "Quick Bloom", "Glass Air", "Sunlit Hall", "Everglow", "Full Bloom", "Open Space", "Old Tape", "Whisper Space", "Cathedral" }, 0);
    addBool (params, atmosphereReverbOn, "Atmosphere Reverb On", true);
    addFloat (params, atmosphereGainDb, "Atmosphere Gain", -24.0f, 24.0f, 0.0f, 0.0f, Unit::decibels);
    addBool (params, atmosphereActive, "Atmosphere Active", true);
    addFloat (params, atmosphereLowCut, "Atmosphere Low Cut", 0.0f, 1.0f, 0.0f, 0.0f, Unit::cutPosition);
    addFloat (params, atmosphereHighCut, "Atmosphere High Cut", 0.0f, 1.0f, 1.0f, 0.0f, Unit::cutPosition);
    addFloat (params, atmosphereReverbDucking, "Atmosphere Reverb Ducking", 0.0f, 100.0f, 0.0f, 0.0f, Unit::percent);
    addFloat (params, atmosphereBpm, "Atmosphere BPM", 40.0f, 240.0f, 120.0f, 0.0f, Unit::beatsPerMinute);
    addFloat (params, atmosphereDelayAmount, "Atmosphere Delay", 0.0f, 100.0f, 0.0f, 0.0f, Unit::percent);
    addChoice (params, atmosphereDelayRate, "Atmosphere Delay Rate", { "1/2", "1/4", "1/8", "1/16" }, 2);
    addBool (params, atmosphereDelayStereo, "Atmosphere Delay Stereo", false);
    addBool (params, atmosphereDelayOn, "Atmosphere Delay On", true);
    addFloat (params, atmosphereDelayDucking, "Atmosphere Delay Ducking", 0.0f, 100.0f, 0.0f, 0.0f, Unit::percent);
    addFloat (params, powerAmount, "Power Amount", 0.0f, 100.0f, 0.0f, 0.0f, Unit::percent);
    addBool (params, powerPostAtmosphere, "Power Post Atmosphere", false);
    addFloat (params, powerGainDb, "Power Gain", -24.0f, 24.0f, 0.0f, 0.0f, Unit::decibels);
    addBool (params, powerActive, "Power Active", true);
    addChoice (params, powerPresetType, "Power Preset Type", { "Amber Drive", "Telephone", "Stage Width", "Analog Tape", "Grit Amp", "Warm Body" }, 0);
    addFloat (params, powerIntensity, "Power Intensity", 0.0f, 100.0f, 0.0f, 0.0f, Unit::percent);
    addFloat (params, motionAmount, "Motion Amount", 0.0f, 100.0f, 0.0f, 0.0f, Unit::percent);
    addFloat (params, motionIntensity, "Motion Intensity", 0.0f, 100.0f, 0.0f, 0.0f, Unit::percent);
    addBool (params, motionBusMix, "Motion Bus Mix", false);
    addFloat (params, motionGainDb, "Motion Gain", -24.0f, 24.0f, 0.0f, 0.0f, Unit::decibels);
    addBool (params, motionActive, "Motion Active", true);
    addChoice (params, motionPresetType, "Motion Preset Type", { "Twin Voice", "Wild Motion", "Shimmer", "Sweep" }, 0);
    addBool (params, stageMegaphoneOn, "Stage Megaphone", false);
    addFloat (params, stageMegaphoneAmount, "Stage Megaphone Amount", 0.0f, 100.0f, 100.0f, 0.0f, Unit::percent);
    addBool (params, stageTelephoneOn, "Stage Telephone", false);
    addFloat (params, stageTelephoneAmount, "Stage Telephone Amount", 0.0f, 100.0f, 100.0f, 0.0f, Unit::percent);
    addBool (params, stageSuperReverbOn, "Stage Super Reverb", false);
    addFloat (params, stageSuperReverbAmount, "Stage Super Reverb Amount", 0.0f, 100.0f, 100.0f, 0.0f, Unit::percent);
    addBool (params, stagePitchStereoOn, "Stage Pitch Stereo", false);
    addFloat (params, stagePitchStereoAmount, "Stage Pitch Stereo Amount", 0.0f, 100.0f, 100.0f, 0.0f, Unit::percent);
    addBool (params, stageChipmunkOn, "Stage Chipmunk", false);
    addFloat (params, stageChipmunkAmount, "Stage Chipmunk Amount", 0.0f, 100.0f, 50.0f, 0.0f, Unit::percent);
    addBool (params, stageSpookyOn, "Stage Spooky", false);
    addFloat (params, stageSpookyAmount, "Stage Spooky Amount", 0.0f, 100.0f, 100.0f, 0.0f, Unit::percent);
    addBool (params, stageMaleToFemaleOn, "Stage Male to Female", false);
    addFloat (params, stageMaleToFemaleAmount, "Stage Male to Female Amount", 0.0f, 100.0f, 50.0f, 0.0f, Unit::percent);
    addBool (params, stageFemaleToMaleOn, "Stage Female to Male", false);
    addFloat (params, stageFemaleToMaleAmount, "Stage Female to Male Amount", 0.0f, 100.0f, 50.0f, 0.0f, Unit::percent);
    addBool (params, macro1On, "Macro 1", false);
    addBool (params, macro2On, "Macro 2", false);
    addBool (params, macro3On, "Macro 3", false);
    addBool (params, macro4On, "Macro 4", false);
    addBool (params, macro5On, "Macro 5", false);
    addBool (params, macro6On, "Macro 6", false);
    addBool (params, macro7On, "Macro 7", false);
    addBool (params, macro8On, "Macro 8", false);
    addBool (params, macro9On, "Macro 9", false);
    addBool (params, macro10On, "Macro 10", false);
    addBool (params, macro11On, "Macro 11", false);
    addBool (params, macro12On, "Macro 12", false);
    addBool (params, instrumentOn, "Instrument", false);
    addFloat (params, instrumentReverbMix, "Instrument Reverb Mix", 0.0f, 100.0f, 20.0f, 0.0f, Unit::percent);
    addFloat (params, instrumentVolume, "Instrument Volume", -12.0f, 12.0f, 0.0f, 0.0f, Unit::decibels);
    addFloat (params, instrumentPreampGain, "Instrument Preamp Gain", 0.0f, 100.0f, 0.0f, 0.0f, Unit::percent);
    addFloat (params, instrumentPreampBass, "Instrument Preamp Bass", -12.0f, 12.0f, 0.0f, 0.0f, Unit::decibels);
    addFloat (params, instrumentPreampMid, "Instrument Preamp Mid", -12.0f, 12.0f, 0.0f, 0.0f, Unit::decibels);
    addFloat (params, instrumentPreampTreble, "Instrument Preamp Treble", -12.0f, 12.0f, 0.0f, 0.0f, Unit::decibels);
    addFloat (params, instrumentPreampLevel, "Instrument Preamp Level", -12.0f, 12.0f, 0.0f, 0.0f, Unit::decibels);
    addNamedSteps (params, instrumentEqCategory, "Instrument EQ Category", 5.0f, 0.0f, instrumentEqProfileNames());
    addBool (params, instrumentEqActive, "Instrument EQ Active", true);
    addBool (params, instrumentPreampActive, "Instrument Preamp Active", true);

    for (int band = 0; band < 7; ++band)
        addFloat (params, instrumentEqBandGainID (band), "Instrument EQ Band " + juce::String (band + 1) + " Gain", -12.0f, 12.0f, 0.0f, 0.0f, Unit::decibels);

    addChoice (params, instrumentReverbAlgorithm, "Instrument Reverb Algorithm", { "Room", "Hall", "Plate", "Spring", "Shimmer", "Cloud", "Bloom", "Swell", "Lofi" }, 0);
    addFloat (params, instrumentReverbDecay, "Instrument Reverb Decay", 0.0f, 100.0f, 50.0f, 0.0f, Unit::percent);
    addFloat (params, instrumentReverbParam1, "Instrument Reverb Param 1", 0.0f, 100.0f, 50.0f, 0.0f, Unit::percent);
    addFloat (params, instrumentReverbParam2, "Instrument Reverb Param 2", 0.0f, 100.0f, 50.0f, 0.0f, Unit::percent);
    addFloat (params, instrumentReverbParam3, "Instrument Reverb Param 3", 0.0f, 100.0f, 50.0f, 0.0f, Unit::percent);
    addChoice (params, pitcherKey, "Tavro Key", { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" }, 0);
    addChoice (params, pitcherScale, "Tavro Scale", { "Chromatic", "Major", "Natural Minor" }, 0);
    addFloat (params, pitcherRetuneSpeed, "Tavro Retune Speed", 0.0f, 100.0f, 35.0f, 0.0f, Unit::percent);
    addBool (params, pitcherActive, "Tavro Active", true);
    addFloat (params, pitcherCorrectionAmount, "Tavro Correction Amount", 0.0f, 100.0f, 100.0f, 0.0f, Unit::percent);
    jassert (params.size() == (size_t) numParameters);
    return { params.begin(), params.end() };
}
