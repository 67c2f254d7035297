#include "editor/HoverInfoAttachment.h"

HoverInfoAttachment::HoverInfoAttachment (juce::Component& c, HoverInfoTarget& t, juce::String helpText)
    : component (&c), target (&t), text (std::move (helpText))
{
    // Children too: the dial and the caption of a knob are both "the knob".
    component->addMouseListener (this, true);
}

HoverInfoAttachment::~HoverInfoAttachment()
{
    component->removeMouseListener (this);
}

void HoverInfoAttachment::mouseEnter (const juce::MouseEvent&) { target->showHoverInfo (text); }
void HoverInfoAttachment::mouseExit (const juce::MouseEvent&) { target->clearHoverInfo(); }
