#pragma once

#include <functional>

/** A last action when the connection to the X display breaks (the X server ends, or a
    window manager kills the program's connection). Xlib then calls its I/O error handler
    and ends the program with status 1 right after: JUCE's handler only stops the message
    loop, so nothing that runs at quit gets a chance. install() puts a handler in front of
    the one in place (JUCE's, which must already be installed: call it once a window is
    on screen) that runs the action once, then hands on. The action runs on the thread
    whose X call found the connection broken (the message thread for JUCE's windows) and
    must not use X. */
namespace X11DisplayLoss
{
void install (std::function<void()> lastAction);
/** Drops the action (before what it refers to goes). */
void clear();
} // namespace X11DisplayLoss
