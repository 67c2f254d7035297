#pragma once

#include "control/MasterPreset.h"
#include "control/MasterPresetManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class RightClickReset;
class TopBar;
class VorlanAudioProcessor;

/** The preset keys of the top bar and the module preset boxes, working the processor's
    MasterPresetManager: browsing, stepping, applying, saving, deleting, favouriting,
    importing and exporting master presets, with their menu and dialogs, and choosing
    module presets. The boxes show the manager's module preset selections and follow
    them. The keys and boxes belong to the bar and frames that lay them out; this class
    sets their handlers, texts and states. Message thread only. */
class PresetBar : private MasterPresetManager::Listener
{
public:
    using Module = MasterPresetManager::Module;
    /** The preset box of every module, in the order of Module. */
    using ModuleBoxes = std::array<juce::ComboBox*, MasterPresetManager::numModules>;

    PresetBar (TopBar& bar, VorlanAudioProcessor& processor, ModuleBoxes boxes);
    ~PresetBar() override;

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

    const juce::String& getCurrentPresetName() const noexcept { return presets.getCurrentName(); }
    const std::vector<MasterPreset>& getUserMasterPresets() const noexcept { return presets.getUserPresets(); }
    MasterPresetManager& getPresetManager() noexcept { return presets; }

    /** The keys this bar works. */
    juce::TextButton& getNameButton() const noexcept;
    juce::TextButton& getPreviousButton() const noexcept;
    juce::TextButton& getNextButton() const noexcept;
    juce::TextButton& getFavouriteButton() const noexcept;
    juce::TextButton& getSaveButton() const noexcept;
    juce::TextButton& getDeleteButton() const noexcept;
    juce::ComboBox& getModuleBox (Module module) const noexcept { return *boxes[(size_t) module]; }

    /** At most this many user presets: saving and importing are refused at the limit. */
    static constexpr int userPresetLimit = MasterPresetManager::userPresetLimit;
    /** Result codes of the master preset menu besides the presets (1 and up). */
    static constexpr int importMenuResult = -1, exportMenuResult = -2;

    // Windows the preset operations open --------------------------------------------
    // Each defaults to the real JUCE window shown asynchronously; tests replace them to
    // answer without a window. An answer that arrives after this bar is gone is ignored.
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

private:
    void modulePresetSelected (Module module, int index) override;
    void installDefaultPresetWindows();
    /** Shows a preset that became current without being applied (a new save). */
    void showSavedPreset (const juce::String& name);

    TopBar& topBar;
    MasterPresetManager& presets;
    const ModuleBoxes boxes;
    std::unique_ptr<juce::AlertWindow> saveDialog, exportDialog;
    std::unique_ptr<juce::FileChooser> presetFileChooser;
    std::unique_ptr<RightClickReset> presetNameReset;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetBar)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBar)
};
