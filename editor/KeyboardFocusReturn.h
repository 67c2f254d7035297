#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps the keyboard focus where key presses reach a "home" component: the editor, which
    hands them to the hotkeys.

    Popups, call-out boxes and dialogs are windows of their own and take the keyboard focus
    when they open. When such a window closes, X gives the focus back to no window of the
    program at all, so no key arrives until the user clicks the main window again. Buttons
    of the home's own window outside the home (the standalone window's "Options") keep the
    keys away from the home too. This listener watches where the program's focus goes and
    hands it back to the home when:
    - the component outside the home that held it last is deleted or hidden (a popup,
      call-out box or dialog closed);
    - nothing holds it while the home's window is the focused window;
    - it lands in the home's window but outside the home.
    It leaves the focus alone when another program takes it, while a popup or another
    window of the program holds it, and while a modal component blocks the home. With
    several homes (several editors in one host), the one that held the focus last takes
    it back. Message thread only. */
class KeyboardFocusReturn : private juce::FocusChangeListener,
                            private juce::Timer
{
public:
    explicit KeyboardFocusReturn (juce::Component& home);
    ~KeyboardFocusReturn() override;

private:
    void globalFocusChanged (juce::Component* focused) override;
    bool contains (const juce::Component& c) const;
    bool belongsToAnotherHome (const juce::Component& c) const;
    void takeFocusHome();
    void timerCallback() override;

    juce::Component& home;
    /** The focus came from this home last (not from another home). */
    bool lastHeldHere = false;
    /** The component outside the home that holds or held the focus since. */
    juce::WeakReference<juce::Component> away;
    /** Grabs left to try: X may not have passed the focus on yet when the first one runs. */
    int retriesLeft = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardFocusReturn)
};
