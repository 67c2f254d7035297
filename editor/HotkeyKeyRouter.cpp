/*
 * Follows the program's focus to decide which windows to listen to and which router may answer. A
 * focus change inside the home makes this router the last home; one in another window attaches it
 * there as a key listener, where it stays after the focus moves on. Key events then pass through
 * the last-home test before reaching the callbacks.
 */
#include "editor/HotkeyKeyRouter.h"

#include <algorithm>

namespace
{
/** The router whose home held the focus last (message thread only). */
const HotkeyKeyRouter* lastHome = nullptr;
} // namespace

HotkeyKeyRouter::HotkeyKeyRouter (juce::Component& c, std::function<bool (const juce::KeyPress&)> keyPress,
                                  std::function<void()> keyState)
    : home (c), onKeyPress (std::move (keyPress)), onKeyStateChanged (std::move (keyState))
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

HotkeyKeyRouter::~HotkeyKeyRouter()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    for (auto& window : windows)
        if (window != nullptr)
            window->removeKeyListener (this);
    // Cleared so that the remaining routers may act; a stale address would match none of them.
    if (lastHome == this)
        lastHome = nullptr;
}

bool HotkeyKeyRouter::isTextBeingEdited()
{
    auto* field = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());
    return field != nullptr && ! field->isReadOnly();
}

void HotkeyKeyRouter::globalFocusChanged (juce::Component* focused)
{
    if (focused == nullptr)
        return;

    if (&home == focused || home.isParentOf (focused))
    {
        lastHome = this;
        return;
    }

    auto* window = focused->getTopLevelComponent();
    if (window == nullptr || window == home.getTopLevelComponent())
        return;

    // Windows deleted since the last change leave null entries; they are dropped before the
    // duplicate check, which keeps each window to one registration.
    windows.erase (std::remove_if (windows.begin(), windows.end(), [] (const auto& w) { return w == nullptr; }),
                   windows.end());
    const bool known = std::any_of (windows.begin(), windows.end(), [window] (const auto& w) { return w == window; });
    if (! known)
    {
        window->addKeyListener (this);
        windows.emplace_back (window);
    }
}

bool HotkeyKeyRouter::acts() const
{
    // Until some home has held the focus, lastHome is null and no router is ruled out.
    return (lastHome == this || lastHome == nullptr) && ! isTextBeingEdited();
}

bool HotkeyKeyRouter::keyPressed (const juce::KeyPress& key, juce::Component* window)
{
    // JUCE asks a component's key listeners before the component itself: the window's own
    // keys (Escape closing a popup, a dialog's Return and Escape) come first.
    if (window != nullptr && window->keyPressed (key))
        return true;
    return acts() && onKeyPress && onKeyPress (key);
}

bool HotkeyKeyRouter::keyStateChanged (bool, juce::Component*)
{
    // Key changes go through even while text is edited, and the false result lets other listeners
    // see them.
    if ((lastHome == this || lastHome == nullptr) && onKeyStateChanged)
        onKeyStateChanged();
    return false;
}
