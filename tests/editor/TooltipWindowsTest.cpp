/*
 * Rests the real pointer on controls and checks that their tooltips appear over the editor, the
 * settings window and the pad options, and that two plugin instances in one process show a single
 * tip. The fixture holds a processor, its editor and the window around it. hoverUntilATipShows
 * moves the pointer while the message loop runs, and shownTooltip searches the desktop for the
 * result.
 */
#include "CallOutBoxes.h"
#include "EditorTestSupport.h"
#include "PeerMouse.h"
#include "control/AppDataFolder.h"
#include "host/XTestDriver.h"
#include "editor/VorlanAudioProcessorEditor.h"
#include "panels/SettingsWindow.h"
#include "panels/SoundboardPadOptionsPanel.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
/** The tooltip window showing now, on the desktop or inside a window, or null. */
juce::TooltipWindow* shownTooltip()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        auto* top = desktop.getComponent (i);
        if (auto* tip = dynamic_cast<juce::TooltipWindow*> (top); tip != nullptr && tip->isVisible())
            return tip;
        // A tooltip window that was given a parent component is not a desktop window itself, so
        // the direct children are searched too, but no deeper level.
        for (auto* child : top->getChildren())
            if (auto* tip = dynamic_cast<juce::TooltipWindow*> (child); tip != nullptr && tip->isVisible())
                return tip;
    }
    return nullptr;
}

/** Rests the pointer on a control of any window, as a user does (through XTest), until a
    tooltip shows (at most three seconds); the tooltip or null. */
juce::TooltipWindow* hoverUntilATipShows (juce::Component& control)
{
    XTestDriver pointer;
    if (! pointer.isUsable())
        return nullptr;
    const auto centre = control.getScreenBounds().getCentre();
    for (int i = 0; i < 150; ++i)
    {
        // The x position alternates by one pixel, so each pass is a real move and not a repeat of
        // the same position. 150 passes of 20 ms make up the three seconds.
        pointer.moveTo (centre.x + i % 2, centre.y);
        et::runMessageLoopFor (20);
        if (auto* tip = shownTooltip())
            return tip;
    }
    return nullptr;
}

class TooltipWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = vt::makeProcessor (vt::Wrapper::standalone);
        editor.reset (dynamic_cast<VorlanAudioProcessorEditor*> (processor->createEditor()));
        ASSERT_NE (editor, nullptr);
        window = std::make_unique<et::PeerMouse> (*editor);
        ASSERT_TRUE (window->valid());
    }

    void TearDown() override
    {
        // Popups and settings windows go first, while the processor and editor they were opened
        // from still exist. The window refers to the editor and the editor to the processor, so
        // they are destroyed in that order, with pending messages delivered in between.
        et::closeCallOutBoxes();
        SettingsWindow::closeAllFor (*processor);
        et::dispatchPendingMessages();
        window.reset();
        editor.reset();
        et::dispatchPendingMessages();
        processor.reset();
        AppDataFolder::getFile ("soundboard.json").deleteRecursively();
    }

    std::unique_ptr<VorlanAudioProcessor> processor;
    std::unique_ptr<VorlanAudioProcessorEditor> editor;
    std::unique_ptr<et::PeerMouse> window;
};
} // namespace

TEST_F (TooltipWindowsTest, TipsShowOverTheEditorTheSettingsWindowAndThePadOptions)
{
    auto& view = editor->getMainView();

    struct Case
    {
        const char* where;
        // Opens the place under test and returns the control to hover. It runs inside the loop, so
        // each case starts from the state the previous one left.
        std::function<juce::TextButton*()> open;
    };
    const Case cases[] = {
        { "editor", [&] { return &view.getPresetBar().getNameButton(); } },
        { "settings window",
          [&] {
              view.getTopBar().settingsButton.triggerClick();
              // triggerClick only posts the click, so the message loop has to run before the
              // settings window can exist.
              et::runMessageLoopFor (40);
              auto* settings = et::findOnDesktop<SettingsWindow>();
              return settings != nullptr ? &settings->getContent().getGeneralPage().importButton : nullptr;
          } },
        { "pad options",
          [&] {
              SettingsWindow::closeAllFor (*processor);
              view.getStageView().showPadOptions (0);
              auto* options = et::openPopup<SoundboardPadOptionsPanel>();
              return options != nullptr ? &options->learnHotkeyButton : nullptr;
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.where);
        auto* control = c.open();
        ASSERT_NE (control, nullptr);
        ASSERT_TRUE (control->getTooltip().isNotEmpty());
        auto* tip = hoverUntilATipShows (*control);
        ASSERT_NE (tip, nullptr);
        EXPECT_EQ (tip->getTipFor (*control), control->getTooltip());
        // Without this the next case could find the old tip at once and compare it with the wrong
        // control.
        tip->hideTip();
    }
}

TEST_F (TooltipWindowsTest, TwoPluginInstancesInOneHostShowOneTip)
{
    auto secondProcessor = vt::makeProcessor (vt::Wrapper::plugin);
    auto second = std::unique_ptr<juce::AudioProcessorEditor> (secondProcessor->createEditor());
    et::PeerMouse secondWindow (*second);
    auto* tip = hoverUntilATipShows (editor->getMainView().getPresetBar().getNameButton());
    ASSERT_NE (tip, nullptr);

    // Only desktop windows count here, so a tip nested inside an editor would give 0 and fail just
    // as two tips would.
    int windows = 0;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* t = dynamic_cast<juce::TooltipWindow*> (desktop.getComponent (i)); t != nullptr && t->isVisible())
            ++windows;
    EXPECT_EQ (windows, 1);
}
