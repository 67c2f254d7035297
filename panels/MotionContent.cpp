/*
 * Supplies the parameter IDs, captions, hover texts and accent colour that turn RadioPairContent
 * into the motion panel; the base does all binding, layout and theming.
 */
#include "panels/MotionContent.h"

#include "engine/ParameterIDs.h"

namespace
{
RadioPairContent::Variant motionVariant()
{
    RadioPairContent::Variant v;
    v.intensityParamID = ParameterIDs::motionIntensity;
    v.outputParamID = ParameterIDs::motionAmount;
    v.firstText = "Blend";
    v.secondText = "Bus Mix";
    // One parameter serves the pair, so "Blend" has no ID of its own: off lights Blend, on lights
    // Bus Mix.
    v.secondParamID = ParameterIDs::motionBusMix;
    v.intensityHover = "Intensity -- how strong the selected preset's own character is (detune/depth); 0 is off/bypass, "
                       "50 is the classic default, 100 doubles it";
    v.outputHover = "Output -- how much of the processed signal blends with the original vocal (see Blend/Bus Mix below "
                    "for what that actually means)";
    v.firstHover = "Blend -- Dry/Wet crossfades between the original vocal and the effect (raising it lowers the dry vocal)";
    v.secondHover = "Bus Mix -- the vocal stays untouched; Dry/Wet instead layers the effect on top, like a backing "
                    "effects send";
    // Used only while the theme has module colours switched on; otherwise the base picks the
    // colours.
    v.fizzetColour = juce::Colour (0xff9b5de5);
    return v;
}
} // namespace

MotionContent::MotionContent (HoverInfoTarget& hoverTarget, juce::AudioProcessorValueTreeState& state)
    : RadioPairContent (hoverTarget, state, motionVariant())
{
}
