/*
 * Ties the tooltip window to the shared look-and-feel for its whole life and recolours both when
 * the theme broadcaster reports a change.
 */
#include "editor/SharedTooltipWindow.h"

#include "look/ColourThemes.h"

SharedTooltipWindow::SharedTooltipWindow()
{
    window.setLookAndFeel (&lookAndFeel);
    addThemeListener (this);
}

SharedTooltipWindow::~SharedTooltipWindow()
{
    removeThemeListener (this);
    window.setLookAndFeel (nullptr);
}

void SharedTooltipWindow::changeListenerCallback (juce::ChangeBroadcaster*)
{
    lookAndFeel.applyThemeColours();
    window.sendLookAndFeelChange();
}
