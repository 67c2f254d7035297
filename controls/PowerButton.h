#pragma once

#include "controls/RightClickSafe.h"

/** The round on/off key in a module frame's header. Built toggled on. */
class PowerButton : public RightClickSafe<juce::Button>
{
public:
    PowerButton();
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};
