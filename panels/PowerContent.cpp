/*
 * Supplies the parameter IDs, captions, hover texts and accent colour that turn RadioPairContent
 * into the power panel; the base does the rest.
 */
#include "panels/PowerContent.h"

#include "engine/ParameterIDs.h"

namespace
{
RadioPairContent::Variant powerVariant()
{
    RadioPairContent::Variant v;
    v.intensityParamID = ParameterIDs::powerIntensity;
    v.outputParamID = ParameterIDs::powerAmount;
    v.firstText = "Pre atmosphere";
    v.secondText = "Post atmosphere";
    // The single parameter behind the pair: off lights "Pre atmosphere", on lights "Post
    // atmosphere".
    v.secondParamID = ParameterIDs::powerPostAtmosphere;
    v.intensityHover = "Intensity -- how strong the selected preset's own character is (drive/resonance/width); 0 is "
                       "off/bypass, 50 is the classic default, 100 doubles it";
    v.outputHover = "Output -- how much of the processed signal blends with the original vocal";
    v.firstHover = "Pre atmosphere -- Power processes before reverb/delay";
    v.secondHover = "Post atmosphere -- Power processes after reverb/delay";
    // Reaches the controls only in themes with module colours switched on.
    v.fizzetColour = juce::Colour (0xffcc823d);
    return v;
}
} // namespace

PowerContent::PowerContent (HoverInfoTarget& hoverTarget, juce::AudioProcessorValueTreeState& state)
    : RadioPairContent (hoverTarget, state, powerVariant())
{
}
