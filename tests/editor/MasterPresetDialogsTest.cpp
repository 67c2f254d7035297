/*
 * Exercises saving, deleting, importing, exporting and choosing master presets through the preset
 * bar of a real editor. The bar asks its questions through replaceable callbacks; the fake windows
 * record each question and keep its answer function, so a test decides when to answer, even after
 * the editor is gone. Results are checked in three places: the bar's own list and buttons, the
 * processor's parameters, and the files on disk. A test that needs stored presets writes them
 * before it opens the editor, and one that needs a failed write puts a folder where the file
 * belongs.
 */
#include "CallOutBoxes.h"
#include "EditorTestSupport.h"
#include "control/AppDataFolder.h"
#include "control/FactoryMasterPresets.h"
#include "control/MasterPresetFiles.h"
#include "control/MasterPresetParameters.h"
#include "editor/VorlanAudioProcessorEditor.h"
#include "engine/ParameterIDs.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using et::runMessageLoopFor;

/** Stands in for the message boxes, the text dialogs, the file choosers and the menu:
    records what was asked and keeps the answers for the test to give. */
struct FakeWindows
{
    struct Message
    {
        juce::String title, text;
    };
    std::vector<Message> messages;
    // Prompts and text answers are pushed in pairs, so equal positions in the two vectors belong
    // to the same dialog.
    std::vector<PresetBar::TextPrompt> prompts;
    std::vector<PresetBar::TextAnswer> textAnswers;
    std::vector<PresetBar::FileAnswer> importAnswers;
    struct ExportRequest
    {
        juce::String title;
        juce::File proposed;
        PresetBar::FileAnswer answer;
    };
    std::vector<ExportRequest> exports;
    juce::PopupMenu menu;
    std::function<void (int)> menuHandler;

    // The callbacks capture this object, so it must stay in place for as long as the bar can call
    // them. The fixture keeps it as a member and destroys the editor in TearDown, before its
    // members go.
    void install (PresetBar& view)
    {
        view.showMessage = [this] (const juce::String& title, const juce::String& text) { messages.push_back ({ title, text }); };
        view.askForText = [this] (const PresetBar::TextPrompt& prompt, PresetBar::TextAnswer answer)
        {
            prompts.push_back (prompt);
            textAnswers.push_back (std::move (answer));
        };
        view.chooseFileToImport = [this] (PresetBar::FileAnswer answer) { importAnswers.push_back (std::move (answer)); };
        view.chooseFileToExport = [this] (const juce::String& title, const juce::File& proposed, PresetBar::FileAnswer answer)
        { exports.push_back ({ title, proposed, std::move (answer) }); };
        view.showPresetMenu = [this] (const juce::PopupMenu& m, std::function<void (int)> handler)
        {
            // The menu is copied because it arrives by reference; tests read it after the call has
            // returned. Each opening replaces the previous menu and handler.
            menu = m;
            menuHandler = std::move (handler);
        };
    }

    /** Answers the last text dialog. */
    void answerText (bool accepted, const juce::String& text)
    {
        // A failed ASSERT leaves only this function, not the test that called it, so the calling
        // test goes on to its own checks.
        ASSERT_FALSE (textAnswers.empty());
        // The answer is copied because calling it may open another dialog and grow the vector. The
        // entry is not removed, so a later call without a new prompt gives the same answer again.
        auto answer = textAnswers.back();
        answer (accepted, text);
    }
};

class MasterPresetDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        removeFiles();
        // createTempFile only makes up an unused name, so the folder has to be created separately.
        tempFolder = juce::File::createTempFile ("presetFiles");
        tempFolder.createDirectory();
    }

    void TearDown() override
    {
        // The editor goes before the processor it was created from, and the queue is emptied after
        // each, so that messages posted during destruction run before the next step. The files are
        // removed last, when nothing is left that could write them again.
        et::closeCallOutBoxes();
        editor.reset();
        et::dispatchPendingMessages();
        processor.reset();
        et::dispatchPendingMessages();
        removeFiles();
        tempFolder.deleteRecursively();
    }

    static void removeFiles()
    {
        // Some tests put a folder in place of one of these files, so a plain file delete would not
        // be enough.
        for (auto* name : { "masterPresets.json", "favoritePresets.json", "launchMasterPreset.settings" })
            AppDataFolder::getFile (name).deleteRecursively();
    }

    /** A standalone processor and its editor, with the fake windows in the main view. */
    PresetBar& openEditor (bool fakeWindows = true)
    {
        // An existing processor is kept, because userPreset() may have created it already to fill
        // the stored list.
        if (processor == nullptr)
            processor = vt::makeProcessor (vt::Wrapper::standalone);
        // The old editor is destroyed before the next is created, since a processor has one active
        // editor at a time. References to the old bar are invalid from here on.
        editor.reset();
        editor.reset (dynamic_cast<VorlanAudioProcessorEditor*> (processor->createEditor()));
        if (fakeWindows)
            windows.install (view());
        return view();
    }

    PresetBar& view() { return editor->getMainView().getPresetBar(); }

    float value (const juce::String& id) const
    {
        // Converts the normalised 0 to 1 value back to the parameter's own range, so tests compare
        // plain numbers such as 5.0 or -2.0.
        auto* p = processor->getValueTreeState().getParameter (id);
        return p->convertFrom0to1 (p->getValue());
    }
    void set (const juce::String& id, float plain) { vt::setParam (*processor, id, plain); }

    // Builds a preset from the processor's current parameters and then overrides the low gain
    // alone. Presets made with, say, -2.0 and 5.0 can therefore be told apart after applying by
    // reading one parameter. Nothing is stored or applied here.
    MasterPreset userPreset (const juce::String& name, float lowGain = 0.0f)
    {
        if (processor == nullptr)
            processor = vt::makeProcessor (vt::Wrapper::standalone);
        auto preset = MasterPresetParameters::makeUserMasterPreset (processor->getValueTreeState(), name, 1, 2, 3, 1);
        for (auto& v : preset.values)
            if (v.paramID == ParameterIDs::characterLowGain)
                v.value = lowGain;
        return preset;
    }

    std::vector<MasterPreset> userPresets (int count)
    {
        std::vector<MasterPreset> list;
        for (int i = 0; i < count; ++i)
            list.push_back (userPreset ("User " + juce::String (i)));
        return list;
    }

    static juce::StringArray storedNames()
    {
        // Reads the names from disk rather than from the bar, so a test sees what would survive a
        // restart, in stored order.
        juce::StringArray names;
        for (const auto& p : MasterPresetFiles::loadUserMasterPresets())
            names.add (p.name);
        return names;
    }

    std::unique_ptr<VorlanAudioProcessor> processor;
    std::unique_ptr<VorlanAudioProcessorEditor> editor;
    FakeWindows windows;
    juce::File tempFolder;
};

// The two limit texts differ only in their last words, adding or importing, so comparing them
// whole shows which action was refused.
const juce::String savingLimitText =
    "You've reached the 30-preset limit. Delete a saved preset before adding a new one.";
const juce::String importingLimitText =
    "You've reached the 30-preset limit. Delete a saved preset before importing a new one.";

/** One line per item: "id text", with "(off)" for disabled and "(ticked)" for ticked
    items, "---" for separators and "text >" for submenus. */
juce::StringArray describe (const juce::PopupMenu& menu)
{
    // Separators and submenus are recognised before plain items, as their IDs mean nothing to the
    // tests and are left out. An item with ID 4 and text Clean becomes "4 Clean", and a disabled
    // one gets " (off)" at the end.
    juce::StringArray lines;
    juce::PopupMenu::MenuItemIterator it (menu);
    while (it.next())
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            lines.add ("---");
        else if (item.subMenu != nullptr)
            lines.add (item.text + " >");
        else
            lines.add (juce::String (item.itemID) + " " + item.text + (item.isEnabled ? "" : " (off)")
                       + (item.isTicked ? " (ticked)" : ""));
    }
    return lines;
}

const juce::PopupMenu* subMenu (const juce::PopupMenu& menu, const juce::String& name)
{
    // Returns null when no submenu has that name. The pointer belongs to the menu passed in, so it
    // is lost when the next opening replaces windows.menu.
    juce::PopupMenu::MenuItemIterator it (menu);
    while (it.next())
        if (it.getItem().subMenu != nullptr && it.getItem().text == name)
            return it.getItem().subMenu.get();
    return nullptr;
}

/** The identifier of the item with that text in the submenu. */
std::vector<int> idsOf (const juce::PopupMenu& menu, const juce::String& text)
{
    // Returns every match rather than the first, so the caller can assert that the text is unique.
    // Submenu entries with the same text are skipped.
    std::vector<int> ids;
    juce::PopupMenu::MenuItemIterator it (menu);
    while (it.next())
        if (it.getItem().text == text && it.getItem().subMenu == nullptr)
            ids.push_back (it.getItem().itemID);
    return ids;
}
} // namespace

//==============================================================================
TEST_F (MasterPresetDialogsTest, SavingStoresTheCurrentSettingsUnderTheTrimmedNameWithoutApplyingThem)
{
    auto& v = openEditor();
    // The boxes tell the processor's presets what they show.
    v.getModuleBox (PresetBar::Module::control).setSelectedItemIndex (2, juce::sendNotificationSync);
    // ID 0 clears a combo box, so this module has no selected item. The stored preset must record
    // that as index -1, unlike the positions chosen in the other three boxes.
    v.getModuleBox (PresetBar::Module::character).setSelectedId (0, juce::sendNotificationSync);   // shows no selection
    v.getModuleBox (PresetBar::Module::atmosphere).setSelectedItemIndex (4, juce::sendNotificationSync);
    v.getModuleBox (PresetBar::Module::power).setSelectedItemIndex (1, juce::sendNotificationSync);
    set (ParameterIDs::characterLowGain, 4.5f);
    juce::MemoryBlock before;
    // The whole processor state is captured before and after saving, so any parameter or selection
    // that saving disturbed would make the two blocks differ.
    processor->getStateInformation (before);

    v.getSaveButton().triggerClick();
    // triggerClick posts the click, so the prompt is not recorded until the queue has run.
    et::dispatchPendingMessages();
    ASSERT_EQ (windows.prompts.size(), 1u);
    // This reference points into the prompts vector and holds only until the next prompt is
    // pushed, which happens with the second save below.
    const auto& prompt = windows.prompts.front();
    EXPECT_EQ (prompt.title, "Save Master Preset");
    EXPECT_EQ (prompt.message, "Name this preset:");
    EXPECT_EQ (prompt.editorName, "name");
    EXPECT_EQ (prompt.initialText, "My Preset");
    EXPECT_EQ (prompt.acceptText, "Save");

    // The typed name has leading spaces and a trailing tab, which covers both ends and both kinds
    // of white space.
    windows.answerText (true, "  Warm Hall \t");
    juce::MemoryBlock after;
    processor->getStateInformation (after);
    EXPECT_EQ (before, after) << "saving records the settings, it applies nothing";

    const auto stored = MasterPresetFiles::loadUserMasterPresets();
    ASSERT_EQ (stored.size(), 1u);
    EXPECT_EQ (stored[0].name, "Warm Hall");
    EXPECT_EQ (stored[0].controlPresetIndex, 2);
    EXPECT_EQ (stored[0].characterPresetIndex, -1);
    EXPECT_EQ (stored[0].atmospherePresetIndex, 4);
    EXPECT_EQ (stored[0].powerPresetIndex, 1);
    // Compares the stored values with the live ones, including the low gain of 4.5 set above.
    EXPECT_TRUE (MasterPresetParameters::presetMatchesParameters (processor->getValueTreeState(), stored[0]));
    ASSERT_EQ (v.getUserMasterPresets().size(), 1u);

    EXPECT_EQ (v.getCurrentPresetName(), "Warm Hall");
    EXPECT_EQ (v.getNameButton().getButtonText(), "Warm Hall");
    EXPECT_TRUE (v.getDeleteButton().isVisible());
    EXPECT_TRUE (v.getFavouriteButton().isEnabled());
    EXPECT_TRUE (windows.messages.empty());

    // A name in use gets the first free counter, and that name is shown.
    v.saveCurrentStateAsNewMasterPreset();
    // The counter starts at 2 because the plain name counts as the first, so the second Warm Hall
    // becomes Warm Hall (2).
    windows.answerText (true, "Warm Hall");
    EXPECT_EQ (storedNames(), juce::StringArray ({ "Warm Hall", "Warm Hall (2)" }));
    EXPECT_EQ (v.getCurrentPresetName(), "Warm Hall (2)");
    EXPECT_EQ (v.getNameButton().getButtonText(), "Warm Hall (2)");
}

TEST_F (MasterPresetDialogsTest, CancelledOrBlankNamesSaveNothing)
{
    struct Case
    {
        const char* what;
        bool accepted;
        const char* text;
    };
    // The cancelled case carries a usable name, so only the refusal can stop it; the other two are
    // accepted and fail on their text alone.
    const Case cases[] = { { "cancelled", false, "Kept?" }, { "empty", true, "" }, { "spaces only", true, "   " } };

    auto& v = openEditor();
    const auto nameBefore = v.getCurrentPresetName();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        v.saveCurrentStateAsNewMasterPreset();
        windows.answerText (c.accepted, c.text);
        EXPECT_TRUE (v.getUserMasterPresets().empty());
        // The list file must not exist at all, which also rules out writing an empty list.
        EXPECT_FALSE (MasterPresetFiles::masterPresetsFile().exists());
        EXPECT_EQ (v.getCurrentPresetName(), nameBefore);
        EXPECT_TRUE (windows.messages.empty());
    }
}

TEST_F (MasterPresetDialogsTest, TheThirtyPresetLimitRefusesSavingAndImportingUntilOneIsDeleted)
{
    // Starting from 29, the first save brings the list to exactly 30 and must succeed. The limit
    // refuses the next one.
    ASSERT_TRUE (MasterPresetFiles::saveUserMasterPresets (userPresets (29)));
    auto& v = openEditor();

    v.saveCurrentStateAsNewMasterPreset();
    windows.answerText (true, "Thirtieth");
    ASSERT_EQ (storedNames().size(), 30);
    EXPECT_TRUE (windows.messages.empty());

    // The count is taken after the last successful save, so later checks can tell a new prompt
    // from the old ones.
    const auto promptsBefore = windows.prompts.size();
    v.saveCurrentStateAsNewMasterPreset();
    v.importPresetFromDisk();
    ASSERT_EQ (windows.messages.size(), 2u);
    EXPECT_EQ (windows.messages[0].title, "Preset Limit Reached");
    EXPECT_EQ (windows.messages[0].text, savingLimitText);
    EXPECT_EQ (windows.messages[1].title, "Preset Limit Reached");
    EXPECT_EQ (windows.messages[1].text, importingLimitText);
    EXPECT_EQ (windows.prompts.size(), promptsBefore) << "no dialog at the limit";
    EXPECT_TRUE (windows.importAnswers.empty()) << "no chooser at the limit";
    EXPECT_EQ (storedNames().size(), 30);

    // Deleting acts on the current preset, so Thirtieth is made current first. The list drops to
    // 29, and both the save prompt and the import chooser open again. Neither is answered, so
    // opening one does not use up the free place for the other.
    v.applyMasterPreset ("Thirtieth");
    v.deleteCurrentUserPreset();
    v.saveCurrentStateAsNewMasterPreset();
    v.importPresetFromDisk();
    EXPECT_EQ (windows.prompts.size(), promptsBefore + 1);
    EXPECT_EQ (windows.importAnswers.size(), 1u);
    EXPECT_EQ (windows.messages.size(), 2u);
}

TEST_F (MasterPresetDialogsTest, AnOverfullListLoadsWholeAndRefusesAdditions)
{
    // A stored list above the limit must not be cut down on loading: all 33 stay, and only adding
    // more is refused.
    ASSERT_TRUE (MasterPresetFiles::saveUserMasterPresets (userPresets (33)));
    auto& v = openEditor();
    EXPECT_EQ (v.getUserMasterPresets().size(), 33u);
    v.saveCurrentStateAsNewMasterPreset();
    ASSERT_EQ (windows.messages.size(), 1u);
    EXPECT_EQ (windows.messages[0].text, savingLimitText);
    EXPECT_TRUE (windows.prompts.empty());
}

TEST_F (MasterPresetDialogsTest, ASaveThatCannotBeWrittenIsReportedAndNotShownAsSaved)
{
    // A folder where the list file belongs: the list cannot be written.
    ASSERT_TRUE (MasterPresetFiles::masterPresetsFile().createDirectory());
    auto& v = openEditor();
    // The name is remembered so the test can show that a failed save leaves the bar on what it
    // showed before.
    const auto nameBefore = v.getCurrentPresetName();

    v.saveCurrentStateAsNewMasterPreset();
    windows.answerText (true, "Unsaved");
    ASSERT_EQ (windows.messages.size(), 1u);
    EXPECT_EQ (windows.messages[0].title, "Save Failed");
    EXPECT_TRUE (windows.messages[0].text.contains ("\"Unsaved\""));
    EXPECT_TRUE (windows.messages[0].text.contains (MasterPresetFiles::masterPresetsFile().getFullPathName()));
    // The bar's own list must stay empty too, otherwise it would offer a preset that is not on
    // disk.
    EXPECT_TRUE (v.getUserMasterPresets().empty());
    EXPECT_EQ (v.getCurrentPresetName(), nameBefore);
    EXPECT_EQ (v.getNameButton().getButtonText(), nameBefore);
    EXPECT_FALSE (v.getDeleteButton().isVisible());
}

TEST_F (MasterPresetDialogsTest, FavouriteAndDeleteThatCannotBeWrittenAreReportedAndTheBarKeepsTheStoredState)
{
    ASSERT_TRUE (MasterPresetFiles::saveUserMasterPresets ({ userPreset ("Mine", -2.0f) }));
    auto& v = openEditor();
    v.applyMasterPreset ("Mine");
    // Folders where both lists belong: neither can be written.
    const auto list = MasterPresetFiles::masterPresetsFile(), favourites = MasterPresetFiles::favoritePresetsFile();
    // The bar has read the list by now, so it still knows Mine although the file is replaced by a
    // folder. The failed delete must keep that copy.
    ASSERT_TRUE (list.deleteFile() && list.createDirectory() && favourites.createDirectory());

    et::clickButton (v.getFavouriteButton());
    ASSERT_EQ (windows.messages.size(), 1u);
    EXPECT_EQ (windows.messages[0].title, "Favorite Failed");
    EXPECT_EQ (windows.messages[0].text, "Couldn't mark \"Mine\" as a favorite: the favorites list \""
                                             + favourites.getFullPathName() + "\" could not be written.");
    EXPECT_EQ (v.getFavouriteButton().getButtonText(), "Favorite");
    v.showMasterPresetMenu();
    // The failed favourite must not appear in the menu either, which would otherwise show a mark
    // that is not stored.
    EXPECT_EQ (describe (*subMenu (windows.menu, "Favorites")), juce::StringArray ({ "1 (none yet) (off)" }));

    et::clickButton (v.getDeleteButton());
    ASSERT_EQ (windows.messages.size(), 2u);
    EXPECT_EQ (windows.messages[1].title, "Delete Failed");
    EXPECT_EQ (windows.messages[1].text, "Couldn't delete \"Mine\": the preset list \"" + list.getFullPathName()
                                             + "\" could not be written.");
    EXPECT_EQ (v.getCurrentPresetName(), "Mine");
    EXPECT_EQ (v.getNameButton().getButtonText(), "Mine");
    EXPECT_TRUE (v.getDeleteButton().isVisible());
    EXPECT_TRUE (v.getFavouriteButton().isEnabled());
    // The preset is still in the bar's list, which is what lets the second delete click below
    // work.
    EXPECT_EQ (v.getUserMasterPresets().size(), 1u);

    // Writable again: the same clicks go through.
    ASSERT_TRUE (list.deleteRecursively() && favourites.deleteRecursively());
    et::clickButton (v.getFavouriteButton());
    EXPECT_EQ (v.getFavouriteButton().getButtonText(), "Unfavorite");
    // One delete click has to update two files: the preset leaves the list and its name leaves the
    // favourites, so no favourite is left without a preset.
    et::clickButton (v.getDeleteButton());
    EXPECT_EQ (v.getNameButton().getButtonText(), "Master Preset");
    EXPECT_TRUE (storedNames().isEmpty());
    EXPECT_TRUE (MasterPresetFiles::loadFavoritePresetNames().empty());
    // The count is still the two failures from above, so the successful clicks reported nothing.
    EXPECT_EQ (windows.messages.size(), 2u);
}

TEST_F (MasterPresetDialogsTest, TheRealSaveDialogAsksForTheNameAndClosingTheEditorAbandonsIt)
{
    // Without the fake windows the bar opens its own dialog, so this test covers the code that the
    // other tests replace.
    openEditor (false);
    view().saveCurrentStateAsNewMasterPreset();
    auto* dialog = view().getSaveDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->isCurrentlyModal());
    EXPECT_EQ (dialog->getName(), "Save Master Preset");
    ASSERT_NE (dialog->getTextEditor ("name"), nullptr);
    EXPECT_EQ (dialog->getTextEditorContents ("name"), "My Preset");
    ASSERT_EQ (dialog->getNumButtons(), 2);

    dialog->getTextEditor ("name")->setText (" Real One ");
    static_cast<juce::Component*> (dialog)->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // The dialog closes and delivers its result through the message loop, so the loop has to run
    // before the outcome can be checked.
    runMessageLoopFor (200);
    EXPECT_EQ (view().getSaveDialog(), nullptr);
    EXPECT_EQ (storedNames(), juce::StringArray ({ "Real One" }));
    EXPECT_EQ (view().getCurrentPresetName(), "Real One");

    // Escape cancels.
    view().saveCurrentStateAsNewMasterPreset();
    ASSERT_NE (view().getSaveDialog(), nullptr);
    static_cast<juce::Component*> (view().getSaveDialog())->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    runMessageLoopFor (200);
    EXPECT_EQ (view().getSaveDialog(), nullptr);
    EXPECT_EQ (storedNames().size(), 1);

    // The editor closes while the dialog is open: its late callback reaches nothing.
    view().saveCurrentStateAsNewMasterPreset();
    ASSERT_NE (view().getSaveDialog(), nullptr);
    // Destroying the editor must also take the modal dialog down; one left behind would block
    // input to other windows. The loop then runs so that a pending callback has its chance to
    // arrive.
    editor.reset();
    runMessageLoopFor (200);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_EQ (storedNames().size(), 1);
}

TEST_F (MasterPresetDialogsTest, AnswersArrivingAfterTheEditorClosedDoNothing)
{
    auto& v = openEditor();
    v.saveCurrentStateAsNewMasterPreset();
    // The reference v points into the editor and must not be used after this. The answer function
    // itself lives on in the fake windows and is called with nothing left behind it.
    editor.reset();
    windows.answerText (true, "Too Late");
    EXPECT_FALSE (MasterPresetFiles::masterPresetsFile().exists());
}

//==============================================================================
TEST_F (MasterPresetDialogsTest, ImportAddsAReadablePresetAtTheEndAndAppliesIt)
{
    // Storing a preset first shows that an import is appended and leaves the earlier entries
    // alone.
    ASSERT_TRUE (MasterPresetFiles::saveUserMasterPresets ({ userPreset ("Existing", -2.0f) }));
    auto good = userPreset ("Imported", 5.0f);
    good.author = "Someone";
    // Index 3 differs from what userPreset() gives for this box only by the test's choice, and is
    // read back from the box after the import.
    good.characterPresetIndex = 3;
    const auto goodFile = tempFolder.getChildFile ("Imported.vlpreset");
    ASSERT_TRUE (MasterPresetFiles::writeMasterPresetFile (good, goodFile));
    // Only the required members: every other value takes its default.
    const auto sparseFile = tempFolder.getChildFile ("sparse.vlpreset");
    ASSERT_TRUE (sparseFile.replaceWithText (R"({ "name": "Sparse", "values": [ { "id": "character_low_gain", "v": -3.0 } ] })"));

    auto& v = openEditor();
    set (ParameterIDs::characterHighGain, 6.0f);

    v.importPresetFromDisk();
    ASSERT_EQ (windows.importAnswers.size(), 1u);
    // Answering the chooser does the whole import: the file is read, added to the list, stored and
    // applied before the call returns.
    windows.importAnswers.back() (goodFile);
    EXPECT_TRUE (windows.messages.empty());
    EXPECT_EQ (storedNames(), juce::StringArray ({ "Existing", "Imported" }));
    EXPECT_EQ (v.getUserMasterPresets().back().author, "Someone");
    EXPECT_EQ (v.getCurrentPresetName(), "Imported");
    EXPECT_EQ (v.getNameButton().getButtonText(), "Imported");
    EXPECT_TRUE (v.getDeleteButton().isVisible());
    EXPECT_EQ (v.getModuleBox (PresetBar::Module::character).getSelectedItemIndex(), 3);
    EXPECT_EQ (value (ParameterIDs::characterLowGain), 5.0f);

    v.importPresetFromDisk();
    windows.importAnswers.back() (sparseFile);
    EXPECT_EQ (storedNames(), juce::StringArray ({ "Existing", "Imported", "Sparse" }));
    EXPECT_EQ (v.getCurrentPresetName(), "Sparse");
    // The sparse file names just this parameter, so -3.0 has to come from the file.
    EXPECT_EQ (value (ParameterIDs::characterLowGain), -3.0f);
    auto* highGain = processor->getValueTreeState().getParameter (ParameterIDs::characterHighGain);
    // The high gain is absent from the sparse file, so it must end at the parameter's default.
    // That default is normalised and is converted to the plain range before comparing.
    EXPECT_FLOAT_EQ (value (ParameterIDs::characterHighGain), highGain->convertFrom0to1 (highGain->getDefaultValue()));
}

TEST_F (MasterPresetDialogsTest, UnreadableFilesAreReportedByNameAndLoseNothing)
{
    struct Case
    {
        const char* fileName;
        const char* content;
    };
    // Each entry fails at a different point: JSON that is cut off, a list instead of an object,
    // missing name and values, missing values alone, an empty name, content that is not JSON, and
    // no content at all.
    const Case cases[] = {
        { "broken.vlpreset", R"({ "name": "Half", "values": [ )" },
        { "array.vlpreset", R"([ { "name": "A", "values": [] } ])" },
        { "foreign.vlpreset", R"({ "title": "Some other program", "tracks": 3 })" },
        { "no values.vlpreset", R"({ "name": "No Values" })" },
        { "empty name.vlpreset", R"({ "name": "", "values": [] })" },
        { "song.wav", "RIFF\x01\x02WAVEfmt " },
        { "empty.vlpreset", "" },
    };

    ASSERT_TRUE (MasterPresetFiles::saveUserMasterPresets ({ userPreset ("Keep Me", -2.0f) }));
    // The raw text is compared rather than the parsed names, so a rewrite that changed any part of
    // the file would be noticed.
    const auto listBefore = MasterPresetFiles::masterPresetsFile().loadFileAsString();
    auto& v = openEditor();
    v.applyMasterPreset ("Keep Me");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileName);
        // Clearing the messages makes the size check below count this case alone.
        windows.messages.clear();
        const auto file = tempFolder.getChildFile (c.fileName);
        ASSERT_TRUE (file.replaceWithText (c.content));

        v.importPresetFromDisk();
        windows.importAnswers.back() (file);
        ASSERT_EQ (windows.messages.size(), 1u);
        EXPECT_EQ (windows.messages[0].title, "Import Failed");
        EXPECT_EQ (windows.messages[0].text, "\"" + juce::String (c.fileName) + "\" isn't a valid VORLAN preset file.");
        EXPECT_EQ (MasterPresetFiles::masterPresetsFile().loadFileAsString(), listBefore);
        EXPECT_EQ (v.getUserMasterPresets().size(), 1u);
        EXPECT_EQ (v.getCurrentPresetName(), "Keep Me");
        // The low gain still has the value from Keep Me, so no part of a refused file was applied.
        EXPECT_EQ (value (ParameterIDs::characterLowGain), -2.0f);
    }

    // Cancelling, a path that vanished and a folder: silently nothing.
    windows.messages.clear();
    // All three choices run through the same open chooser callback, and the message list was
    // cleared just before, so one report from any of them fails the test.
    for (const auto& chosen : { juce::File(), tempFolder.getChildFile ("gone.vlpreset"), tempFolder })
    {
        v.importPresetFromDisk();
        windows.importAnswers.back() (chosen);
    }
    EXPECT_TRUE (windows.messages.empty());
    EXPECT_EQ (MasterPresetFiles::masterPresetsFile().loadFileAsString(), listBefore);
}

TEST_F (MasterPresetDialogsTest, AnImportUnderATakenNameIsStoredAndShownUnderAFreeNameAndDeletedAlone)
{
    ASSERT_TRUE (MasterPresetFiles::saveUserMasterPresets ({ userPreset ("Warm", -2.0f) }));
    // The file name differs from the preset name inside it. The clash is therefore found on the
    // name stored in the file, and the result is Warm (2), not a name made from other warm.
    const auto file = tempFolder.getChildFile ("other warm.vlpreset");
    ASSERT_TRUE (MasterPresetFiles::writeMasterPresetFile (userPreset ("Warm", 5.0f), file));

    auto& v = openEditor();
    v.importPresetFromDisk();
    windows.importAnswers.back() (file);
    EXPECT_EQ (storedNames(), juce::StringArray ({ "Warm", "Warm (2)" }));
    EXPECT_EQ (v.getCurrentPresetName(), "Warm (2)");
    EXPECT_EQ (v.getNameButton().getButtonText(), "Warm (2)");
    // A low gain of 5.0 proves that the imported preset was applied; the older Warm would have
    // given -2.0.
    EXPECT_EQ (value (ParameterIDs::characterLowGain), 5.0f);

    // DELETE takes the imported preset only, and its name leaves the favourites.
    et::clickButton (v.getFavouriteButton());
    // The favourite is stored under the free name. Under the plain name it would mark the older
    // preset instead.
    ASSERT_EQ (MasterPresetFiles::loadFavoritePresetNames(), std::vector<juce::String> { "Warm (2)" });
    et::clickButton (v.getDeleteButton());
    EXPECT_EQ (storedNames(), juce::StringArray ({ "Warm" }));
    EXPECT_TRUE (MasterPresetFiles::loadFavoritePresetNames().empty());
    EXPECT_EQ (v.getNameButton().getButtonText(), "Master Preset");
    v.showMasterPresetMenu();
    EXPECT_EQ (describe (*subMenu (windows.menu, "Favorites")), juce::StringArray ({ "1 (none yet) (off)" }));
    EXPECT_TRUE (windows.messages.empty());
}

TEST_F (MasterPresetDialogsTest, AnImportThatCannotBeStoredIsReportedAndNotApplied)
{
    const auto file = tempFolder.getChildFile ("fine.vlpreset");
    // The preset file is complete and readable, so the failure below can only come from storing
    // the list, not from reading the import.
    ASSERT_TRUE (MasterPresetFiles::writeMasterPresetFile (userPreset ("Fine", 5.0f), file));
    ASSERT_TRUE (MasterPresetFiles::masterPresetsFile().createDirectory());

    auto& v = openEditor();
    // Taken before the import, this value shows that storing comes before applying: when storing
    // fails, the 5.0 from the file never reaches the parameter.
    const auto lowGainBefore = value (ParameterIDs::characterLowGain);
    v.importPresetFromDisk();
    windows.importAnswers.back() (file);
    ASSERT_EQ (windows.messages.size(), 1u);
    EXPECT_EQ (windows.messages[0].title, "Save Failed");
    EXPECT_TRUE (v.getUserMasterPresets().empty());
    EXPECT_NE (v.getCurrentPresetName(), "Fine");
    EXPECT_EQ (value (ParameterIDs::characterLowGain), lowGainBefore);
}

//==============================================================================
TEST_F (MasterPresetDialogsTest, ExportWritesACopyWithTheTypedAuthorAndKeepsTheStoredOne)
{
    auto warm = userPreset ("Warm", 2.5f);
    // The stored author differs from the one typed later, so the two can be told apart in the
    // exported file and in the list.
    warm.author = "Old Author";
    ASSERT_TRUE (MasterPresetFiles::saveUserMasterPresets ({ warm }));
    auto& v = openEditor();
    v.applyMasterPreset ("Warm");

    v.exportSelectedPresetToDisk();
    ASSERT_EQ (windows.prompts.size(), 1u);
    const auto& prompt = windows.prompts.front();
    EXPECT_EQ (prompt.title, "Export Preset");
    EXPECT_EQ (prompt.message, "Author name (shown to anyone who imports this -- leave blank for none):");
    EXPECT_EQ (prompt.editorName, "author");
    // The author field starts empty even though the preset has an author, so the old one is not
    // carried over unless it is typed again.
    EXPECT_EQ (prompt.initialText, "");
    EXPECT_EQ (prompt.acceptText, "Export");
    // The spaces around the name must be gone in the written file.
    windows.answerText (true, "  Jo Bloggs ");

    ASSERT_EQ (windows.exports.size(), 1u);
    EXPECT_EQ (windows.exports[0].title, "Export \"Warm\"");
    EXPECT_EQ (windows.exports[0].proposed.getFileName(), "Warm.vlpreset");
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    // The folder is checked only where the system has a documents folder, which a bare test
    // machine may lack.
    if (documents.isDirectory())
        EXPECT_EQ (windows.exports[0].proposed.getParentDirectory(), documents);

    // Written exactly where chosen: no extension is added.
    const auto target = tempFolder.getChildFile ("warm export");
    windows.exports[0].answer (target);
    EXPECT_TRUE (windows.messages.empty());
    MasterPreset written;
    ASSERT_TRUE (MasterPresetFiles::readMasterPresetFile (target, written));
    EXPECT_EQ (written.name, "Warm");
    EXPECT_EQ (written.author, "Jo Bloggs");
    EXPECT_EQ (written.controlPresetIndex, warm.controlPresetIndex);
    // Equal sizes are asserted first, because the loop below indexes both vectors with the same
    // counter.
    ASSERT_EQ (written.values.size(), warm.values.size());
    for (size_t i = 0; i < warm.values.size(); ++i)
    {
        EXPECT_EQ (written.values[i].paramID, warm.values[i].paramID);
        EXPECT_FLOAT_EQ (written.values[i].value, warm.values[i].value);
    }
    // Exported files use CR LF line ends; reading the text back unchanged shows them.
    EXPECT_TRUE (target.loadFileAsString().contains ("\r\n"));
    // The typed author reaches the exported file only.
    EXPECT_EQ (MasterPresetFiles::loadUserMasterPresets().front().author, "Old Author");
    EXPECT_EQ (v.getUserMasterPresets().front().author, "Old Author");
}

TEST_F (MasterPresetDialogsTest, ExportProposesALegalFileNameAndABlankAuthorReplacesTheImportedOne)
{
    // The name holds a colon, a slash, quotes and a question mark, which file systems refuse in
    // file names. Only the proposed file name is cleaned; the title, the bar and the exported
    // content keep the name as it is.
    auto odd = userPreset ("Live: A/B \"mix\"?");
    odd.author = "Imported Author";
    const auto source = tempFolder.getChildFile ("odd.vlpreset");
    ASSERT_TRUE (MasterPresetFiles::writeMasterPresetFile (odd, source));
    auto& v = openEditor();
    v.importPresetFromDisk();
    windows.importAnswers.back() (source);
    ASSERT_EQ (v.getCurrentPresetName(), odd.name);

    v.exportSelectedPresetToDisk();
    // White space counts as blank. The export still goes ahead, and it writes an empty author
    // instead of falling back to the imported one.
    windows.answerText (true, "   ");
    ASSERT_EQ (windows.exports.size(), 1u);
    const auto proposedName = windows.exports[0].proposed.getFileName();
    EXPECT_TRUE (proposedName.endsWith (".vlpreset"));
    EXPECT_FALSE (proposedName.containsAnyOf ("/\\:\"?*<>|")) << proposedName;
    EXPECT_TRUE (proposedName.startsWith ("Live")) << proposedName;
    EXPECT_EQ (windows.exports[0].title, "Export \"Live: A/B \"mix\"?\"");

    const auto target = tempFolder.getChildFile ("out.vlpreset");
    windows.exports[0].answer (target);
    MasterPreset written;
    ASSERT_TRUE (MasterPresetFiles::readMasterPresetFile (target, written));
    EXPECT_EQ (written.name, odd.name);
    EXPECT_EQ (written.author, "");
}

TEST_F (MasterPresetDialogsTest, ExportDoesNothingWithoutAUserPresetOrWhenCancelledAndReportsAFailedWrite)
{
    ASSERT_TRUE (MasterPresetFiles::saveUserMasterPresets ({ userPreset ("Mine") }));
    auto& v = openEditor();

    // Covers both kinds of preset that are not the user's: the built-in Default and the first
    // factory preset. Neither may even open the author prompt.
    for (const auto& name : { juce::String ("Default"), getFactoryMasterPresets().front().name })
    {
        v.applyMasterPreset (name);
        v.exportSelectedPresetToDisk();
    }
    v.deleteCurrentUserPreset();   // a factory preset: nothing is deleted
    EXPECT_TRUE (windows.prompts.empty()) << "only user presets are exported";

    v.applyMasterPreset ("Mine");
    v.exportSelectedPresetToDisk();
    // Refusing the author prompt ends the export, which differs from accepting it with an empty
    // text as done next.
    windows.answerText (false, "Ignored");
    EXPECT_TRUE (windows.exports.empty()) << "a cancelled dialog opens no chooser";

    v.exportSelectedPresetToDisk();
    windows.answerText (true, "");
    ASSERT_EQ (windows.exports.size(), 1u);
    // An empty File stands for a cancelled chooser. The temp folder has had nothing written to it
    // in this test, so a count of 0 shows that no file was made.
    windows.exports[0].answer (juce::File());   // chooser cancelled
    EXPECT_EQ (tempFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_TRUE (windows.messages.empty());

    // Into a folder that does not exist: reported with the full path, nothing created.
    v.exportSelectedPresetToDisk();
    windows.answerText (true, "");
    const auto unwritable = tempFolder.getChildFile ("missing folder").getChildFile ("Mine.vlpreset");
    // Earlier export requests stay recorded, so back() is needed to answer the newest one.
    windows.exports.back().answer (unwritable);
    ASSERT_EQ (windows.messages.size(), 1u);
    EXPECT_EQ (windows.messages[0].title, "Export Failed");
    EXPECT_EQ (windows.messages[0].text, "Couldn't write to \"" + unwritable.getFullPathName() + "\".");
    EXPECT_FALSE (unwritable.getParentDirectory().exists());

    // An existing file whose replacement fails keeps its content.
    const auto existing = tempFolder.getChildFile ("existing.vlpreset");
    ASSERT_TRUE (existing.createDirectory());   // a folder bearing the chosen name
    // Each export goes through the author prompt again, so it has to be answered before there is a
    // new chooser request to answer.
    v.exportSelectedPresetToDisk();
    windows.answerText (true, "");
    windows.exports.back().answer (existing);
    ASSERT_EQ (windows.messages.size(), 2u);
    EXPECT_EQ (windows.messages[1].title, "Export Failed");
    EXPECT_TRUE (existing.isDirectory());
}

TEST_F (MasterPresetDialogsTest, ChooserAndExportAnswersAfterTheEditorClosedDoNothing)
{
    ASSERT_TRUE (MasterPresetFiles::saveUserMasterPresets ({ userPreset ("Mine") }));
    const auto file = tempFolder.getChildFile ("late.vlpreset");
    ASSERT_TRUE (MasterPresetFiles::writeMasterPresetFile (userPreset ("Late"), file));
    auto& v = openEditor();
    // Leaves three questions open when the editor closes: the import chooser, the chooser of the
    // first export, and the author prompt of the second export. Each is answered afterwards and
    // must have no effect.
    v.importPresetFromDisk();
    v.applyMasterPreset ("Mine");
    v.exportSelectedPresetToDisk();
    windows.answerText (true, "Me");
    v.exportSelectedPresetToDisk();
    editor.reset();

    windows.importAnswers.back() (file);
    windows.exports.back().answer (tempFolder.getChildFile ("out.vlpreset"));
    windows.answerText (true, "Me");
    EXPECT_EQ (storedNames(), juce::StringArray ({ "Mine" }));
    EXPECT_FALSE (tempFolder.getChildFile ("out.vlpreset").exists());
    // The size is still 1: the late author answer did not go on to ask for a file.
    EXPECT_EQ (windows.exports.size(), 1u);
}


TEST_F (MasterPresetDialogsTest, MenuWithoutUserPresetsOrFavouritesListsTheFactoryCategories)
{
    auto& v = openEditor();
    v.getNameButton().triggerClick();
    et::dispatchPendingMessages();
    ASSERT_TRUE (windows.menuHandler != nullptr) << "the name button opens the menu";

    // Preset items have positive IDs and the two file items negative ones, so a growing preset
    // list cannot run into them. Export is off because Default, not a user preset, is current.
    EXPECT_EQ (describe (windows.menu),
               juce::StringArray ({ "1 Default", "---", "Favorites >", "User Presets >", "Core >", "Genres >",
                                    "Performance >", "Character >", "Artist >", "---",
                                    "-2 Export Selected Preset... (off)", "-1 Import Preset..." }));
    for (auto* empty : { "Favorites", "User Presets" })
    {
        auto* sub = subMenu (windows.menu, empty);
        ASSERT_NE (sub, nullptr);
        // The placeholder has the same ID as Default, but it is disabled and so cannot be chosen
        // in its place.
        EXPECT_EQ (describe (*sub), juce::StringArray ({ "1 (none yet) (off)" })) << empty;
    }

    const std::pair<const char*, int> categories[] = { { "Core", 10 }, { "Genres", 20 }, { "Performance", 8 },
                                                       { "Character", 10 }, { "Artist", 1 } };
    // The counter runs on from one category to the next. The counts add up to 49 items, so with no
    // favourites and no user presets the factory items take IDs 2 to 50.
    int expectedId = 2;   // 1 is "Default"
    for (const auto& [category, count] : categories)
    {
        SCOPED_TRACE (category);
        auto* sub = subMenu (windows.menu, category);
        ASSERT_NE (sub, nullptr);
        juce::StringArray expected;
        for (const auto& p : getFactoryMasterPresets())
            if (p.category == category)
                expected.add (juce::String (expectedId++) + " " + p.name);
        EXPECT_EQ (expected.size(), count);
        EXPECT_EQ (describe (*sub), expected);
    }
}

TEST_F (MasterPresetDialogsTest, MenuFavouritesAndUserPresetsAndTheItemsApplyTheirPresetByName)
{
    // "Warm" is also a factory name; "Clean" is a factory preset; "Ghost" matches nothing.
    ASSERT_TRUE (MasterPresetFiles::saveUserMasterPresets ({ userPreset ("Mine", 1.0f), userPreset ("Warm", -2.0f) }));
    // The stored order is mixed on purpose of the checks below: the menu must follow the order of
    // the presets, not that of this list.
    ASSERT_TRUE (MasterPresetFiles::saveFavoritePresetNames ({ "Default", "Clean", "Ghost", "Warm", "Mine" }));
    auto& v = openEditor();
    v.applyMasterPreset ("Mine");

    v.showMasterPresetMenu();
    auto* favourites = subMenu (windows.menu, "Favorites");
    auto* users = subMenu (windows.menu, "User Presets");
    ASSERT_NE (favourites, nullptr);
    ASSERT_NE (users, nullptr);
    // Favourites are listed by walking the presets, user ones first, so Mine and the user's Warm
    // come before the factory's Clean and Warm. Default and Ghost get no item. With 1 taken by
    // Default the favourites have IDs 2 to 5, and the user presets follow with 6 and 7.
    EXPECT_EQ (describe (*favourites), juce::StringArray ({ "2 Mine", "3 Warm", "4 Clean", "5 Warm" }));
    EXPECT_EQ (describe (*users), juce::StringArray ({ "6 Mine", "7 Warm" }));
    EXPECT_TRUE (describe (windows.menu).contains ("-2 Export Selected Preset...")) << "a user preset is current";

    // Default is applied before each choice, so an item that did nothing would be noticed instead
    // of passing on the preset left from the last round.
    const auto choose = [&] (int id)
    {
        v.applyMasterPreset ("Default");
        windows.menuHandler (id);
    };

    // Both "Warm" items of the favourites apply the user preset: the earlier of that name.
    for (int id : { 3, 5 })
    {
        choose (id);
        EXPECT_EQ (v.getCurrentPresetName(), "Warm");
        // The low gain of -2.0 is the user's own value, which shows that the second item did not
        // apply the factory preset of the same name.
        EXPECT_EQ (value (ParameterIDs::characterLowGain), -2.0f);
    }
    // A factory favourite and its category item apply the same factory preset.
    const auto cleanIds = idsOf (*subMenu (windows.menu, "Core"), "Clean");
    ASSERT_EQ (cleanIds.size(), 1u);
    for (int id : { 4, cleanIds.front() })
    {
        choose (id);
        EXPECT_EQ (v.getCurrentPresetName(), "Clean");
        EXPECT_TRUE (MasterPresetParameters::presetMatchesParameters (processor->getValueTreeState(),
                                                                      *v.findMasterPreset ("Clean")));
        EXPECT_FALSE (v.getDeleteButton().isVisible());
    }
    choose (1);
    EXPECT_EQ (v.getCurrentPresetName(), "Default");

    // Dismissed or unknown results change nothing.
    v.applyMasterPreset ("Mine");
    // A dismissed JUCE menu returns 0. The IDs in this menu end at 7 + 49 = 56, so 999 lies above
    // them, and -3 lies below the two file items.
    for (int id : { 0, 999, -3 })
        windows.menuHandler (id);
    EXPECT_EQ (v.getCurrentPresetName(), "Mine");
    EXPECT_TRUE (windows.prompts.empty());
    EXPECT_TRUE (windows.importAnswers.empty());

    // The two file items start the import and the export.
    windows.menuHandler (PresetBar::importMenuResult);
    EXPECT_EQ (windows.importAnswers.size(), 1u);
    windows.menuHandler (PresetBar::exportMenuResult);
    ASSERT_EQ (windows.prompts.size(), 1u);
    EXPECT_EQ (windows.prompts[0].title, "Export Preset");

    // The menu is built from the lists as they are when it opens.
    v.applyMasterPreset ("Clean");
    v.showMasterPresetMenu();
    EXPECT_TRUE (describe (windows.menu).contains ("-2 Export Selected Preset... (off)"));
}

TEST_F (MasterPresetDialogsTest, AMenuAnsweredAfterTheEditorClosedDoesNothing)
{
    ASSERT_TRUE (MasterPresetFiles::saveUserMasterPresets ({ userPreset ("Mine") }));
    auto& v = openEditor();
    v.showMasterPresetMenu();
    // The handler is copied and then called without an editor behind it, as happens when a menu is
    // still open while its window closes.
    auto handler = windows.menuHandler;
    editor.reset();
    // With no favourites stored, ID 2 is the user preset Mine. The list therefore tries Default, a
    // user preset, the import and the export.
    for (int id : { 1, 2, PresetBar::importMenuResult, PresetBar::exportMenuResult })
        handler (id);
    EXPECT_TRUE (windows.importAnswers.empty());
    EXPECT_TRUE (windows.prompts.empty());
}

TEST_F (MasterPresetDialogsTest, TheRealExportDialogAsksForTheAuthorBeforeTheChooser)
{
    ASSERT_TRUE (MasterPresetFiles::saveUserMasterPresets ({ userPreset ("Mine") }));
    auto& v = openEditor (false);
    // Only the file chooser is replaced. The author dialog stays real, while no native file window
    // can open and hold up the test.
    v.chooseFileToExport = [this] (const juce::String& title, const juce::File& proposed, PresetBar::FileAnswer answer)
    { windows.exports.push_back ({ title, proposed, std::move (answer) }); };
    v.applyMasterPreset ("Mine");

    v.exportSelectedPresetToDisk();
    auto* dialog = v.getExportDialog();
    ASSERT_NE (dialog, nullptr);
    // The save and export dialogs are kept apart, so opening one must not show up as the other.
    EXPECT_EQ (v.getSaveDialog(), nullptr);
    EXPECT_TRUE (dialog->isCurrentlyModal());
    EXPECT_EQ (dialog->getName(), "Export Preset");
    ASSERT_NE (dialog->getTextEditor ("author"), nullptr);
    EXPECT_EQ (dialog->getTextEditorContents ("author"), "");

    // A second export replaces the open dialog; the replaced one's answer is dropped.
    v.exportSelectedPresetToDisk();
    // The dialog fetched before has been replaced, so the pointer must be read again before it is
    // used.
    dialog = v.getExportDialog();
    ASSERT_NE (dialog, nullptr);
    dialog->getTextEditor ("author")->setText ("Ann");
    static_cast<juce::Component*> (dialog)->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    runMessageLoopFor (200);
    EXPECT_EQ (v.getExportDialog(), nullptr);
    // Two dialogs were opened but just one request arrived, so the replaced dialog did not go on
    // to the chooser.
    ASSERT_EQ (windows.exports.size(), 1u);
    EXPECT_EQ (windows.exports[0].title, "Export \"Mine\"");

    const auto target = tempFolder.getChildFile ("Mine.vlpreset");
    windows.exports[0].answer (target);
    MasterPreset written;
    ASSERT_TRUE (MasterPresetFiles::readMasterPresetFile (target, written));
    EXPECT_EQ (written.author, "Ann");
}
