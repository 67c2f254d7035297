#pragma once

#include "controls/RightClickSafe.h"

#include <functional>

/** A labelled raised key whose right-click goes to its owner (onRightClick) instead of
    toggling it. Built toggled on. */
class BypassToggleButton : public RightClickSafe<juce::Button>
{
public:
    explicit BypassToggleButton (const juce::String& text);
    ~BypassToggleButton() override;

    std::function<void()> onRightClick;

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

protected:
    void rightButtonPressed (const juce::MouseEvent&) override;
};
