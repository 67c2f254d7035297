/*
 * Carries values both ways between a two-thumb slider and two parameters, remembering the last
 * pair so that its own writes are not taken for outside changes.
 */
#include "panels/CutRangeBinding.h"

#include "engine/AudioMath.h"
#include "panels/PlainParameterValue.h"

CutRangeBinding::CutRangeBinding (juce::Slider& s, juce::RangedAudioParameter& low, juce::RangedAudioParameter& high)
    : slider (s), lowCut (low), highCut (high)
{
    follow();
    slider.onValueChange = [this] { write(); };
}

void CutRangeBinding::write()
{
    PlainParameterValue::write (lowCut, (float) slider.getMinValue());
    PlainParameterValue::write (highCut, (float) slider.getMaxValue());
    // Reading back records what the parameters really hold, any rounding included, so the next
    // follow() sees no change.
    lastLow = PlainParameterValue::read (lowCut);
    lastHigh = PlainParameterValue::read (highCut);
}

void CutRangeBinding::follow()
{
    // A thumb under the mouse stays where the user holds it; outside changes follow after.
    if (slider.isMouseButtonDown())
        return;

    const auto a = PlainParameterValue::read (lowCut), b = PlainParameterValue::read (highCut);
    if (AudioMath::approximatelyEqual (a, lastLow) && AudioMath::approximatelyEqual (b, lastHigh))
        return;
    lastLow = a;
    lastHigh = b;

    const auto range = slider.getRange();
    // A low cut of 0.7 with a high cut of 0.3 shows as 0.3 to 0.7. The thumbs are set silently,
    // since a notification would write the sorted pair back.
    const auto low = range.clipValue (juce::jmin (a, b)), high = range.clipValue (juce::jmax (a, b));
    if (AudioMath::approximatelyEqual ((float) slider.getMinValue(), (float) low)
        && AudioMath::approximatelyEqual ((float) slider.getMaxValue(), (float) high))
        return;
    slider.setMinAndMaxValues (low, high, juce::dontSendNotification);
    slider.repaint();
}
