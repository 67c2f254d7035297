#pragma once

#include "controls/RightClickSafe.h"

/** A sliding two-position switch: the knob sits right (or at the bottom) when on. */
class AirCharacterSwitch : public RightClickSafe<juce::Button>
{
public:
    AirCharacterSwitch();
    /** Turns the switch upright (there is no way back). */
    void setVertical();
    bool isVertical() const noexcept { return vertical; }
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    bool vertical = false;
};
