// Fuzzes "midiBindings.json": the bindings are loaded by the MIDI learn engine, then
// controllers and notes on several channels are played through the processor, so every
// loaded binding is matched and dispatched; the bindings must survive a save and reload.

#include "fuzz/FuzzEngine.h"
#include "engine/ParameterIDs.h"

#include <cstdio>
#include <cstdlib>

namespace
{
juce::MidiBuffer testMessages()
{
    juce::MidiBuffer midi;
    int t = 0;
    for (int channel : { 1, 2, 10, 16 })
    {
        for (int cc : { 0, 1, 7, 64, 127 })
        {
            midi.addEvent (juce::MidiMessage::controllerEvent (channel, cc, (t * 37) % 128), t % 64);
            ++t;
        }
        for (int note : { 0, 36, 60, 127 })
        {
            midi.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100), t++ % 64);
            midi.addEvent (juce::MidiMessage::noteOff (channel, note), t++ % 64);
        }
    }
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 8192), 63);
    return midi;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = FuzzEngine::processor();
    FuzzEngine::resetParameters();
    auto& engine = processor.getMidiLearnEngine();

    FuzzEngine::writeAppFile ("midiBindings.json", data, size);
    engine.loadBindings();

    static const auto midi = testMessages();
    FuzzEngine::processBlocks (3, midi);

    const auto loaded = engine.getBindings();
    for (const auto& b : loaded)
        juce::ignoreUnused (MidiLearnEngine::getBindingText (b));
    juce::ignoreUnused (engine.getBindingTextForParameter (ParameterIDs::globalVoiceMute), engine.getBindingTextForPad (0));

    // What was loaded is written back and must read the same.
    if (engine.saveBindings())
    {
        engine.loadBindings();
        const auto again = engine.getBindings();
        const auto describe = [] (const std::vector<MidiBinding>& list)
        {
            juce::Array<juce::var> entries;
            for (const auto& b : list)
                entries.add (MidiLearnEngine::bindingToVar (b));
            return juce::JSON::toString (juce::var (entries), true);
        };
        if (describe (loaded) != describe (again))
        {
            std::fprintf (stderr, "MIDI bindings changed across a save and reload:\n%s\n%s\n",
                          describe (loaded).toRawUTF8(), describe (again).toRawUTF8());
            std::abort();
        }
    }

    // Nothing may stay held or playing into the next input.
    for (int pad = 0; pad < SoundboardEngine::numPads; ++pad)
        processor.getSoundboardEngine().releasePad (pad);
    return 0;
}
