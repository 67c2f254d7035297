#pragma once

#include "editor/HotkeyKeyRouter.h"
#include "editor/HotkeyLearnOverlay.h"
#include "editor/KeyboardFocusReturn.h"
#include "editor/MainView.h"
#include "editor/SharedTooltipWindow.h"
#include "look/SharedLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class VorlanAudioProcessor;

/** The editor of one plug-in instance: a fixed 1200 x 720 window holding the main view.
    It owns the look-and-feel, hands key presses (its own and those of the program's
    other windows) to the hotkey engine, shows when a hotkey learn waits, follows theme
    changes and, once the background update check has found a newer version, offers the
    download in the "Update Available" dialog. */
class VorlanAudioProcessorEditor : public juce::AudioProcessorEditor,
                                   public juce::ChangeListener,
                                   public juce::Timer
{
public:
    static constexpr int editorWidth = 1200, editorHeight = 720, updatePollMs = 250;

    explicit VorlanAudioProcessorEditor (VorlanAudioProcessor& processor);
    ~VorlanAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;
    void parentHierarchyChanged() override;
    void visibilityChanged() override;

    /** What the update dialog says and offers. */
    struct UpdateOffer
    {
        juce::String latestVersion, releaseNotes, downloadUrl;
    };

    /** The dialog's message for a version and its release notes. */
    static juce::String buildUpdateMessage (const juce::String& latestVersion, const juce::String& releaseNotes);

    /** Reads the update checker's result (each text under the checker's lock). Tests
        replace it to stand in for a server's answer. */
    std::function<UpdateOffer()> readUpdateOffer;

    /** Opens an address in the user's browser; the editor passes only addresses that are
        safe https. Starts the browser without a shell by default; tests replace it. */
    std::function<bool (const juce::String& url)> openInBrowser;

    /** The open update dialog, or null. */
    juce::AlertWindow* getUpdateDialog() const noexcept { return updateDialog.get(); }
    /** The open dialog about files that could not be read and were kept aside, or null. */
    juce::AlertWindow* getFileNoticeDialog() const noexcept { return fileNoticeDialog.get(); }

    MainView& getMainView() noexcept { return mainView; }
    /** The "Press a key..." notice shown while a hotkey learn waits. */
    HotkeyLearnOverlay& getHotkeyLearnOverlay() noexcept { return learnOverlay; }

private:
    void grabFocusWhenShowing();
    void showUpdateAvailableDialog();
    void updateDialogFinished (int result);
    void showFileNotices();

    VorlanAudioProcessor& processor;
    /** The process's one look-and-feel, also the default of every popup and dialog. */
    juce::SharedResourcePointer<SharedLookAndFeel> sharedLookAndFeel;
    VorlanLookAndFeel& lookAndFeel = sharedLookAndFeel->get();
    MainView mainView;
    std::unique_ptr<juce::AlertWindow> updateDialog, fileNoticeDialog;
    bool fileNoticesTaken = false;
    /** The controls carry tooltips; this shows them over every window of the program. */
    juce::SharedResourcePointer<SharedTooltipWindow> tooltips;
    /** Popups and dialogs take the keyboard focus: this brings it back for the hotkeys. */
    KeyboardFocusReturn focusReturn { *this };
    /** Keys typed into the program's other windows reach the hotkeys too. */
    HotkeyKeyRouter keyRouter;
    HotkeyLearnOverlay learnOverlay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VorlanAudioProcessorEditor)
};
