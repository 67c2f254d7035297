#include "PeerMouse.h"
#include "StageTestFixture.h"
#include "look/ColourThemes.h"
#include "panels/LayoutModuleGrid.h"
#include "look/VorlanLookAndFeel.h"
#include "panels/SoundboardPadOptionsPanel.h"
#include "panels/StageView.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
constexpr auto right = juce::ModifierKeys::rightButtonModifier;
constexpr auto left = juce::ModifierKeys::leftButtonModifier;
using R = juce::Rectangle<int>;

/** The stage page at the editor's size in a window, its file chooser answered by the test. */
struct StageWindow : et::MacroHostWindow
{
    StageWindow (VorlanAudioProcessor& p)
        : engine (p.getSoundboardEngine()), stage (p.getValueTreeState(), hover, p.getSoundboardEngine(), p.getMidiLearnEngine(), p.getHotkeyLearnEngine())
    {
        setLookAndFeel (&lnf);
        stage.setFileChooserLauncher ([this] (const juce::String& title, const juce::String& patterns,
                                              std::function<void (const juce::File&)> onChosen)
        {
            chooserTitles.add (title);
            chooserPatterns = patterns;
            answer = std::move (onChosen);
        });
        setSize (1176, 564);
        stage.setBounds (getLocalBounds());
        addAndMakeVisible (stage);
    }
    ~StageWindow() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override { g.fillAll (themeBackgroundColour()); }

    /** Waits for the soundboard's background loads and lets the page catch up (a refused
        dropped file gives way to the next one, which loads in turn). */
    void settle()
    {
        for (int i = 0; i < 20; ++i)
        {
            EXPECT_TRUE (engine.waitForPendingLoads());
            stage.timerCallback();
            if (! stage.isTryingDroppedFiles())
                break;
        }
    }

    /** The centre of pad i in window coordinates. */
    juce::Point<float> padCentre (int i) { return getLocalPoint (&stage.getPad (i), stage.getPad (i).getLocalBounds().getCentre()).toFloat(); }

    VorlanLookAndFeel lnf;
    et::RecordingHoverTarget hover;
    SoundboardEngine& engine;
    StageView stage;
    juce::StringArray chooserTitles;
    juce::String chooserPatterns;
    std::function<void (const juce::File&)> answer;
};

using StageView_ = et::SoundboardUiTest;
} // namespace

TEST (ModuleGrid, DividesTheContentAreaIntoTheSevenSlots)
{
    const auto s = layoutModuleGrid ({ 12, 78, 1176, 564 });
    const R expected[] = { { 20, 86, 219, 548 }, { 255, 86, 219, 548 }, { 20, 86, 454, 548 }, { 490, 86, 219, 548 },
                           { 725, 86, 219, 357 }, { 960, 86, 219, 357 }, { 725, 459, 454, 175 } };
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (s[(size_t) i], expected[i]) << "slot " << i;

    // An odd remainder is trimmed from both sides.
    const auto odd = layoutModuleGrid ({ 12, 0, 1177, 100 });
    EXPECT_EQ (odd[0].getX(), 21);
    EXPECT_EQ (odd[3].getX() - odd[0].getX(), 2 * 235);
    // Tiny areas give empty slots, never negative sizes.
    for (const auto& slot : layoutModuleGrid ({ 0, 0, 9, 5 }))
        EXPECT_TRUE (slot.getWidth() >= 0 && slot.getHeight() >= 0);
}

TEST_F (StageView_, LayoutAtTheEditorsSizeAndWhenSquashed)
{
    StageWindow w (*processor);
    auto& stage = w.stage;
    EXPECT_EQ (stage.macroArea, R (8, 8, 454, 168));
    EXPECT_EQ (stage.getMacroButtonBounds (0), R (12, 12, 105, 48));
    EXPECT_EQ (stage.getMacroButtonBounds (11), R (12 + 3 * 113, 12 + 2 * 56, 105, 48));
    EXPECT_TRUE (stage.getMacroButtonBounds (12).isEmpty());
    EXPECT_TRUE (stage.getMacroButtonBounds (-1).isEmpty());
    EXPECT_EQ (stage.getSoundboardFrame().getBounds(), R (8, 186, 454, 370));
    EXPECT_EQ (stage.atmosphereSlot, R (478, 8, 219, 548));
    EXPECT_TRUE (stage.motionSlot.isEmpty());
    EXPECT_EQ (stage.getVoiceEffectsFrame().getBounds(), R (713, 8, 454, 357));
    EXPECT_EQ (stage.pitchSlot, R (713, 381, 454, 175));

    // The twelve pads: three columns, four rows, each cell inset by 4 px.
    ASSERT_EQ (stage.getPadGrid().getBounds().getWidth(), 434);
    ASSERT_EQ (stage.getPadGrid().getBounds().getHeight(), 286);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (stage.getPad (i).getBounds(), R (4 + 144 * (i % 3), 4 + 64 * (i / 3), 136, 56)) << "pad " << i;

    // Rows stay between 32 and 64 px whatever the grid's height.
    for (const auto& [height, row] : { std::pair { 260, 32 }, { 1400, 64 } })
    {
        stage.setSize (1176, height);
        const int grid = stage.getPadGrid().getHeight();
        ASSERT_EQ (juce::jlimit (32, 64, grid / 4), row) << "grid " << grid;
        EXPECT_EQ (stage.getPad (11).getBounds().getY(), 3 * row + 4) << height;
        EXPECT_EQ (stage.getPad (11).getHeight(), row - 8) << height;
    }
}

TEST (StageViewNames, FileNameWithoutFolderAndExtension)
{
    const std::pair<const char*, const char*> cases[] = {
        { "/home/me/sounds/Air Horn.wav", "Air Horn" },
        { "/home/me/sounds/take.2.final.flac", "take.2.final" },
        { "/home/me/sounds/noextension", "noextension" },
        { "/home/me/my.folder/clap", "clap" },
        { "/home/me/back\\slash.wav", "back\\slash" }, // a backslash is an ordinary character here
        { "/home/me/.wav", ".wav" },                    // never an empty (empty-looking) pad
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ (StageView::displayNameForPath (path), name) << path;
}

// A click on an empty pad asks for a file; what the chooser answers decides what the pad
// shows: the sound's name, or the refused file's name and why it was refused.
TEST_F (StageView_, ChooserLoadsAReadableFileAndTellsWhyOthersFail)
{
    StageWindow w (*processor);
    et::PeerMouse mouse (w);
    ASSERT_TRUE (mouse.valid());
    const auto good = writeAudio ("Crowd.Cheer.wav");
    const auto junk = writeJunk ("broken.wav");
    using Kind = SoundboardPad::Notice::Kind;

    mouse.click (w.padCentre (2), left);
    ASSERT_EQ (w.chooserTitles, juce::StringArray ({ "Choose an audio file for Pad 3" }));
    EXPECT_EQ (w.chooserPatterns, "*.wav;*.aiff;*.aif;*.mp3;*.flac;*.ogg;*.m4a");

    w.answer (juce::File()); // cancelled
    w.settle();
    EXPECT_EQ (w.stage.getPad (2).getNotice().kind, Kind::none);

    struct Case { juce::File file; juce::String name; const char* reason; const char* why; };
    const Case cases[] = {
        { junk, "broken.wav", "unsupported", "not a supported audio format" },
        { folder, folder.getFileName(), "not a file", "not a regular file" },
        { folder.getChildFile ("gone.wav"), "gone.wav", "missing", "not found" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        w.answer (c.file);
        w.settle();
        auto& pad = w.stage.getPad (2);
        EXPECT_EQ (pad.getDisplayName(), "");
        EXPECT_FALSE (soundboard().hasPadFile (2));
        EXPECT_EQ (pad.getNotice().kind, Kind::problem);
        EXPECT_EQ (pad.getNotice().fileName, c.name);
        EXPECT_EQ (pad.getNotice().reason, c.reason);
        EXPECT_TRUE (pad.getTooltip().contains (c.why)) << pad.getTooltip();
        EXPECT_TRUE (pad.getTooltip().contains (c.file.getFullPathName())) << pad.getTooltip();
        EXPECT_TRUE (pad.getTooltip().contains ("stays empty")) << pad.getTooltip();
    }

    // A pad with a refused file still asks for a file when clicked.
    mouse.click (w.padCentre (2), left);
    EXPECT_EQ (w.chooserTitles.size(), 2);
    w.answer (good);
    w.settle();
    EXPECT_EQ (w.stage.getPad (2).getDisplayName(), "Crowd.Cheer");
    EXPECT_EQ (w.stage.getPad (2).getNotice().kind, Kind::none);
    EXPECT_EQ (soundboard().getPadFilePath (2), good.getFullPathName());

    // A loaded pad is not asked for a file again, and an unreadable replacement keeps the
    // sound; the pad is marked and says so.
    mouse.click (w.padCentre (2), left);
    EXPECT_EQ (w.chooserTitles.size(), 2);
    EXPECT_TRUE (w.stage.loadFileIntoPad (2, junk));
    w.settle();
    EXPECT_EQ (w.stage.getPad (2).getDisplayName(), "Crowd.Cheer");
    EXPECT_EQ (soundboard().getPadFilePath (2), good.getFullPathName());
    EXPECT_EQ (w.stage.getPad (2).getNotice().kind, Kind::problem);
    EXPECT_TRUE (w.stage.getPad (2).getTooltip().contains ("still has Crowd.Cheer.wav")) << w.stage.getPad (2).getTooltip();
}

// A stored file that has gone missing keeps its place: the pad shows the file's name and
// that it is missing, its options show the path, and soundboard.json and the pad's MIDI
// binding keep it, until the user replaces or clears it.
TEST_F (StageView_, AMissingFileShowsItsNameUntilReplacedOrCleared)
{
    const auto gone = folder.getChildFile ("Applause.wav");
    SoundboardEngine::getStateFile().getParentDirectory().createDirectory();
    SoundboardEngine::getStateFile().replaceWithText ("[{},{},{},{},{\"path\":" + juce::JSON::toString (gone.getFullPathName()) + "}]");
    soundboard().loadState();
    ASSERT_TRUE (soundboard().waitForPendingLoads());
    processor->getMidiLearnEngine().startLearningForPad (4);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    processor->getMidiLearnEngine().processMidi (midi, processor->getValueTreeState());

    StageWindow w (*processor);
    et::PeerMouse mouse (w);
    ASSERT_TRUE (mouse.valid());
    auto& pad = w.stage.getPad (4);
    EXPECT_EQ (pad.getDisplayName(), ""); // no sound to trigger
    EXPECT_EQ (pad.getNotice().kind, SoundboardPad::Notice::Kind::problem);
    EXPECT_EQ (pad.getNotice().fileName, "Applause.wav");
    EXPECT_EQ (pad.getNotice().reason, "missing");
    EXPECT_TRUE (pad.getTooltip().contains (gone.getFullPathName()));

    mouse.click (w.padCentre (4), right);
    auto* panel = et::openPopup<SoundboardPadOptionsPanel>();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->titleLabel.getText(), "Pad 5: Applause");
    EXPECT_TRUE (panel->fileText.getText().startsWith ("File missing: " + gone.getFullPathName())) << panel->fileText.getText();
    et::closeCallOutBoxes();

    // Still there after any number of ticks, in the file and in the binding.
    for (int i = 0; i < 3; ++i)
        w.stage.timerCallback();
    EXPECT_EQ (pad.getNotice().fileName, "Applause.wav");
    EXPECT_EQ (juce::JSON::parse (SoundboardEngine::getStateFile())[4]["path"].toString(), gone.getFullPathName());
    EXPECT_TRUE (processor->getMidiLearnEngine().getBindingTextForPad (4).isNotEmpty());

    // A click asks for a replacement, which ends the notice.
    mouse.click (w.padCentre (4), left);
    ASSERT_EQ (w.chooserTitles.size(), 1);
    w.answer (writeAudio ("Cheer.wav"));
    w.settle();
    EXPECT_EQ (pad.getDisplayName(), "Cheer");
    EXPECT_EQ (pad.getNotice().kind, SoundboardPad::Notice::Kind::none);
}

// A stored file whose load was under way when the program ended is not loaded at the next
// start: the pad says so, and a click loads it (no file chooser).
TEST_F (StageView_, AnInterruptedLoadWaitsForAClick)
{
    const auto file = writeAudio ("Fanfare.wav");
    SoundboardEngine::getStateFile().getParentDirectory().createDirectory();
    SoundboardEngine::getStateFile().replaceWithText ("[{},{},{\"path\":" + juce::JSON::toString (file.getFullPathName()) + "}]");
    const auto ended = ::fork();
    if (ended == 0)
        ::_exit (0);
    ::waitpid (ended, nullptr, 0);
    ASSERT_TRUE (SoundboardEngine::getLoadMarkerFolder().createDirectory());
    SoundboardEngine::getLoadMarkerFolder().getChildFile ("loading-" + juce::String ((int) ended) + "-1").replaceWithText (file.getFullPathName());
    soundboard().loadState();
    ASSERT_TRUE (soundboard().waitForPendingLoads());

    StageWindow w (*processor);
    et::PeerMouse mouse (w);
    ASSERT_TRUE (mouse.valid());
    auto& pad = w.stage.getPad (2);
    EXPECT_EQ (pad.getNotice().kind, SoundboardPad::Notice::Kind::problem);
    EXPECT_EQ (pad.getNotice().fileName, "Fanfare.wav");
    EXPECT_EQ (pad.getNotice().reason, "click to retry");
    EXPECT_TRUE (pad.getTooltip().contains ("Click to load it again")) << pad.getTooltip();

    mouse.click (w.padCentre (2), left);
    w.settle();
    EXPECT_TRUE (w.chooserTitles.isEmpty());
    EXPECT_EQ (pad.getDisplayName(), "Fanfare");
    EXPECT_EQ (pad.getNotice().kind, SoundboardPad::Notice::Kind::none);
}

// The first dropped file that is an existing, supported and readable audio file is the one loaded.
TEST_F (StageView_, DropLoadsTheFirstUsableFile)
{
    StageWindow w (*processor);
    const auto first = writeAudio ("first.aiff");
    const auto second = writeAudio ("second.wav");
    const auto text = folder.getChildFile ("notes.txt");
    text.replaceWithText ("hello");
    const auto unreadable = writeJunk ("unreadable.wav");
    const auto missing = folder.getChildFile ("missing.wav");

    struct Case
    {
        const char* name;
        juce::StringArray paths;
        const char* shown;
    };
    const Case cases[] = {
        { "missing first, readable second, third ignored", { missing.getFullPathName(), second.getFullPathName(), first.getFullPathName() }, "second" },
        { "unreadable audio first", { unreadable.getFullPathName(), first.getFullPathName() }, "first" },
        { "text and folder first", { text.getFullPathName(), folder.getFullPathName(), second.getFullPathName() }, "second" },
        { "nothing usable", { text.getFullPathName(), unreadable.getFullPathName(), missing.getFullPathName(), "", "relative.wav" }, "" },
    };
    int pad = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& target = w.stage.getPad (pad);
        ASSERT_TRUE (target.isInterestedInFileDrag (c.paths) || juce::String (c.shown).isEmpty());
        target.filesDropped (c.paths, 10, 10);
        w.settle();
        EXPECT_EQ (target.getDisplayName(), c.shown);
        EXPECT_EQ (soundboard().hasPadFile (pad), juce::String (c.shown).isNotEmpty());
        ++pad;
    }

    // Dropping nothing usable on a loaded pad leaves its sound and name.
    w.stage.getPad (0).filesDropped ({ unreadable.getFullPathName(), missing.getFullPathName() }, 10, 10);
    w.settle();
    EXPECT_EQ (w.stage.getPad (0).getDisplayName(), "second");
    EXPECT_EQ (soundboard().getPadFilePath (0), second.getFullPathName());
}

// A press triggers a loaded pad; the release stops it only in HOLD mode.
TEST_F (StageView_, PressTriggersAndReleaseStopsOnlyHoldPads)
{
    const auto file = writeAudio ("long.wav", 3.0);
    StageWindow w (*processor);
    et::PeerMouse mouse (w);
    ASSERT_TRUE (mouse.valid());

    for (const auto& [mode, playsOn] : { std::pair { PadPlayMode::hold, false }, { PadPlayMode::oneShot, true },
                                         { PadPlayMode::loop, true }, { PadPlayMode::retrigger, true } })
    {
        SCOPED_TRACE (mode);
        ASSERT_TRUE (w.stage.loadFileIntoPad (4, file));
        w.settle();
        soundboard().setPadPlayMode (4, mode);
        mouse.click (w.padCentre (4), left);
        EXPECT_EQ (soundboard().isPadPlaying (4), playsOn);
        soundboard().clearPad (4);
    }

    // A right-click never triggers.
    ASSERT_TRUE (w.stage.loadFileIntoPad (5, file));
    w.settle();
    mouse.click (w.padCentre (5), right);
    et::dispatchPendingMessages();
    EXPECT_FALSE (soundboard().isPadPlaying (5));
}

// Every tick brings the pads in line with the engine, whoever changed it.
TEST_F (StageView_, TimerFollowsTheEngine)
{
    const auto file = writeAudio ("Applause.flac", 2.0);
    ASSERT_TRUE (soundboard().loadFileIntoPadAndWait (7, file));
    StageWindow w (*processor);
    auto& pad = w.stage.getPad (7);
    EXPECT_EQ (pad.getDisplayName(), "Applause"); // a pad loaded before the page was built

    ASSERT_TRUE (soundboard().loadFileIntoPadAndWait (8, file)); // as the settings page's batch import does
    EXPECT_EQ (w.stage.getPad (8).getDisplayName(), "");
    w.stage.timerCallback();
    EXPECT_EQ (w.stage.getPad (8).getDisplayName(), "Applause");

    soundboard().triggerPad (7);
    playBlocks (20);
    w.stage.timerCallback();
    EXPECT_TRUE (pad.isPlaying());
    EXPECT_GT (pad.getProgress(), 0.05f);
    EXPECT_LT (pad.getProgress(), 0.2f);

    soundboard().clearPad (7);
    w.stage.timerCallback();
    EXPECT_FALSE (pad.isPlaying());
    EXPECT_EQ (pad.getDisplayName(), "");
    EXPECT_EQ (pad.getProgress(), 0.0f);
}

TEST_F (StageView_, RightClickOpensTheOptionsWithThePadsTitle)
{
    StageWindow w (*processor);
    et::PeerMouse mouse (w);
    ASSERT_TRUE (mouse.valid());

    mouse.click (w.padCentre (4), right);
    auto* panel = et::openPopup<SoundboardPadOptionsPanel>();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->titleLabel.getText(), "Pad 5 (empty)");
    EXPECT_EQ (panel->getPadIndex(), 4);
    EXPECT_EQ (panel->getBounds().getWidth(), 240);
    EXPECT_EQ (panel->getBounds().getHeight(), SoundboardPadOptionsPanel::panelHeight); // no retrigger section
    EXPECT_TRUE (w.chooserTitles.isEmpty()); // a right-click on an empty pad never opens the chooser
    et::closeCallOutBoxes();

    ASSERT_TRUE (w.stage.loadFileIntoPad (4, writeAudio ("Sad.Trombone.wav")));
    w.settle();
    mouse.click (w.padCentre (4), right);
    panel = et::openPopup<SoundboardPadOptionsPanel>();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->titleLabel.getText(), "Pad 5: Sad.Trombone");

    // "Clear Pad" there empties the pad on the page's next tick.
    et::clickButton (panel->clearPadButton);
    w.stage.timerCallback();
    EXPECT_EQ (w.stage.getPad (4).getDisplayName(), "");
    EXPECT_TRUE (et::openCallOutBoxes().isEmpty());
}

// A box left open when the page goes away is closed and no longer reaches the engines.
TEST_F (StageView_, OpenOptionsOutliveNoPage)
{
    auto w = std::make_unique<StageWindow> (*processor);
    w->stage.showPadOptions (0);
    auto* panel = et::openPopup<SoundboardPadOptionsPanel>();
    ASSERT_NE (panel, nullptr);
    w.reset();
    juce::Component::SafePointer<juce::Component> safe (panel);
    et::clickButton (*panel->modeButtons[2]);
    EXPECT_EQ (soundboard().getPadPlayMode (0), PadPlayMode::oneShot);
    et::dispatchPendingMessages();
    et::dispatchPendingMessages();
    EXPECT_TRUE (safe == nullptr);
}

TEST_F (StageView_, FizzetCardColours)
{
    StageWindow w (*processor);
    w.stage.setFizzetFrameColours (true);
    EXPECT_EQ (w.stage.getSoundboardFrame().getCardColour(), juce::Colour (0xffa7e00b));
    EXPECT_EQ (w.stage.getVoiceEffectsFrame().getCardColour(), juce::Colour (0xff25b0e9));
    w.stage.setFizzetFrameColours (false);
    EXPECT_TRUE (w.stage.getSoundboardFrame().getCardColour().isTransparent());
    EXPECT_TRUE (w.stage.getVoiceEffectsFrame().getCardColour().isTransparent());
}

// The page as the main view shows it: borrowed frames (stand-ins here) in the slots, twelve
// macro buttons in the macro area, some pads loaded, one playing.
TEST_F (StageView_, GalleryOfTheStagePage)
{
    const auto file = writeAudio ("Air Horn.wav", 2.0);
    for (int i : { 0, 1, 4, 9 })
        ASSERT_TRUE (soundboard().loadFileIntoPadAndWait (i, file));
    ASSERT_TRUE (soundboard().loadFileIntoPadAndWait (5, writeAudio ("Rimshot with a rather long name.wav")));
    // A refused file, as the page shows it.
    EXPECT_FALSE (soundboard().loadFileIntoPadAndWait (7, writeJunk ("Broken Sting.wav")));
    soundboard().setPadPlayMode (1, PadPlayMode::loop);
    soundboard().triggerPad (1);
    playBlocks (40);
    vt::setParam (*processor, "stage_megaphone_on", 1.0f);
    vt::setParam (*processor, "stage_male_to_female_amount", 30.0f);

    for (auto theme : et::representativeThemes())
    {
        et::ScopedTheme t (theme);
        StageWindow w (*processor);
        w.stage.setFizzetFrameColours (theme == ThemeIndex::fizzet);
        juce::Component atmosphereStandIn, pitchStandIn;
        ModuleFrame atmosphere ("Atmosphere", "Space", { "Default" }, atmosphereStandIn, w.hover, true, true, true);
        ModuleFrame pitch ("Pitch", "Correction", {}, pitchStandIn, w.hover, true, false, false);
        w.stage.addAndMakeVisible (atmosphere);
        w.stage.addAndMakeVisible (pitch);
        atmosphere.setBounds (w.stage.atmosphereSlot);
        pitch.setBounds (w.stage.pitchSlot);
        juce::OwnedArray<juce::TextButton> macros;
        for (int i = 0; i < 12; ++i)
        {
            auto* b = macros.add (new juce::TextButton ("Macro " + juce::String (i + 1)));
            b->setBounds (w.stage.getMacroButtonBounds (i));
            w.stage.addAndMakeVisible (b);
        }
        w.stage.timerCallback();
        ASSERT_TRUE (w.stage.getPad (1).isPlaying());

        et::PeerMouse window (w);
        ASSERT_TRUE (window.valid());
        const auto image = w.createComponentSnapshot (w.getLocalBounds(), true, 1.0f);
        const auto out = et::writeGalleryImage (image, "stage-page-" + getThemeName (theme).removeCharacters (" ") + ".png");
        EXPECT_TRUE (out.existsAsFile());
        // Every pad and the voice effects are drawn (not the plain background).
        for (int i = 0; i < 12; ++i)
        {
            const auto r = w.getLocalArea (&w.stage.getPad (i), w.stage.getPad (i).getLocalBounds());
            int drawn = 0;
            for (int y = r.getY(); y < r.getBottom(); y += 2)
                for (int x = r.getX(); x < r.getRight(); x += 2)
                    drawn += image.getPixelAt (x, y) != themeBackgroundColour() ? 1 : 0;
            EXPECT_GT (drawn, 200) << "pad " << i;
        }
        for (auto* m : macros)
            w.stage.removeChildComponent (m);
        w.stage.removeChildComponent (&atmosphere);
        w.stage.removeChildComponent (&pitch);
    }
}
