#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace et
{
/** Puts a component on the desktop (a real window on the virtual display) and feeds it
    mouse input through its window peer, the way the windowing system does. */
class PeerMouse
{
public:
    explicit PeerMouse (juce::Component& top) : window (top)
    {
        window.addToDesktop (0);
        window.setVisible (true);
        peer = window.getPeer();
    }
    ~PeerMouse()
    {
        send ({ -50.0f, -50.0f }, {});
        window.removeFromDesktop();
    }

    bool valid() const { return peer != nullptr; }

    void move (juce::Point<float> p) { send (p, {}); }

    /** Press, optionally move while held, release: one whole gesture. Each gesture is
        far apart in time from the last, so it never counts as a double-click. */
    void click (juce::Point<float> p, juce::ModifierKeys::Flags button, juce::Point<float> dragBy = {})
    {
        time += 2000;
        send (p, {});
        send (p, juce::ModifierKeys (button));
        if (dragBy != juce::Point<float>())
            for (int i = 1; i <= 4; ++i)
                send (p + dragBy * ((float) i / 4.0f), juce::ModifierKeys (button));
        send (p + dragBy, {});
    }

    void doubleClick (juce::Point<float> p)
    {
        time += 2000;
        send (p, {});
        for (int i = 0; i < 2; ++i)
        {
            send (p, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
            time += 30;
            send (p, {});
            time += 30;
        }
    }

    void wheel (juce::Point<float> p, float deltaX, float deltaY)
    {
        time += 50;
        send (p, {});
        juce::MouseWheelDetails w {};
        w.deltaX = deltaX;
        w.deltaY = deltaY;
        peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, p, time, w);
    }

private:
    void send (juce::Point<float> p, juce::ModifierKeys mods)
    {
        time += 10;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    }

    juce::Component& window;
    juce::ComponentPeer* peer = nullptr;
    juce::int64 time = juce::Time::currentTimeMillis();
};
} // namespace et
