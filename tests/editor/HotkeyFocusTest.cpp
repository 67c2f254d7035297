// Keys typed through XTest, as a user types them: X delivers each one to the window that
// has the input focus, so a key that no window of the program receives is lost here just as
// on a desktop.

#include "CallOutBoxes.h"
#include "EditorTestSupport.h"
#include "PeerMouse.h"
#include "control/AppDataFolder.h"
#include "control/HotkeyLearnEngine.h"
#include "control/MasterPresetFiles.h"
#include "control/MidiLearnEngine.h"
#include "controls/HotkeyStatusText.h"
#include "controls/MidiStatusText.h"
#include "controls/PickerContent.h"
#include "controls/RightClickPopupContent.h"
#include "editor/VorlanAudioProcessorEditor.h"
#include "engine/ParameterIDs.h"
#include "host/XTestDriver.h"
#include "control/InstrumentEqPresetFiles.h"
#include "panels/MacroButton.h"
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

/** Shows every text caret inside a component (a caret blinks by showing and hiding itself). */
void litCarets (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (dynamic_cast<juce::CaretComponent*> (child) != nullptr)
            child->setVisible (true);
        litCarets (*child);
    }
}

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

    /** Whether the editor's window has the keyboard and the editor holds it, once the
        message loop has let X pass the focus on. */
    bool focusIsHome()
    {
        return settle ([this] { return editor->hasKeyboardFocus (true) && editor->getPeer()->isFocused(); });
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

    float mute() const { return processor->getValueTreeState().getParameter (ParameterIDs::globalVoiceMute)->getValue(); }

    HotkeyLearnEngine& hotkeys() { return processor->getHotkeyLearnEngine(); }

    std::unique_ptr<VorlanAudioProcessor> processor;
    std::unique_ptr<VorlanAudioProcessorEditor> editor;
    std::unique_ptr<ProgramWindow> window;
    std::unique_ptr<et::PeerMouse> mouse;
    XTestDriver keyboard;
};
} // namespace

TEST_F (HotkeyFocusTest, ALearnedKeyFiresRightAfterEveryKindOfPopupCloses)
{
    auto& muteButton = view().getBottomBar().muteButton;

    // Learned through the right-click popup: the popup closes and the next key is taken.
    rightClick (muteButton);
    auto* popup = waitForPopup<RightClickPopupContent>();
    ASSERT_NE (popup, nullptr);
    EXPECT_EQ (popup->getHotkeyLabel().getText(), HotkeyStatusText::notBound);
    et::clickButton (popup->getHotkeyButton());
    ASSERT_TRUE (focusIsHome());
    type ("k");
    EXPECT_TRUE (settle ([this] { return ! hotkeys().isLearning(); }));
    EXPECT_EQ (hotkeys().getBindingTextForParameter (ParameterIDs::globalVoiceMute), "Key: K");
    EXPECT_EQ (mute(), 0.0f);

    const auto openRightClickPopup = [&] { rightClick (muteButton); };
    const auto openMacroPopup = [&]
    {
        view().setPage (MainView::stagePage);
        rightClick (*view().getMacroButtons()[0]);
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
        rightClick (view().getStageView().getPad (0));
    };
    const auto openRenameDialog = [&]
    {
        openMacroPopup();
        if (auto* p = waitForPopup<MacroButtonPopupContent>())
            et::clickButton (p->getRenameButton());
        // A window manager hands a new dialog the focus once it is mapped; Xvfb has none.
        // (JUCE skips the window's grab when it already counts one of the dialog's
        // components as focused, so the window asks X itself.)
        settle ([] {
            auto* dialog = et::findOnDesktop<juce::AlertWindow>();
            if (dialog == nullptr || dialog->getPeer() == nullptr)
                return false;
            if (! dialog->getPeer()->isFocused())
            {
                dialog->getPeer()->grabFocus();
                dialog->grabKeyboardFocus();
            }
            return dialog->getPeer()->isFocused();
        });
    };
    const auto clickOnEmptyTopBar = [&]
    {
        auto& bar = view().getTopBar();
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
          [] { if (auto* p = waitForPopup<RightClickPopupContent>()) et::clickButton (p->getResetButton()); } },
        { "right-click popup, click on the main window", openRightClickPopup, clickOnEmptyTopBar },
        { "macro popup, Escape", openMacroPopup, escape },
        { "macro popup, Toggle mode then click outside", openMacroPopup,
          [&] {
              if (auto* p = waitForPopup<MacroButtonPopupContent>())
                  et::clickButton (p->getToggleModeButton());
              clickOnEmptyTopBar();
          } },
        { "add-to-macro picker, Escape", openPicker, escape },
        { "add-to-macro picker, a macro picked", openPicker,
          [] { if (auto* p = waitForPopup<PickerContent>()) et::clickButton (p->getMacroButton (3)); } },
        { "pad options, Escape", openPadOptions, escape },
        { "pad options, Done", openPadOptions,
          [] { if (auto* p = waitForPopup<SoundboardPadOptionsPanel>()) et::clickButton (p->doneButton); } },
        { "rename dialog, Escape", openRenameDialog, escape },
        { "settings window, close button",
          [&] {
              mouse->click (centreOf (view().getTopBar().settingsButton), juce::ModifierKeys::leftButtonModifier);
              et::runMessageLoopFor (40);
          },
          [] { if (auto* w = et::findOnDesktop<SettingsWindow>()) w->closeButtonPressed(); } },
        { "themes menu, dismissed",
          [&] {
              mouse->click (centreOf (view().getTopBar().themesButton), juce::ModifierKeys::leftButtonModifier);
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
        // The focus comes back by itself (a busy machine passes it on in its own time)...
        EXPECT_TRUE (focusIsHome()) << "the focus did not come back to the editor";

        // ... and the next key reaches the hotkeys.
        const auto before = mute();
        type ("k");
        EXPECT_TRUE (settle ([&] { return mute() != before; })) << "the key did not reach the hotkeys";
        view().setPage (MainView::modulesPage);
    }
}

TEST_F (HotkeyFocusTest, APopupClosedBeforeItsBoxComesToTheFrontStaysClosed)
{
    // A call-out box brings itself to the front from a timer shortly after it opens; a box
    // closed before then (a quick Escape, a late timer) must not show its window again and
    // take the keyboard into it.
    rightClick (view().getBottomBar().muteButton);
    auto* popup = waitForPopup<RightClickPopupContent>();
    ASSERT_NE (popup, nullptr);
    auto* box = popup->findParentComponentOfClass<juce::CallOutBox>();
    ASSERT_NE (box, nullptr);

    box->exitModalState (0); // as the box closes itself
    box->setVisible (false);
    box->toFront (true);     // as its timer then does
    EXPECT_EQ (box->getPeer(), nullptr);
    EXPECT_TRUE (focusIsHome());
}

TEST_F (HotkeyFocusTest, PopupsShowThatTheirTargetWaitsForAKey)
{
    auto& muteButton = view().getBottomBar().muteButton;
    rightClick (muteButton);
    auto* controlPopup = waitForPopup<RightClickPopupContent>();
    ASSERT_NE (controlPopup, nullptr);
    et::clickButton (controlPopup->getHotkeyButton());
    et::runMessageLoopFor (40);

    // Reopened while the key is awaited: this control says so, the others do not.
    rightClick (muteButton);
    controlPopup = waitForPopup<RightClickPopupContent>();
    ASSERT_NE (controlPopup, nullptr);
    EXPECT_EQ (controlPopup->getHotkeyLabel().getText(), HotkeyStatusText::waiting);
    type ("Escape");
    view().setPage (MainView::stagePage);
    rightClick (*view().getMacroButtons()[0]);
    auto* macroPopup = waitForPopup<MacroButtonPopupContent>();
    ASSERT_NE (macroPopup, nullptr);
    EXPECT_EQ (macroPopup->getHotkeyBindingLabel().getText(), HotkeyStatusText::notBound);

    // Re-targeted at the macro, then at a pad.
    et::clickButton (macroPopup->getHotkeyLearnButton());
    et::runMessageLoopFor (40);
    rightClick (*view().getMacroButtons()[0]);
    macroPopup = waitForPopup<MacroButtonPopupContent>();
    ASSERT_NE (macroPopup, nullptr);
    EXPECT_EQ (macroPopup->getHotkeyBindingLabel().getText(), HotkeyStatusText::waiting);
    type ("Escape");

    rightClick (view().getStageView().getPad (2));
    auto* options = waitForPopup<SoundboardPadOptionsPanel>();
    ASSERT_NE (options, nullptr);
    EXPECT_EQ (options->hotkeyBindingText.getText(), HotkeyStatusText::notBound);
    et::clickButton (options->learnHotkeyButton);
    et::runMessageLoopFor (40);
    rightClick (view().getStageView().getPad (2));
    options = waitForPopup<SoundboardPadOptionsPanel>();
    ASSERT_NE (options, nullptr);
    EXPECT_EQ (options->hotkeyBindingText.getText(), HotkeyStatusText::waiting);
    type ("Escape");

    // The key ends the wait: the pad shows its key.
    ASSERT_TRUE (focusIsHome());
    type ("j");
    EXPECT_TRUE (settle ([this] { return ! hotkeys().isLearning(); }));
    rightClick (view().getStageView().getPad (2));
    options = waitForPopup<SoundboardPadOptionsPanel>();
    ASSERT_NE (options, nullptr);
    EXPECT_EQ (options->hotkeyBindingText.getText(), "Key: J");
}

TEST_F (HotkeyFocusTest, TextDialogsOpenWithTheKeyboardInTheirSelectedField)
{
    for (auto file : { MasterPresetFiles::masterPresetsFile(), InstrumentEqPresetFiles::presetsFile(), InstrumentEqPresetFiles::lastUsedFile() })
        file.deleteRecursively();

    // Each text dialog of the program: how it opens, the open dialog, and what a confirmed
    // name becomes.
    struct Case
    {
        const char* name;
        std::function<void()> open;
        std::function<juce::AlertWindow*()> dialog;
        std::function<juce::String()> result;
    };
    const auto eqPresetNames = []
    {
        juce::StringArray names;
        for (const auto& preset : InstrumentEqPresetFiles::loadPresets())
            names.add (preset.name);
        return names.joinIntoString (",");
    };
    const Case cases[] = {
        { "Save Master Preset", [&] { et::clickButton (view().getPresetBar().getSaveButton()); },
          [&] { return view().getPresetBar().getSaveDialog(); }, [&] { return view().getPresetBar().getCurrentPresetName(); } },
        { "Rename Macro",
          [&] {
              view().setPage (MainView::stagePage);
              rightClick (*view().getMacroButtons()[0]);
              if (auto* p = waitForPopup<MacroButtonPopupContent>())
                  et::clickButton (p->getRenameButton());
          },
          [&] { return view().getMacroButtons()[0]->getRenameWindow(); }, [&] { return view().getMacroButtons()[0]->getMacroName(); } },
        { "Save Instrument EQ Preset",
          [&] {
              view().setPage (MainView::instrumentPageIndex);
              et::clickButton (view().getInstrumentPage().eqView.savePresetButton);
          },
          [&] { return view().getInstrumentPage().eqView.getSaveDialog(); }, eqPresetNames },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto before = c.result();

        // Escape cancels what was typed.
        c.open();
        ASSERT_TRUE (settle ([&] { return c.dialog() != nullptr; }));
        EXPECT_TRUE (settle ([&] {
            auto* dialog = c.dialog();
            auto* field = dialog != nullptr ? dialog->getTextEditor ("name") : nullptr;
            return field != nullptr && field->hasKeyboardFocus (false) && dialog->getPeer()->isFocused()
                   && field->getHighlightedText() == field->getText() && field->getText().isNotEmpty();
        })) << "the field has no keyboard focus or its text is not selected";
        type ("x");
        type ("Escape");
        EXPECT_TRUE (settle ([&] { return c.dialog() == nullptr; })) << "Escape did not close the dialog";
        EXPECT_EQ (c.result(), before);

        // Typed text replaces the selected text; Return confirms it.
        ASSERT_TRUE (focusIsHome());
        c.open();
        ASSERT_TRUE (settle ([&] { return c.dialog() != nullptr; }));
        settle ([&] {
            auto* field = c.dialog() != nullptr ? c.dialog()->getTextEditor ("name") : nullptr;
            return field != nullptr && c.dialog()->getPeer()->isFocused() && field->getHighlightedText() == field->getText();
        });
        for (auto* key : { "t", "o", "n", "e" })
            type (key);
        EXPECT_EQ (c.dialog() != nullptr ? c.dialog()->getTextEditorContents ("name") : juce::String(), "tone");
        type ("Return");
        EXPECT_TRUE (settle ([&] { return c.dialog() == nullptr; })) << "Return did not close the dialog";
        EXPECT_TRUE (settle ([&] { return c.result().contains ("tone"); })) << c.result();
        EXPECT_TRUE (focusIsHome());
        view().setPage (MainView::modulesPage);
    }
}

TEST_F (HotkeyFocusTest, LearnedKeysActInEveryWindowButNotInATextField)
{
    hotkeys().startLearningForParameter (ParameterIDs::globalVoiceMute);
    type ("k");
    ASSERT_EQ (hotkeys().getBindingTextForParameter (ParameterIDs::globalVoiceMute), "Key: K");

    const auto keyToggles = [&]
    {
        const auto before = mute();
        type ("k");
        return settle ([&] { return mute() != before; });
    };
    const auto windowHasTheKeyboard = [] (juce::Component* window)
    {
        return window != nullptr && window->getPeer() != nullptr && settle ([window] {
            auto* focused = juce::Component::getCurrentlyFocusedComponent();
            return focused != nullptr && focused->getTopLevelComponent() == window && window->getPeer()->isFocused();
        });
    };

    // The settings window.
    mouse->click (centreOf (view().getTopBar().settingsButton), juce::ModifierKeys::leftButtonModifier);
    ASSERT_TRUE (settle ([] { return et::findOnDesktop<SettingsWindow>() != nullptr; }));
    auto* settings = et::findOnDesktop<SettingsWindow>();
    settings->toFront (true);
    ASSERT_TRUE (windowHasTheKeyboard (settings));
    EXPECT_TRUE (keyToggles()) << "in the settings window";
    SettingsWindow::closeAllFor (*processor);
    ASSERT_TRUE (focusIsHome());

    // A popup.
    rightClick (view().getBottomBar().outputKnob);
    auto* popup = waitForPopup<RightClickPopupContent>();
    ASSERT_NE (popup, nullptr);
    ASSERT_TRUE (windowHasTheKeyboard (popup->getTopLevelComponent()));
    EXPECT_TRUE (keyToggles()) << "in a popup";
    type ("Escape");
    ASSERT_TRUE (focusIsHome());

    // A text field being edited takes the key as text.
    view().setPage (MainView::stagePage);
    rightClick (*view().getMacroButtons()[0]);
    if (auto* p = waitForPopup<MacroButtonPopupContent>())
        et::clickButton (p->getRenameButton());
    ASSERT_TRUE (settle ([&] { auto* w = view().getMacroButtons()[0]->getRenameWindow(); return w != nullptr && w->getPeer()->isFocused(); }));
    const auto before = mute();
    type ("k");
    et::runMessageLoopFor (200);
    EXPECT_EQ (mute(), before) << "a key typed into a text field toggled";
    EXPECT_TRUE (view().getMacroButtons()[0]->getRenameWindow()->getTextEditorContents ("name").containsIgnoreCase ("k"));
    type ("Escape");
    EXPECT_TRUE (focusIsHome());
}

TEST_F (HotkeyFocusTest, ALearnShowsThatItWaitsAndEscapeCancelsIt)
{
    auto& overlay = editor->getHotkeyLearnOverlay();
    EXPECT_FALSE (overlay.isVisible());

    // Learned from the right-click popup: the notice shows over the editor, and Escape
    // ends the wait without binding anything.
    rightClick (view().getBottomBar().muteButton);
    auto* popup = waitForPopup<RightClickPopupContent>();
    ASSERT_NE (popup, nullptr);
    et::clickButton (popup->getHotkeyButton());
    EXPECT_TRUE (settle ([&] { return overlay.isShowing(); })) << "nothing shows that a key is awaited";
    EXPECT_TRUE (overlay.getScreenBounds().intersects (editor->getScreenBounds()));
    ASSERT_TRUE (focusIsHome());
    const auto before = mute();
    type ("Escape");
    EXPECT_TRUE (settle ([&] { return ! hotkeys().isLearning(); })) << "Escape did not cancel the learn";
    EXPECT_TRUE (settle ([&] { return ! overlay.isVisible(); }));
    EXPECT_EQ (hotkeys().getBindingTextForParameter (ParameterIDs::globalVoiceMute), "");
    type ("Escape");
    et::runMessageLoopFor (100);
    EXPECT_EQ (mute(), before);

    // A learned key hides the notice too.
    hotkeys().startLearningForPad (1);
    EXPECT_TRUE (settle ([&] { return overlay.isShowing(); }));
    type ("j");
    EXPECT_TRUE (settle ([&] { return ! overlay.isVisible(); }));
    EXPECT_EQ (hotkeys().getBindingTextForPad (1), "Key: J");
}

TEST_F (HotkeyFocusTest, MidiRowsShowThatTheyWaitForMidi)
{
    auto& midi = processor->getMidiLearnEngine();
    auto& muteButton = view().getBottomBar().muteButton;
    rightClick (muteButton);
    auto* popup = waitForPopup<RightClickPopupContent>();
    ASSERT_NE (popup, nullptr);
    EXPECT_EQ (popup->getMidiLabel().getText(), MidiStatusText::notBound);
    et::clickButton (popup->getMidiButton());
    ASSERT_TRUE (midi.isLearningParameter (ParameterIDs::globalVoiceMute));

    rightClick (muteButton);
    popup = waitForPopup<RightClickPopupContent>();
    ASSERT_NE (popup, nullptr);
    EXPECT_EQ (popup->getMidiLabel().getText(), MidiStatusText::waitingForController);
    type ("Escape");

    // Only the target that waits says so.
    view().setPage (MainView::stagePage);
    rightClick (*view().getMacroButtons()[0]);
    auto* macroPopup = waitForPopup<MacroButtonPopupContent>();
    ASSERT_NE (macroPopup, nullptr);
    EXPECT_EQ (macroPopup->getMidiBindingLabel().getText(), MidiStatusText::notBound);
    et::clickButton (macroPopup->getMidiLearnButton());
    rightClick (*view().getMacroButtons()[0]);
    macroPopup = waitForPopup<MacroButtonPopupContent>();
    ASSERT_NE (macroPopup, nullptr);
    EXPECT_EQ (macroPopup->getMidiBindingLabel().getText(), MidiStatusText::waitingForController);
    type ("Escape");

    rightClick (view().getStageView().getPad (4));
    auto* options = waitForPopup<SoundboardPadOptionsPanel>();
    ASSERT_NE (options, nullptr);
    et::clickButton (options->learnMidiButton);
    type ("Escape");
    rightClick (view().getStageView().getPad (4));
    options = waitForPopup<SoundboardPadOptionsPanel>();
    ASSERT_NE (options, nullptr);
    EXPECT_EQ (options->midiBindingText.getText(), MidiStatusText::waitingForNote);
    type ("Escape");
}

namespace
{
/** openbox on the test's private display, with a private HOME, for as long as it lives. */
class OpenboxRunning
{
public:
    OpenboxRunning()
    {
        home.createDirectory();
        running = process.start (juce::StringArray { "/usr/bin/env", "HOME=" + home.getFullPathName(),
                                                     "XDG_CONFIG_HOME=" + home.getFullPathName(),
                                                     "XDG_CACHE_HOME=" + home.getFullPathName(),
                                                     "openbox", "--sm-disable" },
                                 0);
        // Managing: it owns the window manager selection once it is up.
        et::runMessageLoopFor (1500);
    }
    ~OpenboxRunning()
    {
        process.kill();
        home.deleteRecursively();
    }
    bool isRunning() const { return running && process.isRunning(); }

private:
    juce::File home { juce::File::createTempFile ("openbox-home") };
    juce::ChildProcess process;
    bool running = false;
};
} // namespace

TEST_F (HotkeyFocusTest, UnderAWindowManagerNoKeyIsLostAroundPadOptions)
{
    OpenboxRunning openbox;
    ASSERT_TRUE (openbox.isRunning()) << "openbox is missing (scripts/setup.sh installs it)";
    window->toFront (true);
    ASSERT_TRUE (focusIsHome());

    hotkeys().startLearningForParameter (ParameterIDs::globalVoiceMute);
    type ("k");
    ASSERT_EQ (hotkeys().getBindingTextForParameter (ParameterIDs::globalVoiceMute), "Key: K");
    view().setPage (MainView::stagePage);

    const auto openPadOptions = [&] (int pad)
    {
        rightClick (view().getStageView().getPad (pad));
        auto* options = waitForPopup<SoundboardPadOptionsPanel>();
        if (options != nullptr)
            settle ([options] { return options->getPeer() != nullptr && options->getPeer()->isFocused(); });
        return options;
    };

    // A click of the X pointer, as a user's (the pointer stays where it clicked).
    const auto clickWithPointer = [&] (juce::Component& c)
    {
        const auto centre = c.getScreenBounds().getCentre();
        keyboard.moveTo (centre.x, centre.y);
        et::runMessageLoopFor (30);
        keyboard.setButton (1, true);
        et::runMessageLoopFor (30);
        keyboard.setButton (1, false);
    };

    // Closed through its Done key, then a key 0.3 s later: it reaches the hotkeys each time.
    int lost = 0;
    for (int i = 0; i < 12; ++i)
    {
        auto* options = openPadOptions (0);
        ASSERT_NE (options, nullptr);
        clickWithPointer (options->doneButton);
        et::runMessageLoopFor (300);
        const auto before = mute();
        type ("k");
        if (! settle ([&] { return mute() != before; }))
            ++lost;
    }
    EXPECT_EQ (lost, 0) << "keys lost after pad options closed";

    // "Learn Hotkey", then a key at once: each one is learned.
    int missed = 0;
    const char* keys[] = { "a", "b", "c", "d", "e", "f", "g", "h" };
    for (int i = 0; i < (int) std::size (keys); ++i)
    {
        auto* options = openPadOptions (1);
        ASSERT_NE (options, nullptr);
        clickWithPointer (options->learnHotkeyButton);
        keyboard.setKey (keys[i], true);
        keyboard.setKey (keys[i], false);
        const auto expected = "Key: " + juce::String (keys[i]).toUpperCase();
        if (! settle ([&] { return hotkeys().getBindingTextForPad (1) == expected; }))
            ++missed;
        hotkeys().cancelLearning();
        et::runMessageLoopFor (100);
    }
    EXPECT_EQ (missed, 0) << "quick keys missed by Learn Hotkey";
}

// Pictures for the gallery, in three themes: the notice of a learn that waits, and a text
// dialog as it opens (its field focused, the text selected).
TEST_F (HotkeyFocusTest, GalleryOfTheLearnNoticeAndATextDialog)
{
    for (const int theme : et::representativeThemes())
    {
        et::ScopedTheme scopedTheme (theme);
        const auto name = getThemeName (theme).toLowerCase().replaceCharacter (' ', '-');
        SCOPED_TRACE (name);
        et::runMessageLoopFor (50);

        hotkeys().startLearningForParameter (ParameterIDs::globalVoiceMute);
        auto& overlay = editor->getHotkeyLearnOverlay();
        overlay.update();
        ASSERT_TRUE (overlay.isShowing());
        // Over the modules, clear of the top bar's keys.
        EXPECT_GE (overlay.getY(), view().getTopBar().getBottom());
        // The picture takes in the preset bar's save key, clicked in the theme before: it looks
        // pressed until the window has painted it so once, later on a busy machine.
        ASSERT_TRUE (settle ([this] { return view().getPresetBar().getSaveButton().getState() == juce::Button::buttonNormal; }));
        const auto around = overlay.getBounds().expanded (60, 30).getIntersection (editor->getLocalBounds());
        EXPECT_TRUE (et::writeGalleryImage (editor->createComponentSnapshot (around, true, 1.0f),
                                            "learn-notice-" + name + ".png").existsAsFile());
        type ("Escape");
        ASSERT_TRUE (settle ([this] { return ! hotkeys().isLearning(); }));

        et::clickButton (view().getPresetBar().getSaveButton());
        ASSERT_TRUE (settle ([&] {
            auto* dialog = view().getPresetBar().getSaveDialog();
            auto* field = dialog != nullptr ? dialog->getTextEditor ("name") : nullptr;
            return field != nullptr && field->hasKeyboardFocus (false) && field->getHighlightedText() == field->getText();
        }));
        auto* dialog = view().getPresetBar().getSaveDialog();
        // The caret blinks from the moment the field takes the focus: the picture shows it lit,
        // as it is then, however long the focus took to come.
        litCarets (*dialog);
        EXPECT_TRUE (et::writeGalleryImage (dialog->createComponentSnapshot (dialog->getLocalBounds(), true, 1.0f),
                                            "text-dialog-" + name + ".png").existsAsFile());
        type ("Escape");
        ASSERT_TRUE (settle ([this] { return view().getPresetBar().getSaveDialog() == nullptr; }));
        ASSERT_TRUE (focusIsHome());
    }
}
