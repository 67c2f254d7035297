#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class SoundboardEngine;
class VorlanAudioProcessor;

/** The General tab of the settings window: input routing and the launch master preset
    (standalone program only), a batch import of soundboard pads, studio mode, and
    whether hotkeys are sensed outside the program's window.

    Every change takes effect at once through the processor's setters, which keep the
    value and write its settings file. The page reads every value when it is built, so
    each opening of the settings window shows what is stored now. */
class GeneralSettingsPage : public juce::Component
{
public:
    GeneralSettingsPage (juce::AudioProcessorValueTreeState& state, SoundboardEngine& soundboard,
                         VorlanAudioProcessor& processor);
    ~GeneralSettingsPage() override;

    static constexpr int maxImportedPads = 12;
    static constexpr const char* audioFilePatterns = "*.wav;*.aiff;*.aif;*.mp3;*.flac;*.ogg;*.m4a";

    using FilesChosen = std::function<void (const juce::Array<juce::File>&)>;

    /** How the batch import asks for its files: it must answer with the chosen files in
        the order picked (none when cancelled), now or later. Empty means the page's own
        multi-select file chooser. Tests answer here. */
    std::function<void (FilesChosen answer)> chooseImportFiles;

    /** Loads up to the first twelve files into pads 1-12 and reports the result in the
        status line. No files (a cancelled chooser) changes nothing. */
    void importFiles (const juce::Array<juce::File>& files);

    /** The status line of a batch import. */
    static juce::String describeImport (int loaded, int skipped, int selected);

    /** Whether the page warns that global hotkeys cannot work here. */
    bool isHotkeyWarningShown() const { return hotkeyWarning.isVisible(); }

    void paint (juce::Graphics&) override;
    void resized() override;

    // Controls (public so that tests can drive and read them).
    juce::Label micInputLabel, instrumentInputLabel;
    juce::ComboBox micInputBox, instrumentInputBox;
    juce::Label soundboardLabel;
    juce::TextButton importButton { "Import 12 Pads..." };
    juce::Label importStatusLabel;
    juce::Label processingModeLabel;
    juce::ToggleButton studioModeToggle { "Studio Mode (adds latency)" };
    juce::Label launchPresetLabel;
    juce::ComboBox launchPresetBox;
    juce::Label hotkeysLabel;
    juce::ToggleButton hotkeysToggle;
    juce::Label hotkeyWarning;

private:
    void fillLaunchPresetBox();
    void launchFileChooser (FilesChosen answer);
    void startImport();
    void updateHotkeyWarning();

    SoundboardEngine& soundboard;
    VorlanAudioProcessor& processor;
    // Declared last so it goes first: destroying it cancels a dialog that is still open.
    std::unique_ptr<juce::FileChooser> fileChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GeneralSettingsPage)
};
