/*
 * Draws its toggle state as a switch; the button base class flips that state on each click.
 */
#include "controls/AirCharacterSwitch.h"
#include "look/Crimson3D.h"

AirCharacterSwitch::AirCharacterSwitch() : RightClickSafe<juce::Button> ("AirCharacterSwitch")
{
    setClickingTogglesState (true);
    setToggleState (false, juce::dontSendNotification);
}

void AirCharacterSwitch::setVertical()
{
    vertical = true;
    repaint();
}

void AirCharacterSwitch::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    // The 3-pixel inset applies to both orientations.
    Crimson3D::drawSwitch (g, getLocalBounds().toFloat().reduced (3.0f), getToggleState(), highlighted, vertical);
}
