/*
 * Runs MasterPresetManager on real preset and favourites files in temporary app data and on the
 * parameter tree of a live processor. A typical test stores lists through MasterPresetFiles,
 * builds a manager that loads them, acts on it, and then compares the manager's lists, the files
 * read afresh and the parameter values. What the manager reports to the user lands in a vector of
 * the fixture, so a test can tell a reported failure from a silent one. Presets that share a name
 * are told apart by a tag value kept in one gain parameter.
 */
#include "support/TestSupport.h"
#include "control/FactoryMasterPresets.h"
#include "control/MasterPresetFiles.h"
#include "control/MasterPresetManager.h"
#include "control/MasterPresetParameters.h"
#include "control/ModulePresetTables.h"
#include "control/UserSettings.h"
#include "engine/ParameterIDs.h"

#include <gtest/gtest.h>

namespace
{
using Names = std::vector<juce::String>;

class MasterPresetManagerTest : public ::testing::Test
{
protected:
    struct Message
    {
        juce::String title, text;
    };

    // The order of these members matters: appData is constructed before the processor and
    // destroyed after it, and tree is bound to the processor's state, so it has to come after the
    // processor.
    vt::TempAppData appData;
    std::unique_ptr<VorlanAudioProcessor> processor = vt::makeProcessor();
    juce::AudioProcessorValueTreeState& tree = processor->getValueTreeState();
    std::vector<Message> messages;

    /** A manager over the files as they are now, reporting into messages. */
    std::unique_ptr<MasterPresetManager> makeManager()
    {
        auto manager = std::make_unique<MasterPresetManager> (tree);
        // Set before load(), so that a message shown while loading would be caught too. The lambda
        // holds the fixture's this pointer, so the manager must not outlive the test.
        manager->showMessage = [this] (const juce::String& title, const juce::String& text) { messages.push_back ({ title, text }); };
        manager->load();
        return manager;
    }

    /** A user preset holding the current settings, with character_low_gain set to tag. */
    MasterPreset userPreset (const juce::String& name, float tag = 0.0f)
    {
        // Takes the parameter values from the tree at the time of the call, so a change made to
        // the tree afterwards is not part of the preset.
        auto preset = MasterPresetParameters::makeUserMasterPreset (tree, name, 0, 0, 0, 0);
        // Overwrites each entry with this ID. If the preset had none, the tag would be lost and
        // tagOf would give NaN.
        for (auto& v : preset.values)
            if (v.paramID == ParameterIDs::characterLowGain)
                v.value = tag;
        return preset;
    }

    float tagOf (const MasterPreset& preset) const
    {
        for (const auto& v : preset.values)
            if (v.paramID == ParameterIDs::characterLowGain)
                return v.value;
        // NaN equals nothing, itself included, so a preset without the tag fails a comparison
        // instead of passing as 0.
        return std::numeric_limits<float>::quiet_NaN();
    }

    static Names namesOf (const std::vector<MasterPreset>& presets)
    {
        Names names;
        for (const auto& p : presets)
            names.push_back (p.name);
        return names;
    }

    // Reads the file again on each call, so the result doesn't depend on what a manager holds in
    // memory.
    static Names storedNames() { return namesOf (MasterPresetFiles::loadUserMasterPresets()); }

    /** A folder where the file belongs: the next write of that file fails. */
    static void blockWrites (const juce::File& file)
    {
        // The old file has to go first, because a folder can't be made where a file stands. Its
        // content is lost, so after this call a test can only look at what the manager still has
        // in memory.
        ASSERT_TRUE (file.deleteRecursively());
        ASSERT_TRUE (file.createDirectory());
    }

    float value (const juce::String& id) { return vt::getParam (*processor, id); }

    /** The preset's values of parameters no master preset holds are what the tree holds. */
    void expectModuleValuesBesideTheMasterOnes (const ModulePreset& preset)
    {
        const auto& masterIDs = MasterPresetParameters::getMasterPresetParameterIDs();
        // Guards against an empty pass: for a preset made up of master parameters alone, the loop
        // would compare nothing.
        int checked = 0;
        for (const auto& v : preset.values)
            if (std::find (masterIDs.begin(), masterIDs.end(), v.paramID) == masterIDs.end())
            {
                EXPECT_NEAR (value (v.paramID), v.value, 1e-3f) << preset.name << ": " << v.paramID;
                ++checked;
            }
        EXPECT_GT (checked, 0) << preset.name;
    }
};

using Module = MasterPresetManager::Module;
using Selections = std::vector<std::pair<Module, int>>;

// Keeps the selection changes in the order they are told, so tests can check both their number and
// their order. The tests take it off the manager before it goes out of scope, because as the later
// local it is destroyed first.
struct SelectionRecorder : MasterPresetManager::Listener
{
    Selections seen;
    void modulePresetSelected (Module module, int index) override { seen.push_back ({ module, index }); }
};
} // namespace

//==============================================================================
TEST_F (MasterPresetManagerTest, NewPresetsGetTheFirstFreeNameAndEveryNameInUseCountsAsTaken)
{
    const auto& factoryName = getFactoryMasterPresets().front().name;
    ASSERT_TRUE (MasterPresetFiles::saveUserMasterPresets ({ userPreset ("Warm"), userPreset ("Warm (2)"),
                                                             userPreset ("Hall (3)"), userPreset ("Take (1)") }));
    auto manager = makeManager();

    // freeUserName stores nothing, so the cases don't affect each other: "Warm" and "Warm (2)"
    // both get "Warm (3)". For "Hall (3)" the count goes on from the name's own number, giving
    // "Hall (4)" although "Hall (2)" is free.
    const std::pair<juce::String, juce::String> cases[] = {
        { "Fresh", "Fresh" },
        { "Warm", "Warm (3)" },          // "Warm (2)" is taken as well
        { "Warm (2)", "Warm (3)" },      // counts on rather than "Warm (2) (2)"
        { "Hall", "Hall" },              // "Hall (3)" does not take "Hall"
        { "Hall (3)", "Hall (4)" },
        { "Take (1)", "Take (1) (2)" },  // "(1)" is not a counter
        { "warm", "warm" },              // names are compared exactly
        { "Default", "Default (2)" },
        { factoryName, factoryName + " (2)" },
    };
    for (const auto& [wanted, expected] : cases)
        EXPECT_EQ (manager->freeUserName (wanted), expected) << wanted;
}

TEST_F (MasterPresetManagerTest, SavingAndImportingUnderATakenNameStoreASecondFindablePreset)
{
    ASSERT_TRUE (MasterPresetFiles::saveUserMasterPresets ({ userPreset ("Warm", 1.0f) }));
    auto manager = makeManager();

    // The tags 1 to 4 record which call stored which preset. The returned name is the one it was
    // stored under, which can differ from the one asked for.
    EXPECT_EQ (manager->addUserPreset (userPreset ("Warm", 2.0f)), "Warm (2)");
    const auto file = appData.base().getChildFile ("warm.vlpreset");
    ASSERT_TRUE (MasterPresetFiles::writeMasterPresetFile (userPreset ("Warm", 3.0f), file));
    // The name comes from inside the preset, not from the file: "warm" is free, as names are
    // compared exactly, while "Warm" is taken twice by now and so becomes "Warm (3)".
    EXPECT_EQ (manager->importFile (file), "Warm (3)");
    const auto& factoryName = getFactoryMasterPresets().back().name;
    EXPECT_EQ (manager->addUserPreset (userPreset (factoryName, 4.0f)), factoryName + " (2)");

    const Names expected { "Warm", "Warm (2)", "Warm (3)", factoryName + " (2)" };
    EXPECT_EQ (namesOf (manager->getUserPresets()), expected);
    // The file must hold the same names in the same order as the manager, with new presets added
    // at the end.
    EXPECT_EQ (storedNames(), expected);
    EXPECT_TRUE (messages.empty());

    // Each one is reached by its own name, and the factory preset keeps its name.
    for (const auto& [name, tag] : { std::pair<juce::String, float> { "Warm", 1.0f }, { "Warm (2)", 2.0f }, { "Warm (3)", 3.0f } })
    {
        // Stops on null, since the value checked next would then still be that of the preset
        // applied before.
        ASSERT_NE (manager->apply (name), nullptr) << name;
        EXPECT_EQ (value (ParameterIDs::characterLowGain), tag) << name;
    }
    EXPECT_FALSE (manager->find (factoryName)->isUser);
}

TEST_F (MasterPresetManagerTest, DeleteRemovesExactlyThePresetShownAndItsNameLeavesTheFavourites)
{
    ASSERT_TRUE (MasterPresetFiles::saveUserMasterPresets ({ userPreset ("A", 1.0f), userPreset ("B") }));
    ASSERT_TRUE (MasterPresetFiles::saveFavoritePresetNames ({ "A", "B" }));
    auto manager = makeManager();
    // The lambda is called on the spot, so the file exists before importFile runs. Its preset is
    // called "A" as well, and comes in as "A (2)".
    const auto second = manager->importFile ([&]
    {
        auto f = appData.base().getChildFile ("a.vlpreset");
        MasterPresetFiles::writeMasterPresetFile (userPreset ("A", 2.0f), f);
        return f;
    }());
    ASSERT_EQ (second, "A (2)");
    manager->apply (second);
    // The favourites are now "A", "B" and "A (2)", so the delete has a name of its own to take
    // out.
    ASSERT_TRUE (manager->toggleFavouriteForCurrent());

    ASSERT_TRUE (manager->deleteCurrentUserPreset());
    EXPECT_EQ (manager->getCurrentName(), "");
    EXPECT_EQ (storedNames(), (Names { "A", "B" }));
    // The remaining "A" still has tag 1, so the imported copy with tag 2 is the one that went.
    EXPECT_EQ (tagOf (MasterPresetFiles::loadUserMasterPresets().front()), 1.0f);
    EXPECT_EQ (MasterPresetFiles::loadFavoritePresetNames(), (Names { "A", "B" }));

    manager->apply ("A");
    ASSERT_TRUE (manager->deleteCurrentUserPreset());
    EXPECT_EQ (storedNames(), (Names { "B" }));
    EXPECT_EQ (MasterPresetFiles::loadFavoritePresetNames(), (Names { "B" }));
    EXPECT_EQ (manager->getFavouriteNames(), (Names { "B" }));
    EXPECT_TRUE (messages.empty());

    // "Default", a factory preset and no current preset: nothing is deleted.
    for (const auto& name : { juce::String ("Default"), getFactoryMasterPresets().front().name, juce::String() })
    {
        // Only names the current preset, without applying it, so the refusal to delete depends on
        // the name alone.
        manager->setCurrentName (name);
        EXPECT_FALSE (manager->deleteCurrentUserPreset()) << name;
    }
    EXPECT_EQ (storedNames(), (Names { "B" }));
}

TEST_F (MasterPresetManagerTest, AListStoredWithRepeatedNamesLoadsWholeAndLosesOneAtATime)
{
    // Stored directly through MasterPresetFiles, because addUserPreset would have renamed the
    // second "A" to "A (2)".
    ASSERT_TRUE (MasterPresetFiles::saveUserMasterPresets ({ userPreset ("A", 1.0f), userPreset ("B"), userPreset ("A", 2.0f) }));
    ASSERT_TRUE (MasterPresetFiles::saveFavoritePresetNames ({ "A", "B", "A" }));
    auto manager = makeManager();
    EXPECT_EQ (namesOf (manager->getUserPresets()), (Names { "A", "B", "A" }));

    manager->apply ("A");
    ASSERT_TRUE (manager->deleteCurrentUserPreset());
    EXPECT_EQ (storedNames(), (Names { "B", "A" }));
    // The name still names a preset, so it stays a favourite; the later "A" is now found.
    EXPECT_EQ (MasterPresetFiles::loadFavoritePresetNames(), (Names { "A", "B", "A" }));
    ASSERT_NE (manager->apply ("A"), nullptr);
    // Tag 2 shows that the delete took the first "A", the one that apply had found.
    EXPECT_EQ (value (ParameterIDs::characterLowGain), 2.0f);

    ASSERT_TRUE (manager->deleteCurrentUserPreset());
    EXPECT_EQ (storedNames(), (Names { "B" }));
    EXPECT_EQ (MasterPresetFiles::loadFavoritePresetNames(), (Names { "B" })) << "every copy of the name goes";

    // Unmarking a name stored twice leaves it unmarked.
    ASSERT_TRUE (MasterPresetFiles::saveFavoritePresetNames ({ "B", "Default", "B" }));
    // A new manager is made here because the favourites file was rewritten behind the back of the
    // old one.
    manager = makeManager();
    manager->apply ("B");
    ASSERT_TRUE (manager->isFavourite ("B"));
    // Returns true because the change was stored, not because the preset is now a favourite: here
    // the toggle takes both copies of "B" out.
    ASSERT_TRUE (manager->toggleFavouriteForCurrent());
    EXPECT_FALSE (manager->isFavourite ("B"));
    EXPECT_EQ (MasterPresetFiles::loadFavoritePresetNames(), (Names { "Default" }));
}

//==============================================================================
TEST_F (MasterPresetManagerTest, FailedWritesAreReportedAndTakenBackInMemory)
{
    const auto presetsFile = MasterPresetFiles::masterPresetsFile();
    const auto favouritesFile = MasterPresetFiles::favoritePresetsFile();
    const auto presetsText = [&] { return presetsFile.loadFileAsString(); };

    // One action whose write fails. block makes the file unwritable, act returns whether the
    // manager claims success, and the expected message is textStart followed by the quoted path of
    // file and a fixed ending.
    struct Case
    {
        const char* what;
        Names favouritesBefore;
        std::function<void()> block;
        std::function<bool (MasterPresetManager&)> act;
        const char* title;
        const char* textStart;
        const juce::File* file;
    };
    // The unmark case stores "Mine" twice: the toggle takes out both copies, so taking the change
    // back must restore both, not just one.
    const Case cases[] = {
        { "mark a favourite", {}, [&] { blockWrites (favouritesFile); },
          [] (MasterPresetManager& m) { return m.toggleFavouriteForCurrent(); }, "Favorite Failed",
          "Couldn't mark \"Mine\" as a favorite: the favorites list ", &favouritesFile },
        { "unmark a favourite", { "Mine", "Mine" }, [&] { blockWrites (favouritesFile); },
          [] (MasterPresetManager& m) { return m.toggleFavouriteForCurrent(); }, "Favorite Failed",
          "Couldn't remove \"Mine\" from the favorites: the favorites list ", &favouritesFile },
        { "delete", { "Mine" }, [&] { blockWrites (presetsFile); },
          [] (MasterPresetManager& m) { return m.deleteCurrentUserPreset(); }, "Delete Failed",
          "Couldn't delete \"Mine\": the preset list ", &presetsFile },
        { "save", { "Mine" }, [&] { blockWrites (presetsFile); },
          [this] (MasterPresetManager& m) { return m.addUserPreset (userPreset ("New")).isNotEmpty(); }, "Save Failed",
          "Couldn't save \"New\": the preset list ", &presetsFile },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        messages.clear();
        // The round before left a folder in place of one of these files. Both paths are cleared so
        // that the lists can be stored again.
        presetsFile.deleteRecursively();
        favouritesFile.deleteRecursively();
        ASSERT_TRUE (MasterPresetFiles::saveUserMasterPresets ({ userPreset ("Mine"), userPreset ("Other") }));
        ASSERT_TRUE (MasterPresetFiles::saveFavoritePresetNames (c.favouritesBefore));
        auto manager = makeManager();
        manager->apply ("Mine");
        // Comes after the manager has loaded and applied "Mine", so that the write inside act is
        // what fails, not the setup.
        c.block();

        EXPECT_FALSE (c.act (*manager));
        // Exactly one message: a failure must be told, but not twice. An assert, because the next
        // lines read messages[0].
        ASSERT_EQ (messages.size(), 1u);
        EXPECT_EQ (messages[0].title, c.title);
        EXPECT_EQ (messages[0].text, c.textStart + ("\"" + c.file->getFullPathName() + "\" could not be written."));
        // Nothing moved: the lists are what the files held when they were read.
        EXPECT_EQ (namesOf (manager->getUserPresets()), (Names { "Mine", "Other" }));
        EXPECT_EQ (manager->getFavouriteNames(), c.favouritesBefore);
        EXPECT_EQ (manager->getCurrentName(), "Mine");
    }
}

TEST_F (MasterPresetManagerTest, ADeleteWhoseFavouritesCannotBeWrittenStillDeletesAndKeepsTheStoredFavourites)
{
    ASSERT_TRUE (MasterPresetFiles::saveUserMasterPresets ({ userPreset ("Mine") }));
    ASSERT_TRUE (MasterPresetFiles::saveFavoritePresetNames ({ "Mine" }));
    auto manager = makeManager();
    manager->apply ("Mine");
    // Blocks the favourites alone. The list of presets can still be written, so the delete itself
    // goes through.
    blockWrites (MasterPresetFiles::favoritePresetsFile());

    // The result tells whether the preset was deleted. The favourites that couldn't be written are
    // reported through the message instead.
    EXPECT_TRUE (manager->deleteCurrentUserPreset());
    EXPECT_TRUE (storedNames().empty());
    EXPECT_TRUE (manager->getUserPresets().empty());
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (messages[0].title, "Favorite Failed");
    // The name stays in memory although its preset is gone, because the shorter list never reached
    // the disk.
    EXPECT_EQ (manager->getFavouriteNames(), (Names { "Mine" }));
}

//==============================================================================
TEST_F (MasterPresetManagerTest, ApplyingSelectsTheModulePresetsFirstThenSetsEveryMasterParameterFromItsFirstValue)
{
    auto preset = userPreset ("Odd", 0.0f);
    // Leaves the preset without a value for this parameter, so that applying it has to fall back
    // on the parameter's default.
    preset.values.erase (std::remove_if (preset.values.begin(), preset.values.end(),
                                         [] (const PresetValue& v) { return v.paramID == ParameterIDs::characterHighGain; }),
                         preset.values.end());
    preset.values.push_back ({ ParameterIDs::characterLowGain, 7.0f });     // a repeat: the first value wins
    preset.values.push_back ({ ParameterIDs::controlGateAmount, 55.0f });   // not a master parameter
    preset.values.push_back ({ "no_such_parameter", 1.0f });
    // This value has to win over the 9 set below and over whatever module preset 5 sets for the
    // same parameter.
    for (auto& v : preset.values)
        if (v.paramID == ParameterIDs::atmosphereReverbDecay)
            v.value = 4.0f;
    preset.atmospherePresetIndex = 5;
    ASSERT_TRUE (MasterPresetFiles::saveUserMasterPresets ({ preset }));
    auto manager = makeManager();

    // The module selections change first (only the atmosphere's differs from the start), and
    // the changed one sets its module preset's values, which the master values then override.
    SelectionRecorder recorder;
    manager->addListener (&recorder);
    // These three show what apply does to values already there: the decay must go from 9 to the
    // preset's 4, the high gain from 6 to its default, and the gate amount must stay at 20 in
    // spite of the 55 in the preset.
    vt::setParam (*processor, ParameterIDs::atmosphereReverbDecay, 9.0f);
    vt::setParam (*processor, ParameterIDs::characterHighGain, 6.0f);
    vt::setParam (*processor, ParameterIDs::controlGateAmount, 20.0f);
    const auto* applied = manager->apply ("Odd");
    ASSERT_NE (applied, nullptr);
    EXPECT_TRUE (applied->isUser);
    EXPECT_EQ (manager->getCurrentName(), "Odd");
    // A single entry: a module whose selection stays the same is not announced to listeners.
    EXPECT_EQ (recorder.seen, (Selections { { Module::atmosphere, 5 } }));
    EXPECT_EQ (manager->getModuleSelection (Module::atmosphere), 5);
    EXPECT_NEAR (value (ParameterIDs::atmosphereReverbDecay), 4.0f, 1e-4f) << "the master value has the last word";
    expectModuleValuesBesideTheMasterOnes (manager->getModulePresets (Module::atmosphere)[5]);
    EXPECT_EQ (value (ParameterIDs::characterLowGain), 0.0f) << "the first of two values";
    auto* highGain = tree.getParameter (ParameterIDs::characterHighGain);
    // getDefaultValue() is in the range 0 to 1, so it is converted to the parameter's own units
    // before it is compared with value().
    EXPECT_NEAR (value (ParameterIDs::characterHighGain), highGain->convertFrom0to1 (highGain->getDefaultValue()), 1e-4f);
    EXPECT_NEAR (value (ParameterIDs::controlGateAmount), 20.0f, 1e-3f);

    // A name no preset bears changes nothing.
    recorder.seen.clear();
    // Moves the value away from the 0 that "Odd" holds, so that applying the current preset again
    // by mistake would show.
    vt::setParam (*processor, ParameterIDs::characterLowGain, 3.0f);
    EXPECT_EQ (manager->apply ("Nothing"), nullptr);
    EXPECT_TRUE (recorder.seen.empty());
    EXPECT_EQ (value (ParameterIDs::characterLowGain), 3.0f);
    EXPECT_EQ (manager->getCurrentName(), "Odd");
    manager->removeListener (&recorder);
}

// The module preset boxes only show these selections: a choice of the user always sets the
// module preset; a master preset sets one only where its position differs from the
// selection (an edited module keeps its edits when the position is the same); a position
// of no preset clears the selection and sets nothing.
TEST_F (MasterPresetManagerTest, ModulePresetSelectionsFollowTheUserAndTheMasterPresets)
{
    auto manager = makeManager();
    SelectionRecorder recorder;
    manager->addListener (&recorder);
    const auto& spaces = manager->getModulePresets (Module::atmosphere);
    // Preset 3 is indexed below, so the list needs at least four entries.
    ASSERT_GT (spaces.size(), 3u);

    // The user's choice, also of the preset already selected.
    manager->applyModulePreset (Module::atmosphere, 3);
    expectModuleValuesBesideTheMasterOnes (spaces[3]);
    // Edits one value of the selected preset. Choosing preset 3 again must bring it back, even
    // though the selection itself doesn't change.
    vt::setParam (*processor, ParameterIDs::atmosphereReverbCurve, 0.0f);
    manager->applyModulePreset (Module::atmosphere, 3);
    expectModuleValuesBesideTheMasterOnes (spaces[3]);
    EXPECT_EQ (recorder.seen, (Selections { { Module::atmosphere, 3 } })) << "told once: the selection changed once";

    auto preset = userPreset ("Spaces");
    // Position 3 is what is already selected, so this module must be left alone. Position 999 lies
    // past the end of the list and stands for no preset.
    preset.atmospherePresetIndex = 3;
    preset.characterPresetIndex = 999;
    ASSERT_TRUE (MasterPresetFiles::saveUserMasterPresets ({ preset }));
    // The list was stored without the manager, so it has to load again before apply can find
    // "Spaces". The module selections are kept across this call.
    manager->load();

    recorder.seen.clear();
    // Both edits are made after userPreset read the tree, so they are not in the preset. They must
    // still be there after apply.
    vt::setParam (*processor, ParameterIDs::atmosphereReverbCurve, 0.0f);
    vt::setParam (*processor, ParameterIDs::characterEqCurve, 2.0f);
    ASSERT_NE (manager->apply ("Spaces"), nullptr);
    // The position that matches no preset is told to listeners as -1. The atmosphere is missing
    // here because its selection stays at 3.
    EXPECT_EQ (recorder.seen, (Selections { { Module::character, -1 } }));
    EXPECT_EQ (manager->getModuleSelection (Module::atmosphere), 3);
    EXPECT_EQ (value (ParameterIDs::atmosphereReverbCurve), 0.0f) << "same position: the edit stays";
    EXPECT_EQ (value (ParameterIDs::characterEqCurve), 2.0f) << "no preset at the position: nothing set";

    // What a new window shows: the first preset each module's parameters hold; a module
    // that holds none keeps its selection.
    recorder.seen.clear();
    const auto& controls = manager->getModulePresets (Module::control);
    // Writes the values straight to the tree, past the manager, so the selection doesn't follow
    // until selectMatchingModulePresets compares the two.
    MasterPresetParameters::applyPresetValues (tree, controls[2]);
    // Changes one value so that the atmosphere no longer holds a preset, which leaves its
    // selection at 3.
    vt::setParam (*processor, ParameterIDs::atmosphereReverbDecay, 3.3f);
    manager->selectMatchingModulePresets();
    EXPECT_EQ (manager->getModuleSelection (Module::control), 2);
    EXPECT_EQ (manager->getModuleSelection (Module::atmosphere), 3);
    // Looks at the first entry alone, since other modules may find a match too and be told after
    // it.
    EXPECT_EQ (recorder.seen.front(), (std::pair<Module, int> { Module::control, 2 }));
    manager->removeListener (&recorder);
}

TEST_F (MasterPresetManagerTest, TwoEditorsSharingTheFilesKeepEachOthersPresetsAndFavourites)
{
    // Both managers load before either one stores anything, so from here on each has an outdated
    // list in memory once the other writes.
    auto first = makeManager();
    auto second = makeManager();

    ASSERT_EQ (first->addUserPreset (userPreset ("Mine", 1.0f)), "Mine");
    // The second manager has not seen "Mine". It must add to the list on the disk, as writing its
    // own list would drop that preset.
    ASSERT_EQ (second->addUserPreset (userPreset ("Theirs", 2.0f)), "Theirs");
    EXPECT_EQ (storedNames(), (Names { "Mine", "Theirs" }));
    EXPECT_EQ (namesOf (second->getUserPresets()), (Names { "Mine", "Theirs" }));

    // Just the names are set, because both managers work on the same parameter tree and applying
    // would change it for both.
    first->setCurrentName ("Mine");
    second->setCurrentName ("Theirs");
    ASSERT_TRUE (first->toggleFavouriteForCurrent());
    ASSERT_TRUE (second->toggleFavouriteForCurrent());
    EXPECT_EQ (MasterPresetFiles::loadFavoritePresetNames(), (Names { "Mine", "Theirs" }));

    // The first editor never saw "Theirs": its delete takes only its own preset.
    ASSERT_TRUE (first->deleteCurrentUserPreset());
    EXPECT_EQ (storedNames(), (Names { "Theirs" }));
    EXPECT_EQ (MasterPresetFiles::loadFavoritePresetNames(), (Names { "Theirs" }));
    EXPECT_TRUE (messages.empty());
}

TEST_F (MasterPresetManagerTest, StartUpTakesTheLaunchPresetOrDefaultAndEveryModulesFirstPreset)
{
    auto manager = makeManager();

    // Every module with a preset box starts from its first preset.
    manager->applyModuleStartUpValues();
    using namespace ModulePresetTables;
    for (const auto& presets : { controlPresets(), characterPresets(), atmospherePresets(), texturePresets(), motionPresets() })
    {
        SCOPED_TRACE (presets.front().name);
        // Compared after one call has set all the modules, so the start values of one module must
        // not disturb the first preset of another.
        EXPECT_TRUE (MasterPresetParameters::presetMatchesParameters (tree, presets.front().values));
    }

    // The standalone program: the launch preset when one bears its name, else "Default".
    const auto& factoryName = getFactoryMasterPresets().back().name;
    const struct
    {
        juce::String stored, expected;
    } cases[] = { { factoryName, factoryName }, { "No Such Preset", "Default" }, { {}, "Default" } };
    // The same manager gives a different answer for each stored name, so the setting is read at
    // the time of the call, not when the manager is made.
    for (const auto& c : cases)
    {
        UserSettings::writeLaunchMasterPreset (c.stored);
        EXPECT_EQ (manager->startupPresetName (true), c.expected) << c.stored;
    }

    // The plug-in only names what the session's parameters match.
    ASSERT_NE (manager->apply (factoryName), nullptr);
    EXPECT_EQ (manager->startupPresetName (false), factoryName);
    // One changed master parameter is enough to break the match, and the answer is then an empty
    // name, not "Default".
    vt::setParam (*processor, ParameterIDs::characterLowGain, 5.5f);
    EXPECT_EQ (manager->startupPresetName (false), juce::String());
}

// Two editors that both believe "My Preset" is free: the second to store it gets the next
// free name, chosen against the list as it is on the disk, and neither loses its values.
TEST_F (MasterPresetManagerTest, TwoEditorsAddingOneNewNameAtOnceKeepBothPresets)
{
    auto first = makeManager();
    auto second = makeManager();

    EXPECT_EQ (first->addUserPreset (userPreset ("My Preset", 1.0f)), "My Preset");
    // Nothing in the second manager's memory takes this name, so the "(2)" can only come from
    // reading the file while adding.
    EXPECT_EQ (second->addUserPreset (userPreset ("My Preset", 2.0f)), "My Preset (2)");
    EXPECT_EQ (namesOf (second->getUserPresets()), (Names { "My Preset", "My Preset (2)" }));

    // And on from there, whichever editor adds next.
    EXPECT_EQ (first->addUserPreset (userPreset ("My Preset", 3.0f)), "My Preset (3)");

    const auto stored = MasterPresetFiles::loadUserMasterPresets();
    // An assert, because the tags below are read by index. They show that each name kept the
    // values it was stored with.
    ASSERT_EQ (namesOf (stored), (Names { "My Preset", "My Preset (2)", "My Preset (3)" }));
    EXPECT_EQ (tagOf (stored[0]), 1.0f);
    EXPECT_EQ (tagOf (stored[1]), 2.0f);
    EXPECT_EQ (tagOf (stored[2]), 3.0f);
    EXPECT_TRUE (messages.empty());
}
