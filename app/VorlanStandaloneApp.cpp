// The standalone program's application object. It runs the processor and its editor in
// JUCE's standalone window exactly as JUCE's default standalone application does, and adds
// what a Linux program needs beyond it:
//  - JACK audio with its MIDI input in the same JACK client (JUCE's JACK device has no MIDI,
//    and a second client for it, woken in every cycle, cost xruns at small periods),
//  - a clear message and a failure status where no X display can be reached,
//  - an orderly quit on SIGTERM, SIGINT and SIGHUP, which save the processor's state like
//    closing the window does (a desktop session ending sends SIGTERM, closing the terminal
//    that started the program sends SIGHUP; JUCE's own SIGINT handler quits without saving),
//  - a window that keeps the editor's fixed size (VorlanStandaloneWindow),
//  - the state saved soon after every change (StateAutosave) and when the display is lost,
//    so no way out loses it, and window-manager atoms in place before the first window
//    (a window manager started later closes our windows instead of killing the program).

#include "app/VorlanStandaloneWindow.h"
#include "control/StateAutosave.h"
#include "platform/JackAudioDeviceType.h"
#include "platform/X11DisplayLoss.h"
#include "platform/X11WindowManagerAtoms.h"
#include "processor/VorlanAudioProcessor.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace
{
// Set by the signal handler, polled by the application's timer: the only async-signal-safe
// way to reach the message thread without a pipe.
std::atomic<int> pendingQuitSignal { 0 };
static_assert (std::atomic<int>::is_always_lock_free);

// A signal handler has C linkage.
extern "C" void onQuitSignal (int signalNumber);
extern "C" void onQuitSignal (int signalNumber)
{
    pendingQuitSignal.store (signalNumber);
}

void installQuitSignalHandlers()
{
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction (SIGTERM, &action, nullptr);
    sigaction (SIGINT, &action, nullptr);
    sigaction (SIGHUP, &action, nullptr);
}
} // namespace

class VorlanStandaloneApp : public juce::JUCEApplication,
                            private juce::Timer
{
public:
    VorlanStandaloneApp()
    {
        // Before JUCE's first connection to the display, which looks these up once.
        X11WindowManagerAtoms::prepare();

        // The same settings file as JUCE's standalone: ~/.config/VORLAN.settings.
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
        options.folderName = "~/.config";
        appProperties.setStorageParameters (options);
    }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        // Installed before anything else (JUCE put its own SIGINT handler in place while the
        // message manager started), so no early signal is lost.
        installQuitSignalHandlers();
        startTimer (100);

        // Without a display JUCE's window would crash in its constructor.
        if (! VorlanStandaloneWindow::isDisplayReachable())
        {
            const auto* display = std::getenv ("DISPLAY");
            std::fprintf (stderr, "%s cannot open the X display \"%s\": it needs a graphical session "
                                  "(check that DISPLAY names a running X server you may use).\n",
                          getApplicationName().toRawUTF8(), display != nullptr ? display : "");
            setApplicationReturnValue (1);
            quit();
            return;
        }

        mainWindow = std::make_unique<VorlanStandaloneWindow> (
            getApplicationName(),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
            appProperties.getUserSettings());

        // JACK through a device of our own, which reads the JACK MIDI port in the audio
        // client's own cycle; a JACK device the saved setup opened is opened again with it.
        auto& holder = *mainWindow->pluginHolder;
        JackAudioDeviceType::replaceJuceType (holder.deviceManager, getApplicationName(),
                                              &holder.player.getMidiMessageCollector());

        mainWindow->setVisible (true);

        if (auto* processor = dynamic_cast<VorlanAudioProcessor*> (mainWindow->pluginHolder->processor.get()))
            autosave = std::make_unique<StateAutosave> (processor->getValueTreeState().state, [this] { saveState(); });

        // JUCE's handlers are in place once its first window exists, and its connection
        // now keeps the atoms alive.
        X11DisplayLoss::install ([this] { saveState(); });
        X11WindowManagerAtoms::release();
    }

    /** Writes the processor's state into the settings file now. */
    void saveState()
    {
        if (mainWindow == nullptr)
            return;
        mainWindow->pluginHolder->savePluginState();
        appProperties.saveIfNeeded();
    }

    void shutdown() override
    {
        stopTimer();
        X11DisplayLoss::clear();
        autosave = nullptr;

        // Every way out saves the state, also a quit that did not pass systemRequestedQuit.
        if (mainWindow != nullptr)
            mainWindow->pluginHolder->savePluginState();

        mainWindow = nullptr;
        appProperties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        // shutdown() saves the state once the loop has ended.
        // Open modal windows (dialogs, menus) get closed first; then try again.
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay (100, []
            {
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            });
        }
        else
        {
            quit();
        }
    }

private:
    void timerCallback() override
    {
        if (pendingQuitSignal.exchange (0) != 0)
            systemRequestedQuit();
    }

    juce::ApplicationProperties appProperties;
    std::unique_ptr<VorlanStandaloneWindow> mainWindow;
    std::unique_ptr<StateAutosave> autosave;
};

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new VorlanStandaloneApp();
}
