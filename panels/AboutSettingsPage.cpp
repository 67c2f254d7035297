/*
 * Presents version details and the outcome of the update check as rows of captions and values. The
 * constructor fills the fixed texts, calls updateStatus once and then starts a timer that keeps
 * calling it, so the page polls the checker instead of being notified by it. updateStatus turns
 * the checker's flags and strings into text, colour and visibility, and asks for a new layout when
 * an update appears or goes. The member updateShown carries that state over to resized, so it has
 * to be set before resized runs.
 */
#include "panels/AboutSettingsPage.h"

#include "control/UpdateChecker.h"
#include "look/ColourThemes.h"
#include "look/EditorFonts.h"
#include "processor/VorlanAudioProcessor.h"
#include "platform/BrowserLauncher.h"

namespace
{
constexpr int pollIntervalMs = 2000;

void styleCaption (juce::Label& label, const ThemePalette& palette)
{
    label.setFont (makeFont (11.0f, false));
    label.setColour (juce::Label::textColourId, palette.textPrimary);
}

void styleValue (juce::Label& label, const ThemePalette& palette)
{
    label.setFont (makeFont (12.0f, false));
    label.setColour (juce::Label::textColourId, palette.textStrong);
}
} // namespace

AboutSettingsPage::AboutSettingsPage (VorlanAudioProcessor& processor)
    : AboutSettingsPage (processor.getUpdateChecker())
{
}

// The checker is held by reference and read on every tick, so it must outlive the page.
AboutSettingsPage::AboutSettingsPage (UpdateChecker& checkerToShow)
    : checker (checkerToShow)
{
    const auto& palette = getThemePalette (getThemeIndex());

    versionCaption.setText ("VORLAN Version", juce::dontSendNotification);
    // The version the update check compares against, so the two can never disagree.
    versionValue.setText (UpdateChecker::getCurrentVersion(), juce::dontSendNotification);
    buildCaption.setText ("Build Number", juce::dontSendNotification);
    buildValue.setText ("dev-build", juce::dontSendNotification);
    frameworkCaption.setText ("JUCE Version", juce::dontSendNotification);
    frameworkValue.setText (getFrameworkVersionText(), juce::dontSendNotification);
    statusCaption.setText ("Update Status", juce::dontSendNotification);
    statusValue.setText ("Checking...", juce::dontSendNotification);

    for (auto* caption : { &versionCaption, &buildCaption, &frameworkCaption, &statusCaption })
        styleCaption (*caption, palette);
    for (auto* value : { &versionValue, &buildValue, &frameworkValue, &statusValue })
        styleValue (*value, palette);

    releaseNotes.setFont (makeFont (10.5f, false));
    releaseNotes.setColour (juce::Label::textColourId, palette.textPrimary);
    releaseNotes.setJustificationType (juce::Justification::topLeft);

    downloadButton.onClick = [this] { openDownloadAddress(); };

    // The element type is spelled out because labels and buttons are different pointer types, from
    // which no common list type could be deduced. The loop makes every control visible, so
    // anything that starts hidden has to be hidden after it.
    for (auto* c : std::initializer_list<juce::Component*> { &versionCaption, &versionValue, &buildCaption, &buildValue,
                                                              &frameworkCaption, &frameworkValue, &statusCaption, &statusValue,
                                                              &downloadButton, &releaseNotes, &diagnosticsButton, &creditsButton })
        addAndMakeVisible (c);

    downloadButton.setVisible (false);
    // Placeholders for features this build does not have: shown, never active.
    diagnosticsButton.setEnabled (false);
    creditsButton.setEnabled (false);

    // Shows the real state at once instead of leaving the placeholder text up until the first
    // tick, two seconds later.
    updateStatus();
    startTimer (pollIntervalMs);
}

AboutSettingsPage::~AboutSettingsPage()
{
    // The callback reads the checker and writes to the labels, so polling ends before those
    // members are destroyed.
    stopTimer();
}

juce::String AboutSettingsPage::getFrameworkVersionText()
{
    return juce::SystemStats::getJUCEVersion();
}

void AboutSettingsPage::timerCallback()
{
    updateStatus();
}

void AboutSettingsPage::updateStatus()
{
    const auto& palette = getThemePalette (getThemeIndex());

    // The result strings are read only once finished is set. Until then the button and the notes
    // are hidden and updateShown keeps its value, so this path never triggers a layout.
    if (! checker.finished.load())
    {
        statusValue.setText ("Checking...", juce::dontSendNotification);
        statusValue.setColour (juce::Label::textColourId, palette.textStrong);
        downloadButton.setVisible (false);
        releaseNotes.setVisible (false);
        return;
    }

    const bool available = checker.updateAvailable.load();

    if (available)
    {
        statusValue.setText ("Update available: v" + checker.getLatestVersion(), juce::dontSendNotification);
        statusValue.setColour (juce::Label::textColourId, palette.accent);
        releaseNotes.setText (checker.getReleaseNotes(), juce::dontSendNotification);
    }
    else
    {
        // A check that got no usable answer (offline, a broken server) cannot claim there is
        // no update; without a server nothing was asked.
        statusValue.setText (checker.answered.load() ? "You're up to date"
                             : checker.hasServer() ? "Could not check for updates"
                                                   : "No update server is set",
                             juce::dontSendNotification);
        // Set again here because an earlier call may have left the accent colour on the label.
        statusValue.setColour (juce::Label::textColourId, palette.textStrong);
        releaseNotes.setText ({}, juce::dontSendNotification);
    }

    downloadButton.setVisible (available);
    // The checker offers no address it would not open; without one the button cannot act.
    downloadButton.setEnabled (checker.getDownloadUrl().isNotEmpty());
    // Tests the text set just above, so this has to stay below both branches. An update without
    // notes shows no empty label.
    releaseNotes.setVisible (available && releaseNotes.getText().isNotEmpty());

    // Compares with the last state so that a poll without a change costs no layout. The flag is
    // stored first because resized reads it.
    if (available != updateShown)
    {
        updateShown = available;
        resized();
    }
}

void AboutSettingsPage::openDownloadAddress()
{
    // The address is fetched at the click, so it is the checker's current one and not a copy from
    // the last poll.
    const auto url = checker.getDownloadUrl();
    if (url.isNotEmpty())
        BrowserLauncher::open (url);
}

void AboutSettingsPage::paint (juce::Graphics& g)
{
    g.fillAll (getThemePalette (getThemeIndex()).surface);
}

void AboutSettingsPage::resized()
{
    auto area = getLocalBounds().reduced (16);
    const int captionWidth = juce::jmin (area.getWidth(), 140);

    // Never takes more than is left, so rows at the bottom of a short page shrink to nothing. A
    // page 160 high leaves 128 inside the margins: three rows with gaps use 96, the extra gap 8
    // and the status row 24, and whatever follows gets height 0.
    auto take = [&area] (int height) { return area.removeFromTop (juce::jmin (height, area.getHeight())); };
    auto gap = [&] { take (8); };

    const std::pair<juce::Label*, juce::Label*> infoRows[] { { &versionCaption, &versionValue },
                                                            { &buildCaption, &buildValue },
                                                            { &frameworkCaption, &frameworkValue } };
    for (const auto& [caption, value] : infoRows)
    {
        auto row = take (24);
        caption->setBounds (row.removeFromLeft (captionWidth));
        value->setBounds (row);
        gap();
    }
    gap();

    {
        auto row = take (24);
        statusCaption.setBounds (row.removeFromLeft (captionWidth));
        // The button is cut from the right before the value gets the rest. With 400 inside the
        // margins the caption has 140, the button 140 and the value 120; without an update the
        // value has 260.
        if (updateShown)
            downloadButton.setBounds (row.removeFromRight (juce::jmin (area.getWidth() - captionWidth, 140)));
        statusValue.setBounds (row);
        gap();
    }

    // The same condition that makes the notes visible, so hidden notes leave no hole above the
    // buttons.
    if (updateShown && releaseNotes.getText().isNotEmpty())
    {
        releaseNotes.setBounds (take (48));
        gap();
    }
    gap();

    auto row = take (28);
    diagnosticsButton.setBounds (row.removeFromLeft (juce::jmin (area.getWidth(), 140)));
    row.removeFromLeft (juce::jmin (8, row.getWidth()));
    creditsButton.setBounds (row.removeFromLeft (juce::jmin (row.getWidth(), 140)));
}
