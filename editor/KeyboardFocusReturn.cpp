#include "editor/KeyboardFocusReturn.h"

#include <algorithm>
#include <vector>

namespace
{
std::vector<const KeyboardFocusReturn*>& liveInstances()
{
    static std::vector<const KeyboardFocusReturn*> instances;
    return instances;
}
} // namespace

KeyboardFocusReturn::KeyboardFocusReturn (juce::Component& c) : home (c)
{
    liveInstances().push_back (this);
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

KeyboardFocusReturn::~KeyboardFocusReturn()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    auto& instances = liveInstances();
    instances.erase (std::remove (instances.begin(), instances.end(), this), instances.end());
}

bool KeyboardFocusReturn::contains (const juce::Component& c) const
{
    return &c == &home || home.isParentOf (&c);
}

bool KeyboardFocusReturn::belongsToAnotherHome (const juce::Component& c) const
{
    for (const auto* other : liveInstances())
        if (other != this && other->contains (c))
            return true;
    return false;
}

void KeyboardFocusReturn::globalFocusChanged (juce::Component* focused)
{
    if (focused != nullptr)
    {
        if (contains (*focused))
        {
            lastHeldHere = true;
            away = nullptr;
        }
        else if (belongsToAnotherHome (*focused))
        {
            lastHeldHere = false;
            away = nullptr;
        }
        else if (lastHeldHere)
        {
            // A popup or another window of the program has the keys for now; a component
            // of the home's own window outside the home only swallows them.
            if (focused->getTopLevelComponent() == home.getTopLevelComponent())
                takeFocusHome();
            else
                away = focused;
        }
        return;
    }

    if (! lastHeldHere)
        return;

    // Nothing holds the focus. Either another program took it (the component that had it
    // is still there: leave the focus alone), or the window that held it closed or hid and
    // X left the focus nowhere, or a component of the home's window that held it went away
    // while the window kept the focus. (JUCE's foreground flag cannot tell these apart: a
    // hidden popup's window reports a focus loss like a switch to another program.)
    const bool awayClosed = away.wasObjectDeleted() || (away != nullptr && ! away->isShowing());
    auto* peer = home.getPeer();
    const bool homeWindowFocused = peer != nullptr && peer->isFocused();

    if (homeWindowFocused || awayClosed)
        takeFocusHome();
}

namespace
{
constexpr int retryIntervalMs = 50, retries = 10;
}

void KeyboardFocusReturn::takeFocusHome()
{
    // A modal dialog in front of the home keeps the focus; the home gets it back when the
    // dialog closes.
    if (! home.isShowing() || home.isCurrentlyBlockedByAnotherModalComponent())
        return;
    away = nullptr;
    home.grabKeyboardFocus();
    if (home.hasKeyboardFocus (true))
        return;
    retriesLeft = retries;
    startTimer (retryIntervalMs);
}

void KeyboardFocusReturn::timerCallback()
{
    // Only while nothing has taken the focus since: a popup, another window or another
    // program that took it keeps it.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    const bool stillLost = focused == nullptr
                           || (! contains (*focused) && focused->getTopLevelComponent() == home.getTopLevelComponent());
    if (--retriesLeft < 0 || ! stillLost || home.hasKeyboardFocus (true) || ! home.isShowing()
        || home.isCurrentlyBlockedByAnotherModalComponent())
    {
        stopTimer();
        return;
    }
    home.grabKeyboardFocus();
}
