/*
 * Drives the settings window as a user would, with mouse events sent through the native peer, and
 * checks what reaches the processor, the settings files and the screen. The fixture owns a
 * processor and a holder for the window; tests open the window through the holder, and it has to
 * be deleted before the processor it refers to. A derived fixture adds a folder of short sounds
 * for the pad import, whose file chooser is replaced by a function in most tests. The tests of the
 * About page build that page directly, feed its update check from a loopback HTTP server and catch
 * opened addresses with a small shell script.
 */
#include "EditorTestSupport.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestSupport.h"

#include "control/FactoryMasterPresets.h"
#include "control/MasterPresetFiles.h"
#include "control/UpdateChecker.h"
#include "control/UserSettings.h"
#include "panels/SettingsWindow.h"
#include "platform/BrowserLauncher.h"
#include "platform/UserFolders.h"

#include <gtest/gtest.h>
#include <functional>


namespace
{
// Copies the found windows into a plain vector, so that tests can count them with size() and
// empty().
std::vector<SettingsWindow*> openSettingsWindows()
{
    const auto windows = et::desktopComponents<SettingsWindow>();
    return { windows.begin(), windows.end() };
}
using et::findOnDesktop;

/** A left click on the centre of a component, delivered through its window's peer. */
void clickThroughPeer (juce::Component& target)
{
    // The peer expects positions relative to its window, so the centre of the target is converted
    // to the coordinates of the top-level component.
    auto* top = target.getTopLevelComponent();
    auto* peer = top->getPeer();
    // Returns from this helper only; the calling test goes on and fails at its own checks.
    ASSERT_NE (peer, nullptr);
    const auto p = top->getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
    // Static, so that the event time keeps rising across calls and tests. With 500 ms per event,
    // two presses lie 1500 ms apart, too far for JUCE to count them as a double click.
    static juce::int64 time = juce::Time::currentTimeMillis();
    auto send = [&] (juce::ModifierKeys mods)
    {
        time += 500;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    };
    // Move, press and release: the first event puts the mouse over the target before the button
    // goes down. The dispatch at the end lets messages posted by the click arrive before the
    // caller checks anything.
    send ({});
    send (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    send ({});
    et::dispatchPendingMessages();
}

/** Runs the message loop for a while, so timers and posted messages get their turn. */
void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
    {
        et::dispatchPendingMessages();
        juce::Thread::sleep (5);
    }
}

// Writes a mono 16-bit sine at 48 kHz; the default length of 0.05 s gives 2400 samples. Returns
// false if the stream, the writer or the writing fails.
bool writeTone (const juce::File& file, double seconds = 0.05)
{
    // A JUCE output stream on an existing file appends to it, so the old file has to go first.
    file.deleteFile();
    std::unique_ptr<juce::FileOutputStream> out (file.createOutputStream());
    if (out == nullptr)
        return false;
    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (out.get(), 48000.0, 1, 16, {}, 0));
    if (writer == nullptr)
        return false;
    // A writer that was created owns the stream, so the unique_ptr gives it up here. Before this
    // point, on the failure path above, the unique_ptr still deletes the stream.
    out.release();
    const auto tone = vt::sine (440.0, 0.5f, 48000.0, (int) (seconds * 48000.0), 1);
    return writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples());
}

/** A global key source whose start succeeds or fails as told (no display, no extension). */
class FakeKeySource : public GlobalKeySource
{
public:
    explicit FakeKeySource (bool canStart) : startable (canStart) {}
    // The callback is dropped, so this source never reports a key; it only answers whether it
    // runs. A source told to fail stays stopped after start().
    bool start (Callback) override { running = startable; return running; }
    void stop() override { running = false; }
    bool isRunning() const override { return running; }
    bool isKeyDown (int) const override { return false; }

private:
    bool startable, running = false;
};

// Tests either call open(), or create the processor themselves, prepare it and then call show().
// The second way is for state that the window has to find when it is built.
class SettingsWindowTest : public ::testing::Test
{
protected:
    void open (vt::Wrapper wrapper = vt::Wrapper::plugin)
    {
        processor = vt::makeProcessor (wrapper);
        show();
    }

    void show()
    {
        // Used for the first opening and for later ones: with a window already in the holder this
        // brings that one back, otherwise it builds a new one.
        SettingsWindow::showOrBringToFront (processor->getValueTreeState(), processor->getSoundboardEngine(), *processor, holder);
        ASSERT_NE (holder.getComponent(), nullptr);
    }

    void TearDown() override
    {
        // The window goes before the processor because it was built with references to it. A test
        // that has closed its window leaves null in the holder, and deleting null does nothing.
        delete holder.getComponent();
        processor.reset();
    }

    // Looks the window up through the holder on each call, so it needs an open window, and a
    // reference taken from it is not valid after that window is deleted.
    SettingsWindow::Content& content() { return holder->getContent(); }
    GeneralSettingsPage& general() { return content().getGeneralPage(); }

    // Declared first, so it is destroyed last, after the processor and the holder.
    vt::TempAppData appData;
    std::unique_ptr<VorlanAudioProcessor> processor;
    SettingsWindow::Holder holder;
};
} // namespace

//==============================================================================
TEST_F (SettingsWindowTest, OneWindowPerHolderBroughtToFrontThenRebuiltFreshAfterClosing)
{
    open();
    auto* first = holder.getComponent();
    EXPECT_EQ (first->getName(), "VORLAN Settings");
    EXPECT_EQ (first->getWidth(), SettingsWindow::defaultWidth);
    EXPECT_EQ (first->getHeight(), SettingsWindow::defaultHeight);
    EXPECT_TRUE (first->isOnDesktop());
    EXPECT_TRUE (first->isUsingNativeTitleBar());
    EXPECT_FALSE (first->isResizable());
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // Two pixels of tolerance, since halving odd sizes rounds the centres.
    EXPECT_LE (first->getScreenBounds().getCentre().getDistanceFrom (screen.getCentre()), 2);

    // General first, with its tab on.
    EXPECT_EQ (content().getCurrentPage(), 0);
    EXPECT_TRUE (content().getTabButton (0).getToggleState());
    EXPECT_FALSE (content().getTabButton (1).getToggleState());
    EXPECT_TRUE (content().getGeneralPage().isVisible());
    EXPECT_FALSE (content().getAboutPage().isVisible());
    // The tabs take the left 120 pixels; the page fills the 360 by 464 to the right of them.
    EXPECT_EQ (content().getGeneralPage().getBounds(), juce::Rectangle<int> (120, 0, 360, 464));

    // The settings key again: the same window, no second one.
    show();
    EXPECT_EQ (holder.getComponent(), first);
    EXPECT_EQ (openSettingsWindows().size(), 1u);

    // A value changed while the window is open shows in the next window, not this one.
    processor->setQualityMode (1);
    // The change went to the processor directly, past the window, so the toggle keeps the state it
    // was built with.
    EXPECT_FALSE (general().studioModeToggle.getToggleState());

    // The close button of the title bar comes through the peer.
    first->getPeer()->handleUserClosingWindow();
    // No messages are dispatched in between: the window has to be gone by the time the close call
    // returns.
    EXPECT_EQ (holder.getComponent(), nullptr);
    EXPECT_TRUE (openSettingsWindows().empty());

    // The processor is still the same one, so the quality mode set above is what the new window
    // reads.
    show();
    EXPECT_EQ (openSettingsWindows().size(), 1u);
    EXPECT_TRUE (general().studioModeToggle.getToggleState());
}

TEST_F (SettingsWindowTest, TabsAreARadioGroupThatSwitchesPages)
{
    open();
    // A real click rather than selectPage(), so the path from the button to the page is tested
    // too. Both the shown and the hidden page are checked, as a switch that only showed the new
    // one would leave them overlapping.
    clickThroughPeer (content().getTabButton (1));
    EXPECT_EQ (content().getCurrentPage(), 1);
    EXPECT_TRUE (content().getAboutPage().isVisible());
    EXPECT_FALSE (content().getGeneralPage().isVisible());
    EXPECT_EQ (content().getAboutPage().getBounds(), juce::Rectangle<int> (120, 0, 360, 464));
    EXPECT_FALSE (content().getTabButton (0).getToggleState());
    EXPECT_TRUE (content().getTabButton (1).getToggleState());

    clickThroughPeer (content().getTabButton (0));
    EXPECT_EQ (content().getCurrentPage(), 0);
    EXPECT_TRUE (content().getGeneralPage().isVisible());
    EXPECT_FALSE (content().getTabButton (1).getToggleState());
}

TEST_F (SettingsWindowTest, GalleryOfBothPages)
{
    et::ScopedTheme theme (ThemeIndex::midasNoir);
    open (vt::Wrapper::standalone);
    // Puts a long report into the label without running an import, so the picture shows how such a
    // text fits.
    general().importStatusLabel.setText (GeneralSettingsPage::describeImport (10, 2, 15), juce::dontSendNotification);
    for (int page : { 0, 1 })
    {
        // The silent toggle only changes the look of the tab; the page itself is switched by the
        // call after it.
        content().getTabButton (page).setToggleState (true, juce::dontSendNotification);
        content().selectPage (page);
        const auto image = holder->createComponentSnapshot (holder->getLocalBounds());
        // Compares with the bare surface colour, so a page that painted nothing would fail.
        EXPECT_GT (et::changedPixels (image, getThemePalette (ThemeIndex::midasNoir).surface), 1000);
        et::writeGalleryImage (image, page == 0 ? "settings-general.png" : "settings-about.png");
    }
}

TEST_F (SettingsWindowTest, ThemeChangeRestylesTheOpenWindow)
{
    et::ScopedTheme theme (ThemeIndex::spotlightGold);
    // The window is opened under the first theme on purpose; the checks below then show that it
    // was restyled in place, not built with the new colours.
    open();
    setCurrentTheme (ThemeIndex::oceanBlue);
    et::dispatchPendingMessages(); // the theme broadcaster announces asynchronously
    const auto background = getThemePalette (ThemeIndex::oceanBlue).background;
    EXPECT_EQ (holder->getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId), background);
    const auto snapshot = holder->createComponentSnapshot (holder->getLocalBounds());
    // One pixel in an empty spot of each area is enough: the tab column has to show the background
    // colour and the page the surface colour.
    EXPECT_EQ (snapshot.getPixelAt (60, 400), background);                                            // under the tabs
    EXPECT_EQ (snapshot.getPixelAt (300, 440), getThemePalette (ThemeIndex::oceanBlue).surface); // the page
}

//==============================================================================
TEST_F (SettingsWindowTest, PluginShowsOnlyItsRowsAndTheyCloseUp)
{
    // Both wrappers run in one test. The loop therefore has to close the window and drop the
    // processor itself, as TearDown() runs only once, at the end.
    struct Case { vt::Wrapper wrapper; bool standaloneRows; };
    for (const auto c : { Case { vt::Wrapper::plugin, false }, Case { vt::Wrapper::standalone, true } })
    {
        open (c.wrapper);
        auto& page = general();
        for (auto* row : std::initializer_list<juce::Component*> { &page.micInputBox, &page.micInputLabel, &page.instrumentInputBox,
                                                                    &page.launchPresetBox, &page.launchPresetLabel })
            EXPECT_EQ (row->isVisible(), c.standaloneRows);
        for (auto* row : std::initializer_list<juce::Component*> { &page.importButton, &page.importStatusLabel,
                                                                    &page.studioModeToggle, &page.hotkeysToggle })
            EXPECT_TRUE (row->isVisible());

        // Rows are stacked top-down without overlap, starting at the top margin.
        std::vector<juce::Component*> shown;
        // Listed from top to bottom. Hidden rows are left out, because their bounds say nothing
        // about the visible layout.
        for (auto* row : std::initializer_list<juce::Component*> { &page.micInputBox, &page.instrumentInputBox, &page.importButton,
                                                                    &page.importStatusLabel, &page.studioModeToggle,
                                                                    &page.launchPresetBox, &page.hotkeysToggle })
            if (row->isVisible())
                shown.push_back (row);
        EXPECT_EQ (shown.front()->getY(), 16);
        for (size_t i = 1; i < shown.size(); ++i)
            EXPECT_GE (shown[i]->getY(), shown[i - 1]->getBottom());
        EXPECT_LE (shown.back()->getBottom(), page.getHeight() - 16);
        // Without the two input rows above it, the import button has to move up to the top margin
        // and leave no gap.
        if (! c.standaloneRows)
            EXPECT_EQ (page.importButton.getY(), 16);

        delete holder.getComponent();
        processor.reset();
    }
}

TEST_F (SettingsWindowTest, RoutingSelectorsStartFromTheProcessorAndWriteFileAndCopy)
{
    processor = vt::makeProcessor (vt::Wrapper::standalone);
    // Set before show(), because the selectors take their starting values from the processor when
    // the window is built.
    processor->setInputSource (2);
    processor->setInstrumentSource (3);
    show();
    // Item ids are the source number plus one, since JUCE uses id 0 for "nothing selected": source
    // 2 is id 3, and source 3 is id 4. The item text is looked up by index, so index 2 is that
    // same id 3.
    EXPECT_EQ (general().micInputBox.getSelectedId(), 3);
    EXPECT_EQ (general().instrumentInputBox.getSelectedId(), 4);
    EXPECT_EQ (general().micInputBox.getItemText (2), "1+2");

    auto* p = processor.get();
    // Ties each box to the two places its choice has to reach: the value held by the processor and
    // the settings file.
    struct Case { juce::ComboBox* box; std::function<int()> copy; juce::File file; };
    const Case cases[] { { &general().micInputBox, [p] { return p->getInputSource(); }, UserSettings::inputSourceSettingsFile() },
                         { &general().instrumentInputBox, [p] { return p->getInstrumentSource(); },
                           UserSettings::instrumentSourceSettingsFile() } };
    for (const auto& c : cases)
        for (int id : { 1, 4, 2 })
        {
            // The ids 1, 4, 2 differ from the starting ids 3 and 4 and from each other in turn, so
            // each step is a real change; JUCE sends no notification when the id stays the same.
            // The synchronous notification makes the result visible to the next line.
            c.box->setSelectedId (id, juce::sendNotificationSync);
            EXPECT_EQ (c.copy(), id - 1);
            EXPECT_EQ (c.file.loadFileAsString(), juce::String (id - 1));
        }
}

TEST_F (SettingsWindowTest, StudioModeChangesQualityModeAndReportedLatencyAtOnce)
{
    open();
    // Latency is read after preparing, so that the values belong to a known sample rate and block
    // size.
    processor->prepareToPlay (48000.0, 256);
    const int normal = processor->getLatencySamples();
    // If the extra latency were 0, the sums below would hold even if the toggle had no effect on
    // it.
    ASSERT_GT (processor->getLinearPhaseLatencySamples(), 0);

    clickThroughPeer (general().studioModeToggle);
    EXPECT_EQ (processor->getQualityMode(), 1);
    EXPECT_EQ (processor->getLatencySamples(), normal + processor->getLinearPhaseLatencySamples());
    EXPECT_EQ (UserSettings::qualityModeSettingsFile().loadFileAsString(), "1");

    clickThroughPeer (general().studioModeToggle);
    EXPECT_EQ (processor->getQualityMode(), 0);
    // Back to exactly the first value: turning the mode off must not leave part of the extra
    // latency behind.
    EXPECT_EQ (processor->getLatencySamples(), normal);
    EXPECT_EQ (UserSettings::qualityModeSettingsFile().loadFileAsString(), "0");
    processor->releaseResources();
}

TEST_F (SettingsWindowTest, GlobalHotkeysSwitchReachesTheEngineAndWarnsWithoutGlobalKeys)
{
    for (const bool platformOffersKeys : { true, false })
    {
        SCOPED_TRACE (platformOffersKeys ? "keys offered" : "no global keys");
        processor = vt::makeProcessor();
        // Replaces the key source before the window is built and the switch is clicked, so that
        // the engine's next start uses the fake and does not depend on the machine running the
        // test.
        processor->getHotkeyLearnEngine().setKeySourceFactory ([platformOffersKeys]
                                                          { return std::make_unique<FakeKeySource> (platformOffersKeys); });
        show();
        EXPECT_FALSE (general().hotkeysToggle.getToggleState());
        EXPECT_FALSE (general().isHotkeyWarningShown());

        clickThroughPeer (general().hotkeysToggle);
        EXPECT_TRUE (processor->areGlobalHotkeysEnabled());
        EXPECT_TRUE (processor->getHotkeyLearnEngine().isGlobalHookEnabled());
        // Enabled and available are separate: with a source that refuses to start, the setting
        // stays on and is saved as "1", while the layer reports itself unavailable and the warning
        // appears.
        EXPECT_EQ (processor->getHotkeyLearnEngine().isGlobalLayerAvailable(), platformOffersKeys);
        EXPECT_EQ (UserSettings::globalHotkeysSettingsFile().loadFileAsString(), "1");
        EXPECT_EQ (general().isHotkeyWarningShown(), ! platformOffersKeys);
        if (! platformOffersKeys)
            EXPECT_TRUE (general().hotkeyWarning.getBounds().getY() >= general().hotkeysToggle.getBottom());

        clickThroughPeer (general().hotkeysToggle);
        // Switching off has to clear the warning too, since it concerns keys the user no longer
        // asks for.
        EXPECT_FALSE (processor->getHotkeyLearnEngine().isGlobalHookEnabled());
        EXPECT_EQ (UserSettings::globalHotkeysSettingsFile().loadFileAsString(), "0");
        EXPECT_FALSE (general().isHotkeyWarningShown());

        delete holder.getComponent();
        processor.reset();
    }
}

TEST_F (SettingsWindowTest, LaunchPresetBoxListsDefaultFactoryThenUserPresets)
{
    MasterPreset a, b;
    a.name = "My Stream Voice";
    b.name = "Late Show";
    a.isUser = b.isUser = true;
    // Saved before the window opens, because the list is expected to hold both user presets from
    // the start. The stored name is the second one, so that a box which simply picked the first
    // user preset would fail.
    ASSERT_TRUE (MasterPresetFiles::saveUserMasterPresets ({ a, b }));
    UserSettings::writeLaunchMasterPreset ("Late Show");

    open (vt::Wrapper::standalone);
    auto& box = general().launchPresetBox;
    const auto& factory = getFactoryMasterPresets();
    // One entry for "Default", then the factory presets, then the two user presets. With 5 factory
    // presets that would be 8 items: factory ones at indexes 1 to 5, user ones at 6 and 7.
    ASSERT_EQ (box.getNumItems(), 1 + (int) factory.size() + 2);
    EXPECT_EQ (box.getItemText (0), "Default");
    for (size_t i = 0; i < factory.size(); ++i)
        EXPECT_EQ (box.getItemText ((int) i + 1), factory[i].name);
    EXPECT_EQ (box.getItemText (box.getNumItems() - 2), "My Stream Voice");
    EXPECT_EQ (box.getText(), "Late Show");

    // Index 0 is "Default", so index factory.size() is the last factory preset, not the first user
    // one.
    box.setSelectedId (box.getItemId ((int) factory.size()), juce::sendNotificationSync);
    EXPECT_EQ (processor->getLaunchMasterPreset(), factory.back().name);

    // "Default" stores no name at all: the program then starts with the built-in preset.
    box.setSelectedId (1, juce::sendNotificationSync);
    const auto file = UserSettings::launchMasterPresetSettingsFile();
    EXPECT_TRUE (file.existsAsFile());
    // The file has to exist but be empty: the choice is recorded by clearing the name, not by
    // deleting the file.
    EXPECT_EQ (file.getSize(), 0);
}

TEST_F (SettingsWindowTest, StaleLaunchPresetShowsDefaultAndWritesNothing)
{
    UserSettings::writeLaunchMasterPreset ("A Deleted Preset");
    open (vt::Wrapper::standalone);
    // A stored name that matches no preset falls back to id 1, "Default". Opening the window must
    // not count as a choice, so the file keeps the old name.
    EXPECT_EQ (general().launchPresetBox.getSelectedId(), 1);
    EXPECT_EQ (UserSettings::launchMasterPresetSettingsFile().loadFileAsString(), "A Deleted Preset");
}

//==============================================================================
class PadImportTest : public SettingsWindowTest
{
protected:
    // Makes 15 sounds, three more than an import uses, named sound01.wav to sound15.wav, so array
    // index 0 is sound01.wav. A separate sound serves as content that a pad had before. The window
    // opens last, in the plug-in form.
    void SetUp() override
    {
        folder = appData.base().getChildFile ("sounds");
        folder.createDirectory();
        for (int i = 0; i < 15; ++i)
        {
            const auto file = folder.getChildFile ("sound" + juce::String (i + 1).paddedLeft ('0', 2) + ".wav");
            ASSERT_TRUE (writeTone (file));
            readable.add (file);
        }
        earlier = folder.getChildFile ("earlier.wav");
        ASSERT_TRUE (writeTone (earlier));
        open();
    }

    /** Clicks "Import 12 Pads..." and answers the chooser with these files. */
    void importThroughButton (const juce::Array<juce::File>& chosen)
    {
        // The report of an earlier import is modal: it is answered first.
        if (auto* report = general().getImportReport())
        {
            // Ends the dialog as if it had been answered; the dispatch lets that take effect
            // before the next click, which the open dialog would otherwise block.
            report->exitModalState (1);
            et::dispatchPendingMessages();
        }
        int asked = 0;
        // Stands in for the file dialog and answers at once, inside the click. It captures locals
        // by reference, so it is good only for the click in this call; each call installs its own.
        general().chooseImportFiles = [&] (GeneralSettingsPage::FilesChosen answer)
        {
            ++asked;
            answer (chosen);
        };
        clickThroughPeer (general().importButton);
        EXPECT_EQ (asked, 1);
        // The files decode in the soundboard's background; the page reports when all are done.
        EXPECT_TRUE (processor->getSoundboardEngine().waitForPendingLoads());
        // Called directly so that the test need not wait for the page to notice by itself that the
        // loads are done.
        general().finishImportIfDone();
        EXPECT_FALSE (general().isImporting());
    }

    juce::File folder, earlier;
    juce::Array<juce::File> readable;
};

TEST_F (PadImportTest, FifteenFilesLoadTheFirstTwelveInOrder)
{
    importThroughButton (readable);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (processor->getSoundboardEngine().getPadFilePath (i), readable[i].getFullPathName()) << "pad " << i + 1;
    EXPECT_EQ (general().importStatusLabel.getText(), "12 pads loaded -- only the first 12 of 15 selected files were used");
}

// A file that cannot be read never replaces a pad's sound: the pad keeps what it had (or
// stays empty), and a dialog names each such file, why, and what its pad holds now.
TEST_F (PadImportTest, UnsupportedFilesAreSkippedAndKeepTheirPads)
{
    // A copy, so that readable keeps the valid list to compare with.
    auto chosen = readable;
    const auto text = folder.getChildFile ("notes.txt");
    const auto fake = folder.getChildFile ("broken.wav");
    text.replaceWithText ("not audio");
    fake.replaceWithText ("RIFF but not really");
    // Index 3 gets a file of the wrong type and index 7 one with the right extension but no valid
    // content. Pad index 3 already holds a sound and pad index 7 does not, which covers both
    // endings of the report.
    chosen.set (3, text);
    chosen.set (7, fake);
    ASSERT_TRUE (processor->getSoundboardEngine().loadFileIntoPadAndWait (3, earlier));

    importThroughButton (chosen);
    // 12 of the 15 files are used and 2 of those fail, which leaves 10.
    EXPECT_EQ (general().importStatusLabel.getText(),
               "10 pads loaded, 2 not loaded -- only the first 12 of 15 selected files were used");
    EXPECT_EQ (processor->getSoundboardEngine().getPadFilePath (3), earlier.getFullPathName());
    EXPECT_TRUE (processor->getSoundboardEngine().hasPadFile (3));
    EXPECT_FALSE (processor->getSoundboardEngine().hasPadFile (7));
    // Skipped files keep their place: the file at index 8 still goes to pad index 8 and does not
    // slide into the gap at 7.
    EXPECT_EQ (processor->getSoundboardEngine().getPadFilePath (8), readable[8].getFullPathName());

    const juce::StringArray lines = juce::StringArray::fromLines (general().getImportReportText());
    ASSERT_EQ (lines.size(), 2) << general().getImportReportText();
    // The report counts pads from 1, so index 3 reads as "Pad 4" and index 7 as "Pad 8".
    EXPECT_TRUE (lines[0].startsWith ("Pad 4: notes.txt -- not a supported audio format")) << lines[0];
    EXPECT_TRUE (lines[0].endsWith ("the pad keeps earlier.wav.")) << lines[0];
    EXPECT_TRUE (lines[1].startsWith ("Pad 8: broken.wav -- not a supported audio format")) << lines[1];
    EXPECT_TRUE (lines[1].endsWith ("the pad stays empty.")) << lines[1];
    auto* dialog = general().getImportReport();
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->isVisible());
    EXPECT_EQ (dialog->getName(), "2 files were not loaded");
    dialog->exitModalState (1);
    // The dialog goes away through the message loop, so the page still has it until the messages
    // are dispatched.
    et::dispatchPendingMessages();
    EXPECT_EQ (general().getImportReport(), nullptr);
}

TEST_F (PadImportTest, FewFilesAndCancelling)
{
    ASSERT_TRUE (processor->getSoundboardEngine().loadFileIntoPadAndWait (5, earlier));

    importThroughButton ({ readable[0] });
    EXPECT_EQ (general().importStatusLabel.getText(), "1 pad loaded");
    EXPECT_EQ (processor->getSoundboardEngine().getPadFilePath (0), readable[0].getFullPathName());
    EXPECT_EQ (processor->getSoundboardEngine().getPadFilePath (5), earlier.getFullPathName()); // beyond the chosen files

    // This test never creates notes.txt, so the reason is a missing file and not an unsupported
    // format. Pad 1 still holds sound01.wav from the import before.
    importThroughButton ({ folder.getChildFile ("notes.txt") });
    EXPECT_EQ (general().importStatusLabel.getText(), "0 pads loaded, 1 not loaded");
    EXPECT_TRUE (general().getImportReportText().startsWith ("Pad 1: notes.txt -- the file was not found; the pad keeps sound01.wav."))
        << general().getImportReportText();

    // An empty list stands for a cancelled chooser. The label has to keep the text of the previous
    // import, and no pad may change.
    importThroughButton ({});
    EXPECT_EQ (general().importStatusLabel.getText(), "0 pads loaded, 1 not loaded");
    EXPECT_EQ (processor->getSoundboardEngine().getPadFilePath (0), readable[0].getFullPathName());
}

TEST_F (PadImportTest, AnAnswerAfterTheWindowClosedChangesNothing)
{
    GeneralSettingsPage::FilesChosen late;
    // Keeps the answer instead of calling it, as with a dialog that is still open. It is moved
    // into a local of the test, so it outlives the page that made it.
    general().chooseImportFiles = [&] (GeneralSettingsPage::FilesChosen answer) { late = std::move (answer); };
    clickThroughPeer (general().importButton);
    ASSERT_TRUE (late != nullptr);

    delete holder.getComponent();
    // The page is already deleted here, so the answer has to notice that and do nothing, even
    // though it carries 15 readable files.
    late (readable);
    EXPECT_FALSE (processor->getSoundboardEngine().hasPadFile (0));
}

TEST_F (PadImportTest, TheOwnChooserIsAMultiFileDialogThatClosesWithTheWindow)
{
    // No replacement chooser is installed in this test, so the click opens the page's own dialog.
    clickThroughPeer (general().importButton);
    auto* dialog = findOnDesktop<juce::FileChooserDialogBox>();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Choose up to 12 audio files -- assigned to pads 1-12 in order");

    delete holder.getComponent();
    // Gives the dialog's removal time to run through the message loop before the desktop is
    // searched again.
    pumpMessages (50);
    EXPECT_EQ (findOnDesktop<juce::FileChooserDialogBox>(), nullptr);
    EXPECT_FALSE (processor->getSoundboardEngine().hasPadFile (0));
}

TEST_F (PadImportTest, TheOwnChooserOpensInTheFolderUsedLastElseHome)
{
    // Opens the chooser, reads the folder it shows and cancels it. If no dialog or browser is
    // found the result is an empty string, which fails the comparison in the caller.
    const auto openChooserFolder = [this]
    {
        clickThroughPeer (general().importButton);
        auto* dialog = findOnDesktop<juce::FileChooserDialogBox>();
        juce::String root;
        // A std::function rather than auto, because the lambda calls itself to walk down the tree
        // of child components.
        std::function<void (juce::Component&)> findBrowser = [&] (juce::Component& c)
        {
            if (auto* browser = dynamic_cast<juce::FileBrowserComponent*> (&c))
                root = browser->getRoot().getFullPathName();
            for (auto* child : c.getChildren())
                findBrowser (*child);
        };
        if (dialog != nullptr)
            findBrowser (*dialog);
        // Cancelled (the chooser owns its dialog).
        if (dialog != nullptr)
            dialog->exitModalState (0);
        // The cancelled dialog has to be gone before the next call, which would otherwise find the
        // old one on the desktop.
        pumpMessages (50);
        return root;
    };

    UserSettings::importFolderSettingsFile().deleteFile();
    EXPECT_EQ (openChooserFolder(), juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName())
        << "nothing used yet: the home folder, not the working folder";
    // A file is passed in and its parent folder is expected back, as after a real import.
    ASSERT_TRUE (UserSettings::writeImportFolder (readable[0]));
    EXPECT_EQ (openChooserFolder(), folder.getFullPathName());
}

//==============================================================================
namespace
{
// Takes the place of the browser while it lives: a shell script writes the address it is given to
// a file, and the test reads that file. The override is shared by the whole program, so only one
// may exist at a time.
struct LauncherSpy
{
    LauncherSpy (const juce::File& folder)
        : script (folder.getChildFile ("fake-browser.sh")), record (folder.getChildFile ("opened.txt"))
    {
        folder.createDirectory();
        // Written whole, then renamed, so the test never reads half a record. Plain "\n" line
        // ends: a "\r" after the interpreter's path would stop the script from starting.
        const auto path = record.getFullPathName();
        // printf '%s' adds no line end and interprets nothing in the address, so the record equals
        // it character by character. The file gets no byte order mark either, as "#!" has to be
        // its first two bytes.
        script.replaceWithText ("#!/bin/sh\nprintf '%s' \"$1\" > '" + path + ".tmp'\nmv '" + path + ".tmp' '" + path + "'\n",
                                false, false, "\n");
        script.setExecutePermission (true);
        BrowserLauncher::setLauncherProgramForTesting (script.getFullPathName());
    }
    // Clears the override, so that later tests do not start a script from a folder that may be
    // gone.
    ~LauncherSpy() { BrowserLauncher::setLauncherProgramForTesting ({}); }

    // Returns as soon as the record appears. If none does, it uses up the whole timeout and
    // returns an empty string, because JUCE reads a missing file as empty text.
    juce::String waitForOpened (int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! record.existsAsFile() && juce::Time::getMillisecondCounter() < end)
            juce::Thread::sleep (10);
        return record.loadFileAsString();
    }

    juce::File script, record;
};

// Builds the JSON answer of an update server. The var takes over the new object, which is
// reference counted, so it needs no delete.
juce::String reply (const juce::String& version, const juce::String& url, const juce::String& notes)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("success", true);
    o->setProperty ("latest_version", version);
    o->setProperty ("download_url", url);
    o->setProperty ("release_notes", notes);
    return juce::JSON::toString (juce::var (o));
}

// Polls for up to ten seconds. The flag is read once more at the end, so a check that finishes
// just at the limit still counts.
bool waitForFinished (const UpdateChecker& checker)
{
    const auto end = juce::Time::getMillisecondCounter() + 10000;
    while (! checker.finished.load() && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep (5);
    return checker.finished.load();
}
} // namespace

TEST (AboutSettingsPageTest, ShowsTheVersionsThisProgramUses)
{
    vt::TempAppData appData;
    auto processor = vt::makeProcessor();
    AboutSettingsPage page (*processor);
    EXPECT_EQ (page.versionValue.getText(), UpdateChecker::getCurrentVersion());
    const auto juceVersion = juce::String ("JUCE v") + juce::String (JUCE_MAJOR_VERSION) + "." + juce::String (JUCE_MINOR_VERSION)
                             + "." + juce::String (JUCE_BUILDNUMBER);
    EXPECT_EQ (page.frameworkValue.getText(), juceVersion);
    // Both buttons are shown by the page but must not be clickable.
    EXPECT_FALSE (page.diagnosticsButton.isEnabled());
    EXPECT_FALSE (page.creditsButton.isEnabled());
}

TEST (AboutSettingsPageTest, TheThreeUpdateStates)
{
    vt::TempAppData appData;
    et::ScopedTheme theme (ThemeIndex::neonStage);
    const auto& palette = getThemePalette (ThemeIndex::neonStage);

    // One row per situation: what the server sends, and what the page has to show for it. The
    // server address comes last and has a default, so that most rows can leave it out.
    struct Case
    {
        const char* name;
        juce::String body;
        bool hang;
        juce::String status;
        juce::Colour colour;
        bool button, notes;
        juce::String serverBase = {}; // the loopback server's when empty
    };
    // The two rows with an address of their own never reach the loopback server, so their body
    // stays empty. The row that hangs carries version 9.0.0: if that answer got through, the page
    // would offer an update instead of "Checking...".
    const Case cases[] {
        { "no server set", {}, false, "No update server is set", palette.textStrong, false, false, UpdateChecker::defaultServer },
        { "an unusable address set", {}, false, "No update server is set", palette.textStrong, false, false, "ftp://example.com" },
        { "server never answers", reply ("9.0.0", "https://example.com/get", "x"), true, "Checking...", palette.textStrong, false, false },
        { "newer with notes", reply ("1.2.0", "https://example.com/get", "Faster pads"), false, "Update available: v1.2.0", palette.accent, true, true },
        { "newer without notes", reply ("1.2.0", "https://example.com/get", ""), false, "Update available: v1.2.0", palette.accent, true, false },
        { "server answers nonsense", "<html>busy</html>", false, "Could not check for updates", palette.textStrong, false, false },
        { "same version", reply (UpdateChecker::getCurrentVersion(), "https://example.com/get", "x"), false, "You're up to date", palette.textStrong, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        vt::LoopbackHttpServer server (c.body, c.hang);
        UpdateChecker checker ({ c.serverBase.isNotEmpty() ? c.serverBase : server.base(), true, 3000 });
        // A hanging server gives nothing to wait for, so a short fixed pause is used and the page
        // is looked at while the check is still open.
        if (c.hang)
            juce::Thread::sleep (300);
        else
            ASSERT_TRUE (waitForFinished (checker));

        // Built after the check has finished, except in the hanging case, so the page has to show
        // the right state from the start without a later refresh.
        AboutSettingsPage page (checker);
        page.setSize (360, 464);
        EXPECT_EQ (page.statusValue.getText(), c.status);
        EXPECT_EQ (page.statusValue.findColour (juce::Label::textColourId), c.colour);
        EXPECT_EQ (page.downloadButton.isVisible(), c.button);
        EXPECT_EQ (page.releaseNotes.isVisible(), c.notes);

        // The page is 360 wide with a margin of 16, so the right edge used below is 344.
        const auto area = page.getLocalBounds().reduced (16);
        if (c.button)
        {
            // At the right end of the status row, the status text between caption and button.
            EXPECT_EQ (page.downloadButton.getRight(), area.getRight());
            EXPECT_EQ (page.downloadButton.getY(), page.statusValue.getY());
            EXPECT_EQ (page.statusValue.getRight(), page.downloadButton.getX());
        }
        else
        {
            EXPECT_EQ (page.statusValue.getRight(), area.getRight());
        }
        // Notes take room below the status row only when there are notes to show.
        const int buttonsY = page.diagnosticsButton.getY();
        // With notes the buttons start 72 pixels below the status row: the usual 16 plus 56 for
        // the text. Without notes only the 16 remain.
        EXPECT_EQ (buttonsY, page.statusValue.getBottom() + 16 + (c.notes ? 56 : 0));
        if (c.notes)
            EXPECT_EQ (page.releaseNotes.getText(), "Faster pads");
    }
}

TEST (AboutSettingsPageTest, DownloadOpensOnlyAValidatedHttpsAddress)
{
    vt::TempAppData appData;
    struct Case { juce::String url; bool opens; };
    // One plain https address that may open, then four that may not: one with characters a shell
    // would interpret, one without TLS, one with another scheme and an empty one.
    const Case cases[] { { "https://example.com/vorlan-1.2.0.deb?src=app", true },
                         { "https://example.com/x;touch${IFS}/tmp/owned", false },
                         { "http://example.com/vorlan.deb", false },
                         { "javascript:alert(1)", false },
                         { "", false } };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.url);
        // A folder of its own for each case, so that a record left by the first one cannot be
        // taken for a result of the next.
        LauncherSpy spy (appData.base().getChildFile ("browser" + juce::String (n++)));
        vt::LoopbackHttpServer server (reply ("2.0.0", c.url, ""));
        UpdateChecker checker ({ server.base(), true, 3000 });
        ASSERT_TRUE (waitForFinished (checker));

        AboutSettingsPage page (checker);
        page.setSize (360, 464);
        ASSERT_TRUE (page.downloadButton.isVisible());
        // The newer version is still announced when its address is unusable; the button is visible
        // then but disabled.
        EXPECT_EQ (page.downloadButton.isEnabled(), c.opens);
        // triggerClick() only posts the click, so it takes effect in the dispatch that follows.
        page.downloadButton.triggerClick();
        et::dispatchPendingMessages();
        // The opening case returns once the script has written its record, within 5 s at most. The
        // others wait the full 300 ms, because only time can show that nothing was opened.
        EXPECT_EQ (spy.waitForOpened (c.opens ? 5000 : 300), c.opens ? c.url : juce::String());
    }
}

//==============================================================================
TEST_F (SettingsWindowTest, ClosesWithTheEditorBeforeTheProcessorGoes)
{
    open (vt::Wrapper::standalone);
    // Only the processor is wanted from open(): this window belongs to no editor, so it is closed
    // before the real sequence starts.
    delete holder.getComponent();

    // Opened while an editor is open, as the settings key does.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    show();
    clickThroughPeer (general().importButton); // the page's own file dialog is open, the About timer runs
    ASSERT_NE (findOnDesktop<juce::FileChooserDialogBox>(), nullptr);

    processor->editorBeingDeleted (editor.get()); // what every wrapper does before deleting it
    // The processor is still alive here. The window and its file dialog have to be gone already,
    // with no messages dispatched in between.
    editor.reset();
    EXPECT_EQ (holder.getComponent(), nullptr);
    EXPECT_TRUE (openSettingsWindows().empty());
    EXPECT_EQ (findOnDesktop<juce::FileChooserDialogBox>(), nullptr);

    // The host then deletes the plug-in; nothing left may reach it afterwards.
    processor.reset();
    // Gives a timer or message left behind by the window time to fire while the processor is gone.
    // TearDown() copes with that, since holder and processor are both empty by then.
    pumpMessages (2300);
}

TEST_F (SettingsWindowTest, CloseAllForClosesOnlyThatProcessorsWindows)
{
    open();
    auto other = vt::makeProcessor();
    SettingsWindow::Holder otherHolder;
    // The same call as in show(), but with its own processor and holder, so two windows exist side
    // by side.
    SettingsWindow::showOrBringToFront (other->getValueTreeState(), other->getSoundboardEngine(), *other, otherHolder);
    ASSERT_EQ (openSettingsWindows().size(), 2u);

    // Checked in both directions: the second window closes at once, and the one of the fixture's
    // processor stays open.
    SettingsWindow::closeAllFor (*other);
    EXPECT_EQ (otherHolder.getComponent(), nullptr);
    EXPECT_NE (holder.getComponent(), nullptr);
    EXPECT_EQ (openSettingsWindows().size(), 1u);
}
