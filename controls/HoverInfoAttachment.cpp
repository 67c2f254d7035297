/*
 * Listens to a component's mouse events and passes a fixed text to the target on entering, and a
 * clear on leaving. Each attachment also registers itself in a shared list for as long as it
 * lives.
 */
#include "controls/HoverInfoAttachment.h"

namespace
{
juce::Array<const HoverInfoAttachment*>& liveAttachments()
{
    // Created on first use, before any attachment is added.
    static juce::Array<const HoverInfoAttachment*> attachments;
    return attachments;
}
} // namespace

HoverInfoAttachment::HoverInfoAttachment (juce::Component& c, HoverInfoTarget& t, juce::String helpText)
    : component (&c), target (&t), text (std::move (helpText))
{
    liveAttachments().add (this);
    // Children too: the dial and the caption of a knob are both "the knob".
    component->addMouseListener (this, true);
}

HoverInfoAttachment::~HoverInfoAttachment()
{
    component->removeMouseListener (this);
    liveAttachments().removeFirstMatchingValue (this);
}

// Returns a copy of the list; its pointers are good only while those attachments live.
juce::Array<const HoverInfoAttachment*> HoverInfoAttachment::getLiveAttachments() { return liveAttachments(); }

void HoverInfoAttachment::mouseEnter (const juce::MouseEvent&) { target->showHoverInfo (text); }
void HoverInfoAttachment::mouseExit (const juce::MouseEvent&) { target->clearHoverInfo(); }
