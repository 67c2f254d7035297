#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace hosttest
{
/** The 16 x 130 "MIDI CC c|n" parameters JUCE's VST3 wrapper publishes after ours, set by a
    host as some do (all of them, every block, as when a session is restored from parameter
    values): only a parameter a learned binding names may move, and a restore from the
    host's parameter values alone comes back exactly as it was saved. */
void controllerParametersMoveOnlyBoundParameters (juce::AudioPluginFormatManager& formats, const juce::PluginDescription& desc,
                                                  const juce::File& appDataFolder);

/** A state block handed to the component alone (the edit controller not told, as some hosts
    do): the host's parameters read back the restored values. */
void componentStateAloneReachesTheHostsParameters (juce::AudioPluginFormatManager& formats, const juce::PluginDescription& desc);

/** A session restored into an instance whose editor the host created first (and which set
    the modules' start-up values then): the host and the plug-in end with the restored
    values. Needs a display. */
void restoreAfterTheEditorWasCreated (juce::AudioPluginFormatManager& formats, const juce::PluginDescription& desc);

/** The latency a host reads from the instance before preparing it, and the change notices
    that follow when the settings change before and after. */
void latencyIsKnownBeforePreparation (juce::AudioPluginFormatManager& formats, const juce::PluginDescription& desc);

/** Not a test: prints the time processBlock takes with none, some and all of the controller
    parameters set in every block, over a minute of audio at 64-sample blocks. */
void measureControllerParameterCost (juce::AudioPluginFormatManager& formats, const juce::PluginDescription& desc,
                                     const juce::File& appDataFolder);
} // namespace hosttest
