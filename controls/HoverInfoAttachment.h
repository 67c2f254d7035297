#pragma once

#include "controls/HoverInfoTarget.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Shows one help sentence ("Name -- what it does") while the mouse is over a control
    or any of its children. Owners keep it in a member declared after the control, so
    it goes first; the target must outlive it. */
class HoverInfoAttachment : public juce::MouseListener
{
public:
    HoverInfoAttachment (juce::Component& component, HoverInfoTarget& target, juce::String text);
    ~HoverInfoAttachment() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    const juce::String& getText() const noexcept { return text; }

    /** Every attachment alive now, oldest first (message thread). */
    static juce::Array<const HoverInfoAttachment*> getLiveAttachments();

private:
    juce::Component* component;
    HoverInfoTarget* target;
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HoverInfoAttachment)
};
