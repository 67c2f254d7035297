#pragma once

#include "control/MasterPreset.h"
#include "control/ModulePreset.h"
#include "editor/BottomBar.h"
#include "editor/MacroEngineHost.h"
#include "editor/ModuleFrame.h"
#include "editor/RightClickReset.h"
#include "editor/TopBar.h"
#include "panels/AtmosphereContent.h"
#include "panels/CharacterContent.h"
#include "panels/ControlContent.h"
#include "panels/InstrumentPage.h"
#include "panels/MacroButton.h"
#include "panels/MotionContent.h"
#include "panels/PitcherContent.h"
#include "panels/PowerContent.h"
#include "panels/StageView.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class SoundboardEngine;
class VorlanAudioProcessor;

/** The whole user interface inside the editor: top bar, bottom bar, the six module frames,
    the stage and instrument pages and the twelve macro buttons.

    It binds the frames' gain knobs and power keys, owns the module preset lists, decides
    at start-up which module and master presets are applied or shown, switches pages, draws
    the card shadows, routes right-clicks on macro-capable controls to the add-to-macro
    menu and is the MacroEngineHost of every control inside it. Message thread only. */
class MainView : public juce::Component,
                 public MacroEngineHost,
                 public juce::ChangeListener
{
public:
    using LevelGetter = std::function<float()>;

    static constexpr int modulesPage = 0, stagePage = 1, instrumentPageIndex = 2;

    MainView (juce::AudioProcessorValueTreeState& tree, LevelGetter inputLevel, LevelGetter outputLevel,
              SoundboardEngine& soundboard, VorlanAudioProcessor& processor);
    ~MainView() override;

    MacroEngine* getMacroEngine() override { return macroEngine; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    /** Shows page 0 (modules), 1 (stage) or 2 (instrument). */
    void setPage (int page);
    int getCurrentPage() const noexcept { return currentPage; }

    // Master presets ----------------------------------------------------------------
    /** The preset of exactly that name: "Default", then the user presets, then the
        factory table; null when none has it. */
    const MasterPreset* findMasterPreset (const juce::String& name) const;
    /** "Default", the user presets' names, the factory presets' names. */
    juce::StringArray getAllMasterPresetNames() const;
    void applyMasterPreset (const juce::String& name);
    void stepMasterPreset (int step);
    void updateFavoriteButton();
    void toggleFavoriteForCurrentPreset();
    void deleteCurrentUserPreset();
    void saveCurrentStateAsNewMasterPreset();
    void showMasterPresetMenu();
    void importPresetFromDisk();
    void exportSelectedPresetToDisk();

    const juce::String& getCurrentPresetName() const noexcept { return currentPresetName; }
    const std::vector<MasterPreset>& getUserMasterPresets() const noexcept { return userPresets; }

    /** At most this many user presets: saving and importing are refused at the limit. */
    static constexpr int userPresetLimit = 30;
    /** Result codes of the master preset menu besides the presets (1 and up). */
    static constexpr int importMenuResult = -1, exportMenuResult = -2;

    // Windows the preset operations open --------------------------------------------
    // Each defaults to the real JUCE window shown asynchronously; tests replace them to
    // answer without a window. An answer that arrives after this view is gone is ignored.
    enum class PromptKind { presetName, exportAuthor };
    struct TextPrompt
    {
        PromptKind kind;
        juce::String title, message, editorName, initialText, acceptText;
    };
    /** accepted: the accepting button (or Return) was used; text: the editor's text. */
    using TextAnswer = std::function<void (bool accepted, const juce::String& text)>;
    /** The chosen file, or a default File when the user cancelled. */
    using FileAnswer = std::function<void (const juce::File& chosen)>;

    std::function<void (const juce::String& title, const juce::String& text)> showMessage;
    std::function<void (const TextPrompt&, TextAnswer)> askForText;
    std::function<void (FileAnswer)> chooseFileToImport;
    std::function<void (const juce::String& title, const juce::File& proposed, FileAnswer)> chooseFileToExport;
    /** Shows the master preset menu; the handler takes the chosen item's result (0: none). */
    std::function<void (const juce::PopupMenu&, std::function<void (int)> handler)> showPresetMenu;

    /** The open save / export dialog of the real windows (null when none is open). */
    juce::AlertWindow* getSaveDialog() const noexcept { return saveDialog.get(); }
    juce::AlertWindow* getExportDialog() const noexcept { return exportDialog.get(); }

    /** The frames whose card shadows the next paint draws, in drawing order. */
    juce::Array<ModuleFrame*> getFramesWithShadows() const;

private:
    void applyStartupModulePresets (VorlanAudioProcessor& processor);
    void showMatchingModulePresets();
    void selectStartupMasterPreset (VorlanAudioProcessor& processor);
    void bindFrame (ModuleFrame& frame, const juce::String& gainID, const juce::String& powerID,
                    MidiLearnEngine& midi, HotkeyLearnEngine& hotkey);
    void onPageButtonClicked (juce::Button& button, int page, const juce::String& onText, const juce::String& offText);
    void setModulePresetCallback (ModuleFrame& frame, const std::vector<ModulePreset>& presets);
    void installDefaultPresetWindows();
    void storeNewUserPreset (const MasterPreset& preset, bool applyIt);
    void importPresetFile (const juce::File& file);
    void writeExportedPreset (const MasterPreset& preset, const juce::File& file);

    MacroEngine* macroEngine = nullptr;
    int currentPage = modulesPage;
    std::vector<MasterPreset> userPresets;
    MasterPreset defaultPreset;
    std::vector<juce::String> favourites;
    // As last read or written: saves merge only this view's changes into the shared files.
    std::vector<MasterPreset> userPresetsAsStored;
    std::vector<juce::String> favouritesAsStored;
    juce::String currentPresetName;
    std::unique_ptr<juce::AlertWindow> saveDialog, exportDialog;
    std::unique_ptr<juce::FileChooser> presetFileChooser;

    juce::AudioProcessorValueTreeState& valueTreeState;

public:
    TopBar topBar;
    BottomBar bottomBar;

    ControlContent controlContent;
    ModuleFrame controlFrame;
    CharacterContent characterContent;
    ModuleFrame characterFrame;
    AtmosphereContent atmosphereContent;
    ModuleFrame atmosphereFrame;
    PowerContent powerContent;
    ModuleFrame textureFrame;
    MotionContent motionContent;
    ModuleFrame motionFrame;
    PitcherContent pitcherContent;
    ModuleFrame pitchFrame;

    StageView stageView;
    InstrumentPage instrumentPage;

    juce::OwnedArray<MacroButton> macroButtons;

private:
    // The handler on the top bar's preset name button goes before the bar it listens to.
    std::unique_ptr<RightClickReset> presetNameReset;

    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> gainAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> powerAttachments;
    juce::OwnedArray<RightClickReset> powerKeyResets;

public:
    const std::vector<ModulePreset> controlPresets, characterPresets, atmospherePresets, texturePresets, motionPresets;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainView)
};
