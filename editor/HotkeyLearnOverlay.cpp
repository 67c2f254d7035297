/*
 * Polls a callback and shows a painted notice while it returns true. The timer keeps running while
 * the notice is hidden, since that is how it learns when to appear.
 */
#include "editor/HotkeyLearnOverlay.h"

#include "look/ColourThemes.h"
#include "look/EditorFonts.h"
#include "controls/HotkeyStatusText.h"

HotkeyLearnOverlay::HotkeyLearnOverlay (std::function<bool()> waiting) : isWaiting (std::move (waiting))
{
    setInterceptsMouseClicks (false, false);
    setSize (width, height);
    update();
    startTimer (pollMs);
}

void HotkeyLearnOverlay::update()
{
    const bool show = isWaiting && isWaiting();
    // Acts only on a change, so the notice is raised once per wait. Passing false to toFront
    // leaves the keyboard focus where it is.
    if (show != isVisible())
    {
        setVisible (show);
        if (show)
            toFront (false);
    }
}

void HotkeyLearnOverlay::paint (juce::Graphics& g)
{
    const auto& palette = getThemePalette (getThemeIndex());
    const auto area = getLocalBounds().toFloat().reduced (1.0f);
    // Opaque: nothing of the modules below shows through the text.
    g.setColour (palette.surface);
    g.fillRoundedRectangle (area, 8.0f);
    g.setColour (palette.accent);
    g.drawRoundedRectangle (area, 8.0f, 2.0f);

    auto text = getLocalBounds().reduced (12, 4);
    g.setColour (palette.textStrong);
    g.setFont (makeFont (15.0f, true));
    // removeFromLeft shrinks the rectangle: of 276 pixels the message takes 165 and the hint the
    // remaining 111.
    g.drawText (HotkeyStatusText::waiting, text.removeFromLeft (text.getWidth() * 3 / 5), juce::Justification::centredLeft);
    g.setColour (palette.textSecondary);
    g.setFont (makeFont (12.0f, false));
    g.drawText (cancelHint, text, juce::Justification::centredRight);
}
