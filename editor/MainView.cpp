#include "editor/MainView.h"

#include "control/FactoryMasterPresets.h"
#include "control/MasterPresetParameters.h"
#include "editor/AddToMacro.h"
#include "editor/ColourThemes.h"
#include "editor/ComponentProperties.h"
#include "editor/Crimson3D.h"
#include "editor/LayoutModuleGrid.h"
#include "editor/TextDialog.h"
#include "control/ModulePresetTables.h"
#include "control/UserSettings.h"
#include "engine/ParameterIDs.h"
#include "processor/VorlanAudioProcessor.h"

namespace
{
using namespace ModulePresetTables;

/** The module colours of the Fizzet theme. */
constexpr juce::uint32 fizzetControl = 0xffa7e00b, fizzetCharacter = 0xff25b0e9, fizzetAtmosphere = 0xffee1489,
                       fizzetTexture = 0xffcc823d, fizzetMotion = 0xff9b5de5;

void collectVisibleFrames (const juce::Component& parent, juce::Array<ModuleFrame*>& frames)
{
    for (auto* child : parent.getChildren())
    {
        if (! child->isVisible())
            continue;
        if (auto* frame = dynamic_cast<ModuleFrame*> (child))
            frames.add (frame);
        else
            collectVisibleFrames (*child, frames);
    }
}
} // namespace

MainView::MainView (juce::AudioProcessorValueTreeState& tree, LevelGetter inputLevel, LevelGetter outputLevel,
                    SoundboardEngine& soundboard, VorlanAudioProcessor& processor)
    : masterPresets (tree),
      valueTreeState (tree),
      topBar (tree, processor),
      bottomBar (topBar, tree, inputLevel, outputLevel, processor.getMidiLearnEngine(), processor.getHotkeyLearnEngine()),
      controlContent (topBar, tree),
      controlFrame ("Control", "Compressor", namesOf (ModulePresetTables::controlPresets()), controlContent, topBar,
                    true, true, true),
      characterContent (topBar, tree),
      characterFrame ("Character", "EQ", namesOf (ModulePresetTables::characterPresets()), characterContent, topBar,
                      true, true, true),
      atmosphereContent (topBar, tree, [&processor] { return processor.getReverbSendLevelDb(); },
                         [&processor] { return processor.getReverbDuckingDb(); },
                         [&processor] { return processor.getReverbReturnLevelDb(); },
                         [&processor] { return processor.getDelaySendLevelDb(); },
                         [&processor] { return processor.getDelayDuckingDb(); },
                         [&processor] { return processor.getDelayReturnLevelDb(); }),
      atmosphereFrame ("Atmosphere", "Space", namesOf (ModulePresetTables::atmospherePresets()), atmosphereContent,
                       topBar, true, true, true),
      powerContent (topBar, tree),
      textureFrame ("Texture", "FX", namesOf (ModulePresetTables::texturePresets()), powerContent, topBar, true, true,
                    true),
      motionContent (topBar, tree),
      motionFrame ("Motion", "FX", namesOf (ModulePresetTables::motionPresets()), motionContent, topBar, true, true,
                   true),
      pitcherContent (topBar, tree, processor.getMidiLearnEngine()),
      pitchFrame ("Tavro", "Pitch Correction", {}, pitcherContent, topBar, true, false, false),
      stageView (tree, topBar, soundboard, processor.getMidiLearnEngine(), processor.getHotkeyLearnEngine()),
      instrumentPage (tree, topBar, processor.getMidiLearnEngine(), processor.getHotkeyLearnEngine()),
      controlPresets (ModulePresetTables::controlPresets()),
      characterPresets (ModulePresetTables::characterPresets()),
      atmospherePresets (ModulePresetTables::atmospherePresets()),
      texturePresets (ModulePresetTables::texturePresets()),
      motionPresets (ModulePresetTables::motionPresets())
{
    for (auto* c : std::initializer_list<juce::Component*> { &topBar, &bottomBar, &controlFrame, &characterFrame,
                                                             &atmosphereFrame, &textureFrame, &motionFrame, &pitchFrame })
        addAndMakeVisible (c);

    powerContent.setSideBySideLayout();
    motionContent.setSideBySideLayout();

    addChildComponent (stageView);
    addChildComponent (instrumentPage);
    stageView.setVisible (false);
    instrumentPage.setVisible (false);

    macroEngine = &processor.getMacroEngine();

    // The buttons get a parent on the first page switch.
    for (int i = 0; i < 12; ++i)
        macroButtons.add (new MacroButton (i, tree, processor.getMidiLearnEngine(), processor.getHotkeyLearnEngine(), *macroEngine));

    addMouseListener (this, true);

    auto& midi = processor.getMidiLearnEngine();
    auto& hotkeys = processor.getHotkeyLearnEngine();
    bindFrame (controlFrame, ParameterIDs::controlGainDb, ParameterIDs::controlActive, midi, hotkeys);
    bindFrame (characterFrame, ParameterIDs::characterGainDb, ParameterIDs::characterActive, midi, hotkeys);
    bindFrame (atmosphereFrame, ParameterIDs::atmosphereGainDb, ParameterIDs::atmosphereActive, midi, hotkeys);
    bindFrame (textureFrame, ParameterIDs::powerGainDb, ParameterIDs::powerActive, midi, hotkeys);
    bindFrame (motionFrame, ParameterIDs::motionGainDb, ParameterIDs::motionActive, midi, hotkeys);
    bindFrame (pitchFrame, {}, ParameterIDs::pitcherActive, midi, hotkeys);

    for (auto* button : { &topBar.stageButton, &topBar.instrumentButton })
        button->setClickingTogglesState (true);
    topBar.stageButton.onClick = [this] { onPageButtonClicked (topBar.stageButton, stagePage, "Exit stage", "Stage"); };
    topBar.instrumentButton.onClick = [this]
    { onPageButtonClicked (topBar.instrumentButton, instrumentPageIndex, "Exit Instrument", "Instrument"); };

    setModulePresetCallback (controlFrame, controlPresets);
    setModulePresetCallback (characterFrame, characterPresets);
    setModulePresetCallback (atmosphereFrame, atmospherePresets);
    setModulePresetCallback (textureFrame, texturePresets);
    setModulePresetCallback (motionFrame, motionPresets);

    applyStartupModulePresets (processor);
    showMatchingModulePresets();

    installDefaultPresetWindows();

    masterPresets.showMessage = [this] (const juce::String& title, const juce::String& text) { showMessage (title, text); };
    // Only a box whose selection changes applies its module preset (its change handler runs
    // inside this call); a position without an item clears the box and applies nothing.
    masterPresets.selectModulePresets = [this] (const MasterPreset& preset)
    {
        const std::pair<ModuleFrame*, int> boxes[] = {
            { &controlFrame, preset.controlPresetIndex }, { &characterFrame, preset.characterPresetIndex },
            { &atmosphereFrame, preset.atmospherePresetIndex }, { &textureFrame, preset.powerPresetIndex },
        };
        for (const auto& [frame, index] : boxes)
            frame->presetBox.setSelectedItemIndex (index, juce::sendNotificationSync);
    };
    masterPresets.load();
    selectStartupMasterPreset (processor);

    topBar.presetNameButton.onClick = [this] { showMasterPresetMenu(); };
    topBar.previousPresetButton.onClick = [this] { stepMasterPreset (-1); };
    topBar.nextPresetButton.onClick = [this] { stepMasterPreset (1); };
    topBar.favouriteButton.onClick = [this] { toggleFavoriteForCurrentPreset(); };
    topBar.savePresetButton.onClick = [this] { saveCurrentStateAsNewMasterPreset(); };
    topBar.deletePresetButton.onClick = [this] { deleteCurrentUserPreset(); };
    updateFavoriteButton();

    presetNameReset = std::make_unique<RightClickReset> (topBar.presetNameButton, [this]
    {
        if (getCurrentPresetName().isNotEmpty())
            applyMasterPreset (getCurrentPresetName());
    });

    addThemeListener (this);
    changeListenerCallback (nullptr);
}

MainView::~MainView()
{
    removeThemeListener (this);
    removeMouseListener (this);
}

//==============================================================================
void MainView::bindFrame (ModuleFrame& frame, const juce::String& gainID, const juce::String& powerID,
                          MidiLearnEngine& midi, HotkeyLearnEngine& hotkeys)
{
    if (gainID.isNotEmpty())
    {
        auto& slider = frame.gainKnob.slider;
        slider.setRange (-24.0, 24.0, 0.0);
        gainAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (valueTreeState, gainID, slider));
        setMacroParamIDs (slider, gainID);
    }

    auto& key = frame.powerButton;
    powerAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (valueTreeState, powerID, key));
    setMacroParamIDs (key, powerID);
    // The key is switched on after the popup has closed (a button cannot notify
    // asynchronously itself); its attachment then writes the parameter.
    powerKeyResets.add (new RightClickReset (key, [&key]
    {
        juce::MessageManager::callAsync ([safeKey = juce::Component::SafePointer<juce::Button> (&key)]
        {
            if (safeKey != nullptr)
                safeKey->setToggleState (true, juce::sendNotificationSync);
        });
    }, &midi, &hotkeys, powerID));
}

void MainView::setModulePresetCallback (ModuleFrame& frame, const std::vector<ModulePreset>& presets)
{
    frame.presetBox.onChange = [this, &frame, &presets]
    {
        const int index = frame.presetBox.getSelectedItemIndex();
        if (index >= 0 && index < (int) presets.size())
            MasterPresetParameters::applyPresetValues (valueTreeState, presets[(size_t) index]);
    };
}

void MainView::onPageButtonClicked (juce::Button& button, int page, const juce::String& onText, const juce::String& offText)
{
    const bool on = button.getToggleState();
    const auto text = on ? onText : offText;
    if (button.getButtonText() != text)
        button.setButtonText (text);

    if (on)
        setPage (page);
    else if (currentPage == page)
        setPage (modulesPage);
}

void MainView::applyStartupModulePresets (VorlanAudioProcessor& processor)
{
    // A processor without restored state starts from the first preset of every module,
    // once: a later editor of the same processor, or a restored session, keeps its values.
    if (processor.claimStartUpValues())
        masterPresets.applyModuleStartUpValues();
}

void MainView::showMatchingModulePresets()
{
    const std::pair<ModuleFrame*, const std::vector<ModulePreset>*> lists[] = {
        { &controlFrame, &controlPresets }, { &characterFrame, &characterPresets }, { &atmosphereFrame, &atmospherePresets },
        { &textureFrame, &texturePresets }, { &motionFrame, &motionPresets },
    };
    for (const auto& [frame, presets] : lists)
        for (size_t i = 0; i < presets->size(); ++i)
            if (MasterPresetParameters::presetMatchesParameters (valueTreeState, (*presets)[i].values))
            {
                frame->presetBox.setSelectedItemIndex ((int) i, juce::dontSendNotification);
                break;
            }
}

void MainView::selectStartupMasterPreset (VorlanAudioProcessor& processor)
{
    const bool standalone = processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
    const auto name = masterPresets.startupPresetName (standalone);
    if (standalone)
    {
        applyMasterPreset (name);
        return;
    }
    // The plug-in only names the preset its parameters match.
    if (name.isNotEmpty())
    {
        masterPresets.setCurrentName (name);
        topBar.presetNameButton.setButtonText (name);
    }
}

//==============================================================================
const MasterPreset* MainView::findMasterPreset (const juce::String& name) const
{
    return masterPresets.find (name);
}

juce::StringArray MainView::getAllMasterPresetNames() const
{
    return masterPresets.getAllNames();
}

void MainView::applyMasterPreset (const juce::String& name)
{
    const auto* applied = masterPresets.apply (name);
    if (applied == nullptr)
        return;
    topBar.presetNameButton.setButtonText (name);
    topBar.deletePresetButton.setVisible (applied->isUser);
    updateFavoriteButton();
}

void MainView::stepMasterPreset (int step)
{
    applyMasterPreset (masterPresets.nameForStep (step));
}

void MainView::updateFavoriteButton()
{
    auto& button = topBar.favouriteButton;
    const auto& name = masterPresets.getCurrentName();
    button.setEnabled (name.isNotEmpty());
    button.setButtonText (name.isNotEmpty() && masterPresets.isFavourite (name) ? "Unfavorite" : "Favorite");
}

void MainView::toggleFavoriteForCurrentPreset()
{
    // After a failed write the button shows the stored state again.
    masterPresets.toggleFavouriteForCurrent();
    updateFavoriteButton();
}

void MainView::deleteCurrentUserPreset()
{
    if (! masterPresets.deleteCurrentUserPreset())
        return;
    topBar.presetNameButton.setButtonText ("Master Preset");
    topBar.deletePresetButton.setVisible (false);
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

void MainView::installDefaultPresetWindows()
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
        auto& slot = kind == PromptKind::presetName ? saveDialog : exportDialog;
        auto dialog = std::make_unique<juce::AlertWindow> (prompt.title, prompt.message, juce::MessageBoxIconType::NoIcon, nullptr);
        dialog->addTextEditor (prompt.editorName, prompt.initialText);
        dialog->addButton (prompt.acceptText, 1, juce::KeyPress (juce::KeyPress::returnKey));
        dialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
        auto* shown = dialog.get();
        // The new dialog is in place before the one it replaces goes (whose callback then
        // finds itself replaced and does nothing).
        slot = std::move (dialog);

        const auto editorName = prompt.editorName;
        TextDialog::show (*shown, juce::ModalCallbackFunction::create (
                                          [safeView = juce::Component::SafePointer<MainView> (this), kind, shown, editorName,
                                           answer = std::move (answer)] (int result)
                                          {
                                              if (safeView == nullptr)
                                                  return;
                                              auto& current = kind == PromptKind::presetName ? safeView->saveDialog
                                                                                             : safeView->exportDialog;
                                              if (current.get() != shown)
                                                  return;
                                              const auto text = shown->getTextEditorContents (editorName);
                                              current.reset();
                                              answer (result == 1, text);
                                          }));
    };

    chooseFileToImport = [this] (FileAnswer answer)
    {
        presetFileChooser = MasterPresetParameters::importPresetChooser (UserSettings::readImportFolder());
        presetFileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                        [safeView = juce::Component::SafePointer<MainView> (this),
                                         answer = std::move (answer)] (const juce::FileChooser& chooser)
                                        {
                                            if (chooser.getResult() != juce::File())
                                                UserSettings::writeImportFolder (chooser.getResult());
                                            if (safeView != nullptr)
                                                answer (chooser.getResult());
                                        });
    };

    chooseFileToExport = [this] (const juce::String& title, const juce::File& proposed, FileAnswer answer)
    {
        presetFileChooser = std::make_unique<juce::FileChooser> (title, proposed, "*.vlpreset", true);
        presetFileChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                            | juce::FileBrowserComponent::warnAboutOverwriting,
                                        [safeView = juce::Component::SafePointer<MainView> (this),
                                         answer = std::move (answer)] (const juce::FileChooser& chooser)
                                        {
                                            if (safeView != nullptr)
                                                answer (chooser.getResult());
                                        });
    };

    showPresetMenu = [this] (const juce::PopupMenu& menu, std::function<void (int)> handler)
    {
        juce::PopupMenu (menu).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&topBar.presetNameButton), std::move (handler));
    };
}

void MainView::showSavedPreset (const juce::String& name)
{
    masterPresets.setCurrentName (name);
    topBar.presetNameButton.setButtonText (name);
    topBar.deletePresetButton.setVisible (true);
    updateFavoriteButton();
}

void MainView::saveCurrentStateAsNewMasterPreset()
{
    if (! masterPresets.canAddUserPreset ("adding"))
        return;

    askForText ({ PromptKind::presetName, "Save Master Preset", "Name this preset:", "name", "My Preset", "Save" },
                [safeView = juce::Component::SafePointer<MainView> (this)] (bool accepted, const juce::String& text)
                {
                    auto* view = safeView.getComponent();
                    const auto name = text.trim();
                    if (view == nullptr || ! accepted || name.isEmpty())
                        return;
                    // The settings as they are now, including boxes that show no selection (-1).
                    const auto stored = view->masterPresets.addUserPreset (
                        MasterPresetParameters::makeUserMasterPreset (view->valueTreeState, name,
                                                                      view->controlFrame.presetBox.getSelectedItemIndex(),
                                                                      view->characterFrame.presetBox.getSelectedItemIndex(),
                                                                      view->atmosphereFrame.presetBox.getSelectedItemIndex(),
                                                                      view->textureFrame.presetBox.getSelectedItemIndex()));
                    if (stored.isNotEmpty())
                        view->showSavedPreset (stored);
                });
}

void MainView::importPresetFromDisk()
{
    if (! masterPresets.canAddUserPreset ("importing"))
        return;

    chooseFileToImport ([safeView = juce::Component::SafePointer<MainView> (this)] (const juce::File& chosen)
                        {
                            if (safeView == nullptr)
                                return;
                            if (const auto stored = safeView->masterPresets.importFile (chosen); stored.isNotEmpty())
                                safeView->applyMasterPreset (stored);
                        });
}

void MainView::exportSelectedPresetToDisk()
{
    const auto* found = masterPresets.getCurrentUserPreset();
    if (found == nullptr)
        return;

    // The dialog and the chooser work on a copy: the list may change while they are open,
    // and the author typed here belongs to the exported file only.
    askForText ({ PromptKind::exportAuthor, "Export Preset",
                  "Author name (shown to anyone who imports this -- leave blank for none):", "author", {}, "Export" },
                [safeView = juce::Component::SafePointer<MainView> (this), copy = *found] (bool accepted,
                                                                                         const juce::String& text) mutable
                {
                    if (safeView == nullptr || ! accepted)
                        return;
                    copy.author = text.trim();
                    const auto proposed = exportFolder().getChildFile (juce::File::createLegalFileName (copy.name) + ".vlpreset");
                    safeView->chooseFileToExport ("Export " + quoted (copy.name), proposed,
                                                  [safeView, copy] (const juce::File& chosen)
                                                  {
                                                      if (safeView != nullptr && chosen != juce::File())
                                                          safeView->masterPresets.exportTo (copy, chosen);
                                                  });
                });
}

void MainView::showMasterPresetMenu()
{
    // The names live as long as the menu's handler: item k applies entry k - 1.
    auto names = std::make_shared<std::vector<juce::String>>();
    const auto addPreset = [&names] (juce::PopupMenu& menu, const juce::String& name)
    {
        names->push_back (name);
        menu.addItem ((int) names->size(), name, true, false);
    };
    const auto isFavourite = [this] (const juce::String& name) { return masterPresets.isFavourite (name); };
    const auto& userPresets = masterPresets.getUserPresets();

    juce::PopupMenu menu;
    addPreset (menu, masterPresets.getDefaultPreset().name);
    menu.addSeparator();

    juce::PopupMenu favouriteMenu;
    for (const auto& p : userPresets)
        if (isFavourite (p.name))
            addPreset (favouriteMenu, p.name);
    for (const auto& p : getFactoryMasterPresets())
        if (isFavourite (p.name))
            addPreset (favouriteMenu, p.name);
    if (favouriteMenu.getNumItems() == 0)
        favouriteMenu.addItem (1, "(none yet)", false, false);
    menu.addSubMenu ("Favorites", favouriteMenu);

    juce::PopupMenu userMenu;
    for (const auto& p : userPresets)
        addPreset (userMenu, p.name);
    if (userPresets.empty())
        userMenu.addItem (1, "(none yet)", false, false);
    menu.addSubMenu ("User Presets", userMenu);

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
    menu.addItem (exportMenuResult, "Export Selected Preset...", masterPresets.getCurrentUserPreset() != nullptr, false);
    menu.addItem (importMenuResult, "Import Preset...", true, false);

    showPresetMenu (menu, [safeView = juce::Component::SafePointer<MainView> (this), names] (int result)
    {
        auto* view = safeView.getComponent();
        if (view == nullptr)
            return;
        if (result == importMenuResult)
            view->importPresetFromDisk();
        else if (result == exportMenuResult)
            view->exportSelectedPresetToDisk();
        else if (result >= 1 && result <= (int) names->size())
            view->applyMasterPreset ((*names)[(size_t) result - 1]);
    });
}

//==============================================================================
void MainView::setPage (int page)
{
    currentPage = page;
    repaint();

    const auto setPageButton = [] (juce::Button& button, bool on, const juce::String& onText, const juce::String& offText)
    {
        button.setToggleState (on, juce::dontSendNotification);
        const auto text = on ? onText : offText;
        if (button.getButtonText() != text)
            button.setButtonText (text);
    };
    setPageButton (topBar.stageButton, page == stagePage, "Exit stage", "Stage");
    setPageButton (topBar.instrumentButton, page == instrumentPageIndex, "Exit Instrument", "Instrument");

    stageView.setVisible (page == stagePage);
    instrumentPage.setVisible (page == instrumentPageIndex);
    for (auto* frame : { &controlFrame, &characterFrame, &textureFrame })
        frame->setVisible (page == modulesPage);

    if (page == stagePage)
    {
        stageView.addAndMakeVisible (atmosphereFrame);
        stageView.addAndMakeVisible (pitchFrame);
        motionFrame.setVisible (false);
    }
    else if (page == instrumentPageIndex)
    {
        for (auto* frame : { &atmosphereFrame, &motionFrame, &pitchFrame })
            frame->setVisible (false);
    }
    else
    {
        for (auto* frame : { &atmosphereFrame, &motionFrame, &pitchFrame })
            addAndMakeVisible (frame);

        // The motion type may have been changed by a master preset or the host meanwhile.
        if (auto* param = valueTreeState.getParameter (ParameterIDs::motionPresetType))
        {
            const int index = juce::roundToInt (param->convertFrom0to1 (param->getValue()));
            motionFrame.presetBox.setSelectedItemIndex (index, juce::dontSendNotification);
        }
    }

    for (int i = 0; i < macroButtons.size(); ++i)
    {
        auto* button = macroButtons[i];
        if (stageView.isVisible())
        {
            stageView.addAndMakeVisible (button);
            button->setBounds (stageView.getMacroButtonBounds (i));
        }
        else if (instrumentPage.isVisible())
        {
            instrumentPage.addAndMakeVisible (button);
            button->setBounds (instrumentPage.getMacroButtonBounds (i));
        }
        else
        {
            button->setVisible (false);
        }
    }

    resized();
}

void MainView::resized()
{
    repaint();

    auto area = getLocalBounds().reduced (12);
    topBar.setBounds (area.removeFromTop (56));
    area.removeFromTop (10);
    bottomBar.setBounds (area.removeFromBottom (56));
    area.removeFromBottom (10);

    stageView.setBounds (area);
    instrumentPage.setBounds (area);

    for (int i = 0; i < macroButtons.size(); ++i)
    {
        auto* button = macroButtons[i];
        if (button->getParentComponent() == &stageView)
            button->setBounds (stageView.getMacroButtonBounds (i));
        else if (button->getParentComponent() == &instrumentPage)
            button->setBounds (instrumentPage.getMacroButtonBounds (i));
    }

    const auto slots = layoutModuleGrid (area);
    const auto onStage = [this] (const juce::Component& c) { return c.getParentComponent() == &stageView; };
    controlFrame.setBounds (slots[0]);
    characterFrame.setBounds (slots[1]);
    atmosphereFrame.setBounds (onStage (atmosphereFrame) ? stageView.getAtmosphereSlot() : slots[3]);
    textureFrame.setBounds (slots[4]);
    motionFrame.setBounds (onStage (motionFrame) ? stageView.getMotionSlot() : slots[5]);
    pitchFrame.setBounds (onStage (pitchFrame) ? stageView.getPitchSlot() : slots[6]);
}

juce::Array<ModuleFrame*> MainView::getFramesWithShadows() const
{
    juce::Array<ModuleFrame*> frames;
    collectVisibleFrames (*this, frames);
    return frames;
}

void MainView::paint (juce::Graphics& g)
{
    for (auto* frame : getFramesWithShadows())
        Crimson3D::drawCardShadow (g, getLocalArea (frame->getParentComponent(), frame->getBounds()).toFloat(), 16.0f);
}

void MainView::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isRightButtonDown() || macroEngine == nullptr)
        return;

    for (auto* c = e.eventComponent; c != nullptr && c != this; c = c->getParentComponent())
    {
        const auto ids = getMacroParamIDs (*c);
        if (ids.isEmpty())
            continue;
        // Controls with a popup of their own offer "Add to Macro..." there.
        if (! hasOwnRightClickPopup (*c))
            showAddToMacroMenu (*c, ids, *macroEngine);
        return;
    }
}

void MainView::changeListenerCallback (juce::ChangeBroadcaster*)
{
    const bool moduleColours = getCurrentThemePalette().moduleColourCards;

    const std::pair<ModuleFrame*, juce::uint32> tintedKnobs[] = {
        { &controlFrame, fizzetControl }, { &characterFrame, fizzetCharacter },
        { &atmosphereFrame, fizzetAtmosphere }, { &textureFrame, fizzetTexture },
    };
    for (const auto& [frame, colour] : tintedKnobs)
    {
        auto& slider = frame->gainKnob.slider;
        if (moduleColours)
            slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (colour));
        else
            slider.removeColour (juce::Slider::rotarySliderFillColourId);
        frame->gainKnob.repaint();
    }

    const std::pair<ModuleFrame*, juce::uint32> cards[] = {
        { &controlFrame, fizzetControl }, { &characterFrame, fizzetCharacter }, { &atmosphereFrame, fizzetAtmosphere },
        { &textureFrame, fizzetTexture }, { &motionFrame, fizzetMotion },
    };
    for (const auto& [frame, colour] : cards)
    {
        frame->setCardColour (juce::Colour (moduleColours ? colour : 0u));
        frame->repaint();
    }

    stageView.setFizzetFrameColours (moduleColours);
    instrumentPage.eqFrame.setCardColour (juce::Colour (moduleColours ? 0xffcc823du : 0u));
    instrumentPage.preampFrame.setCardColour (juce::Colour (moduleColours ? 0xff9b5de5u : 0u));
    instrumentPage.repaint();

    repaint();
}
