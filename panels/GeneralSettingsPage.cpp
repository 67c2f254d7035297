/*
 * Shows and edits the program's general settings and runs the import of several sound files into
 * the soundboard pads. The constructor fills the controls from the processor before it attaches
 * the handlers, and from then on each handler passes its change straight to the processor. An
 * import goes from startImport() through a file choice to importFiles(), which starts the loads
 * and a timer; finishImportIfDone() waits for the last load and then reports. Visibility drives
 * the layout: resized() gives most optional rows space only while their controls are visible, so
 * visibility must be settled before it runs.
 */
#include "panels/GeneralSettingsPage.h"

#include "control/FactoryMasterPresets.h"
#include "control/MasterPresetFiles.h"
#include "control/SoundboardEngine.h"
#include "control/UserSettings.h"
#include "look/ColourThemes.h"
#include "look/EditorFonts.h"
#include "processor/VorlanAudioProcessor.h"

namespace
{
// The order matters: an item's index is the source number handed to the processor.
const juce::StringArray routingItems { "Channel 1", "Channel 2", "1+2", "None" };

void fillRoutingBox (juce::ComboBox& box, int source)
{
    // Item ids are the source number plus one, because a combo box uses id 0 for "nothing
    // selected".
    for (int i = 0; i < routingItems.size(); ++i)
        box.addItem (routingItems[i], i + 1);
    // A source outside 0 to 3 is shown as the nearest entry: 7 selects "None" and -1 selects
    // "Channel 1".
    box.setSelectedId (juce::jlimit (0, 3, source) + 1, juce::dontSendNotification);
}
} // namespace

GeneralSettingsPage::GeneralSettingsPage (juce::AudioProcessorValueTreeState&, SoundboardEngine& soundboardToUse,
                                          VorlanAudioProcessor& processorToUse)
    : soundboard (soundboardToUse), processor (processorToUse)
{
    const auto& palette = getThemePalette (getThemeIndex());

    micInputLabel.setText ("Mic Input", juce::dontSendNotification);
    instrumentInputLabel.setText ("Instrument Input", juce::dontSendNotification);
    soundboardLabel.setText ("Soundboard", juce::dontSendNotification);
    processingModeLabel.setText ("Processing Mode", juce::dontSendNotification);
    launchPresetLabel.setText ("Master Preset at Launch", juce::dontSendNotification);
    hotkeysLabel.setText ("Sense hotkeys outside VORLAN's window", juce::dontSendNotification);

    for (auto* label : { &micInputLabel, &instrumentInputLabel, &soundboardLabel, &processingModeLabel,
                         &launchPresetLabel, &hotkeysLabel })
    {
        label->setFont (makeFont (11.0f, false));
        label->setColour (juce::Label::textColourId, palette.textPrimary);
    }

    for (auto* note : { &importStatusLabel, &hotkeyWarning })
    {
        note->setFont (makeFont (10.0f, false));
        note->setColour (juce::Label::textColourId, palette.textSecondary);
        note->setJustificationType (juce::Justification::centredLeft);
    }
    // The import's outcome in the labels' own colour and size: the secondary grey fades on
    // some themes' backgrounds.
    importStatusLabel.setFont (makeFont (11.0f, false));
    importStatusLabel.setColour (juce::Label::textColourId, palette.textPrimary);
    hotkeyWarning.setText ("No global key access on this display -- hotkeys work only while VORLAN's window has focus",
                           juce::dontSendNotification);

    // Initial states come from the processor's live copies, before any handler exists.
    fillRoutingBox (micInputBox, processor.getInputSource());
    fillRoutingBox (instrumentInputBox, processor.getInstrumentSource());
    // Quality mode 1 is the one shown as Studio Mode; any other value leaves the toggle off.
    studioModeToggle.setToggleState (processor.getQualityMode() == 1, juce::dontSendNotification);
    hotkeysToggle.setToggleState (processor.areGlobalHotkeysEnabled(), juce::dontSendNotification);
    fillLaunchPresetBox();

    importButton.setTooltip ("Select up to 12 audio files -- assigned to pads 1-12 in the order you pick them");
    studioModeToggle.setTooltip (
        "Studio Mode: 2x-oversampled Gate/Compressor (reduced aliasing) plus a linear-phase Character EQ (same curve, "
        "more transparent) -- genuinely adds latency (reported to your DAW/interface), so it's recommended for "
        "recording/streaming setups with headroom to spare, not necessarily live monitoring on modest hardware.");
    hotkeysToggle.setTooltip (
        "Lets hotkey bindings (Options > MIDI/Hotkey Learn) fire even when VORLAN's window doesn't have focus -- "
        "useful for a dedicated macro keypad (e.g. one set to F13-F24). Off by default; MIDI bindings already work "
        "regardless of window focus either way.");

    micInputBox.onChange = [this]
    {
        // Id 0 means no selection and is ignored. Otherwise the id is turned back into a source,
        // so "1+2", with id 3, sends 2.
        if (const int id = micInputBox.getSelectedId(); id > 0)
            processor.setInputSource (id - 1);
    };
    instrumentInputBox.onChange = [this]
    {
        if (const int id = instrumentInputBox.getSelectedId(); id > 0)
            processor.setInstrumentSource (id - 1);
    };
    importButton.onClick = [this] { startImport(); };
    studioModeToggle.onClick = [this] { processor.setQualityMode (studioModeToggle.getToggleState() ? 1 : 0); };
    launchPresetBox.onChange = [this]
    {
        const int id = launchPresetBox.getSelectedId();
        // "Default" has id 1 and is stored as an empty string. Other presets are stored by name,
        // since their ids only number the list as it was when the box was filled.
        if (id > 0)
            processor.setLaunchMasterPreset (id == 1 ? juce::String() : launchPresetBox.getItemText (launchPresetBox.getSelectedItemIndex()));
    };
    hotkeysToggle.onClick = [this]
    {
        // The warning depends on the toggle as well as on the hotkey engine, so it is checked
        // again after each click.
        processor.setGlobalHotkeysEnabled (hotkeysToggle.getToggleState());
        updateHotkeyWarning();
    };

    for (auto* c : std::initializer_list<juce::Component*> { &micInputLabel, &micInputBox, &instrumentInputLabel,
                                                              &instrumentInputBox, &soundboardLabel, &importButton,
                                                              &importStatusLabel, &processingModeLabel, &studioModeToggle,
                                                              &launchPresetLabel, &launchPresetBox, &hotkeysLabel,
                                                              &hotkeysToggle })
        addAndMakeVisible (c);
    // Added hidden, as the warning takes up space only when updateHotkeyWarning() finds it is
    // needed.
    addChildComponent (hotkeyWarning);

    // Input routing and the launch preset belong to the standalone program: a plug-in
    // gets its audio from the host and never applies a launch preset.
    const bool standalone = processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
    // This has to come after the loop that adds the controls, because addAndMakeVisible() would
    // show them again.
    for (auto* c : std::initializer_list<juce::Component*> { &micInputLabel, &micInputBox, &instrumentInputLabel,
                                                              &instrumentInputBox, &launchPresetLabel, &launchPresetBox })
        c->setVisible (standalone);

    updateHotkeyWarning();
}

GeneralSettingsPage::~GeneralSettingsPage()
{
    // The timer stops first so that no poll runs during the teardown. The report and the chooser
    // go next, while the page they were opened from still exists.
    stopTimer();
    importReport.reset();
    fileChooser.reset();
}

void GeneralSettingsPage::fillLaunchPresetBox()
{
    // Ids run on through both lists: "Default" is 1, factory presets start at 2 and the user's
    // follow. With a nameless preset at id 3, the next one still gets 4.
    int nextId = 1;
    launchPresetBox.addItem ("Default", nextId++);

    // Every preset takes an id, also one without a name, which cannot be listed.
    auto addPresets = [&] (const std::vector<MasterPreset>& presets)
    {
        for (const auto& preset : presets)
        {
            const int id = nextId++;
            if (preset.name.isNotEmpty())
                launchPresetBox.addItem (preset.name, id);
        }
    };
    addPresets (getFactoryMasterPresets());
    addPresets (MasterPresetFiles::loadUserMasterPresets());

    // A stored name that no longer exists shows "Default" and is left as it is.
    int selected = 1;
    const auto stored = processor.getLaunchMasterPreset();
    if (stored.isNotEmpty())
        for (int i = 0; i < launchPresetBox.getNumItems(); ++i)
            if (launchPresetBox.getItemText (i) == stored)
            {
                selected = launchPresetBox.getItemId (i);
                break;
            }

    launchPresetBox.setSelectedId (selected, juce::dontSendNotification);
}

void GeneralSettingsPage::updateHotkeyWarning()
{
    // There is something to warn about only when global hotkeys are switched on and the system
    // layer for them is unavailable.
    const bool unavailable = hotkeysToggle.getToggleState() && ! processor.getHotkeyLearnEngine().isGlobalLayerAvailable();
    // Acting only on a change avoids a needless layout. When the visibility does change, resized()
    // must run by hand, since showing a child does not lay out its parent.
    if (unavailable != hotkeyWarning.isVisible())
    {
        hotkeyWarning.setVisible (unavailable);
        resized();
    }
}

//==============================================================================
void GeneralSettingsPage::startImport()
{
    // The choice can arrive long after this call returns, even after the page has closed. The safe
    // pointer turns a late answer into a no-op.
    FilesChosen answer = [safeThis = juce::Component::SafePointer<GeneralSettingsPage> (this)] (const juce::Array<juce::File>& files)
    {
        if (safeThis != nullptr)
            safeThis->importFiles (files);
    };

    // When chooseImportFiles is set it takes the place of the file dialog and receives the same
    // callback, so the import goes on identically from there.
    if (chooseImportFiles)
        chooseImportFiles (std::move (answer));
    else
        launchFileChooser (std::move (answer));
}

void GeneralSettingsPage::launchFileChooser (FilesChosen answer)
{
    // Replacing the chooser cancels one that is still open.
    fileChooser = std::make_unique<juce::FileChooser> ("Choose up to 12 audio files -- assigned to pads 1-12 in order",
                                                       UserSettings::readImportFolder(), audioFilePatterns, true);
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                                  | juce::FileBrowserComponent::canSelectMultipleItems,
                              [answer = std::move (answer)] (const juce::FileChooser& chooser)
                              {
                                  // A cancelled dialog gives no results, and the remembered folder
                                  // then stays as it was. The answer is called all the same, and
                                  // importFiles() ignores the empty list.
                                  if (! chooser.getResults().isEmpty())
                                      UserSettings::writeImportFolder (chooser.getResults().getFirst());
                                  answer (chooser.getResults());
                              });
}

void GeneralSettingsPage::importFiles (const juce::Array<juce::File>& files)
{
    const int selected = files.size();
    // Returning before anything is cleared lets a cancelled choice leave a running import, and its
    // status text, untouched.
    if (selected == 0)
        return;

    // A new import replaces the list of the previous one, whose loads are then no longer waited
    // for or reported.
    importing.clear();
    // The full number is kept for the closing text. If 15 files are picked and the limit is 12,
    // the first 12 go to pads 0 to 11 and importSelected stays 15.
    importSelected = selected;
    const int count = juce::jmin (selected, maxImportedPads);
    for (int i = 0; i < count; ++i)
        importing.push_back ({ i, files.getReference (i), soundboard.loadFileIntoPad (i, files.getReference (i)) });

    importStatusLabel.setText ("Loading " + juce::String (count) + " pad" + (count == 1 ? "" : "s") + "...",
                               juce::dontSendNotification);
    // The loads may still be pending here, so the outcome is polled every 100 ms.
    startTimer (100);
}

void GeneralSettingsPage::finishImportIfDone()
{
    if (importing.empty())
    {
        stopTimer();
        return;
    }
    // One pending load is enough to wait for the next poll; the results are reported together,
    // never pad by pad.
    for (const auto& entry : importing)
        if (soundboard.isLoadPending (entry.ticket))
            return;
    // Polling ends before the report opens, so the same import cannot be reported twice.
    stopTimer();

    // Takes the part after the last separator; a path without one comes back whole.
    auto nameOf = [] (const juce::String& path) { return path.fromLastOccurrenceOf (juce::File::getSeparatorString(), false, false); };
    int loaded = 0, skipped = 0;
    juce::StringArray lines;
    for (const auto& entry : importing)
    {
        const auto status = soundboard.getPadStatus (entry.pad);
        // A pad counts as loaded only if its latest finished ticket is this import's and that load
        // succeeded. A ticket of 0 stands for a load that was never started, so it must not match
        // a pad's own 0.
        if (entry.ticket != 0 && status.lastTicket == entry.ticket && status.lastTicketLoaded)
        {
            ++loaded;
            continue;
        }

        ++skipped;
        const auto path = entry.file.getFullPathName();
        juce::String why;
        // The refusal has to name this very file, because a pad may still carry the refusal of
        // another one. With no such refusal and a valid ticket, what remains is that another load
        // took over the pad.
        if (status.refusedPath == path && status.refusedProblem != PadLoadProblem::none)
            why = getPadLoadProblemText (status.refusedProblem, status.refusedDetail);
        else if (entry.ticket == 0)
            why = "not a file path";
        else
            why = "replaced by a later choice for this pad";

        // The second half of the line says what the pad holds now, since a refused file does not
        // empty it.
        juce::String kept;
        if (status.filePath.isEmpty())
            kept = "the pad stays empty";
        else
            kept = "the pad keeps " + nameOf (status.filePath)
                   + (status.state == SoundboardEngine::PadStatus::State::ready ? juce::String() : juce::String (" (not playable)"));

        // Pads are counted from 0 inside and from 1 on screen. An entry for pad 2 with an empty
        // pad reads "Pad 3: kick.wav -- (reason); the pad stays empty."
        lines.add ("Pad " + juce::String (entry.pad + 1) + ": " + (path.isNotEmpty() ? nameOf (path) : juce::String ("(no file)"))
                   + " -- " + why + "; " + kept + ".");
    }

    importStatusLabel.setText (describeImport (loaded, skipped, importSelected), juce::dontSendNotification);
    importing.clear();
    importReportText = lines.joinIntoString ("\n");
    // A report still open from an earlier import is closed here, even when this one has nothing to
    // complain about.
    importReport.reset();
    if (skipped == 0)
        return;

    importReport = std::make_unique<juce::AlertWindow> (
        juce::String (skipped) + " file" + (skipped == 1 ? " was" : "s were") + " not loaded",
        importReportText + "\n\nA pad keeps its sound when its new file cannot be read.",
        juce::MessageBoxIconType::WarningIcon, this);
    importReport->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    juce::Component::SafePointer<GeneralSettingsPage> safe (this);
    // The page owns the window, so the final false tells JUCE not to delete it on dismissal; the
    // callback releases it instead. The safe pointer covers a page that has been destroyed by
    // then.
    importReport->enterModalState (true, juce::ModalCallbackFunction::create ([safe] (int)
    {
        if (safe != nullptr)
            safe->importReport.reset();
    }), false);
}

juce::String GeneralSettingsPage::describeImport (int loaded, int skipped, int selected)
{
    juce::String text;
    // With 11 loaded, 1 skipped, 15 selected and a limit of 12 the text is "11 pads loaded, 1 not
    // loaded -- only the first 12 of 15 selected files were used".
    text << loaded << " pad" << (loaded == 1 ? "" : "s") << " loaded";
    if (skipped > 0)
        text << ", " << skipped << " not loaded";
    if (selected > maxImportedPads)
        text << " -- only the first " << maxImportedPads << " of " << selected << " selected files were used";
    return text;
}

//==============================================================================
void GeneralSettingsPage::paint (juce::Graphics& g)
{
    g.fillAll (getThemePalette (getThemeIndex()).surface);
}

void GeneralSettingsPage::resized()
{
    auto area = getLocalBounds().reduced (16);

    // No more is taken than is left, so on a short page the lower rows shrink to zero height
    // instead of overlapping.
    auto take = [&area] (int height) { return area.removeFromTop (juce::jmin (height, area.getHeight())); };
    auto gap = [&] { take (8); };
    auto row = [&] (juce::Label& label, juce::Component& control, int controlWidth)
    {
        auto r = take (24);
        // The control is cut from the right first and the label gets the rest less an 8 px gap: in
        // a row 300 px wide, a 120 px control leaves 172 px for the label.
        control.setBounds (r.removeFromRight (juce::jmin (controlWidth, r.getWidth())));
        label.setBounds (r.withTrimmedRight (juce::jmin (8, r.getWidth())));
        gap();
    };

    // Rows hidden in a plug-in take no space, so the rows below them move up.
    if (micInputBox.isVisible())
        row (micInputLabel, micInputBox, 120);
    if (instrumentInputBox.isVisible())
        row (instrumentInputLabel, instrumentInputBox, 120);
    if (micInputBox.isVisible() || instrumentInputBox.isVisible())
        gap();

    row (soundboardLabel, importButton, 140);
    // This strip is reserved even while the label is empty, so an import message appearing does
    // not shift the rows below.
    importStatusLabel.setBounds (take (20));
    gap();

    row (processingModeLabel, studioModeToggle, 200);

    if (launchPresetBox.isVisible())
    {
        gap();
        row (launchPresetLabel, launchPresetBox, 160);
    }
    gap();

    row (hotkeysLabel, hotkeysToggle, 40);
    if (hotkeyWarning.isVisible())
        hotkeyWarning.setBounds (take (28));
}
