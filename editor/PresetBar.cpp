/*
 * Connects the top bar's preset keys and the module preset boxes to the processor's preset
 * manager, which holds the presets and the current name. A click or a menu choice goes to the
 * manager first, and the name, delete and favourite keys are then set from its answer. Dialogs,
 * file choosers and the menu are reached through replaceable function members and answer later, so
 * their callbacks hold weak references and check them before touching the bar. The constructor
 * must fill those members before any key is used, and the destructor takes back each callback it
 * handed out.
 */
#include "editor/PresetBar.h"

#include "control/FactoryMasterPresets.h"
#include "control/MasterPresetParameters.h"
#include "control/UserSettings.h"
#include "controls/RightClickReset.h"
#include "controls/TextDialog.h"
#include "editor/TopBar.h"
#include "processor/VorlanAudioProcessor.h"

// The top bar, the manager and the boxes are only referred to, not owned, so they have to outlive
// this object.
PresetBar::PresetBar (TopBar& bar, VorlanAudioProcessor& processor, ModuleBoxes moduleBoxes)
    : topBar (bar), presets (processor.getPresetManager()), boxes (moduleBoxes)
{
    // Each box shows its module's selection; a choice in the box applies that module preset.
    for (int m = 0; m < MasterPresetManager::numModules; ++m)
    {
        const auto module = (Module) m;
        auto& box = getModuleBox (module);
        box.setSelectedItemIndex (presets.getModuleSelection (module), juce::dontSendNotification);
        // The handler looks the box up again when it runs and captures the module by value, since
        // the loop variable is gone by then.
        box.onChange = [this, module] { presets.applyModulePreset (module, getModuleBox (module).getSelectedItemIndex()); };
    }
    presets.addListener (this);

    installDefaultPresetWindows();
    // The manager's messages pass through the bar's own showMessage member, which is read at call
    // time. Replacing that member later therefore redirects the manager's messages too.
    presets.showMessage = [this] (const juce::String& title, const juce::String& text) { showMessage (title, text); };

    // The standalone program applied its current preset; a plug-in's is only named after
    // what the session's parameters match, and DELETE stays hidden.
    if (const auto& name = presets.getCurrentName(); name.isNotEmpty())
    {
        getNameButton().setButtonText (name);
        // The name may match no stored preset, so the pointer is tested before isUser is read.
        const auto* current = presets.find (name);
        getDeleteButton().setVisible (processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone
                                      && current != nullptr && current->isUser);
    }

    getNameButton().onClick = [this] { showMasterPresetMenu(); };
    getPreviousButton().onClick = [this] { stepMasterPreset (-1); };
    getNextButton().onClick = [this] { stepMasterPreset (1); };
    getFavouriteButton().onClick = [this] { toggleFavoriteForCurrentPreset(); };
    getSaveButton().onClick = [this] { saveCurrentStateAsNewMasterPreset(); };
    getDeleteButton().onClick = [this] { deleteCurrentUserPreset(); };
    // Runs even when there is no current name, because the favourite key must then start out
    // disabled.
    updateFavoriteButton();

    // Reapplies the current preset, which discards changes made since it was chosen. With no
    // current name it does nothing.
    presetNameReset = std::make_unique<RightClickReset> (getNameButton(), [this]
    {
        if (getCurrentPresetName().isNotEmpty())
            applyMasterPreset (getCurrentPresetName());
    });
}

// Undoes the constructor's wiring. MainView destroys the bar before the top bar and the frames, so
// the keys and boxes still exist here, and would otherwise keep callbacks that point to a dead
// object.
PresetBar::~PresetBar()
{
    presetNameReset.reset();
    presets.removeListener (this);
    presets.showMessage = nullptr;
    for (auto* box : boxes)
        box->onChange = nullptr;
    for (auto* key : { &getNameButton(), &getPreviousButton(), &getNextButton(), &getFavouriteButton(), &getSaveButton(),
                       &getDeleteButton() })
        key->onClick = nullptr;
    // Turns every outstanding weak reference null. Dialogs and choosers are members that are
    // destroyed after this body, so a callback arriving from then on finds no bar and returns.
    masterReference.clear();
}

// The six key getters reach into the top bar on each call, so the bar keeps no button pointers of
// its own.
juce::TextButton& PresetBar::getNameButton() const noexcept { return topBar.presetNameButton; }
juce::TextButton& PresetBar::getPreviousButton() const noexcept { return topBar.previousPresetButton; }
juce::TextButton& PresetBar::getNextButton() const noexcept { return topBar.nextPresetButton; }
juce::TextButton& PresetBar::getFavouriteButton() const noexcept { return topBar.favouriteButton; }
juce::TextButton& PresetBar::getSaveButton() const noexcept { return topBar.savePresetButton; }
juce::TextButton& PresetBar::getDeleteButton() const noexcept { return topBar.deletePresetButton; }

void PresetBar::modulePresetSelected (Module module, int index)
{
    // Sent without notification: otherwise the box's onChange would apply the same module preset
    // again in reply to being told about it.
    getModuleBox (module).setSelectedItemIndex (index, juce::dontSendNotification);
}

//==============================================================================
const MasterPreset* PresetBar::findMasterPreset (const juce::String& name) const
{
    // The result can be null and has to be tested, as the constructor does after the same lookup.
    return presets.find (name);
}

juce::StringArray PresetBar::getAllMasterPresetNames() const
{
    return presets.getAllNames();
}

// The common path for the menu, the step keys, the right-click reset and a finished import. The
// keys change only after the manager has applied the preset, so an unknown name leaves the display
// as it was.
void PresetBar::applyMasterPreset (const juce::String& name)
{
    const auto* applied = presets.apply (name);
    if (applied == nullptr)
        return;
    getNameButton().setButtonText (name);
    getDeleteButton().setVisible (applied->isUser);
    // Comes after apply because it reads the manager's current name, not the argument.
    updateFavoriteButton();
}

// Takes -1 for the previous preset and 1 for the next. The manager picks the name, so the order of
// stepping is decided there.
void PresetBar::stepMasterPreset (int step)
{
    applyMasterPreset (presets.nameForStep (step));
}

// Derives both the enabled state and the text from the manager, so it must follow every change of
// the current name or of a favourite. Without a name the key is disabled and reads "Favorite".
void PresetBar::updateFavoriteButton()
{
    auto& button = getFavouriteButton();
    const auto& name = presets.getCurrentName();
    button.setEnabled (name.isNotEmpty());
    button.setButtonText (name.isNotEmpty() && presets.isFavourite (name) ? "Unfavorite" : "Favorite");
}

void PresetBar::toggleFavoriteForCurrentPreset()
{
    // After a failed write the button shows the stored state again.
    presets.toggleFavouriteForCurrent();
    updateFavoriteButton();
}

void PresetBar::deleteCurrentUserPreset()
{
    // A false return means nothing was deleted, so the name and the delete key stay.
    if (! presets.deleteCurrentUserPreset())
        return;
    // No other preset is applied after a deletion: the sound settings are left alone and the name
    // key falls back to its neutral text.
    getNameButton().setButtonText ("Master Preset");
    getDeleteButton().setVisible (false);
    updateFavoriteButton();
}

//==============================================================================
namespace
{
juce::String quoted (const juce::String& text) { return "\"" + text + "\""; }

/** Where an export is proposed: the documents folder, or the home folder when there is none. */
juce::File exportFolder()
{
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    if (documents.isDirectory())
        return documents;
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}
} // namespace

// Fills the five function members through which the rest of the class talks to the user. All of
// the defaults are asynchronous: they return at once and deliver the answer through a callback.
void PresetBar::installDefaultPresetWindows()
{
    showMessage = [] (const juce::String& title, const juce::String& text)
    {
        juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                          .withIconType (juce::MessageBoxIconType::WarningIcon)
                                          .withTitle (title)
                                          .withMessage (text)
                                          .withButton ("OK"),
                                      nullptr);
    };

    askForText = [this] (const TextPrompt& prompt, TextAnswer answer)
    {
        const auto kind = prompt.kind;
        // Each kind of prompt has its own slot, so a save dialog and an export dialog can be open
        // together, while a second one of the same kind replaces the first.
        auto& slot = kind == PromptKind::presetName ? saveDialog : exportDialog;
        auto dialog = std::make_unique<juce::AlertWindow> (prompt.title, prompt.message, juce::MessageBoxIconType::NoIcon, nullptr);
        dialog->addTextEditor (prompt.editorName, prompt.initialText);
        // The button values become the modal result: Return gives 1 and accepts, Escape gives 0
        // and cancels.
        dialog->addButton (prompt.acceptText, 1, juce::KeyPress (juce::KeyPress::returnKey));
        dialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
        // A plain pointer kept for the callback, which compares it with the slot's content before
        // using it. A replaced dialog fails that comparison and is never dereferenced.
        auto* shown = dialog.get();
        // The new dialog is in place before the one it replaces goes (whose callback then
        // finds itself replaced and does nothing).
        slot = std::move (dialog);

        const auto editorName = prompt.editorName;
        TextDialog::show (*shown, juce::ModalCallbackFunction::create (
                                          [safeBar = juce::WeakReference<PresetBar> (this), kind, shown, editorName,
                                           answer = std::move (answer)] (int result)
                                          {
                                              if (safeBar == nullptr)
                                                  return;
                                              auto& current = kind == PromptKind::presetName ? safeBar->saveDialog
                                                                                             : safeBar->exportDialog;
                                              if (current.get() != shown)
                                                  return;
                                              // The text has to be copied out before the reset
                                              // below, which destroys the dialog and its editor.
                                              const auto text = shown->getTextEditorContents (editorName);
                                              // Emptied before the answer runs, so the answer can
                                              // open another prompt of the same kind without
                                              // destroying the dialog it was called from.
                                              current.reset();
                                              answer (result == 1, text);
                                          }));
    };

    chooseFileToImport = [this] (FileAnswer answer)
    {
        // The chooser must stay alive until its callback has run, so it is held in a member.
        // Import and export share that member, and opening one drops the other.
        presetFileChooser = MasterPresetParameters::importPresetChooser (UserSettings::readImportFolder());
        presetFileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                        [safeBar = juce::WeakReference<PresetBar> (this),
                                         answer = std::move (answer)] (const juce::FileChooser& chooser)
                                        {
                                            // The folder is remembered even if the bar has gone
                                            // meanwhile, as this needs only the settings. A
                                            // cancelled chooser yields an empty File and leaves
                                            // the stored folder unchanged.
                                            if (chooser.getResult() != juce::File())
                                                UserSettings::writeImportFolder (chooser.getResult());
                                            if (safeBar != nullptr)
                                                answer (chooser.getResult());
                                        });
    };

    chooseFileToExport = [this] (const juce::String& title, const juce::File& proposed, FileAnswer answer)
    {
        presetFileChooser = std::make_unique<juce::FileChooser> (title, proposed, "*.vlpreset", true);
        presetFileChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                            | juce::FileBrowserComponent::warnAboutOverwriting,
                                        [safeBar = juce::WeakReference<PresetBar> (this),
                                         answer = std::move (answer)] (const juce::FileChooser& chooser)
                                        {
                                            // A cancelled chooser still calls the answer, with an
                                            // empty File, so the receiver has to test for it.
                                            if (safeBar != nullptr)
                                                answer (chooser.getResult());
                                        });
    };

    showPresetMenu = [this] (const juce::PopupMenu& menu, std::function<void (int)> handler)
    {
        // The menu arrives as const, while showing it is a non-const call, hence the copy. It
        // opens at the name key.
        juce::PopupMenu (menu).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&getNameButton()), std::move (handler));
    };
}

// Makes a just-stored preset the current one without applying it, since it was taken from the
// settings already in force. The name is set first because the favourite key reads it.
void PresetBar::showSavedPreset (const juce::String& name)
{
    presets.setCurrentName (name);
    getNameButton().setButtonText (name);
    getDeleteButton().setVisible (true);
    updateFavoriteButton();
}

void PresetBar::saveCurrentStateAsNewMasterPreset()
{
    // Asked before the dialog opens, so that nobody types a name for a preset that cannot be
    // added.
    if (! presets.canAddUserPreset ("adding"))
        return;

    askForText ({ PromptKind::presetName, "Save Master Preset", "Name this preset:", "name", "My Preset", "Save" },
                [safeBar = juce::WeakReference<PresetBar> (this)] (bool accepted, const juce::String& text)
                {
                    auto* bar = safeBar.get();
                    // Trimmed first, so a name of blanks only counts as empty and stores nothing.
                    const auto name = text.trim();
                    if (bar == nullptr || ! accepted || name.isEmpty())
                        return;
                    // The settings as they are now, including modules that show no selection (-1).
                    const auto stored = bar->presets.addCurrentStateAsUserPreset (name);
                    // The manager returns the name it stored, and that one is shown rather than
                    // the typed text. An empty return means nothing was stored, and the display
                    // stays.
                    if (stored.isNotEmpty())
                        bar->showSavedPreset (stored);
                });
}

void PresetBar::importPresetFromDisk()
{
    if (! presets.canAddUserPreset ("importing"))
        return;

    chooseFileToImport ([safeBar = juce::WeakReference<PresetBar> (this)] (const juce::File& chosen)
                        {
                            if (safeBar == nullptr)
                                return;
                            // An imported preset is applied at once under the name the manager
                            // returns. An empty name ends the import with the current preset
                            // untouched.
                            if (const auto stored = safeBar->presets.importFile (chosen); stored.isNotEmpty())
                                safeBar->applyMasterPreset (stored);
                        });
}

void PresetBar::exportSelectedPresetToDisk()
{
    // Null when the current preset is not a user preset. The menu disables its export entry by the
    // same test.
    const auto* found = presets.getCurrentUserPreset();
    if (found == nullptr)
        return;

    // The dialog and the chooser work on a copy: the list may change while they are open,
    // and the author typed here belongs to the exported file only.
    askForText ({ PromptKind::exportAuthor, "Export Preset",
                  "Author name (shown to anyone who imports this -- leave blank for none):", "author", {}, "Export" },
                [safeBar = juce::WeakReference<PresetBar> (this), copy = *found] (bool accepted,
                                                                                         const juce::String& text) mutable
                {
                    if (safeBar == nullptr || ! accepted)
                        return;
                    // Set on the copy before the second lambda captures it, so the exported file
                    // carries the author while the stored preset keeps its own.
                    copy.author = text.trim();
                    // Characters not allowed in file names are dropped from the proposal only:
                    // "Dark/Hall" is offered as DarkHall.vlpreset, and the window title still
                    // shows the full name.
                    const auto proposed = exportFolder().getChildFile (juce::File::createLegalFileName (copy.name) + ".vlpreset");
                    safeBar->chooseFileToExport ("Export " + quoted (copy.name), proposed,
                                                  [safeBar, copy] (const juce::File& chosen)
                                                  {
                                                      if (safeBar != nullptr && chosen != juce::File())
                                                          safeBar->presets.exportTo (copy, chosen);
                                                  });
                });
}

// Builds the menu afresh on every opening, so favourites and user presets are current. A preset
// can appear in several submenus and gets a new number each time; all of its numbers lead to the
// same name.
void PresetBar::showMasterPresetMenu()
{
    // The names live as long as the menu's handler: item k applies entry k - 1.
    auto names = std::make_shared<std::vector<juce::String>>();
    // Pushes first and numbers by the new size, so numbers start at 1 and 0 stays free for a
    // dismissed menu. With two user presets, one of them the only favourite, the default is 1, the
    // favourite 2, the user entries 3 and 4, and the factory entries start at 5.
    const auto addPreset = [&names] (juce::PopupMenu& menu, const juce::String& name)
    {
        names->push_back (name);
        menu.addItem ((int) names->size(), name, true, false);
    };
    const auto isFavourite = [this] (const juce::String& name) { return presets.isFavourite (name); };
    const auto& userPresets = presets.getUserPresets();

    juce::PopupMenu menu;
    addPreset (menu, presets.getDefaultPreset().name);
    menu.addSeparator();

    juce::PopupMenu favouriteMenu;
    for (const auto& p : userPresets)
        if (isFavourite (p.name))
            addPreset (favouriteMenu, p.name);
    for (const auto& p : getFactoryMasterPresets())
        if (isFavourite (p.name))
            addPreset (favouriteMenu, p.name);
    // The placeholder reuses number 1, which belongs to the default preset. This does no harm
    // because the entry is disabled and cannot be chosen, and it adds no name to the list.
    if (favouriteMenu.getNumItems() == 0)
        favouriteMenu.addItem (1, "(none yet)", false, false);
    menu.addSubMenu ("Favorites", favouriteMenu);

    juce::PopupMenu userMenu;
    for (const auto& p : userPresets)
        addPreset (userMenu, p.name);
    if (userPresets.empty())
        userMenu.addItem (1, "(none yet)", false, false);
    menu.addSubMenu ("User Presets", userMenu);

    // Collects each category once, in order of first appearance, so the order of the factory list
    // sets the order of the submenus.
    juce::StringArray categories;
    for (const auto& p : getFactoryMasterPresets())
        categories.addIfNotAlreadyThere (p.category);
    for (const auto& category : categories)
    {
        juce::PopupMenu categoryMenu;
        for (const auto& p : getFactoryMasterPresets())
            if (p.category == category)
                addPreset (categoryMenu, p.name);
        menu.addSubMenu (category, categoryMenu);
    }

    menu.addSeparator();
    // The two commands carry fixed results instead of numbers from the name list, and must not
    // collide with any of those.
    menu.addItem (exportMenuResult, "Export Selected Preset...", presets.getCurrentUserPreset() != nullptr, false);
    menu.addItem (importMenuResult, "Import Preset...", true, false);

    // The handler shares ownership of the names, which are copies. If the user presets change
    // while the menu is open, the choice still means the name that was shown.
    showPresetMenu (menu, [safeBar = juce::WeakReference<PresetBar> (this), names] (int result)
    {
        auto* bar = safeBar.get();
        if (bar == nullptr)
            return;
        // The fixed results are tested before the range check. A dismissed menu gives 0, matches
        // no branch and changes nothing.
        if (result == importMenuResult)
            bar->importPresetFromDisk();
        else if (result == exportMenuResult)
            bar->exportSelectedPresetToDisk();
        else if (result >= 1 && result <= (int) names->size())
            bar->applyMasterPreset ((*names)[(size_t) result - 1]);
    });
}
