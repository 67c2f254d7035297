#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace hosttest
{
/** MIDI controllers as a host sends them: in the MIDI buffer of processBlock, which JUCE's
    VST3 hosting turns into changes of the controller parameters the plug-in maps them to.
    A controller bound in the application-data folder's "midiBindings.json" moves its
    parameter, on its channel only, and the sound follows. */
void midiControllersReachThePlugin (juce::AudioPluginFormatManager& formats, const juce::PluginDescription& desc,
                                    const juce::File& appDataFolder);
} // namespace hosttest
