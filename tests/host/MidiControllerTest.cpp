/*
 * Plays one sine through a hosted instance four times and checks how MIDI controller 7 changes it.
 * Each run is judged twice: by the gain value in the saved state and by the measured output level
 * relative to the first run. Failures go to the shared counter through check, so one failed
 * comparison does not stop the later ones.
 */
#include "MidiControllerTest.h"
#include "HostTestSupport.h"

#include <iostream>

namespace hosttest
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

/** A quiet tone through the instance, blocks at a time; the first block carries `midi`.
    Returns the output level in dB over the last half of the blocks. */
float playTone (juce::AudioPluginInstance& instance, SineSource& tone, const juce::MidiBuffer& midi, int blocks)
{
    // The buffer is refilled with fresh tone before each call, because processBlock overwrites it
    // with the output.
    juce::AudioBuffer<float> buffer (2, blockSize);
    double sum = 0.0;
    int counted = 0;
    for (int block = 0; block < blocks; ++block)
    {
        juce::MidiBuffer events;
        if (block == 0)
            events = midi;
        tone.fill (buffer, blockSize);
        instance.processBlock (buffer, events);
        // Skipping the first half gives a gain change time to settle before it is measured: with
        // 48 blocks, only blocks 24 to 47 count.
        if (block >= blocks / 2)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    sum += (double) buffer.getSample (ch, i) * buffer.getSample (ch, i);
            counted += 2 * blockSize;
        }
    }
    // Mean square to dB: an unchanged sine of peak 0.1 has mean square 0.005, about -23 dB. The
    // tiny offset turns silence into -300 dB instead of minus infinity, and jmax avoids dividing
    // by zero when no blocks were played.
    return (float) (10.0 * std::log10 (sum / juce::jmax (1, counted) + 1.0e-30));
}

juce::MidiBuffer controller (int channel, int number, int value)
{
    juce::MidiBuffer midi;
    // The sample position must lie inside the block that carries the event; 17 is well within 512.
    midi.addEvent (juce::MidiMessage::controllerEvent (channel, number, value), 17);
    return midi;
}
} // namespace

void midiControllersReachThePlugin (juce::AudioPluginFormatManager& formats, const juce::PluginDescription& desc,
                                    const juce::File& appData)
{
    // The binding must be on disk before the instance is made, as nothing later in this test asks
    // the plug-in to read it again.
    storeControllerSevenBinding (appData);

    auto instance = createStereoInstance (formats, desc, sampleRate, blockSize, "midi");
    if (instance == nullptr)
        return;
    instance->prepareToPlay (sampleRate, blockSize);

    const juce::String gainID ("global_output_gain_db");
    // A missing parameter reads as NaN, which equals nothing, so it fails this check too.
    check (savedValue (*instance, gainID) == 0.0f, "Output Gain starts at 0 dB");

    // One source serves all four runs, so the phase continues between them and no jump in the
    // waveform disturbs the levels.
    SineSource tone { sampleRate, 440.0 };
    tone.level = 0.1f;
    const auto before = playTone (*instance, tone, {}, 96);

    // The same controller on another channel is not bound: nothing moves.
    const auto otherChannel = playTone (*instance, tone, controller (2, 7, 0), 48);
    check (savedValue (*instance, gainID) == 0.0f, "CC 7 on channel 2 leaves the gain alone, at "
                                                      + juce::String (savedValue (*instance, gainID), 2) + " dB");
    check (std::abs (otherChannel - before) < 0.05f, "CC 7 on channel 2 leaves the level alone: "
                                                        + juce::String (before, 2) + " -> " + juce::String (otherChannel, 2) + " dB");

    // CC 7 = 0 on channel 1: the output gain goes to its bottom, -12 dB, within the block.
    const auto after = playTone (*instance, tone, controller (1, 7, 0), 48);
    const auto lowered = savedValue (*instance, gainID);
    std::cout << "midi: level " << juce::String (before, 2) << " dB, after CC 7 = 0 " << juce::String (after, 2)
              << " dB, Output Gain " << juce::String (lowered, 2) << " dB" << std::endl;
    check (lowered == -12.0f, "CC 7 = 0 moves Output Gain to -12 dB, at " + juce::String (lowered, 2));
    check (std::abs ((after - before) + 12.0f) < 0.1f, "the level drops by 12 dB: " + juce::String (after - before, 2) + " dB");

    // CC 7 = 127: back to the top, +12 dB.
    const auto top = playTone (*instance, tone, controller (1, 7, 127), 48);
    check (savedValue (*instance, gainID) == 12.0f, "CC 7 = 127 moves Output Gain to +12 dB, at "
                                                       + juce::String (savedValue (*instance, gainID), 2));
    // Compared with the first run, not the lowered one: from there the step is 24 dB.
    check (std::abs ((top - before) - 12.0f) < 0.1f, "the level rises by 12 dB: " + juce::String (top - before, 2) + " dB");

    instance->releaseResources();
}
} // namespace hosttest
