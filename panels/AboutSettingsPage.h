#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class UpdateChecker;
class VorlanAudioProcessor;

/** The About tab of the settings window: the product version, the build, the JUCE
    version this program was built with, and the state of the background update check
    (polled every two seconds) with a button that opens the download address.

    The download address is opened only through BrowserLauncher, which accepts nothing
    but well-formed https addresses and starts the browser without a shell. */
class AboutSettingsPage : public juce::Component,
                          private juce::Timer
{
public:
    explicit AboutSettingsPage (VorlanAudioProcessor& processor);
    /** Shows the state of the given checker (the processor's, or one a test runs). */
    explicit AboutSettingsPage (UpdateChecker& checker);
    ~AboutSettingsPage() override;

    /** Reads the checker's flags and strings and shows them; lays the page out again
        when the download button appears or goes. */
    void updateStatus();

    /** The JUCE version compiled into this program, e.g. "JUCE v7.0.5". */
    static juce::String getFrameworkVersionText();

    void paint (juce::Graphics&) override;
    void resized() override;

    // The page's controls (public so the window's owner and tests can read them).
    juce::Label versionCaption, versionValue;
    juce::Label buildCaption, buildValue;
    juce::Label frameworkCaption, frameworkValue;
    juce::Label statusCaption, statusValue;
    juce::TextButton downloadButton { "Download Update" };
    juce::Label releaseNotes;
    juce::TextButton diagnosticsButton { "Run Diagnostics" };
    juce::TextButton creditsButton { "Credits" };

private:
    void timerCallback() override;
    void openDownloadAddress();

    bool updateShown = false;
    UpdateChecker& checker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutSettingsPage)
};
