#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A control that never acts on the right mouse button.

    JUCE buttons click on any mouse button and linear sliders jump to a right-click,
    so a right-click meant for a popup (reset, learn, macros) would first change the
    value. This wrapper drops the whole right-button gesture (press, drag, release,
    double-click) before the control sees it; mouse listeners attached to the control
    still receive it. Subclasses that give the right button a role of their own
    override rightButtonPressed. */
template <typename ControlType>
class RightClickSafe : public ControlType
{
public:
    using ControlType::ControlType;

    void mouseDown (const juce::MouseEvent& e) override
    {
        rightClickInProgress = e.mods.isPopupMenu();
        if (rightClickInProgress)
        {
            rightButtonPressed (e);
            return;
        }
        ControlType::mouseDown (e);
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        if (! rightClickInProgress)
            ControlType::mouseDrag (e);
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (rightClickInProgress)
        {
            rightClickInProgress = false;
            return;
        }
        ControlType::mouseUp (e);
    }

    void mouseDoubleClick (const juce::MouseEvent& e) override
    {
        if (! e.mods.isPopupMenu() && ! rightClickInProgress)
            ControlType::mouseDoubleClick (e);
    }

    bool isRightClickInProgress() const noexcept { return rightClickInProgress; }

protected:
    /** Called on a right-button press (which the control itself never sees). */
    virtual void rightButtonPressed (const juce::MouseEvent&) {}

private:
    bool rightClickInProgress = false;
};

/** The slider every panel uses. */
using SafeSlider = RightClickSafe<juce::Slider>;
/** Text and toggle buttons with a right-click role (mute keys, radio pairs). */
using SafeTextButton = RightClickSafe<juce::TextButton>;
using SafeToggleButton = RightClickSafe<juce::ToggleButton>;
