#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class SoundboardEngine;
class VorlanAudioProcessor;

/** The General tab of the settings window: input routing and the launch master preset
    (standalone program only), a batch import of soundboard pads, studio mode, and
    whether hotkeys are sensed outside the program's window.

    Every change takes effect at once through the processor's setters, which keep the
    value and write its settings file. The page reads every value when it is built, so
    each opening of the settings window shows what is stored now. */
class GeneralSettingsPage : public juce::Component, private juce::Timer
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

    /** Asks for up to the first twelve files in pads 1-12; they decode in the soundboard's
        background while the status line says so. When all are done the status line gives
        the count, and a dialog names every file that was not loaded, why, and what its pad
        holds now: a refused file never replaces a pad's sound, so the pad keeps what it had
        (nothing is lost; the user can clear it). No files (a cancelled chooser) changes nothing. */
    void importFiles (const juce::Array<juce::File>& files);

    /** Reports the batch import once none of its files is still decoding (the page's
        timer calls it; tests call it after waiting for the soundboard). */
    void finishImportIfDone();
    bool isImporting() const noexcept { return ! importing.empty(); }

    /** The status line of a batch import. */
    static juce::String describeImport (int loaded, int skipped, int selected);

    /** The last import's list of files not loaded (empty when all loaded), and its dialog
        while open. */
    const juce::String& getImportReportText() const noexcept { return importReportText; }
    juce::AlertWindow* getImportReport() const noexcept { return importReport.get(); }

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
    void timerCallback() override { finishImportIfDone(); }
    void fillLaunchPresetBox();
    void launchFileChooser (FilesChosen answer);
    void startImport();
    void updateHotkeyWarning();

    SoundboardEngine& soundboard;
    VorlanAudioProcessor& processor;

    struct ImportedFile
    {
        int pad = 0;
        juce::File file;
        juce::uint64 ticket = 0;
    };
    std::vector<ImportedFile> importing;
    int importSelected = 0;
    juce::String importReportText;
    std::unique_ptr<juce::AlertWindow> importReport;
    // Declared last so it goes first: destroying it cancels a dialog that is still open.
    std::unique_ptr<juce::FileChooser> fileChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GeneralSettingsPage)
};
