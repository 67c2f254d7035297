// Each module reads its settings from the parameters itself: every field must come from its
// own parameter. Every parameter gets a value no other one has, so a field wired to the wrong
// parameter, or a switch or choice read the wrong way, shows as a mismatch.
#include "engine/AtmosphereModule.h"
#include "engine/CharacterModule.h"
#include "engine/ControlModule.h"
#include "engine/InstrumentChannel.h"
#include "engine/MotionModule.h"
#include "engine/ParameterIDs.h"
#include "engine/PitchCorrector.h"
#include "engine/PowerModule.h"
#include "engine/StageEffectsModule.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace ParameterIDs;

namespace
{
// Checks that the modules' static readSettings functions fill their Settings from the parameter
// table. The fixture owns a full processor, writes a value to each parameter listed in
// ParameterTable::all, then caches the parameter pointers that readSettings takes. A test calls
// setDistinctValues first, optionally overrides single parameters, reads the settings and compares
// them with what the processor's value tree state holds. GoogleTest builds a new fixture for each
// test, so values set in one do not reach the next.
class ModuleSettingsTest : public ::testing::Test
{
protected:
    // Declared before the processor, so it is constructed first and destroyed last and covers the
    // processor's whole lifetime.
    vt::TempAppData appData;
    std::unique_ptr<VorlanAudioProcessor> processor = vt::makeProcessor();
    // Holds nothing useful until setDistinctValues calls cache, so no readSettings call may come
    // before that. Declared after the processor, it is also destroyed before it.
    ParameterTable::Pointers pointers;

    /** Every switch on (so that a module that is off reads nothing else is still read
        whole), every other parameter at its own value inside its range. */
    void setDistinctValues()
    {
        // The values follow from a parameter's position in the table, so inserting an entry
        // changes those after it. The tests therefore read expected values back instead of
        // hard-coding numbers.
        int i = 0;
        for (const auto& spec : ParameterTable::all)
        {
            ++i;
            // Toggles match neither branch below and keep this 1, which means on.
            float value = 1.0f;
            // Continuous values land between 1% and 97% of the range, off both ends. As 37 and 97
            // share no factor, the fraction repeats only after 97 entries: i = 1 gives 0.38, i = 2
            // gives 0.75, i = 3 gives (1 + 14) / 100 = 0.15. The remaining kinds get a whole
            // number from 1 to maximum, never 0: with maximum 3, i = 5 gives 3 and i = 6 gives 1.
            // Their maximum must be at least 1, or the remainder would divide by zero.
            if (spec.kind == ParameterTable::Kind::continuous)
                value = spec.minimum + (spec.maximum - spec.minimum) * (float) (1 + (i * 37) % 97) / 100.0f;
            else if (spec.kind != ParameterTable::Kind::toggle)
                value = (float) (1 + i % (int) spec.maximum);
            vt::setParam (*processor, spec.id, value);
        }
        pointers.cache (processor->getValueTreeState());
    }

    // Gives the value in the parameter's own units, not normalised to 0..1. JUCE returns a null
    // pointer for an unknown ID, so the ID must name an existing parameter.
    float raw (const juce::String& id) { return processor->getValueTreeState().getRawParameterValue (id)->load(); }
    // Choices are stored as floats; rounding keeps a value such as 2.9999 at index 3, where a
    // plain cast would give 2.
    int index (const juce::String& id) { return (int) std::lround (raw (id)); }
};
} // namespace

// Expected values come from the value tree state by parameter ID, a route separate from the cached
// pointers, so a pointer mix-up inside readSettings cannot cancel itself out.
TEST_F (ModuleSettingsTest, EveryFieldReadsItsOwnParameter)
{
    setDistinctValues();

    const auto control = ControlModule::readSettings (pointers);
    EXPECT_TRUE (control.active && control.aiMode && control.deEsserListen);
    // Exact float comparison is intended: the setting should be the stored value itself, with no
    // arithmetic in between. Any rounding done when the parameter was set affects both sides
    // alike.
    EXPECT_EQ (control.gateAmount, raw (controlGateAmount));
    EXPECT_EQ (control.compressorCurve, index (controlCompressorCurve));
    EXPECT_EQ (control.compressorMacro, raw (controlCompressorMacro));
    EXPECT_EQ (control.colour, raw (controlColorAmount));
    EXPECT_EQ (control.deEsserAmount, raw (controlDeesserAmount));
    EXPECT_EQ (control.deEsserFrequency, raw (controlDeesserFreq));
    EXPECT_EQ (control.gainDb, raw (controlGainDb));

    const auto character = CharacterModule::readSettings (pointers);
    EXPECT_TRUE (character.active && character.airVintage);
    EXPECT_FALSE (character.studio) << "the quality mode is not a parameter";
    EXPECT_EQ (character.curve, index (characterEqCurve));
    EXPECT_EQ (character.lowGain, raw (characterLowGain));
    EXPECT_EQ (character.midGain, raw (characterMidGain));
    EXPECT_EQ (character.highGain, raw (characterHighGain));
    EXPECT_EQ (character.lowCut, raw (characterLowCut));
    EXPECT_EQ (character.highCut, raw (characterHighCut));
    EXPECT_EQ (character.airGain, raw (characterAirGain));
    EXPECT_EQ (character.gainDb, raw (characterGainDb));

    const auto atmosphere = AtmosphereModule::readSettings (pointers);
    EXPECT_TRUE (atmosphere.active && atmosphere.reverbOn && atmosphere.delayOn && atmosphere.delayStereo);
    EXPECT_EQ (atmosphere.lowCut, raw (atmosphereLowCut));
    EXPECT_EQ (atmosphere.highCut, raw (atmosphereHighCut));
    EXPECT_EQ (atmosphere.reverbAmount, raw (atmosphereReverbAmount));
    EXPECT_EQ (atmosphere.reverbDecay, raw (atmosphereReverbDecay));
    EXPECT_EQ (atmosphere.reverbCurve, index (atmosphereReverbCurve));
    EXPECT_EQ (atmosphere.reverbDucking, raw (atmosphereReverbDucking));
    EXPECT_EQ (atmosphere.delayAmount, raw (atmosphereDelayAmount));
    EXPECT_EQ (atmosphere.delayDucking, raw (atmosphereDelayDucking));
    EXPECT_EQ (atmosphere.bpm, raw (atmosphereBpm));
    EXPECT_EQ (atmosphere.delayRate, index (atmosphereDelayRate));
    EXPECT_EQ (atmosphere.gainDb, raw (atmosphereGainDb));

    // Motion has to be switched on for the fields below to be read; while off it leaves them at
    // their defaults, as the second test checks.
    const auto motion = MotionModule::readSettings (pointers);
    EXPECT_TRUE (motion.active && motion.parallel);
    EXPECT_EQ (motion.type, index (motionPresetType));
    EXPECT_EQ (motion.amount, raw (motionAmount));
    EXPECT_EQ (motion.intensity, raw (motionIntensity));
    EXPECT_EQ (motion.gainDb, raw (motionGainDb));

    const auto power = PowerModule::readSettings (pointers);
    EXPECT_TRUE (power.active && power.postAtmosphere);
    EXPECT_EQ (power.type, index (powerPresetType));
    EXPECT_EQ (power.amount, raw (powerAmount));
    EXPECT_EQ (power.intensity, raw (powerIntensity));
    EXPECT_EQ (power.gainDb, raw (powerGainDb));

    const auto stage = StageEffectsModule::readSettings (pointers);
    EXPECT_TRUE (stage.maleToFemaleOn && stage.femaleToMaleOn && stage.spookyOn && stage.megaphoneOn
                 && stage.telephoneOn && stage.superReverbOn);
    EXPECT_EQ (stage.maleToFemaleAmount, raw (stageMaleToFemaleAmount));
    EXPECT_EQ (stage.femaleToMaleAmount, raw (stageFemaleToMaleAmount));
    EXPECT_EQ (stage.spookyAmount, raw (stageSpookyAmount));
    EXPECT_EQ (stage.megaphoneAmount, raw (stageMegaphoneAmount));
    EXPECT_EQ (stage.telephoneAmount, raw (stageTelephoneAmount));
    EXPECT_EQ (stage.superReverbAmount, raw (stageSuperReverbAmount));

    const auto pitch = PitchCorrector::readSettings (pointers);
    // The pitch settings are compared as raw floats throughout, including the switch, key and
    // scale, where the other modules' choices are compared as rounded indices.
    EXPECT_EQ (pitch.active, raw (pitcherActive));
    EXPECT_EQ (pitch.key, raw (pitcherKey));
    EXPECT_EQ (pitch.scale, raw (pitcherScale));
    EXPECT_EQ (pitch.retuneSpeed, raw (pitcherRetuneSpeed));
    EXPECT_EQ (pitch.correctionAmount, raw (pitcherCorrectionAmount));

    const auto instrument = InstrumentChannel::readSettings (pointers);
    EXPECT_TRUE (instrument.on && instrument.eqActive && instrument.preampActive);
    EXPECT_EQ (instrument.category, index (instrumentEqCategory));
    // Each band's ID is built from the same index as the array element, so swapped or shifted
    // bands show up, and the message names the band.
    for (int band = 0; band < InstrumentChannel::numBands; ++band)
        EXPECT_EQ (instrument.bandGainsDb[(size_t) band], raw (instrumentEqBandGainID (band))) << "band " << band;
    EXPECT_EQ (instrument.reverbMix, raw (instrumentReverbMix));
    EXPECT_EQ (instrument.volumeDb, raw (instrumentVolume));
    EXPECT_EQ (instrument.preampGain, raw (instrumentPreampGain));
    EXPECT_EQ (instrument.bassDb, raw (instrumentPreampBass));
    EXPECT_EQ (instrument.midDb, raw (instrumentPreampMid));
    EXPECT_EQ (instrument.trebleDb, raw (instrumentPreampTreble));
    EXPECT_EQ (instrument.preampLevelDb, raw (instrumentPreampLevel));
    EXPECT_EQ (instrument.reverbAlgorithm, index (instrumentReverbAlgorithm));
    EXPECT_EQ (instrument.reverbDecay, raw (instrumentReverbDecay));
    EXPECT_EQ (instrument.reverbParam1, raw (instrumentReverbParam1));
    EXPECT_EQ (instrument.reverbParam2, raw (instrumentReverbParam2));
    EXPECT_EQ (instrument.reverbParam3, raw (instrumentReverbParam3));
}

// Covers the early-out paths, which the first test cannot reach because it turns every switch on.
TEST_F (ModuleSettingsTest, ModulesThatAreOffReadWhatTheyNeed)
{
    setDistinctValues();
    // These overrides must follow setDistinctValues, which would turn both switches on again. The
    // pointers are not cached a second time, so the test also relies on them seeing later
    // parameter changes.
    vt::setParam (*processor, motionActive, 0.0f);
    vt::setParam (*processor, powerActive, 0.0f);

    // Motion touches nothing while off; an inactive power module applies no gain.
    const auto motion = MotionModule::readSettings (pointers);
    // A default-constructed Settings serves as the reference, so the test keeps working if the
    // defaults change.
    const MotionModule::Settings untouched;
    EXPECT_FALSE (motion.active);
    EXPECT_EQ (motion.type, untouched.type);
    EXPECT_EQ (motion.amount, untouched.amount);
    EXPECT_EQ (motion.gainDb, untouched.gainDb);
    // 0 dB is unity gain, so the gain parameter's own value must not come through while the module
    // is off.
    EXPECT_EQ (PowerModule::readSettings (pointers).gainDb, 0.0f);
}
