#pragma once

#include <juce_core/juce_core.h>

/** Where hover help goes (the top bar shows it). */
class HoverInfoTarget
{
public:
    virtual ~HoverInfoTarget() = default;
    virtual void showHoverInfo (const juce::String& text) = 0;
    virtual void clearHoverInfo() = 0;
};
