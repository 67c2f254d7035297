// Keys typed through XTest, as a user types them: X delivers each one to the window that
// has the input focus, so a key that no window of the program receives is lost here just as
// on a desktop.

#include "CallOutBoxes.h"
#include "EditorTestSupport.h"
#include "PeerMouse.h"
#include "control/AppDataFolder.h"
#include "control/HotkeyLearnEngine.h"
#include "editor/HotkeyStatusText.h"
#include "editor/PickerContent.h"
#include "editor/RightClickPopupContent.h"
#include "editor/VorlanAudioProcessorEditor.h"
#include "engine/ParameterIDs.h"
#include "host/XTestDriver.h"
#include "panels/MacroButtonPopupContent.h"
#include "panels/SettingsWindow.h"
#include "panels/SoundboardPadOptionsPanel.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <functional>

namespace
{
/** The editor in a window of its own under a title strip with an "Options" key, the way
    the standalone program shows it. */
struct ProgramWindow : juce::Component
{
    static constexpr int titleHeight = 30;

    explicit ProgramWindow (juce::Component& editor)
    {
        addAndMakeVisible (options);
        options.setBounds (8, 3, 60, 24);
        editor.setTopLeftPosition (0, titleHeight);
        addAndMakeVisible (editor);
        setSize (editor.getWidth(), editor.getHeight() + titleHeight);
    }

    juce::TextButton options { "Options" };
};

class HotkeyFocusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        removeFiles();
        processor = vt::makeProcessor (vt::Wrapper::standalone);
        editor.reset (dynamic_cast<VorlanAudioProcessorEditor*> (processor->createEditor()));
        ASSERT_NE (editor, nullptr);
        window = std::make_unique<ProgramWindow> (*editor);
        mouse = std::make_unique<et::PeerMouse> (*window);
        ASSERT_TRUE (mouse->valid());
        ASSERT_TRUE (keyboard.isUsable());
        // The pointer rests outside the program's windows, so a key reaches only the
        // window that has the focus.
        keyboard.moveTo (1279, 799);
        et::runMessageLoopFor (100);
        ASSERT_TRUE (editor->hasKeyboardFocus (true));
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        et::closeCallOutBoxes();
        SettingsWindow::closeAllFor (*processor);
        et::dispatchPendingMessages();
        mouse.reset();
        window.reset();
        editor.reset();
        et::dispatchPendingMessages();
        processor.reset();
        et::dispatchPendingMessages();
        removeFiles();
    }

    static void removeFiles()
    {
        for (auto* name : { "macroNames.json", "macroLinks.json", "midiBindings.json", "hotkeyBindings.json" })
            AppDataFolder::getFile (name).deleteRecursively();
    }

    /** Presses and releases a key (an X key symbol name) and lets the program handle it. */
    void type (const char* key)
    {
        keyboard.setKey (key, true);
        et::runMessageLoopFor (40);
        keyboard.setKey (key, false);
        et::runMessageLoopFor (40);
    }

    /** Runs the message loop until the condition holds, for at most eight seconds (a machine
        busy with a parallel test run can take seconds to pass X events on); whether it holds. */
    static bool settle (const std::function<bool()>& condition)
    {
        for (int i = 0; i < 400 && ! condition(); ++i)
            et::runMessageLoopFor (20);
        return condition();
    }

    MainView& view() { return editor->getMainView(); }

    /** The open popup of that kind, once the message loop has shown it (null if it never
        does): a busy machine shows a call-out box a moment after the click that opens it. */
    template <typename Content>
    static Content* waitForPopup()
    {
        settle ([] { return et::openPopup<Content>() != nullptr; });
        return et::openPopup<Content>();
    }

    juce::Point<float> centreOf (juce::Component& c) const
    {
        return window->getLocalArea (&c, c.getLocalBounds()).getCentre().toFloat();
    }

    void rightClick (juce::Component& c)
    {
        mouse->click (centreOf (c), juce::ModifierKeys::rightButtonModifier);
        et::dispatchPendingMessages();
    }

    float mute() const { return processor->valueTreeState.getParameter (ParameterIDs::globalVoiceMute)->getValue(); }

    HotkeyLearnEngine& hotkeys() { return processor->hotkeyLearnEngine; }

    std::unique_ptr<VorlanAudioProcessor> processor;
    std::unique_ptr<VorlanAudioProcessorEditor> editor;
    std::unique_ptr<ProgramWindow> window;
    std::unique_ptr<et::PeerMouse> mouse;
    XTestDriver keyboard;
};
} // namespace

TEST_F (HotkeyFocusTest, ALearnedKeyFiresRightAfterEveryKindOfPopupCloses)
{
    auto& muteButton = view().bottomBar.muteButton;

    // Learned through the right-click popup: the popup closes and the next key is taken.
    rightClick (muteButton);
    auto* popup = et::openPopup<RightClickPopupContent>();
    ASSERT_NE (popup, nullptr);
    EXPECT_EQ (popup->getHotkeyLabel().getText(), HotkeyStatusText::notBound);
    et::clickButton (popup->getHotkeyButton());
    type ("k");
    EXPECT_TRUE (settle ([this] { return ! hotkeys().isLearning(); }));
    EXPECT_EQ (hotkeys().getBindingTextForParameter (ParameterIDs::globalVoiceMute), "Key: K");
    EXPECT_EQ (mute(), 0.0f);

    const auto openRightClickPopup = [&] { rightClick (muteButton); };
    const auto openMacroPopup = [&]
    {
        view().setPage (MainView::stagePage);
        rightClick (*view().macroButtons[0]);
    };
    const auto openPicker = [&]
    {
        rightClick (muteButton);
        if (auto* p = waitForPopup<RightClickPopupContent>())
            et::clickButton (p->getAddToMacroButton());
    };
    const auto openPadOptions = [&]
    {
        view().setPage (MainView::stagePage);
        rightClick (view().stageView.getPad (0));
    };
    const auto openRenameDialog = [&]
    {
        openMacroPopup();
        if (auto* p = waitForPopup<MacroButtonPopupContent>())
            et::clickButton (p->getRenameButton());
        // A window manager hands a new dialog the focus once it is mapped; Xvfb has none.
        settle ([] {
            auto* dialog = et::findOnDesktop<juce::AlertWindow>();
            if (dialog != nullptr && ! dialog->getPeer()->isFocused())
                dialog->grabKeyboardFocus();
            return dialog != nullptr && dialog->getPeer()->isFocused();
        });
    };
    const auto clickOnEmptyTopBar = [&]
    {
        auto& bar = view().topBar;
        mouse->click (window->getLocalPoint (&bar, juce::Point<int> (bar.getWidth() / 2, 4)).toFloat(),
                      juce::ModifierKeys::leftButtonModifier);
        et::dispatchPendingMessages();
    };
    const auto escape = [&] { type ("Escape"); };

    struct Case
    {
        const char* name;
        std::function<void()> open, close;
        bool takesTheKeyboard = true;
    };
    const Case cases[] = {
        { "right-click popup, Escape", openRightClickPopup, escape },
        { "right-click popup, RESET", openRightClickPopup,
          [] { et::clickButton (waitForPopup<RightClickPopupContent>()->getResetButton()); } },
        { "right-click popup, click on the main window", openRightClickPopup, clickOnEmptyTopBar },
        { "macro popup, Escape", openMacroPopup, escape },
        { "macro popup, Toggle mode then click outside", openMacroPopup,
          [&] {
              et::clickButton (waitForPopup<MacroButtonPopupContent>()->getToggleModeButton());
              clickOnEmptyTopBar();
          } },
        { "add-to-macro picker, Escape", openPicker, escape },
        { "add-to-macro picker, a macro picked", openPicker,
          [] { et::clickButton (waitForPopup<PickerContent>()->getMacroButton (3)); } },
        { "pad options, Escape", openPadOptions, escape },
        { "pad options, Done", openPadOptions,
          [] { et::clickButton (waitForPopup<SoundboardPadOptionsPanel>()->doneButton); } },
        { "rename dialog, Escape", openRenameDialog, escape },
        { "settings window, close button",
          [&] {
              mouse->click (centreOf (view().topBar.settingsButton), juce::ModifierKeys::leftButtonModifier);
              et::runMessageLoopFor (40);
          },
          [] { et::desktopComponents<SettingsWindow>().getFirst()->closeButtonPressed(); } },
        { "themes menu, dismissed",
          [&] {
              mouse->click (centreOf (view().topBar.themesButton), juce::ModifierKeys::leftButtonModifier);
              et::runMessageLoopFor (40);
          },
          [] { juce::PopupMenu::dismissAllActiveMenus(); }, false },
        { "the window's own Options key",
          [&] { mouse->click (centreOf (window->options), juce::ModifierKeys::leftButtonModifier); }, [] {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.open();
        // The popup's window has the keyboard (X passes the focus on in its own time).
        if (c.takesTheKeyboard)
            EXPECT_TRUE (settle ([&] {
                auto* focused = juce::Component::getCurrentlyFocusedComponent();
                return focused != nullptr && ! editor->hasKeyboardFocus (true) && focused->getPeer()->isFocused();
            })) << "the popup did not take the keyboard";
        c.close();
        EXPECT_TRUE (settle ([] { return et::openCallOutBoxes().isEmpty() && juce::Component::getCurrentlyModalComponent() == nullptr; }));
        et::runMessageLoopFor (40);

        const auto before = mute();
        type ("k");
        EXPECT_TRUE (settle ([&] { return mute() != before; })) << "the key did not reach the hotkeys";
        view().setPage (MainView::modulesPage);
    }
}

TEST_F (HotkeyFocusTest, PopupsShowThatTheirTargetWaitsForAKey)
{
    auto& muteButton = view().bottomBar.muteButton;
    rightClick (muteButton);
    et::clickButton (et::openPopup<RightClickPopupContent>()->getHotkeyButton());
    et::runMessageLoopFor (40);

    // Reopened while the key is awaited: this control says so, the others do not.
    rightClick (muteButton);
    ASSERT_NE (et::openPopup<RightClickPopupContent>(), nullptr);
    EXPECT_EQ (et::openPopup<RightClickPopupContent>()->getHotkeyLabel().getText(), HotkeyStatusText::waiting);
    type ("Escape");
    view().setPage (MainView::stagePage);
    rightClick (*view().macroButtons[0]);
    ASSERT_NE (et::openPopup<MacroButtonPopupContent>(), nullptr);
    EXPECT_EQ (et::openPopup<MacroButtonPopupContent>()->getHotkeyBindingLabel().getText(), HotkeyStatusText::notBound);

    // Re-targeted at the macro, then at a pad.
    et::clickButton (et::openPopup<MacroButtonPopupContent>()->getHotkeyLearnButton());
    et::runMessageLoopFor (40);
    rightClick (*view().macroButtons[0]);
    EXPECT_EQ (et::openPopup<MacroButtonPopupContent>()->getHotkeyBindingLabel().getText(), HotkeyStatusText::waiting);
    type ("Escape");

    rightClick (view().stageView.getPad (2));
    auto* options = et::openPopup<SoundboardPadOptionsPanel>();
    ASSERT_NE (options, nullptr);
    EXPECT_EQ (options->hotkeyBindingText.getText(), HotkeyStatusText::notBound);
    et::clickButton (options->learnHotkeyButton);
    et::runMessageLoopFor (40);
    rightClick (view().stageView.getPad (2));
    EXPECT_EQ (et::openPopup<SoundboardPadOptionsPanel>()->hotkeyBindingText.getText(), HotkeyStatusText::waiting);
    type ("Escape");

    // The key ends the wait: the pad shows its key.
    type ("j");
    EXPECT_TRUE (settle ([this] { return ! hotkeys().isLearning(); }));
    rightClick (view().stageView.getPad (2));
    EXPECT_EQ (et::openPopup<SoundboardPadOptionsPanel>()->hotkeyBindingText.getText(), "Key: J");
}
