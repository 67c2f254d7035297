#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace hosttest
{
/** Creates one instance of the plug-in as a host loading a session does, restores the
    given component state block (the plug-in's own bytes, wrapped as JUCE's VST3 host keeps
    them) and saves it twice, printing how long each step took in milliseconds. With no
    block file it only creates and deletes the instance (the per-user files are read then).
    Used by scripts/probe-hostile-inputs.sh, which runs it under a time and memory watch. */
int loadProbe (juce::AudioPluginFormatManager& formats, const juce::PluginDescription& desc, const juce::File& blockFile);
} // namespace hosttest
