/*
 * A toggle button drawn as a power key that starts switched on and passes right-button presses to
 * an optional callback.
 */
#include "controls/BypassToggleButton.h"
#include "look/ColourThemes.h"
#include "look/Crimson3D.h"

BypassToggleButton::BypassToggleButton (const juce::String& text) : RightClickSafe<juce::Button> (text)
{
    setButtonText (text);
    setClickingTogglesState (true);
    // Starts on without notifying, so building the button triggers no listener or click callback.
    setToggleState (true, juce::dontSendNotification);
}

BypassToggleButton::~BypassToggleButton()
{
    onRightClick = nullptr;
}

void BypassToggleButton::rightButtonPressed (const juce::MouseEvent&)
{
    // The callback is optional; without one the press does nothing here.
    if (onRightClick)
        onRightClick();
}

void BypassToggleButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto on = getToggleState();
    Crimson3D::drawPowerKey (g, getLocalBounds().toFloat(), on, down, highlighted, false);
    const auto& p = getThemePalette (getThemeIndex());
    // The text colour follows the toggle state, to suit the lit or unlit key drawn beneath it.
    g.setColour (on ? p.textOnActive : p.textPrimary);
    g.setFont (juce::Font (15.0f, juce::Font::bold));
    g.drawText (getButtonText(), getLocalBounds(), juce::Justification::centred, true);
}
