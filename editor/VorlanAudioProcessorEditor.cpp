/*
 * Connects the editor window to its processor: it builds the main view, passes keys to the hotkey
 * engine and keeps the look-and-feel in the current theme. One timer drives the start-up messages:
 * its first tick shows notices about files kept aside, and later ticks wait for the update checker
 * to finish, then stop the timer and offer a newer version if there is one. Both dialogs are modal
 * without blocking. The editor owns them, and their callbacks hold a SafePointer, so an answer
 * that arrives after the editor is gone does nothing.
 */
#include "editor/VorlanAudioProcessorEditor.h"

#include "control/SafeFile.h"
#include "look/ColourThemes.h"
#include "editor/SettingsWindowLauncher.h"
#include "processor/EditorFactory.h"
#include "processor/VorlanAudioProcessor.h"
#include "platform/BrowserLauncher.h"
#include "platform/X11WindowManagerAtoms.h"

juce::AudioProcessorEditor* createVorlanEditor (VorlanAudioProcessor& processor)
{
    // Before the first window of this copy of JUCE (a plug-in's own): see the atoms' notes.
    X11WindowManagerAtoms::prepare();
    return new VorlanAudioProcessorEditor (processor);
}

VorlanAudioProcessorEditor::VorlanAudioProcessorEditor (VorlanAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      processor (p),
      mainView (p.getValueTreeState(), [&p] { return p.getInputLevelDb(); }, [&p] { return p.getOutputLevelDb(); },
                p.getSoundboardEngine(), p),
      keyRouter (*this,
                 [&p] (const juce::KeyPress& key) { return p.getHotkeyLearnEngine().handleKeyPress (key, p.getValueTreeState()); },
                 [&p] { p.getHotkeyLearnEngine().handleKeyReleases(); }),
      learnOverlay ([&p] { return p.getHotkeyLearnEngine().isLearning(); })
{
    readUpdateOffer = [&p]
    {
        return UpdateOffer { p.getUpdateChecker().getLatestVersion(), p.getUpdateChecker().getReleaseNotes(),
                             p.getUpdateChecker().getDownloadUrl() };
    };
    openInBrowser = [] (const juce::String& url) { return BrowserLauncher::open (url); };

    setLookAndFeel (&lookAndFeel);
    addAndMakeVisible (mainView);
    addChildComponent (learnOverlay);
    learnOverlay.update();
    mainView.getTopBar().onSettingsClicked = [&p] { openSettingsWindow (p); };

    addThemeListener (this);

    setWantsKeyboardFocus (true);
    // This has no effect if the editor is not on screen yet; parentHierarchyChanged() and
    // visibilityChanged() try again later.
    grabFocusWhenShowing();

    setResizable (false, false);
    // Changing the size runs resized() at once, which places the main view and the overlay.
    setSize (editorWidth, editorHeight);
    repaint();

    startTimer (updatePollMs);
}

VorlanAudioProcessorEditor::~VorlanAudioProcessorEditor()
{
    removeThemeListener (this);
    // The shared look-and-feel is held by a member, which is destroyed before the Component base
    // class, so the base must not keep pointing at it.
    setLookAndFeel (nullptr);
    // Closing the editor dismisses the dialogs without running their actions.
    updateDialog.reset();
    fileNoticeDialog.reset();
}

void VorlanAudioProcessorEditor::grabFocusWhenShowing()
{
    // The focus can only be taken on screen: the host shows the editor after building it.
    if (isShowing() && ! hasKeyboardFocus (true))
        grabKeyboardFocus();
}

void VorlanAudioProcessorEditor::parentHierarchyChanged()
{
    // On screen, JUCE's own connection keeps the window-manager atoms alive.
    if (getPeer() != nullptr)
        X11WindowManagerAtoms::release();
    grabFocusWhenShowing();
}
void VorlanAudioProcessorEditor::visibilityChanged() { grabFocusWhenShowing(); }

void VorlanAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (themeBackgroundColour());
}

void VorlanAudioProcessorEditor::resized()
{
    mainView.setBounds (getLocalBounds());
    // Centred over the module area, just below the top bar.
    learnOverlay.setBounds ((getWidth() - HotkeyLearnOverlay::width) / 2, 84, HotkeyLearnOverlay::width,
                            HotkeyLearnOverlay::height);
}

bool VorlanAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    // Unused keys travel on to the host or the window.
    return processor.getHotkeyLearnEngine().handleKeyPress (key, processor.getValueTreeState());
}

bool VorlanAudioProcessorEditor::keyStateChanged (bool)
{
    processor.getHotkeyLearnEngine().handleKeyReleases();
    // Returning false lets the key change travel on to other handlers, although the engine has
    // already seen it.
    return false;
}

void VorlanAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The colours are replaced first, because the next call makes the child components react to
    // the look-and-feel as it is at that moment.
    lookAndFeel.applyThemeColours();
    sendLookAndFeelChange();
    repaint();
}

void VorlanAudioProcessorEditor::timerCallback()
{
    // Files found unreadable (and kept aside) before this editor opened: told once, by the
    // first editor that shows.
    if (! fileNoticesTaken)
    {
        // Set whether or not any notice is waiting, so this editor asks only once.
        fileNoticesTaken = true;
        showFileNotices();
    }

    if (! processor.getUpdateChecker().finished.load())
        return;

    // The check has ended, so polling is over. Stopping before the dialog opens means no later
    // tick can open a second one.
    stopTimer();
    if (processor.getUpdateChecker().updateAvailable.load())
        showUpdateAvailableDialog();
}

juce::String VorlanAudioProcessorEditor::buildUpdateMessage (const juce::String& latestVersion, const juce::String& releaseNotes)
{
    auto message = "VORLAN v" + latestVersion + " is available. You're currently on v" + UpdateChecker::getCurrentVersion() + ".";
    // With empty notes the message stays a single sentence, without blank lines at its end.
    if (releaseNotes.isNotEmpty())
        message << "\r\n\r\n" << releaseNotes;
    return message;
}

void VorlanAudioProcessorEditor::showUpdateAvailableDialog()
{
    const auto offer = readUpdateOffer();

    updateDialog.reset();
    updateDialog = std::make_unique<juce::AlertWindow> ("Update Available", buildUpdateMessage (offer.latestVersion, offer.releaseNotes),
                                                        juce::MessageBoxIconType::InfoIcon, nullptr);
    // Return gives 1 and Escape gives 0. Only 1 starts the download in updateDialogFinished(); any
    // other result just closes the dialog.
    updateDialog->addButton ("Download Update", 1, juce::KeyPress (juce::KeyPress::returnKey));
    updateDialog->addButton ("Not Now", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    juce::Component::SafePointer<VorlanAudioProcessorEditor> safeThis (this);
    // The closing false tells JUCE not to delete the window when it is dismissed: updateDialog
    // owns it, and a second delete would follow otherwise.
    updateDialog->enterModalState (true, juce::ModalCallbackFunction::create ([safeThis] (int result)
    {
        if (safeThis != nullptr)
            safeThis->updateDialogFinished (result);
    }), false);
}

void VorlanAudioProcessorEditor::showFileNotices()
{
    const auto notices = SafeFile::takeNotices();
    if (notices.isEmpty())
        return;

    fileNoticeDialog = std::make_unique<juce::AlertWindow> ("Files Kept Aside", notices.joinIntoString ("\r\n\r\n"),
                                                            juce::MessageBoxIconType::WarningIcon, nullptr);
    fileNoticeDialog->addButton ("OK", 0, juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey));

    juce::Component::SafePointer<VorlanAudioProcessorEditor> safeThis (this);
    // The button's result is not used, since any way of closing this dialog only releases it.
    // Ownership is the same as for the update dialog.
    fileNoticeDialog->enterModalState (true, juce::ModalCallbackFunction::create ([safeThis] (int)
    {
        if (safeThis != nullptr)
            safeThis->fileNoticeDialog.reset();
    }), false);
}

void VorlanAudioProcessorEditor::updateDialogFinished (int result)
{
    // The offer is read again at this point, so the address is the one the reader returns when the
    // button is pressed, not one stored when the dialog opened.
    if (result == 1)
    {
        // The address comes from the network: only a well-formed https address of plain
        // characters ever reaches the browser.
        const auto url = readUpdateOffer().downloadUrl;
        if (BrowserLauncher::isSafeHttpsUrl (url))
            openInBrowser (url);
    }
    // Runs for every answer, also when the address was refused, so getUpdateDialog() returns null
    // again. JUCE has already ended the modal state when it calls back, so the window can be
    // deleted here.
    updateDialog.reset();
}
