#pragma once

/** Makes sure the X server knows the window-manager atoms JUCE asks for.

    JUCE looks up WM_PROTOCOLS, WM_DELETE_WINDOW, WM_TAKE_FOCUS, _NET_WM_STATE and a few
    more only if they exist already, once, when it first connects to the display. On a
    display where no window manager has run yet they do not exist: JUCE's windows then
    carry no WM_PROTOCOLS at all, and a window manager started later closes such a window
    by killing the program's whole X connection (the program ends with status 1 and saves
    nothing). Called before JUCE connects, this creates the atoms, so every window says it
    takes WM_DELETE_WINDOW. A display forgets its atoms when its last client leaves (Xvfb
    does): the connection that made them stays open until release(), called once JUCE
    has connected. Done once per process; does nothing without a display. */
namespace X11WindowManagerAtoms
{
/** The atoms JUCE looks up without creating them that a window manager reads or sends. */
inline constexpr const char* names[] = {
    "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
    "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_STATE",
    "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_MAXIMIZED_HORZ",
    "_NET_WM_STATE_MAXIMIZED_VERT", "_MOTIF_WM_HINTS", "_NET_FRAME_EXTENTS", "_NET_WM_ALLOWED_ACTIONS"
};

/** Creates the atoms on $DISPLAY's server (once per process); false when there is no
    display to reach. */
bool prepare();
/** Closes the connection prepare() opened (JUCE's own connection keeps the atoms alive). */
void release();
} // namespace X11WindowManagerAtoms
