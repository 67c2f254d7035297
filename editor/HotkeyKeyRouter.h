#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** Hands the keys typed into the program's other windows (the settings window, popups,
    menus, message boxes) to the hotkeys, as the editor does with its own keys.

    Keys go to the window that has the keyboard focus; the editor sees only its own. This
    listener follows the program's focus and, once a window other than the home's gets
    it, listens to that window's keys: a key that nothing in the window used goes to
    onKeyPress, key changes to onKeyStateChanged. Never while a text field has the focus
    (what is typed there is text). With several homes (several editors in one host), only
    the one that held the focus last acts. Message thread only. */
class HotkeyKeyRouter : private juce::FocusChangeListener,
                        private juce::KeyListener
{
public:
    HotkeyKeyRouter (juce::Component& home, std::function<bool (const juce::KeyPress&)> onKeyPress,
                     std::function<void()> onKeyStateChanged);
    ~HotkeyKeyRouter() override;

    /** Whether a key typed now goes into a text field (and so not to the hotkeys). */
    static bool isTextBeingEdited();

private:
    void globalFocusChanged (juce::Component* focused) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    bool keyStateChanged (bool isKeyDown, juce::Component* origin) override;
    bool acts() const;

    juce::Component& home;
    std::function<bool (const juce::KeyPress&)> onKeyPress;
    std::function<void()> onKeyStateChanged;
    std::vector<juce::Component::SafePointer<juce::Component>> windows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HotkeyKeyRouter)
};
