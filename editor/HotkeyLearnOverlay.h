#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A small notice over the editor while a hotkey learn waits for its key: "Press a
    key..." and how to cancel. Learning starts from popups that close at once, so the
    notice stays where the user looks, over the main window, until the key comes or
    Escape cancels. It follows the engine by polling (every few frames); mouse clicks
    pass through it. */
class HotkeyLearnOverlay : public juce::Component,
                           private juce::Timer
{
public:
    static constexpr int width = 300, height = 44, pollMs = 50;
    static constexpr const char* cancelHint = "Esc cancels";

    explicit HotkeyLearnOverlay (std::function<bool()> isWaiting);

    /** Shows or hides the notice as the engine stands now (the timer does this too). */
    void update();

    void paint (juce::Graphics&) override;

private:
    void timerCallback() override { update(); }

    std::function<bool()> isWaiting;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HotkeyLearnOverlay)
};
