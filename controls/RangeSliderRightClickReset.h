#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** Right-click on a two-thumb range slider: resets the thumb nearer to the click to its
    default (the lower one on a tie), without a popup. Ctrl+right-click opens the
    add-to-macro menu for the slider's macro IDs when a MacroEngineHost above it has an
    engine. The slider's own popup-menu and double-click settings are left alone. */
class RangeSliderRightClickReset : public juce::MouseListener
{
public:
    static std::unique_ptr<RangeSliderRightClickReset> create (juce::Slider& slider, double lowerDefault,
                                                               double upperDefault);
    ~RangeSliderRightClickReset() override;

    void mouseDown (const juce::MouseEvent& e) override;

private:
    RangeSliderRightClickReset (juce::Slider& slider, double lowerDefault, double upperDefault);

    juce::Slider* slider = nullptr;
    double lowerDefault = 0.0;
    double upperDefault = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RangeSliderRightClickReset)
};
