#pragma once

#include <juce_core/juce_core.h>

/** The one-value settings files of the application-data folder and their parse rules.

    The readers read the file at every call; the processor keeps copies of the
    values it needs (see VorlanAudioProcessor). */
class UserSettings
{
public:
    static juce::File launchMasterPresetSettingsFile();
    static juce::File qualityModeSettingsFile();
    static juce::File globalHotkeysSettingsFile();
    static juce::File inputSourceSettingsFile();
    static juce::File instrumentSourceSettingsFile();
    static juce::File importFolderSettingsFile();

    /** Parse rules, applied to the file's text (trimmed here). */
    static bool parseGlobalHotkeys (const juce::String& text);
    static int parseQualityMode (const juce::String& text);
    static int parseInputSource (const juce::String& text);

    static bool readGlobalHotkeysEnabled();
    static int readQualityMode();
    static int readInputSource();
    static int readInstrumentSource();
    static juce::String readLaunchMasterPreset();
    /** Where the file choosers that bring files in (presets, pad sounds) open: the folder
        of the last file chosen there while it exists, else the home folder (never the
        program's working folder). */
    static juce::File readImportFolder();

    /** Writers: the exact value, no line break. They return whether the file was written. */
    static bool writeGlobalHotkeysEnabled (bool enabled);
    static bool writeQualityMode (int mode);
    static bool writeInputSource (int source);
    static bool writeInstrumentSource (int source);
    static bool writeLaunchMasterPreset (const juce::String& name);
    /** Remembers the folder of a chosen file (or the folder itself) for readImportFolder. */
    static bool writeImportFolder (const juce::File& chosen);

private:
    static juce::String readTrimmed (const juce::File& file);
};
