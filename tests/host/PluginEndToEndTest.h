#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace hosttest
{
/** Points HOME at a new empty folder so that every instance loaded afterwards keeps its
    application-data folder there (JUCE finds it under ~/.config). Returns that folder:
    <home>/.config/Vorlan Audio/VORLAN. */
juce::File usePrivateHome();

/** The plug-in driven as a user drives it, on a virtual display with XTest: a knob of its
    editor turned with the mouse, settings changed in its settings window while another
    instance runs, and global hotkeys typed while two instances listen. The probe program
    tells where the editor's controls lie. */
void endToEnd (juce::AudioPluginFormatManager& formats, const juce::PluginDescription& desc,
               const juce::File& probeProgram, const juce::File& appDataFolder);
} // namespace hosttest
