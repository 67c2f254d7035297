/*
 * Starts on, flips with each click that RightClickSafe lets through, and hands the toggle state to
 * drawPowerButtonFace on every paint.
 */
#include "controls/PowerButton.h"
#include "look/Crimson3D.h"

PowerButton::PowerButton() : RightClickSafe<juce::Button> ("PowerButton")
{
    setClickingTogglesState (true);
    setToggleState (true, juce::dontSendNotification);
}

void PowerButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    drawPowerButtonFace (g, getLocalBounds().toFloat(), getToggleState(), down, highlighted);
}
