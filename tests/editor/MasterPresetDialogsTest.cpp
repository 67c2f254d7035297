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
void runMessageLoopFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
    {
        et::dispatchPendingMessages();
        juce::Thread::sleep (2);
    }
}

/** Stands in for the message boxes, the text dialogs, the file choosers and the menu:
    records what was asked and keeps the answers for the test to give. */
struct FakeWindows
{
    struct Message
    {
        juce::String title, text;
    };
    std::vector<Message> messages;
    std::vector<MainView::TextPrompt> prompts;
    std::vector<MainView::TextAnswer> textAnswers;
    std::vector<MainView::FileAnswer> importAnswers;
    struct ExportRequest
    {
        juce::String title;
        juce::File proposed;
        MainView::FileAnswer answer;
    };
    std::vector<ExportRequest> exports;
    juce::PopupMenu menu;
    std::function<void (int)> menuHandler;

    void install (MainView& view)
    {
        view.showMessage = [this] (const juce::String& title, const juce::String& text) { messages.push_back ({ title, text }); };
        view.askForText = [this] (const MainView::TextPrompt& prompt, MainView::TextAnswer answer)
        {
            prompts.push_back (prompt);
            textAnswers.push_back (std::move (answer));
        };
        view.chooseFileToImport = [this] (MainView::FileAnswer answer) { importAnswers.push_back (std::move (answer)); };
        view.chooseFileToExport = [this] (const juce::String& title, const juce::File& proposed, MainView::FileAnswer answer)
        { exports.push_back ({ title, proposed, std::move (answer) }); };
        view.showPresetMenu = [this] (const juce::PopupMenu& m, std::function<void (int)> handler)
        {
            menu = m;
            menuHandler = std::move (handler);
        };
    }

    /** Answers the last text dialog. */
    void answerText (bool accepted, const juce::String& text)
    {
        ASSERT_FALSE (textAnswers.empty());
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
        tempFolder = juce::File::createTempFile ("presetFiles");
        tempFolder.createDirectory();
    }

    void TearDown() override
    {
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
        for (auto* name : { "masterPresets.json", "favoritePresets.json", "launchMasterPreset.settings" })
            AppDataFolder::getFile (name).deleteRecursively();
    }

    /** A standalone processor and its editor, with the fake windows in the main view. */
    MainView& openEditor (bool fakeWindows = true)
    {
        if (processor == nullptr)
            processor = vt::makeProcessor (vt::Wrapper::standalone);
        editor.reset();
        editor.reset (dynamic_cast<VorlanAudioProcessorEditor*> (processor->createEditor()));
        if (fakeWindows)
            windows.install (view());
        return view();
    }

    MainView& view() { return editor->getMainView(); }

    float value (const juce::String& id) const
    {
        auto* p = processor->valueTreeState.getParameter (id);
        return p->convertFrom0to1 (p->getValue());
    }
    void set (const juce::String& id, float plain) { vt::setParam (*processor, id, plain); }

    MasterPreset userPreset (const juce::String& name, float lowGain = 0.0f)
    {
        if (processor == nullptr)
            processor = vt::makeProcessor (vt::Wrapper::standalone);
        auto preset = MasterPresetParameters::makeUserMasterPreset (processor->valueTreeState, name, 1, 2, 3, 1);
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

const juce::String savingLimitText =
    "You've reached the 30-preset limit. Delete a saved preset before adding a new one.";
const juce::String importingLimitText =
    "You've reached the 30-preset limit. Delete a saved preset before importing a new one.";
} // namespace

//==============================================================================
TEST_F (MasterPresetDialogsTest, SavingStoresTheCurrentSettingsUnderTheTrimmedNameWithoutApplyingThem)
{
    auto& v = openEditor();
    set (ParameterIDs::characterLowGain, 4.5f);
    v.controlFrame.presetBox.setSelectedItemIndex (2, juce::dontSendNotification);
    v.characterFrame.presetBox.setSelectedId (0, juce::dontSendNotification);   // shows no selection
    v.atmosphereFrame.presetBox.setSelectedItemIndex (4, juce::dontSendNotification);
    v.textureFrame.presetBox.setSelectedItemIndex (1, juce::dontSendNotification);
    juce::MemoryBlock before;
    processor->getStateInformation (before);

    v.topBar.savePresetButton.triggerClick();
    et::dispatchPendingMessages();
    ASSERT_EQ (windows.prompts.size(), 1u);
    const auto& prompt = windows.prompts.front();
    EXPECT_EQ (prompt.title, "Save Master Preset");
    EXPECT_EQ (prompt.message, "Name this preset:");
    EXPECT_EQ (prompt.editorName, "name");
    EXPECT_EQ (prompt.initialText, "My Preset");
    EXPECT_EQ (prompt.acceptText, "Save");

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
    EXPECT_TRUE (MasterPresetParameters::presetMatchesParameters (processor->valueTreeState, stored[0]));
    ASSERT_EQ (v.getUserMasterPresets().size(), 1u);

    EXPECT_EQ (v.getCurrentPresetName(), "Warm Hall");
    EXPECT_EQ (v.topBar.presetNameButton.getButtonText(), "Warm Hall");
    EXPECT_TRUE (v.topBar.deletePresetButton.isVisible());
    EXPECT_TRUE (v.topBar.favouriteButton.isEnabled());
    EXPECT_TRUE (windows.messages.empty());

    // A reused name is stored a second time: names are not compared.
    v.saveCurrentStateAsNewMasterPreset();
    windows.answerText (true, "Warm Hall");
    EXPECT_EQ (storedNames(), juce::StringArray ({ "Warm Hall", "Warm Hall" }));
}

TEST_F (MasterPresetDialogsTest, CancelledOrBlankNamesSaveNothing)
{
    struct Case
    {
        const char* what;
        bool accepted;
        const char* text;
    };
    const Case cases[] = { { "cancelled", false, "Kept?" }, { "empty", true, "" }, { "spaces only", true, "   " } };

    auto& v = openEditor();
    const auto nameBefore = v.getCurrentPresetName();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        v.saveCurrentStateAsNewMasterPreset();
        windows.answerText (c.accepted, c.text);
        EXPECT_TRUE (v.getUserMasterPresets().empty());
        EXPECT_FALSE (MasterPresetFiles::masterPresetsFile().exists());
        EXPECT_EQ (v.getCurrentPresetName(), nameBefore);
        EXPECT_TRUE (windows.messages.empty());
    }
}

TEST_F (MasterPresetDialogsTest, TheThirtyPresetLimitRefusesSavingAndImportingUntilOneIsDeleted)
{
    ASSERT_TRUE (MasterPresetFiles::saveUserMasterPresets (userPresets (29)));
    auto& v = openEditor();

    v.saveCurrentStateAsNewMasterPreset();
    windows.answerText (true, "Thirtieth");
    ASSERT_EQ (storedNames().size(), 30);
    EXPECT_TRUE (windows.messages.empty());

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
    const auto nameBefore = v.getCurrentPresetName();

    v.saveCurrentStateAsNewMasterPreset();
    windows.answerText (true, "Unsaved");
    ASSERT_EQ (windows.messages.size(), 1u);
    EXPECT_EQ (windows.messages[0].title, "Save Failed");
    EXPECT_TRUE (windows.messages[0].text.contains ("\"Unsaved\""));
    EXPECT_TRUE (windows.messages[0].text.contains (MasterPresetFiles::masterPresetsFile().getFullPathName()));
    EXPECT_TRUE (v.getUserMasterPresets().empty());
    EXPECT_EQ (v.getCurrentPresetName(), nameBefore);
    EXPECT_EQ (v.topBar.presetNameButton.getButtonText(), nameBefore);
    EXPECT_FALSE (v.topBar.deletePresetButton.isVisible());
}

TEST_F (MasterPresetDialogsTest, TheRealSaveDialogAsksForTheNameAndClosingTheEditorAbandonsIt)
{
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
    editor.reset();
    runMessageLoopFor (200);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_EQ (storedNames().size(), 1);
}

TEST_F (MasterPresetDialogsTest, AnswersArrivingAfterTheEditorClosedDoNothing)
{
    auto& v = openEditor();
    v.saveCurrentStateAsNewMasterPreset();
    editor.reset();
    windows.answerText (true, "Too Late");
    EXPECT_FALSE (MasterPresetFiles::masterPresetsFile().exists());
}
