#pragma once

#include "platform/GlobalKeySource.h"

#include <juce_events/juce_events.h>

#include <array>

/** Global keys on X11 through XInput2 raw key events.

    Raw events are sent to every client that selects them on the root window, whoever
    has the focus, and selecting them takes nothing away from anyone: the focused
    program still receives every key (unlike a key grab), and no extension has to be
    enabled on the server (XRecord is often switched off and needs a second, blocking
    connection). Our own display connection is polled on the message thread, so keys
    are handed over where the hotkey engine lives, without locks.

    Raw events carry no modifier state and no focus information: the source tracks
    which keys are down itself, and leaves out presses while a window of this process
    is active (the editor sees those keys through JUCE). */
class X11GlobalKeySource : public GlobalKeySource,
                           private juce::Timer
{
public:
    X11GlobalKeySource();
    ~X11GlobalKeySource() override;

    bool start (Callback callback) override;
    void stop() override;
    bool isRunning() const override { return display != nullptr; }
    bool isKeyDown (int keyCode) const override;

    /** The JUCE key code JUCE's own X11 layer reports for a key symbol (keypad keys
        folded onto their main keys, F-keys and arrows as KeyPress constants), or 0
        for keys JUCE does not report as presses (lone modifiers, lock keys). */
    static int keyCodeFromKeysym (unsigned long keysym);

    /** JUCE modifier bits (Shift 1, Ctrl 2, Alt 4) for a modifier key symbol; 0 otherwise. */
    static int modifierBitFromKeysym (unsigned long keysym);

    /** Hands every key event waiting on our connection to the callback. A timer on the
        message thread calls it every 10 ms while the source runs. */
    void dispatchPendingEvents();

private:
    void timerCallback() override { dispatchPendingEvents(); }
    void handleRawKey (int xKeyCode, bool isDown);
    bool isOwnWindowActive() const;

    void* display = nullptr; // Display*, kept opaque so X11's macros stay out of our headers
    int xiOpcode = -1;
    Callback callback;
    std::array<int, 256> downKeys {};     // JUCE key code recorded at each X key code's press, 0 when up
    std::array<int, 256> downModifiers {}; // modifier bit of each X key code that is down

    JUCE_DECLARE_NON_COPYABLE (X11GlobalKeySource)
};
