#pragma once

#include "look/SharedLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The program's one tooltip window. It is a desktop window of its own, not a child of an
    editor: a tooltip window inside the editor shows tips only over the editor's own window,
    never over the settings window, popups or call-out boxes. Editors hold it through
    juce::SharedResourcePointer, so one exists while any editor does and several editors
    in one host never show the same tip twice. It draws with the editor's look-and-feel in
    the current theme. */
class SharedTooltipWindow : private juce::ChangeListener
{
public:
    static constexpr int delayMs = 700;

    SharedTooltipWindow();
    ~SharedTooltipWindow() override;

    juce::TooltipWindow& getWindow() noexcept { return window; }

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    juce::SharedResourcePointer<SharedLookAndFeel> sharedLookAndFeel;
    VorlanLookAndFeel& lookAndFeel = sharedLookAndFeel->get();
    juce::TooltipWindow window { nullptr, delayMs };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedTooltipWindow)
};
