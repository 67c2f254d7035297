#include "look/SharedLookAndFeel.h"

#include "look/ColourThemes.h"

SharedLookAndFeel::SharedLookAndFeel()
{
    lookAndFeel.applyThemeColours();
    // JUCE restyles the windows already on the desktop itself.
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    addThemeListener (this);
}

SharedLookAndFeel::~SharedLookAndFeel()
{
    removeThemeListener (this);
    // Windows still open (a popup that outlives the last editor) fall back to JUCE's own
    // look rather than to a deleted one. Menu windows name the look they opened with
    // themselves: they let go of it here.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &lookAndFeel)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* window = desktop.getComponent (i); window != nullptr && &window->getLookAndFeel() == &lookAndFeel)
            window->setLookAndFeel (nullptr);
}

void SharedLookAndFeel::restyle()
{
    lookAndFeel.applyThemeColours();
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* window = desktop.getComponent (i))
            window->sendLookAndFeelChange();
}

void SharedLookAndFeel::changeListenerCallback (juce::ChangeBroadcaster*)
{
    restyle();
}
