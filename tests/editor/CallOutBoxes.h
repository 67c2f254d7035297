#pragma once

#include "EditorTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace et
{
/** The call-out boxes on the desktop that are still showing. */
inline juce::Array<juce::CallOutBox*> openCallOutBoxes()
{
    auto boxes = desktopComponents<juce::CallOutBox>();
    boxes.removeIf ([] (juce::CallOutBox* box) { return ! box->isVisible(); });
    return boxes;
}

/** The content of type T in a showing call-out box, or null. */
template <typename T>
T* openPopup()
{
    for (auto* box : openCallOutBoxes())
        for (auto* child : box->getChildren())
            if (auto* content = dynamic_cast<T*> (child))
                return content;
    return nullptr;
}

/** Dismisses every showing box and lets the modal manager delete them. */
inline void closeCallOutBoxes()
{
    for (auto* box : openCallOutBoxes())
        box->dismiss();
    dispatchPendingMessages();
    dispatchPendingMessages();
}

/** Holds Ctrl down for the mouse events of a scope (the window system's keyboard state,
    which mouse events take their modifier keys from). */
struct ScopedCtrl
{
    ScopedCtrl() { juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier); }
    ~ScopedCtrl() { juce::ModifierKeys::currentModifiers = juce::ModifierKeys(); }
};

/** Clicks a button the way the popups' buttons are clicked and delivers what it posts. */
inline void clickButton (juce::Button& b)
{
    b.triggerClick();
    dispatchPendingMessages();
}
} // namespace et
