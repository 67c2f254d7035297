#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Opens a popup in a call-out box of its own window, pointing at an area of the screen.

    JUCE's box brings its window to the front, with the keyboard, from a timer 100 ms after
    it opens. A box closed before that timer runs (a quick Escape, or a busy machine that
    runs the timer late) would map its hidden window again and take the keyboard from the
    program's window into a window no one sees; X then drops the keyboard on no window when
    the box is deleted. So the box leaves the desktop the moment it hides: a box without a
    window has nothing to bring to the front. */
class CallOutPopup
{
public:
    static juce::CallOutBox& launch (std::unique_ptr<juce::Component> content, juce::Rectangle<int> screenArea);
};
