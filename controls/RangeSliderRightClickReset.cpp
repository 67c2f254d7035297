/*
 * Listens to a range slider from outside and turns a right-button press into a reset of one thumb,
 * or into the macro menu when Ctrl is held. It keeps only a raw pointer to the slider, so the
 * slider must outlive it.
 */
#include "controls/RangeSliderRightClickReset.h"

#include "controls/AddToMacro.h"
#include "controls/ComponentProperties.h"
#include "controls/MacroEngineHost.h"

std::unique_ptr<RangeSliderRightClickReset> RangeSliderRightClickReset::create (juce::Slider& slider,
                                                                                 double lowerDefault,
                                                                                 double upperDefault)
{
    return std::unique_ptr<RangeSliderRightClickReset> (new RangeSliderRightClickReset (slider, lowerDefault, upperDefault));
}

RangeSliderRightClickReset::RangeSliderRightClickReset (juce::Slider& s, double lower, double upper)
    : slider (&s), lowerDefault (lower), upperDefault (upper)
{
    markHasRightClickPopup (s);
    s.addMouseListener (this, false);
}

RangeSliderRightClickReset::~RangeSliderRightClickReset()
{
    slider->removeMouseListener (this);
}

void RangeSliderRightClickReset::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isRightButtonDown())
        return;

    if (e.mods.isCtrlDown())
    {
        const auto ids = getMacroParamIDs (*slider);
        if (! ids.isEmpty())
            if (auto* engine = findMacroEngineAbove (*slider))
                showAddToMacroMenu (*slider, ids, *engine);
        // Returns even when there are no IDs or no engine, so a Ctrl+right-click never falls
        // through to a reset.
        return;
    }

    // Where the click falls in the range, linearly across the component whatever the skew.
    const auto x = e.getEventRelativeTo (slider).position.x;
    // The jmax avoids a division by zero on a slider without width.
    const double p = juce::jlimit (0.0, 1.0, (double) x / (double) juce::jmax (1, slider->getWidth()));
    const double start = slider->getMinimum();
    const double end = slider->getMaximum();
    const double v = start + (end - start) * p;

    // With a range of 20 to 220, a click at a quarter of the width gives v = 70; thumbs at 40 and
    // 90 are 30 and 20 away, so the upper one resets. The final false stops a thumb at the other
    // one instead of pushing it along.
    if (std::abs (v - slider->getMinValue()) <= std::abs (v - slider->getMaxValue()))
        slider->setMinValue (lowerDefault, juce::sendNotificationAsync, false);
    else
        slider->setMaxValue (upperDefault, juce::sendNotificationAsync, false);
}
