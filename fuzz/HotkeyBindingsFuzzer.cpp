// Fuzzes "hotkeyBindings.json": the bindings are loaded by the hotkey engine, then a few
// keys with and without modifiers are pressed and released, and blocks are played.

#include "fuzz/FuzzEngine.h"
#include "engine/ParameterIDs.h"

namespace
{
std::vector<juce::KeyPress> testKeys()
{
    using K = juce::KeyPress;
    using M = juce::ModifierKeys;
    return { K ('a'), K ('1'), K (K::F1Key), K (K::spaceKey), K ('a', M (M::shiftModifier), 0),
             K ('z', M (M::ctrlModifier | M::altModifier), 0), K (K::escapeKey), K (0) };
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = FuzzEngine::processor();
    FuzzEngine::resetParameters();
    auto& engine = processor.getHotkeyLearnEngine();
    static bool keyStateSet = false;
    if (! keyStateSet)
    {
        // No key is ever down: every release check ends what a press held.
        engine.setEditorKeyStateQuery ([] (int) { return false; });
        keyStateSet = true;
    }

    FuzzEngine::writeAppFile ("hotkeyBindings.json", data, size);
    engine.loadBindings();

    static const auto keys = testKeys();
    for (const auto& key : keys)
    {
        engine.handleKeyPress (key, processor.getValueTreeState());
        FuzzEngine::processBlocks (1);
    }
    engine.handleKeyReleases();
    FuzzEngine::processBlocks (1);

    for (const auto& b : engine.getBindings())
        juce::ignoreUnused (HotkeyLearnEngine::bindingToVar (b));
    juce::ignoreUnused (engine.getBindingTextForParameter (ParameterIDs::globalVoiceMute), engine.getBindingTextForPad (0));

    engine.saveBindings();
    engine.loadBindings();

    for (int pad = 0; pad < SoundboardEngine::numPads; ++pad)
        processor.getSoundboardEngine().releasePad (pad);
    return 0;
}
