/*
 * Drives the plug-in's editor much as a user would and checks layout, page switching, presets,
 * right-click popups, hotkeys, hover help, themes and the update and file notice dialogs. The
 * fixture owns one real processor and the editor that processor creates; tests change one side, by
 * parameters or by mouse, keys and buttons, and read the result on the other. Settings files on
 * disk are shared state, so they are deleted around each test and written before the object that
 * reads them is built. The editor has to be destroyed before its processor, and the message loop
 * has to run before timers, dialogs and theme changes show their effect. Two tests need no window
 * and check the module grid and the update text directly.
 */
#include "CallOutBoxes.h"
#include "EditorTestSupport.h"
#include "PeerMouse.h"
#include "control/AppDataFolder.h"
#include "control/SafeFile.h"
#include "control/FactoryMasterPresets.h"
#include "control/MasterPresetFiles.h"
#include "control/MasterPresetParameters.h"
#include "control/UserSettings.h"
#include "controls/AddMenuContent.h"
#include "controls/ComponentProperties.h"
#include "panels/LayoutModuleGrid.h"
#include "controls/RightClickPopupContent.h"
#include "editor/VorlanAudioProcessorEditor.h"
#include "engine/ParameterIDs.h"
#include "platform/BrowserLauncher.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <regex>

namespace
{
using R = juce::Rectangle<int>;

using et::runMessageLoopFor;

/** The update dialog opens from the editor's timer once the check is over: wait for it (a
    loaded machine runs the timer late), at most 5 s. */
void waitForUpdateDialog (VorlanAudioProcessorEditor& editor)
{
    // Nothing is returned, so a wait that runs out looks the same as one that succeeded. Callers
    // therefore check getUpdateDialog() themselves before they use the dialog.
    et::runMessageLoopUntilFound ([&] { return static_cast<juce::Component*> (editor.getUpdateDialog()); });
}

/** A real processor and its real editor (made by the processor's createEditor) over a
    clean set of the files the editor reads. */
class EditorShellTest : public ::testing::Test
{
protected:
    // Files left by a run that stopped before its TearDown would otherwise change the presets,
    // favourites and bindings a test starts from.
    void SetUp() override { removeFiles(); }

    void TearDown() override
    {
        // Popups go first because they belong to controls inside the editor, then the editor,
        // which refers to its processor and must not outlive it. Messages are dispatched after
        // each of the two so that queued work runs here and not inside the next test. The files go
        // last, when no editor or processor is left to write them again.
        et::closeCallOutBoxes();
        editor.reset();
        et::dispatchPendingMessages();
        processor.reset();
        et::dispatchPendingMessages();
        removeFiles();
        // The launcher program is not held by any object of this fixture, so a replacement set by
        // one test would still be in force for the next one.
        BrowserLauncher::setLauncherProgramForTesting ({});
    }

    static void removeFiles()
    {
        // A file that is absent is no problem for deleteRecursively, and a directory standing
        // under one of these names goes too. A test that creates files under other names has to
        // remove them itself, as the file notice test does with its kept copies.
        for (auto* name : { "macroNames.json", "macroLinks.json", "midiBindings.json", "hotkeyBindings.json",
                            "masterPresets.json", "favoritePresets.json", "launchMasterPreset.settings" })
            AppDataFolder::getFile (name).deleteRecursively();
    }

    VorlanAudioProcessor& makeProcessor (vt::Wrapper wrapper = vt::Wrapper::plugin)
    {
        // An open editor has to be reset before this is called again: the assignment destroys the
        // previous processor, and the editor would be left referring to it. Files that are read
        // while a processor is built, such as the launch preset setting and the MIDI bindings,
        // must be on disk by now.
        processor = vt::makeProcessor (wrapper);
        return *processor;
    }

    VorlanAudioProcessorEditor& openEditor()
    {
        // A test that needs the standalone wrapper, or parameters set before the window opens,
        // calls makeProcessor first; the others get the plug-in wrapper from here.
        if (processor == nullptr)
            makeProcessor();
        // The old editor closes before the new one is created, so a second call acts as closing
        // and reopening the window on the same processor. References taken from the earlier
        // editor, including those from view(), are dead from this line on.
        editor.reset();
        std::unique_ptr<juce::AudioProcessorEditor> created (processor->createEditor());
        // createEditor returns the base type. Ownership leaves the first pointer only once the
        // cast has proved the type; an editor of another type stays with it and is deleted at the
        // end of the function.
        auto* ours = dynamic_cast<VorlanAudioProcessorEditor*> (created.get());
        EXPECT_NE (ours, nullptr);
        if (ours != nullptr)
            editor.reset (static_cast<VorlanAudioProcessorEditor*> (created.release()));
        return *editor;
    }

    // Valid only while an editor is open, and only until the next openEditor or reset. Tests that
    // reopen the window call this again instead of keeping the reference.
    MainView& view() { return editor->getMainView(); }

    float value (const juce::String& id) const
    {
        // getValue gives the normalised value from 0 to 1, and convertFrom0to1 maps it through the
        // parameter's own range, so tests can compare plain values such as curve 3. The trip
        // through 0 to 1 can cost a few float digits, which is why some decays are compared with a
        // tolerance. The parameter must exist.
        auto* p = processor->getValueTreeState().getParameter (id);
        return p->convertFrom0to1 (p->getValue());
    }
    void set (const juce::String& id, float plain) { vt::setParam (*processor, id, plain); }

    juce::Point<float> centreOf (juce::Component& c) const
    {
        // The mapping goes through all parents between the control and the editor, so the result
        // stays right when a frame is hosted by the stage page instead of the main view. It is the
        // coordinate space the mouse helper is given in these tests.
        return editor->getLocalArea (&c, c.getLocalBounds()).getCentre().toFloat();
    }

    std::unique_ptr<VorlanAudioProcessor> processor;
    // Declared after the processor, so it is destroyed before it even if TearDown did not get to
    // reset it: members go in reverse order of declaration.
    std::unique_ptr<VorlanAudioProcessorEditor> editor;
};

const auto right = juce::ModifierKeys::rightButtonModifier;
} // namespace

//==============================================================================
TEST (LayoutModuleGrid, SlotsOfTheEditorAreaAndUnevenWidths)
{
    struct Case
    {
        R area;
        std::array<R, 7> slots;
    };
    // The expected numbers follow from five equal columns with an inset of 8 on each side. For the
    // first area 1176 = 5 * 235 + 1, so column 0 starts at 12 and its slot at 20 with width 235 -
    // 16 = 219, and column 1 starts at 247 with its slot at 255. A slot over two columns is 470 -
    // 16 = 454 wide. Slot 2 covers the same columns as slots 0 and 1, so a page uses either it or
    // those two.
    const Case cases[] = {
        // The content area at the editor's size: one spare pixel goes to the right margin.
        { { 12, 78, 1176, 564 },
          { R (20, 86, 219, 548), R (255, 86, 219, 548), R (20, 86, 454, 548), R (490, 86, 219, 548),
            R (725, 86, 219, 357), R (960, 86, 219, 357), R (725, 459, 454, 175) } },
        // Two spare pixels: one on each side, the columns stay 235 wide.
        { { 12, 78, 1177, 564 },
          { R (21, 86, 219, 548), R (256, 86, 219, 548), R (21, 86, 454, 548), R (491, 86, 219, 548),
            R (726, 86, 219, 357), R (961, 86, 219, 357), R (726, 459, 454, 175) } },
        // Too small for the insets: every slot collapses without going negative.
        { { 0, 0, 12, 10 },
          { R (9, 8, 0, 0), R (11, 8, 0, 0), R (9, 8, 0, 0), R (13, 8, 0, 0), R (15, 8, 0, 0), R (17, 8, 0, 0),
            R (15, 15, 0, 0) } },
    };
    for (const auto& c : cases)
    {
        // Slot numbers repeat for each area, so the area is added to a failure message to tell
        // which case it came from.
        SCOPED_TRACE (c.area.toString());
        const auto slots = layoutModuleGrid (c.area);
        for (size_t i = 0; i < 7; ++i)
            EXPECT_EQ (slots[i], c.slots[i]) << "slot " << i;
    }
}

TEST_F (EditorShellTest, FixedSizeAndTheLayoutOfAllThreePages)
{
    auto& ed = openEditor();
    EXPECT_EQ (ed.getWidth(), 1200);
    EXPECT_EQ (ed.getHeight(), 720);
    EXPECT_FALSE (ed.isResizable());
    EXPECT_EQ (view().getBounds(), R (0, 0, 1200, 720));

    auto& v = view();
    EXPECT_EQ (v.getTopBar().getBounds(), R (12, 12, 1176, 56));
    EXPECT_EQ (v.getBottomBar().getBounds(), R (12, 652, 1176, 56));
    EXPECT_EQ (v.getStageView().getBounds(), R (12, 78, 1176, 564));
    EXPECT_EQ (v.getInstrumentPage().getBounds(), R (12, 78, 1176, 564));

    // These are the grid slots of the area (12, 78, 1176, 564) in the main view's coordinates,
    // without slot 2, which would overlap the control and character frames. The table is used
    // again at the end to prove that a round through the other pages puts each frame back.
    const std::pair<ModuleFrame*, R> modulesPage[] = {
        { &v.getFrame (MainView::Frame::control), R (20, 86, 219, 548) },    { &v.getFrame (MainView::Frame::character), R (255, 86, 219, 548) },
        { &v.getFrame (MainView::Frame::atmosphere), R (490, 86, 219, 548) }, { &v.getFrame (MainView::Frame::texture), R (725, 86, 219, 357) },
        { &v.getFrame (MainView::Frame::motion), R (960, 86, 219, 357) },     { &v.getFrame (MainView::Frame::pitch), R (725, 459, 454, 175) },
    };
    for (const auto& [frame, bounds] : modulesPage)
    {
        // Position alone would not be enough, since bounds are relative to the parent and the
        // stage page borrows some of these frames.
        EXPECT_EQ (frame->getParentComponent(), &v);
        EXPECT_TRUE (frame->isVisible());
        EXPECT_EQ (frame->getBounds(), bounds);
    }
    EXPECT_FALSE (v.getStageView().isVisible());
    EXPECT_FALSE (v.getInstrumentPage().isVisible());
    // The buttons exist from the start but have no place until a page hosts them.
    ASSERT_EQ (v.getMacroButtons().size(), 12);
    for (auto* b : v.getMacroButtons())
        EXPECT_EQ (b->getParentComponent(), nullptr);
    EXPECT_EQ (v.getFramesWithShadows().size(), 6);

    v.setPage (MainView::stagePage);
    EXPECT_TRUE (v.getStageView().isVisible());
    EXPECT_EQ (v.getFrame (MainView::Frame::atmosphere).getParentComponent(), &v.getStageView());
    EXPECT_EQ (v.getFrame (MainView::Frame::pitch).getParentComponent(), &v.getStageView());
    // The same slots as on the modules page, now relative to the stage view, whose corner is at
    // (12, 78): 490 - 12 = 478 and 86 - 78 = 8 for the atmosphere, 725 - 12 = 713 and 459 - 78 =
    // 381 for the pitch frame. On screen the two borrowed frames do not move.
    EXPECT_EQ (v.getFrame (MainView::Frame::atmosphere).getBounds(), R (478, 8, 219, 548));
    EXPECT_EQ (v.getFrame (MainView::Frame::pitch).getBounds(), R (713, 381, 454, 175));
    EXPECT_FALSE (v.getFrame (MainView::Frame::motion).isVisible());
    for (auto* frame : { &v.getFrame (MainView::Frame::control), &v.getFrame (MainView::Frame::character), &v.getFrame (MainView::Frame::texture) })
        EXPECT_FALSE (frame->isVisible());
    for (int i = 0; i < 12; ++i)
    {
        auto* b = v.getMacroButtons()[i];
        EXPECT_EQ (b->getParentComponent(), &v.getStageView());
        EXPECT_TRUE (b->isVisible());
        // Four columns of 113 and rows of 56, with a gap of 4 around each button. Button 5 is in
        // column 1 and row 1, so it sits at 8 + 113 + 4 = 125 and 8 + 56 + 4 = 68. The four
        // columns take 452 pixels, which fits the 454 of the double slot.
        EXPECT_EQ (b->getBounds(), R (8 + (i % 4) * 113 + 4, 8 + (i / 4) * 56 + 4, 105, 48)) << "button " << i;
    }
    // The page's two frames and the two borrowed ones.
    EXPECT_EQ (v.getFramesWithShadows().size(), 4);

    v.setPage (MainView::instrumentPageIndex);
    EXPECT_FALSE (v.getStageView().isVisible());
    EXPECT_TRUE (v.getInstrumentPage().isVisible());
    for (auto* frame : { &v.getFrame (MainView::Frame::atmosphere), &v.getFrame (MainView::Frame::motion), &v.getFrame (MainView::Frame::pitch) })
        EXPECT_FALSE (frame->isVisible());
    // The same twelve buttons move on to this page; they are not a second set, so their parent has
    // to change with the page.
    EXPECT_EQ (v.getMacroButtons()[0]->getParentComponent(), &v.getInstrumentPage());
    EXPECT_EQ (v.getMacroButtons()[0]->getBounds(), R (16, 16, 77, 48));
    // Still four columns, but narrower: 85 apart instead of 113. Button 11 is in column 3 and row
    // 2, which gives 16 + 3 * 85 = 271 and 16 + 2 * 56 = 128.
    EXPECT_EQ (v.getMacroButtons()[11]->getBounds(), R (271, 128, 77, 48));
    EXPECT_EQ (v.getFramesWithShadows().size(), 2);

    v.setPage (MainView::modulesPage);
    for (const auto& [frame, bounds] : modulesPage)
    {
        EXPECT_EQ (frame->getParentComponent(), &v);
        EXPECT_TRUE (frame->isVisible());
        EXPECT_EQ (frame->getBounds(), bounds);
    }
    // The buttons are hidden on the modules page after a visit elsewhere. Their parent is not
    // checked here, as it was before the first page switch.
    for (auto* b : v.getMacroButtons())
        EXPECT_FALSE (b->isVisible());
    EXPECT_EQ (v.getFramesWithShadows().size(), 6);
}

TEST_F (EditorShellTest, TopBarPageKeysSwitchPagesAndTheirTexts)
{
    openEditor();
    auto& v = view();
    auto& stage = v.getTopBar().stageButton;
    auto& instrument = v.getTopBar().instrumentButton;

    // Each key works as a switch for its page: a click opens the page, and a click while the page
    // is open goes back to the modules page. Text and lit state have to follow the current page
    // and not just the last click.
    et::clickButton (stage);
    EXPECT_EQ (v.getCurrentPage(), MainView::stagePage);
    EXPECT_EQ (stage.getButtonText(), "Exit stage");
    EXPECT_TRUE (stage.getToggleState());

    // Straight from the stage page to the instrument page: the stage key goes out.
    et::clickButton (instrument);
    EXPECT_EQ (v.getCurrentPage(), MainView::instrumentPageIndex);
    EXPECT_EQ (instrument.getButtonText(), "Exit Instrument");
    EXPECT_FALSE (stage.getToggleState());
    EXPECT_EQ (stage.getButtonText(), "Stage");

    et::clickButton (instrument);
    EXPECT_EQ (v.getCurrentPage(), MainView::modulesPage);
    EXPECT_EQ (instrument.getButtonText(), "Instrument");

    // Two clicks in a row leave and return, which proves that the lit stage key leads back by
    // itself, without the instrument key in between.
    et::clickButton (stage);
    et::clickButton (stage);
    EXPECT_EQ (v.getCurrentPage(), MainView::modulesPage);
    EXPECT_EQ (stage.getButtonText(), "Stage");
    // The frame was hidden while the stage page was open, so its being visible shows that the page
    // itself came back and not just the index.
    EXPECT_TRUE (v.getFrame (MainView::Frame::control).isVisible());
}

//==============================================================================
TEST_F (EditorShellTest, FreshProcessorHasTheFirstModulePresetsBeforeAnyEditorAndEditorsKeepEdits)
{
    // The first module presets are set by the processor itself: no window is needed.
    makeProcessor();
    // These are read with no editor in existence. If the first presets were applied by the window
    // instead, an instance whose window is not opened would start from other values.
    EXPECT_EQ (value (ParameterIDs::controlCompressorCurve), 0.0f);
    EXPECT_EQ (value (ParameterIDs::characterEqCurve), 0.0f);
    EXPECT_EQ (value (ParameterIDs::atmosphereReverbCurve), 0.0f);
    EXPECT_NEAR (value (ParameterIDs::atmosphereReverbDecay), 1.2f, 1.0e-4f);
    EXPECT_EQ (value (ParameterIDs::powerPresetType), 0.0f);
    EXPECT_EQ (value (ParameterIDs::motionPresetType), 0.0f);

    openEditor();
    auto& v = view();
    EXPECT_EQ (v.getPresetBar().getModuleBox (PresetBar::Module::control).getText(), "Polish");
    EXPECT_EQ (v.getPresetBar().getModuleBox (PresetBar::Module::character).getText(), "Natural Balance");
    EXPECT_EQ (v.getPresetBar().getModuleBox (PresetBar::Module::atmosphere).getText(), "Close Quarters");
    EXPECT_EQ (v.getPresetBar().getModuleBox (PresetBar::Module::power).getText(), "Amber Drive");
    EXPECT_EQ (v.getPresetBar().getModuleBox (PresetBar::Module::motion).getText(), "Twin Voice");

    // Values set before the first window stay when it opens.
    editor.reset();
    makeProcessor();
    set (ParameterIDs::controlCompressorCurve, 3);
    set (ParameterIDs::atmosphereReverbDecay, 5.0f);
    set (ParameterIDs::motionPresetType, 3);
    // Comparing the whole saved state catches a change to any stored parameter, not just to the
    // three set above. The snapshot has to be taken after the last set and before the window
    // opens.
    juce::MemoryBlock before;
    processor->getStateInformation (before);
    openEditor();
    juce::MemoryBlock after;
    processor->getStateInformation (after);
    EXPECT_EQ (before, after);
    // The box finds its entry from the parameter values: curve 3 set on the processor shows as
    // "Dual Drive" although nobody chose it in the box.
    EXPECT_EQ (view().getPresetBar().getModuleBox (PresetBar::Module::control).getText(), "Dual Drive");

    // The user's edits survive closing and reopening the editor; the boxes show them.
    set (ParameterIDs::controlCompressorCurve, 2);
    set (ParameterIDs::atmosphereReverbCurve, 3);
    // The atmosphere box needs the decay as well as the curve to find its entry: curve 3 with 1.8
    // is expected to read "Clearwave".
    set (ParameterIDs::atmosphereReverbDecay, 1.8f);
    openEditor();
    EXPECT_EQ (value (ParameterIDs::controlCompressorCurve), 2.0f);
    EXPECT_EQ (view().getPresetBar().getModuleBox (PresetBar::Module::control).getText(), "Blend Glue");
    EXPECT_EQ (view().getPresetBar().getModuleBox (PresetBar::Module::atmosphere).getText(), "Clearwave");
}

// The same fresh instance, played with its window never opened or opened and closed
// first, gives the same bits: the window changes none of what is heard.
TEST_F (EditorShellTest, AFreshInstanceSoundsTheSameWhetherOrNotItsWindowOpened)
{
    const auto input = vt::sine (220.0, 0.3f, 48000.0, 48000);
    for (const auto wrapper : { vt::Wrapper::plugin, vt::Wrapper::standalone })
    {
        SCOPED_TRACE (wrapper == vt::Wrapper::plugin ? "plug-in" : "standalone");
        std::vector<juce::AudioBuffer<float>> outputs;
        // The run without a window is stored at index 0 and the run with one at index 1, which is
        // what the comparison after the loop relies on.
        for (const bool windowFirst : { false, true })
        {
            editor.reset();
            // Each run gets a new processor, so no reverb tail or parameter of the run before can
            // leak into the sound.
            makeProcessor (wrapper);
            if (windowFirst)
            {
                openEditor();
                editor.reset();
            }
            // The reverb lets the atmosphere's start-up values be heard.
            for (const auto* id : { &ParameterIDs::atmosphereActive, &ParameterIDs::atmosphereReverbOn })
                set (*id, 1.0f);
            set (ParameterIDs::atmosphereReverbAmount, 60.0f);
            processor->prepareToPlay (48000.0, 256);
            outputs.push_back (vt::run (*processor, input, 256));
            processor->releaseResources();
        }
        // The lengths have to agree before the bytes are compared, because memcmp reads as many
        // samples from the second buffer as the first one has.
        ASSERT_EQ (outputs[0].getNumSamples(), outputs[1].getNumSamples());
        // The bytes are compared, not the float values, so the test asks for identical bits; even
        // 0.0 against -0.0 would count as a difference.
        for (int ch = 0; ch < outputs[0].getNumChannels(); ++ch)
            EXPECT_EQ (std::memcmp (outputs[0].getReadPointer (ch), outputs[1].getReadPointer (ch),
                                    sizeof (float) * (size_t) outputs[0].getNumSamples()), 0) << "channel " << ch;
    }
}

TEST_F (EditorShellTest, RestoredStateIsNeverOverwrittenByModulePresets)
{
    makeProcessor();
    set (ParameterIDs::controlCompressorCurve, 3);
    // Curve 0 with a decay of no preset: nothing matches and the box keeps its first entry.
    set (ParameterIDs::atmosphereReverbDecay, 3.3f);
    // From here on the processor holds a restored state, as it does when a host loads a session.
    // Opening the window must then show the values and not put module presets over them.
    vt::restoreOwnState (*processor);

    openEditor();
    EXPECT_EQ (value (ParameterIDs::controlCompressorCurve), 3.0f);
    // The decay is compared with a tolerance because it went through the normalised range. The
    // point is that it is still about 3.3 and not the 1.2 of the first atmosphere preset.
    EXPECT_NEAR (value (ParameterIDs::atmosphereReverbDecay), 3.3f, 1.0e-3f);
    EXPECT_EQ (view().getPresetBar().getModuleBox (PresetBar::Module::control).getText(), "Dual Drive");
    // The shown entry is no proof that its preset is in force. It is simply the first item, while
    // the decay keeps its own value.
    EXPECT_EQ (view().getPresetBar().getModuleBox (PresetBar::Module::atmosphere).getSelectedItemIndex(), 0);
}

TEST_F (EditorShellTest, StandaloneAppliesTheLaunchPresetOrDefault)
{
    const auto& natural = getFactoryMasterPresets().front();
    struct Case
    {
        const char* launch;
        juce::String expectedName;
    };
    // An empty setting and a name that belongs to no preset both lead to "Default"; a known
    // factory name leads to that preset. The unknown name covers a setting whose preset has since
    // been deleted.
    const Case cases[] = {
        { "", "Default" },
        { "No Such Preset", "Default" },
        { "Natural", natural.name },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.launch);
        editor.reset();
        // Written before the processor is built, because the check right after makeProcessor
        // already expects the preset to be in the parameters.
        UserSettings::writeLaunchMasterPreset (c.launch);
        makeProcessor (vt::Wrapper::standalone);
        // Looked up in the processor's own preset manager, as there is no editor yet to ask.
        const auto* launched = processor->getPresetManager().find (c.expectedName);
        ASSERT_NE (launched, nullptr);
        EXPECT_TRUE (MasterPresetParameters::presetMatchesParameters (processor->getValueTreeState(), *launched))
            << "a first start has it before any window";

        // JUCE's standalone holder restores the saved state before the window opens: the
        // launch preset goes over it.
        set (ParameterIDs::characterLowGain, 5.0f);
        set (ParameterIDs::controlGateAmount, 40.0f);
        vt::restoreOwnState (*processor);

        openEditor();
        auto& v = view();
        EXPECT_EQ (v.getPresetBar().getCurrentPresetName(), c.expectedName);
        EXPECT_EQ (v.getPresetBar().getNameButton().getButtonText(), c.expectedName);
        // Neither "Default" nor a factory preset can be deleted, so DELETE is hidden in all three
        // cases, while each of them can still be made a favourite.
        EXPECT_FALSE (v.getPresetBar().getDeleteButton().isVisible());
        EXPECT_TRUE (v.getPresetBar().getFavouriteButton().isEnabled());
        const auto* applied = v.getPresetBar().findMasterPreset (c.expectedName);
        ASSERT_NE (applied, nullptr);
        EXPECT_TRUE (MasterPresetParameters::presetMatchesParameters (processor->getValueTreeState(), *applied));
        // The gate belongs to the room, not to the preset.
        EXPECT_EQ (value (ParameterIDs::controlGateAmount), 40.0f);
    }
}

TEST_F (EditorShellTest, PluginNamesTheFirstMatchingMasterPresetAndChangesNothing)
{
    struct Case
    {
        const char* name;
        float storedLowGain;
        bool shown;
    };
    // The parameter is 3.0 in both cases. A stored 3.0005 differs by 0.0005 and still counts as a
    // match; 3.002 differs by 0.002 and does not. The tolerance has to lie between the two.
    const Case cases[] = {
        { "within tolerance", 3.0005f, true },
        { "outside tolerance", 3.002f, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        editor.reset();
        makeProcessor();
        vt::restoreOwnState (*processor);
        // Moves the parameters away from the defaults, so that "Default", which is tested first,
        // does not claim the match before "Mine" is looked at.
        set (ParameterIDs::characterLowGain, 3.0f);

        // The preset is a snapshot of the current parameters, so it matches in each value.
        // Changing one stored value below then decides the case on its own.
        auto preset = MasterPresetParameters::makeUserMasterPreset (processor->getValueTreeState(), "Mine", 0, 0, 0, 0);
        for (auto& v : preset.values)
            if (v.paramID == ParameterIDs::characterLowGain)
                v.value = c.storedLowGain;
        // Saved after the processor was built but before the window opens, which is enough: the
        // editor that opens next has to find the preset.
        ASSERT_TRUE (MasterPresetFiles::saveUserMasterPresets ({ preset }));

        juce::MemoryBlock before;
        processor->getStateInformation (before);
        openEditor();
        juce::MemoryBlock after;
        processor->getStateInformation (after);
        EXPECT_EQ (before, after) << "the plug-in's parameters belong to the host";

        // Name and button are checked separately because they differ without a match: the current
        // name is empty while the button still reads "Default". The button text alone does not
        // tell whether a preset is in force.
        EXPECT_EQ (view().getPresetBar().getCurrentPresetName(), c.shown ? "Mine" : "");
        EXPECT_EQ (view().getPresetBar().getNameButton().getButtonText(), c.shown ? "Mine" : "Default");
        // A matching user preset is only named: DELETE stays as the bar built it.
        EXPECT_FALSE (view().getPresetBar().getDeleteButton().isVisible());
        EXPECT_EQ (view().getPresetBar().getFavouriteButton().isEnabled(), c.shown);
    }

    // Defaults (a session naming no parameter) match "Default", which is tested before any
    // other preset.
    editor.reset();
    makeProcessor();
    vt::restoreDefaults (*processor);
    openEditor();
    EXPECT_EQ (view().getPresetBar().getCurrentPresetName(), "Default");
}

//==============================================================================
TEST_F (EditorShellTest, ResetOnThePresetNameReappliesTheShownPresetUntilItIsDeleted)
{
    makeProcessor (vt::Wrapper::standalone);
    // All values come from the fresh processor except the low gain, which is made -2 so that a
    // reset to the preset can be told apart from a reset to the parameter's default.
    auto mine = MasterPresetParameters::makeUserMasterPreset (processor->getValueTreeState(), "Mine", 0, 0, 0, 0);
    for (auto& v : mine.values)
        if (v.paramID == ParameterIDs::characterLowGain)
            v.value = -2.0f;
    ASSERT_TRUE (MasterPresetFiles::saveUserMasterPresets ({ mine }));

    auto& ed = openEditor();
    auto& v = view();
    // The window of a standalone start shows the launch preset, so "Mine" has to be applied by
    // name before the popup can reset to it.
    v.getPresetBar().applyMasterPreset ("Mine");
    EXPECT_EQ (v.getPresetBar().getNameButton().getButtonText(), "Mine");
    EXPECT_TRUE (v.getPresetBar().getDeleteButton().isVisible());

    et::PeerMouse mouse (ed);
    ASSERT_TRUE (mouse.valid());
    // The popup is closed at the end so that the next call starts without an open box. A failed
    // ASSERT leaves just this lambda, not the test, which is also why the lambda has to return
    // nothing.
    const auto resetPresetName = [&]
    {
        mouse.click (centreOf (v.getPresetBar().getNameButton()), right);
        auto* popup = et::openPopup<RightClickPopupContent>();
        ASSERT_NE (popup, nullptr);
        // The name key stands for a preset and not for one switch or knob, so its popup has a
        // reset but nothing to learn.
        EXPECT_FALSE (popup->hasMidi());
        EXPECT_FALSE (popup->hasHotkey());
        et::clickButton (popup->getResetButton());
        et::closeCallOutBoxes();
    };

    // Moving the gain to 4 does not drop the shown preset: the reset still knows "Mine" and brings
    // back its -2.
    set (ParameterIDs::characterLowGain, 4.0f);
    resetPresetName();
    EXPECT_EQ (value (ParameterIDs::characterLowGain), -2.0f);

    et::clickButton (v.getPresetBar().getDeleteButton());
    // Deleting leaves no preset in force. The button falls back to a neutral text, and DELETE and
    // the favourite key, which both need a preset to act on, are taken away.
    EXPECT_EQ (v.getPresetBar().getCurrentPresetName(), "");
    EXPECT_EQ (v.getPresetBar().getNameButton().getButtonText(), "Master Preset");
    EXPECT_FALSE (v.getPresetBar().getDeleteButton().isVisible());
    EXPECT_FALSE (v.getPresetBar().getFavouriteButton().isEnabled());
    EXPECT_TRUE (MasterPresetFiles::loadUserMasterPresets().empty());

    // With no current name the reset has nothing to apply, so the gain stays at 4. A return to -2
    // would mean that the deleted preset is still held somewhere.
    set (ParameterIDs::characterLowGain, 4.0f);
    resetPresetName();
    EXPECT_EQ (value (ParameterIDs::characterLowGain), 4.0f);
}

TEST_F (EditorShellTest, HoverHelpOfTheFramesOnBothPagesAppearsInTheTopBar)
{
    auto& ed = openEditor();
    auto& v = view();
    et::PeerMouse mouse (ed);
    ASSERT_TRUE (mouse.valid());

    mouse.move (centreOf (v.getFrame (MainView::Frame::character).powerButton));
    EXPECT_EQ (v.getTopBar().hoverLabel.getText(), "Bypass Character");

    // A frame borrowed by the stage page still reports to the same bar.
    v.setPage (MainView::stagePage);
    mouse.move (centreOf (v.getFrame (MainView::Frame::pitch).powerButton));
    EXPECT_EQ (v.getTopBar().hoverLabel.getText(), "Bypass Tavro");
    // A point inside the bottom bar, which spans y from 652 to 708. Leaving the frame has to hide
    // the label, or the last help text would stay on screen.
    mouse.move ({ 600.0f, 700.0f });
    EXPECT_FALSE (v.getTopBar().hoverLabel.isVisible());
}

TEST_F (EditorShellTest, NoKnobOrSliderShowsARawNumber)
{
    auto& ed = openEditor();
    std::vector<juce::Slider*> sliders;
    // Held in a std::function because the lambda calls itself for the children. It ignores
    // visibility, so controls hidden on the current page are collected as well.
    std::function<void (juce::Component&)> collect = [&] (juce::Component& c) {
        if (auto* s = dynamic_cast<juce::Slider*> (&c))
            sliders.push_back (s);
        for (auto* child : c.getChildren())
            collect (*child);
    };
    // Going through all pages covers the sliders each page hosts. One that is reachable on several
    // pages is listed more than once, which does no harm as the checks just read from it.
    for (int page : { MainView::modulesPage, MainView::stagePage, MainView::instrumentPageIndex })
    {
        view().setPage (page);
        collect (ed);
    }
    ASSERT_FALSE (sliders.empty());

    // Three or more decimals ("62.0000000", "3.8400002") is a number no one chose to show.
    const std::regex rawNumber ("[0-9]\\.[0-9]{3,}");
    for (auto* s : sliders)
    {
        const auto lo = s->getMinimum(), hi = s->getMaximum();
        // Both ends and two uneven points between them. On a range from 0 to 100 the second value
        // is 3.84, the sort of number that shows its rounding error when it is printed without a
        // format: "3.84" passes, "3.8400002" does not.
        for (double v : { lo, lo + 0.0384 * (hi - lo), lo + 0.37 * (hi - lo), hi })
        {
            // Asks for the text a value would get without moving the slider, so no parameter
            // changes on the way.
            const auto text = s->getTextFromValue (v);
            EXPECT_FALSE (std::regex_search (text.toStdString(), rawNumber))
                << text << " on " << s->getProperties()["vorlanMacroParamIDs"].toString();
        }
    }
}

TEST_F (EditorShellTest, TooltipsAreShownOverTheEditor)
{
    auto& ed = openEditor();
    et::PeerMouse mouse (ed);
    ASSERT_TRUE (mouse.valid());
    auto& key = view().getPresetBar().getNameButton();
    ASSERT_TRUE (key.getTooltip().isNotEmpty());

    // The pointer rests on the key before the loop starts, and the small moves inside the loop
    // keep it there.
    mouse.move (centreOf (key));
    juce::TooltipWindow* shown = nullptr;
    // Tooltips appear after a delay, so this polls: 150 rounds of 20 ms allow about 3 seconds, and
    // the loop ends as soon as a tip is visible. The pointer shifts by one pixel in alternate
    // rounds, so mouse events keep arriving without leaving the key.
    for (int i = 0; i < 150 && shown == nullptr; ++i)
    {
        runMessageLoopFor (20);
        mouse.move (centreOf (key) + juce::Point<float> ((float) (i % 2), 0.0f));
        // The tooltip is looked for among the desktop's components and not among the editor's
        // children, since it can be a window of its own.
        for (auto* tip : et::desktopComponents<juce::TooltipWindow>())
            if (tip->isVisible())
                shown = tip;
    }
    ASSERT_NE (shown, nullptr);
    EXPECT_EQ (shown->getTipFor (key), key.getTooltip());
}

//==============================================================================
TEST_F (EditorShellTest, ModulePresetBoxesApplyTheirPresetsAndWrap)
{
    openEditor();
    auto& v = view();

    // The notification is sent synchronously, so the preset has been applied by the time the next
    // lines read the parameters.
    v.getPresetBar().getModuleBox (PresetBar::Module::atmosphere).setSelectedItemIndex (8, juce::sendNotificationSync);
    EXPECT_EQ (v.getPresetBar().getModuleBox (PresetBar::Module::atmosphere).getText(), "Everglow");
    EXPECT_EQ (value (ParameterIDs::atmosphereReverbDecay), 10.0f);
    EXPECT_EQ (value (ParameterIDs::atmosphereReverbCurve), 8.0f);

    v.getPresetBar().getModuleBox (PresetBar::Module::motion).setSelectedItemIndex (3, juce::sendNotificationSync);
    EXPECT_EQ (value (ParameterIDs::motionPresetType), 3.0f);
    // Index 3 is the last motion preset, so one step forward wraps to 0. The frame's own step
    // button path is used here, and the box in the preset bar has to follow it.
    v.getFrame (MainView::Frame::motion).stepPreset (1);
    et::dispatchPendingMessages();
    EXPECT_EQ (v.getPresetBar().getModuleBox (PresetBar::Module::motion).getText(), "Twin Voice");
    EXPECT_EQ (value (ParameterIDs::motionPresetType), 0.0f);

    // A motion type changed elsewhere while the stage page was shown is displayed on the
    // way back, and not applied again (the intensity set meanwhile stays).
    v.setPage (MainView::stagePage);
    set (ParameterIDs::motionPresetType, 2);
    // Serves as a marker: applying the "Shimmer" preset on the way back would be able to replace
    // it, so a value still at 77 shows that the box was updated without applying anything.
    set (ParameterIDs::motionIntensity, 77.0f);
    v.setPage (MainView::modulesPage);
    EXPECT_EQ (v.getPresetBar().getModuleBox (PresetBar::Module::motion).getText(), "Shimmer");
    EXPECT_EQ (value (ParameterIDs::motionIntensity), 77.0f);
}

TEST_F (EditorShellTest, FrameKnobsAndPowerKeysAreBoundWithResetsAndMacroIDs)
{
    auto& ed = openEditor();
    auto& v = view();

    set (ParameterIDs::characterGainDb, -6.0f);
    // The slider is read straight after the parameter was set, with no message loop run in
    // between, so the binding has to act at once on this thread.
    EXPECT_EQ (v.getFrame (MainView::Frame::character).gainKnob.slider.getValue(), -6.0);
    EXPECT_EQ (v.getFrame (MainView::Frame::character).gainKnob.slider.getMinimum(), -24.0);
    EXPECT_EQ (v.getFrame (MainView::Frame::character).gainKnob.slider.getMaximum(), 24.0);
    // The control carries its parameter's ID as a mark. The right-click menu for macros finds its
    // target through such marks, so a control without one would not be offered.
    EXPECT_EQ (getMacroParamIDs (v.getFrame (MainView::Frame::character).gainKnob.slider), juce::StringArray (ParameterIDs::characterGainDb));
    EXPECT_EQ (getMacroParamIDs (v.getFrame (MainView::Frame::pitch).powerButton), juce::StringArray (ParameterIDs::pitcherActive));

    // Turned off first, so that the reset below has something to restore: the default of this
    // switch is on.
    set (ParameterIDs::characterActive, 0.0f);
    EXPECT_FALSE (v.getFrame (MainView::Frame::character).powerButton.getToggleState());

    et::PeerMouse mouse (ed);
    ASSERT_TRUE (mouse.valid());
    mouse.click (centreOf (v.getFrame (MainView::Frame::character).powerButton), right);
    auto* popup = et::openPopup<RightClickPopupContent>();
    ASSERT_NE (popup, nullptr);
    EXPECT_TRUE (popup->hasMidi());
    EXPECT_TRUE (popup->hasHotkey());
    // The key's own popup offers the macro: the editor-wide menu stays shut.
    EXPECT_EQ (et::openPopup<AddMenuContent>(), nullptr);
    EXPECT_EQ (value (ParameterIDs::characterActive), 0.0f) << "a right-click never flips the key";

    et::clickButton (popup->getResetButton());
    // Gives the popup's reset time to come through before the key and the parameter are read.
    runMessageLoopFor (50);
    EXPECT_TRUE (v.getFrame (MainView::Frame::character).powerButton.getToggleState());
    EXPECT_EQ (value (ParameterIDs::characterActive), 1.0f);

    // The gain knob's popup offers RESET and "Add to Macro..." (no learning on a module
    // gain) and returns the gain to its default, 0 dB; a right-drag does not turn it.
    set (ParameterIDs::characterGainDb, 9.0f);
    auto& knob = v.getFrame (MainView::Frame::character).gainKnob;
    // The click comes with an upward drag of 30 pixels, the movement that could turn a rotary
    // knob. The gain has to stay at 9 until RESET is clicked.
    mouse.click (centreOf (knob), right, { 0, -30 });
    popup = et::openPopup<RightClickPopupContent>();
    ASSERT_NE (popup, nullptr);
    EXPECT_FALSE (popup->hasMidi());
    EXPECT_FALSE (popup->hasHotkey());
    EXPECT_TRUE (popup->hasMacro());
    EXPECT_EQ (value (ParameterIDs::characterGainDb), 9.0f);
    et::clickButton (popup->getResetButton());
    runMessageLoopFor (50);
    EXPECT_EQ (value (ParameterIDs::characterGainDb), 0.0f);
    EXPECT_EQ (knob.slider.getValue(), 0.0);
}

TEST_F (EditorShellTest, RightClicksReachTheAddToMacroMenuThroughTheNearestMarkedAncestor)
{
    auto& ed = openEditor();
    auto& v = view();

    // A marked holder without a popup of its own, with a plain child inside.
    juce::Component holder, child;
    // Only the holder is marked. The click lands on the child, so the menu can open only if the
    // search climbs from the clicked component to its parents.
    setMacroParamIDs (holder, ParameterIDs::characterLowGain);
    holder.addAndMakeVisible (child);
    child.setBounds (10, 10, 40, 40);
    v.getCharacterContent().addAndMakeVisible (holder);
    holder.setBounds (0, 0, 60, 60);

    et::PeerMouse mouse (ed);
    ASSERT_TRUE (mouse.valid());
    // The mouse helper has to start with the real pointer over no component, so that the popups
    // below can come from its clicks alone.
    EXPECT_EQ (juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse(), nullptr);

    // Nothing marked between the click and the view: nothing opens.
    mouse.click (centreOf (v.getControlContent()), right);
    et::dispatchPendingMessages();
    EXPECT_TRUE (et::openCallOutBoxes().isEmpty());

    mouse.click (centreOf (child), right);
    et::dispatchPendingMessages();
    auto* menu = et::openPopup<AddMenuContent>();
    EXPECT_NE (menu, nullptr);
    et::closeCallOutBoxes();

    // A left click opens nothing.
    mouse.click (centreOf (child), juce::ModifierKeys::leftButtonModifier);
    et::dispatchPendingMessages();
    EXPECT_TRUE (et::openCallOutBoxes().isEmpty());
    // The holder is a local variable, so it is taken out of the editor's content before it goes
    // out of scope.
    v.getCharacterContent().removeChildComponent (&holder);
}

TEST_F (EditorShellTest, FizzetColoursTheCardsAndKnobsAndOtherThemesRemoveThem)
{
    // Sets a known theme without card colours before the window is built, so the result does not
    // depend on the theme in use before the test. It comes back into force when the inner theme's
    // scope ends.
    et::ScopedTheme plain (ThemeIndex::spotlightGold);
    openEditor();
    auto& v = view();
    {
        et::ScopedTheme fizzet (ThemeIndex::fizzet);
        // The theme change reaches the editor by way of the message queue, so colours read before
        // this line could still be the old ones.
        et::dispatchPendingMessages();
        const std::pair<ModuleFrame*, juce::uint32> cards[] = {
            { &v.getFrame (MainView::Frame::control), 0xffa7e00b }, { &v.getFrame (MainView::Frame::character), 0xff25b0e9 }, { &v.getFrame (MainView::Frame::atmosphere), 0xffee1489 },
            { &v.getFrame (MainView::Frame::texture), 0xffcc823d }, { &v.getFrame (MainView::Frame::motion), 0xff9b5de5 },
            { &v.getInstrumentPage().eqFrame, 0xffcc823d }, { &v.getInstrumentPage().preampFrame, 0xff9b5de5 },
        };
        for (const auto& [frame, colour] : cards)
            EXPECT_EQ (frame->getCardColour(), juce::Colour (colour));
        // Not each frame gets a card in this theme: the pitch frame stays transparent while the
        // five other module frames are coloured.
        EXPECT_TRUE (v.getFrame (MainView::Frame::pitch).getCardColour().isTransparent());
        // The atmosphere's knob takes the colour of its card. The motion knob has no colour of its
        // own set, although its card is coloured, so it falls back to what the look and feel
        // gives.
        EXPECT_EQ (v.getFrame (MainView::Frame::atmosphere).gainKnob.slider.findColour (juce::Slider::rotarySliderFillColourId), juce::Colour (0xffee1489));
        EXPECT_FALSE (v.getFrame (MainView::Frame::motion).gainKnob.slider.isColourSpecified (juce::Slider::rotarySliderFillColourId));
    }
    et::dispatchPendingMessages();
    for (auto* frame : { &v.getFrame (MainView::Frame::control), &v.getFrame (MainView::Frame::motion), &v.getInstrumentPage().eqFrame })
        EXPECT_TRUE (frame->getCardColour().isTransparent());
    // Asks whether a colour is set at all and not which one. A leftover entry would override the
    // colours of the next theme.
    EXPECT_FALSE (v.getFrame (MainView::Frame::control).gainKnob.slider.isColourSpecified (juce::Slider::rotarySliderFillColourId));
}

//==============================================================================
TEST_F (EditorShellTest, KeyPressesReachTheHotkeyEngineAndUnusedKeysTravelOn)
{
    auto& ed = openEditor();
    et::PeerMouse window (ed);
    ASSERT_TRUE (window.valid());
    // A native window exists because the mouse helper put the editor on the desktop. Keys sent
    // through it take the same route as real ones, and the result tells whether the editor used
    // the key.
    auto* peer = ed.getPeer();

    // Learning takes the next key; the key then flips its switch each time.
    processor->getHotkeyLearnEngine().startLearningForParameter (ParameterIDs::stageMegaphoneOn);
    EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress ('m')));
    EXPECT_EQ (value (ParameterIDs::stageMegaphoneOn), 0.0f);
    EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress ('m')));
    EXPECT_EQ (value (ParameterIDs::stageMegaphoneOn), 1.0f);
    EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress ('m')));
    EXPECT_EQ (value (ParameterIDs::stageMegaphoneOn), 0.0f);

    // An unbound key has to be reported as unused so that it can travel on to the host. Shift with
    // 'm' counts as another key than the plain 'm' that was learned.
    EXPECT_FALSE (peer->handleKeyPress (juce::KeyPress ('q')));
    EXPECT_FALSE (peer->handleKeyPress (juce::KeyPress ('m', juce::ModifierKeys::shiftModifier, 'M')));
    EXPECT_FALSE (ed.keyStateChanged (true));
    EXPECT_FALSE (ed.keyStateChanged (false));
}

//==============================================================================
namespace
{
// Stands in for the browser: it notes each address and reports success, so nothing is launched and
// a test can check what would have been opened.
struct BrowserCalls
{
    juce::StringArray urls;
    std::function<bool (const juce::String&)> recorder()
    {
        // The function holds a pointer to this object, so the object must stay alive for as long
        // as the editor may still call it.
        return [this] (const juce::String& url) { urls.add (url); return true; };
    }
};
} // namespace

TEST_F (EditorShellTest, UpdateDialogAppearsOnceWithTheVersionAndNotes)
{
    makeProcessor();
    auto& ed = openEditor();
    BrowserCalls browser;
    ed.openInBrowser = browser.recorder();
    // Replaces where the dialog's version, notes and address come from, so the test needs no
    // network.
    ed.readUpdateOffer = [] { return VorlanAudioProcessorEditor::UpdateOffer { "1.2.0", "Faster.", "https://example.com/get" }; };

    // The checker has not answered: the editor keeps polling and shows nothing. (The
    // checker's own thread ends at once here: no update server is configured.)
    for (int i = 0; i < 200 && ! processor->getUpdateChecker().finished; ++i)
        juce::Thread::sleep (10);
    processor->getUpdateChecker().finished = false;
    // Long enough for the editor's timer to come round while the answer is missing. The timer must
    // keep running, or the later answer would go unnoticed.
    runMessageLoopFor (400);
    EXPECT_EQ (ed.getUpdateDialog(), nullptr);
    EXPECT_TRUE (ed.isTimerRunning());

    // The result is in place before finished is set, which is the flag that tells the editor it
    // may look at the result.
    processor->getUpdateChecker().updateAvailable = true;
    processor->getUpdateChecker().finished = true;
    waitForUpdateDialog (ed);
    auto* dialog = ed.getUpdateDialog();
    ASSERT_NE (dialog, nullptr);
    // One answer is enough, so the timer stops with the dialog. This is also what keeps the dialog
    // from coming back after it is dismissed.
    EXPECT_FALSE (ed.isTimerRunning());
    EXPECT_EQ (dialog->getName(), "Update Available");
    // The description is the dialog's title, a full stop and the message, with the notes after an
    // empty line.
    EXPECT_EQ (dialog->getDescription(),
               "Update Available. VORLAN v1.2.0 is available. You're currently on v1.1.0.\r\n\r\nFaster.");
    ASSERT_EQ (dialog->getNumButtons(), 2);
    EXPECT_TRUE (dialog->isCurrentlyModal());

    // Escape is "Not Now": nothing opens and the dialog goes; it never comes back.
    static_cast<juce::Component*> (dialog)->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    runMessageLoopFor (400);
    EXPECT_EQ (ed.getUpdateDialog(), nullptr);
    EXPECT_TRUE (browser.urls.isEmpty());
}

TEST (UpdateMessage, FirstSentenceThenTheNotesAfterAnEmptyLine)
{
    // With empty notes the message ends after its first sentence, without trailing line breaks. In
    // the second case the break inside the notes is kept as it was given and is not turned into
    // the pair used before them.
    EXPECT_EQ (VorlanAudioProcessorEditor::buildUpdateMessage ("1.2.0", ""),
               "VORLAN v1.2.0 is available. You're currently on v1.1.0.");
    EXPECT_EQ (VorlanAudioProcessorEditor::buildUpdateMessage ("2.0", "Line one\nLine two"),
               "VORLAN v2.0 is available. You're currently on v1.1.0.\r\n\r\nLine one\nLine two");
}

TEST_F (EditorShellTest, DownloadOpensOnlyASafeHttpsAddress)
{
    struct Case
    {
        const char* url;
        bool opened;
    };
    // Only the first address is opened. The others are turned down for their scheme, for being
    // empty, or for characters that do not belong in a plain address: a space alone, a semicolon
    // alone, and a shell substitution. The question mark and equals sign of an ordinary query have
    // to pass.
    const Case cases[] = {
        { "https://example.com/vorlan/1.2.0?os=linux", true },
        { "http://example.com/vorlan", false },
        { "https://example.com/$(touch /tmp/pwned)", false },
        { "https://example.com/a b", false },
        { "file:///etc/passwd", false },
        { "", false },
        { "https://example.com/x;reboot", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.url);
        makeProcessor();
        auto& ed = openEditor();
        BrowserCalls browser;
        ed.openInBrowser = browser.recorder();
        // The text is copied into a juce::String and captured by value, so the offer function owns
        // what it returns.
        const juce::String url (c.url);
        ed.readUpdateOffer = [url] { return VorlanAudioProcessorEditor::UpdateOffer { "9.0.0", {}, url }; };
        processor->getUpdateChecker().updateAvailable = true;
        processor->getUpdateChecker().finished = true;
        waitForUpdateDialog (ed);
        auto* dialog = ed.getUpdateDialog();
        ASSERT_NE (dialog, nullptr);

        // Return is "Download Update".
        static_cast<juce::Component*> (dialog)->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        runMessageLoopFor (50);
        // The dialog closes whether or not the address is accepted; a refused one opens nothing
        // and does not leave the dialog waiting.
        EXPECT_EQ (ed.getUpdateDialog(), nullptr);
        EXPECT_EQ (browser.urls, c.opened ? juce::StringArray (c.url) : juce::StringArray());
        // Closed inside the loop for two reasons: the recorder this editor points to ends with the
        // round, and the next round replaces the processor.
        editor.reset();
    }
}

// A file found unreadable when the processor was built is kept aside; the first editor that
// opens says so, once.
TEST_F (EditorShellTest, FilesKeptAsideAreToldOnceByTheFirstEditor)
{
    // Notices are collected outside the processor, so those left by an earlier test are taken away
    // first; otherwise the dialog could report files this test did not make.
    SafeFile::takeNotices();
    AppDataFolder::getFolder().createDirectory();
    // JSON that breaks off in the middle, so it cannot be parsed. It has to be written before the
    // processor is built, as that is when the bindings are read.
    AppDataFolder::getFile ("midiBindings.json").replaceWithText ("[{\"type\":");
    makeProcessor();

    auto& ed = openEditor();
    // The notice does not appear within the constructor, so the message loop has to run before the
    // dialog can be looked for.
    runMessageLoopFor (400);
    auto* dialog = ed.getFileNoticeDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Files Kept Aside");
    EXPECT_TRUE (dialog->getDescription().contains ("midiBindings.json")) << dialog->getDescription();
    EXPECT_TRUE (dialog->getDescription().contains (".corrupt-")) << dialog->getDescription();
    EXPECT_TRUE (dialog->isCurrentlyModal());
    static_cast<juce::Component*> (dialog)->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    runMessageLoopFor (50);
    EXPECT_EQ (ed.getFileNoticeDialog(), nullptr);

    // Same processor, new window: the first editor has used up the notice, so this one has nothing
    // to tell.
    auto& next = openEditor();
    runMessageLoopFor (400);
    EXPECT_EQ (next.getFileNoticeDialog(), nullptr);

    // The kept copies have names of their own that removeFiles does not know, so they are deleted
    // by pattern here.
    for (const auto& kept : AppDataFolder::getFolder().findChildFiles (juce::File::findFiles, false, "*.corrupt-*"))
        kept.deleteFile();
}

TEST_F (EditorShellTest, DownloadStartsTheBrowserProgramWithTheAddressAsItsArgument)
{
    // createTempFile just picks an unused name and creates nothing, so a directory can be made
    // under it.
    const auto dir = juce::File::createTempFile ("vorlan-browser");
    ASSERT_TRUE (dir.createDirectory());
    const auto record = dir.getChildFile ("args.txt");
    const auto program = dir.getChildFile ("fake-browser");
    // Written whole, then renamed, so the test never reads half a record; "\n" line ends
    // because a "\r" after the interpreter's path would stop the script.
    program.replaceWithText ("#!/bin/sh\nprintf '%s|' \"$@\" > '" + record.getFullPathName() + ".tmp'\nmv '"
                                 + record.getFullPathName() + ".tmp' '" + record.getFullPathName() + "'\n",
                             false, false, "\n");
    // Without the execute permission the script could not be started as a program.
    program.setExecutePermission (true);
    BrowserLauncher::setLauncherProgramForTesting (program.getFullPathName());

    makeProcessor();
    auto& ed = openEditor();
    // The address holds both '?' and '&'. A shell given it unquoted would end the command at the
    // '&', so the record would not contain the whole address.
    const juce::String url ("https://example.com/dl?v=1.2.0&os=linux");
    ed.readUpdateOffer = [url] { return VorlanAudioProcessorEditor::UpdateOffer { "1.2.0", {}, url }; };
    processor->getUpdateChecker().updateAvailable = true;
    processor->getUpdateChecker().finished = true;
    waitForUpdateDialog (ed);
    ASSERT_NE (ed.getUpdateDialog(), nullptr);
    // Pressing the button by its text takes the same way as a user's click; openInBrowser is not
    // replaced in this test, so the real launcher runs.
    ed.getUpdateDialog()->triggerButtonClick ("Download Update");

    // The script runs in another process, so the test polls for its file for about 2 seconds. The
    // file's existence is enough to go on, because it appears by a rename once it is complete.
    for (int i = 0; i < 200 && ! record.existsAsFile(); ++i)
        runMessageLoopFor (10);
    runMessageLoopFor (50);
    // One argument, exactly the address: no shell split or expanded it.
    EXPECT_EQ (record.loadFileAsString(), url + "|");
    dir.deleteRecursively();
}

TEST_F (EditorShellTest, ClosingTheEditorWithTheDialogOpenRunsNoDownload)
{
    makeProcessor();
    // Declared outside the inner block so that it is still alive when the editor, which points to
    // it, is destroyed.
    BrowserCalls browser;
    {
        auto& ed = openEditor();
        ed.openInBrowser = browser.recorder();
        ed.readUpdateOffer = [] { return VorlanAudioProcessorEditor::UpdateOffer { "1.2.0", {}, "https://example.com/x" }; };
        processor->getUpdateChecker().updateAvailable = true;
        processor->getUpdateChecker().finished = true;
        waitForUpdateDialog (ed);
        ASSERT_NE (ed.getUpdateDialog(), nullptr);
    }
    // The window goes while its dialog is open and modal. Closing it this way must not be taken
    // for an answer to the dialog.
    editor.reset();
    // Lets late messages arrive after the editor is gone: a callback of the dialog would run in
    // this time, and would show up as an address or as a component still modal.
    runMessageLoopFor (100);
    EXPECT_TRUE (browser.urls.isEmpty());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

    // A new editor of the same processor offers the update again.
    auto& again = openEditor();
    waitForUpdateDialog (again);
    EXPECT_NE (again.getUpdateDialog(), nullptr);
}

//==============================================================================
TEST_F (EditorShellTest, GalleryOfTheThreePagesInThreeThemes)
{
    makeProcessor (vt::Wrapper::standalone);
    auto& ed = openEditor();
    et::PeerMouse window (ed);
    ASSERT_TRUE (window.valid());

    // In the order of the page numbers 0 to 2 used by the loop below, which takes both the page
    // and the file name from the same index.
    const char* pageNames[] = { "modules", "stage", "instrument" };
    for (auto theme : et::representativeThemes())
    {
        et::ScopedTheme t (theme);
        // Lets the theme change reach the editor before the picture is taken; a snapshot taken
        // earlier could show a mixture of two themes.
        et::dispatchPendingMessages();
        for (int page = 0; page < 3; ++page)
        {
            view().setPage (page);
            const auto image = ed.createComponentSnapshot (ed.getLocalBounds(), true, 1.0f);
            ASSERT_EQ (image.getWidth(), 1200);
            ASSERT_EQ (image.getHeight(), 720);
            // The editor fills its background with the theme's window colour.
            EXPECT_EQ (image.getPixelAt (2, 2), getThemePalette (theme).background);
            const auto name = "editor-" + getThemeName (theme).removeCharacters (" ") + "-" + pageNames[page] + ".png";
            EXPECT_TRUE (et::writeGalleryImage (image, name).existsAsFile());
        }
    }
    // Leaves the editor on the page it started with before the fixture takes it down.
    view().setPage (MainView::modulesPage);
}

TEST_F (EditorShellTest, ApplyingAMasterPresetAppliesOnlyTheModulePresetsWhoseBoxChanges)
{
    makeProcessor (vt::Wrapper::standalone);
    // The numbers name the entries the module boxes should show: 0 for control, 3 for character
    // and, as the last, -1 for power, which means no entry.
    ASSERT_TRUE (MasterPresetFiles::saveUserMasterPresets (
        { MasterPresetParameters::makeUserMasterPreset (processor->getValueTreeState(), "Mine", 0, 3, 0, -1) }));
    openEditor();   // applies "Default": every box shows its first module preset
    auto& v = view();
    // Returns -1 when the preset does not hold the parameter, so a missing entry does not stop the
    // test here.
    const auto storedValue = [] (const ModulePreset& preset, const juce::String& id)
    {
        for (const auto& pv : preset.values)
            if (pv.paramID == id)
                return pv.value;
        return -1.0f;
    };

    // Moved by hand after the boxes were set.
    const auto other = [] (float stored) { return stored == 0.0f ? 1.0f : 0.0f; };
    const auto handCurve = other (storedValue (v.getPresetBar().getPresetManager().getModulePresets (PresetBar::Module::control)[0], ParameterIDs::controlCompressorCurve));
    const auto characterCurve = storedValue (v.getPresetBar().getPresetManager().getModulePresets (PresetBar::Module::character)[3], ParameterIDs::characterEqCurve);
    // The box still shows entry 0 while the curve no longer matches it. Since "Mine" asks for
    // entry 0 again, the box does not change and the curve set by hand has to survive.
    set (ParameterIDs::controlCompressorCurve, handCurve);
    set (ParameterIDs::characterEqCurve, other (characterCurve));
    set (ParameterIDs::powerPresetType, 2.0f);

    v.getPresetBar().applyMasterPreset ("Mine");
    EXPECT_EQ (value (ParameterIDs::controlCompressorCurve), handCurve) << "the control box already showed it";
    EXPECT_EQ (v.getPresetBar().getModuleBox (PresetBar::Module::character).getSelectedItemIndex(), 3);
    // The character box goes from 0 to 3, so its preset is applied and replaces the value set by
    // hand.
    EXPECT_EQ (value (ParameterIDs::characterEqCurve), characterCurve);
    EXPECT_EQ (v.getPresetBar().getModuleBox (PresetBar::Module::power).getSelectedItemIndex(), -1) << "no item at -1: the box is cleared";
    // Clearing the box applies no module preset, so the 2 set by hand stays.
    EXPECT_EQ (value (ParameterIDs::powerPresetType), 2.0f);

    // Applied again, nothing changes box: the character curve moved by hand stays too.
    set (ParameterIDs::characterEqCurve, other (characterCurve));
    v.getPresetBar().applyMasterPreset ("Mine");
    EXPECT_EQ (value (ParameterIDs::characterEqCurve), other (characterCurve));
    EXPECT_EQ (value (ParameterIDs::controlCompressorCurve), handCurve);
}

TEST_F (EditorShellTest, MasterPresetsStepInOrderAndFavouritesAndDeletionPersist)
{
    makeProcessor (vt::Wrapper::standalone);
    auto first = MasterPresetParameters::makeUserMasterPreset (processor->getValueTreeState(), "Mine", 0, 0, 0, 0);
    auto second = MasterPresetParameters::makeUserMasterPreset (processor->getValueTreeState(), "Other", 0, 0, 0, 0);
    // "Mine" is stored twice on purpose, around "Other", so that the deletion below can show which
    // of the two copies goes.
    ASSERT_TRUE (MasterPresetFiles::saveUserMasterPresets ({ first, second, first }));
    openEditor();
    auto& v = view();
    const auto& factory = getFactoryMasterPresets();
    // Stops the test here if the list is empty, because front() and back() below need at least one
    // element.
    ASSERT_FALSE (factory.empty());

    // "Default", the user presets, then the factory presets; stepping wraps both ways.
    const auto names = v.getPresetBar().getAllMasterPresetNames();
    // The 4 are "Default" and the three stored entries. The double name is listed twice, so the
    // factory presets start at index 4.
    ASSERT_EQ (names.size(), 4 + (int) factory.size());
    EXPECT_EQ (names[0], "Default");
    EXPECT_EQ (names[1], "Mine");
    EXPECT_EQ (names[2], "Other");
    EXPECT_EQ (names[4], factory.front().name);
    v.getPresetBar().applyMasterPreset ("Default");
    // A step back from index 0 goes to the last factory preset, and the step forward after it
    // returns to index 0.
    v.getPresetBar().stepMasterPreset (-1);
    EXPECT_EQ (v.getPresetBar().getCurrentPresetName(), factory.back().name);
    v.getPresetBar().stepMasterPreset (1);
    EXPECT_EQ (v.getPresetBar().getCurrentPresetName(), "Default");
    v.getPresetBar().stepMasterPreset (1);
    EXPECT_EQ (v.getPresetBar().getCurrentPresetName(), "Mine");

    // An unknown name changes nothing.
    set (ParameterIDs::characterLowGain, 3.0f);
    v.getPresetBar().applyMasterPreset ("No Such Preset");
    EXPECT_EQ (v.getPresetBar().getCurrentPresetName(), "Mine");
    EXPECT_EQ (value (ParameterIDs::characterLowGain), 3.0f);

    // Favourites toggle and are written at once.
    EXPECT_EQ (v.getPresetBar().getFavouriteButton().getButtonText(), "Favorite");
    v.getPresetBar().toggleFavoriteForCurrentPreset();
    EXPECT_EQ (v.getPresetBar().getFavouriteButton().getButtonText(), "Unfavorite");
    EXPECT_EQ (MasterPresetFiles::loadFavoritePresetNames(), std::vector<juce::String> { "Mine" });
    v.getPresetBar().toggleFavoriteForCurrentPreset();
    EXPECT_TRUE (MasterPresetFiles::loadFavoritePresetNames().empty());
    // Made a favourite once more, so that the deletion below has a favourite to deal with.
    v.getPresetBar().toggleFavoriteForCurrentPreset();

    // Deleting removes the preset shown (of a name stored twice, the first) and hides DELETE;
    // the name still names a preset, so it stays a favourite.
    v.getPresetBar().deleteCurrentUserPreset();
    EXPECT_FALSE (v.getPresetBar().getDeleteButton().isVisible());
    const auto left = MasterPresetFiles::loadUserMasterPresets();
    ASSERT_EQ (left.size(), 2u);
    EXPECT_EQ (left[0].name, "Other");
    EXPECT_EQ (left[1].name, "Mine");
    EXPECT_EQ (MasterPresetFiles::loadFavoritePresetNames(), std::vector<juce::String> { "Mine" });

    // A second editor reads what was stored.
    openEditor();
    EXPECT_EQ (view().getPresetBar().getAllMasterPresetNames()[1], "Other");
}
