// Fuzzes "macroLinks.json": the links are loaded by the macro engine, every macro is
// switched on and off again (each switch seen by a poll), and blocks are played between.

#include "fuzz/FuzzEngine.h"
#include "control/MacroEngine.h"

namespace
{
void setSwitch (VorlanAudioProcessor& processor, int macro, bool on)
{
    if (auto* param = processor.getValueTreeState().getParameter (MacroEngine::getMacroParameterID (macro)))
        param->setValueNotifyingHost (on ? 1.0f : 0.0f);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = FuzzEngine::processor();
    auto& engine = processor.getMacroEngine();

    // Start from every macro off and every parameter at its default.
    for (int m = 0; m < MacroEngine::numMacros; ++m)
        setSwitch (processor, m, false);
    engine.timerCallback();
    FuzzEngine::resetParameters();

    FuzzEngine::writeAppFile ("macroLinks.json", data, size);
    engine.loadLinks();

    for (int m = 0; m < MacroEngine::numMacros; ++m)
    {
        juce::ignoreUnused (engine.isHoldMode (m), engine.getNumLinks (m));
        for (const auto& info : engine.getLinkInfos (m))
            juce::ignoreUnused (info);
    }

    // On in order, off in a different order, so links held by several macros are handed on.
    for (int m = 0; m < MacroEngine::numMacros; ++m)
    {
        setSwitch (processor, m, true);
        engine.timerCallback();
    }
    FuzzEngine::processBlocks (2);
    for (int m : { 3, 0, 11, 5, 1, 2, 4, 6, 7, 8, 9, 10 })
    {
        setSwitch (processor, m, false);
        engine.timerCallback();
    }
    FuzzEngine::processBlocks (1);

    engine.saveLinks();
    engine.loadLinks();
    return 0;
}
