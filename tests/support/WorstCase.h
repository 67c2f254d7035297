#pragma once

#include "engine/ParameterIDs.h"
#include "processor/VorlanAudioProcessor.h"

#include <initializer_list>

/** The heaviest configuration the processor can be put in: every module on, AI and studio
    mode, every voice effect, reverb and delay, motion, and (in the standalone program) the
    instrument channel. Shared by the tests and the benchmarks. Header-only so that the
    benchmark binary can use it without the test support library. */
namespace vt
{
inline void setPlainValue (VorlanAudioProcessor& p, const juce::String& id, float plain)
{
    auto* param = p.getValueTreeState().getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (plain));
}

inline void configureWorstCase (VorlanAudioProcessor& p)
{
    using namespace ParameterIDs;
    for (auto* id : { &controlGateMode, &controlActive, &characterActive, &atmosphereActive, &powerActive,
                      &motionActive, &pitcherActive, &atmosphereReverbOn, &atmosphereDelayOn, &stageMegaphoneOn,
                      &stageTelephoneOn, &stageSuperReverbOn, &stageSpookyOn, &stageMaleToFemaleOn,
                      &stageFemaleToMaleOn, &instrumentOn, &motionBusMix, &atmosphereDelayStereo,
                      &instrumentEqActive, &instrumentPreampActive })
        setPlainValue (p, *id, 1.0f);
    for (auto* id : { &controlGateAmount, &controlCompressorMacro, &controlDeesserAmount, &characterAirGain,
                      &atmosphereReverbAmount, &atmosphereDelayAmount, &atmosphereReverbDucking, &atmosphereDelayDucking,
                      &powerAmount, &powerIntensity, &motionAmount, &motionIntensity, &stageSpookyAmount,
                      &stageSuperReverbAmount, &instrumentReverbMix })
        setPlainValue (p, *id, 80.0f);
    setPlainValue (p, characterLowGain, 6.0f);
    setPlainValue (p, characterHighGain, 4.0f);
    p.setQualityMode (1);
}
} // namespace vt
