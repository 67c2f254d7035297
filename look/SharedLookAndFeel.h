#pragma once

#include "look/VorlanLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The program's one look-and-feel, shared by every editor and window of the process and
    set as JUCE's default while any of them is open: every top-level window and popup that
    names no look-and-feel of its own (call-out boxes, menus, alert windows, file choosers,
    dialogs) draws with it, in the current theme.

    Holders take it through juce::SharedResourcePointer, so several editors in one host
    share it: the first holder makes it the default, the last one gives JUCE its own
    default back before it goes. On a theme change it takes the new colours and restyles
    every window on the desktop, popups that are open included. Message thread only. */
class SharedLookAndFeel : private juce::ChangeListener
{
public:
    SharedLookAndFeel();
    ~SharedLookAndFeel() override;

    VorlanLookAndFeel& get() noexcept { return lookAndFeel; }

    /** Takes the current theme's colours and restyles every window on the desktop. */
    void restyle();

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    VorlanLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedLookAndFeel)
};
