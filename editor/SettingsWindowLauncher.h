#pragma once

class VorlanAudioProcessor;

/** Opens the settings window of this processor, or brings an open one to the front.
    The window is a desktop window of its own; it closes with the processor's editor. */
void openSettingsWindow (VorlanAudioProcessor& processor);
