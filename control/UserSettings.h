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

    /** Parse rules, applied to the file's text (trimmed here). */
    static bool parseGlobalHotkeys (const juce::String& text);
    static int parseQualityMode (const juce::String& text);
    static int parseInputSource (const juce::String& text);

    static bool readGlobalHotkeysEnabled();
    static int readQualityMode();
    static int readInputSource();
    static int readInstrumentSource();
    static juce::String readLaunchMasterPreset();

    /** Writers: the exact value, no line break. They return whether the file was written. */
    static bool writeGlobalHotkeysEnabled (bool enabled);
    static bool writeQualityMode (int mode);
    static bool writeInputSource (int source);
    static bool writeInstrumentSource (int source);
    static bool writeLaunchMasterPreset (const juce::String& name);

private:
    static juce::String readTrimmed (const juce::File& file);
};
