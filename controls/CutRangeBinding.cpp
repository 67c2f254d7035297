/*
 * Keeps one two-thumb slider and two parameters in step. Thumb moves go through write() to the
 * parameters; parameter changes come back through the two attachments into follow(). The writing
 * flag and the remembered lastLow and lastHigh stop one direction from echoing into the other. A
 * drag opens a change gesture on both parameters, and it closes by a posted message after the
 * release, or in the destructor.
 */
#include "controls/CutRangeBinding.h"

#include "controls/PlainParameterValue.h"
#include "controls/ComponentProperties.h"
#include "controls/RangeSliderRightClickReset.h"
#include "engine/AudioMath.h"
#include "engine/ParameterTable.h"

namespace
{
juce::RangedAudioParameter& parameterOf (juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    auto* p = tree.getParameter (id);
    jassert (p != nullptr && ParameterTable::find (id) != nullptr);
    return *p;
}

// The parameter stores its default as 0..1; the right-click reset needs it in the units of the
// thumbs.
double defaultOf (const juce::RangedAudioParameter& p) { return p.convertFrom0to1 (p.getDefaultValue()); }
} // namespace

CutRangeBinding::CutRangeBinding (juce::Slider& s, juce::AudioProcessorValueTreeState& tree, const juce::String& lowCutID,
                                  const juce::String& highCutID)
    : slider (s), lowCut (parameterOf (tree, lowCutID)), highCut (parameterOf (tree, highCutID))
{
    // The range must be set before follow(), which clips the parameter values to it.
    slider.setRange (lowCut.getNormalisableRange().start, highCut.getNormalisableRange().end, 0.0);
    setMacroParamIDPair (slider, lowCutID, highCutID);
    follow();
    slider.onValueChange = [this] { write(); };
    slider.addListener (this);
    lowFollower = std::make_unique<juce::ParameterAttachment> (lowCut, [this] (float) { follow(); });
    highFollower = std::make_unique<juce::ParameterAttachment> (highCut, [this] (float) { follow(); });
    rightClick = RangeSliderRightClickReset::create (slider, defaultOf (lowCut), defaultOf (highCut));
}

CutRangeBinding::~CutRangeBinding()
{
    *self = nullptr;
    // Everything that can call back into this object is detached first, while the members it uses
    // still exist.
    rightClick.reset();
    highFollower.reset();
    lowFollower.reset();
    slider.removeListener (this);
    slider.onValueChange = nullptr;
    // A binding destroyed in the middle of a drag must still close its gestures, since the posted
    // message will find nothing to call.
    endGesture();
}

void CutRangeBinding::write()
{
    // Writing the low cut can call follow() at once, while the high cut still holds its old value;
    // without the flag the upper thumb could jump back before it is written.
    const juce::ScopedValueSetter<bool> writingNow (writing, true);
    PlainParameterValue::write (lowCut, (float) slider.getMinValue());
    PlainParameterValue::write (highCut, (float) slider.getMaxValue());
    // Read back rather than copied from the thumbs, so that a value the parameter has adjusted is
    // not taken for an outside change by the next follow().
    lastLow = PlainParameterValue::read (lowCut);
    lastHigh = PlainParameterValue::read (highCut);
}

void CutRangeBinding::sliderDragStarted (juce::Slider*)
{
    if (gestureActive)
        return;
    gestureActive = true;
    lowCut.beginChangeGesture();
    highCut.beginChangeGesture();
}

void CutRangeBinding::sliderDragEnded (juce::Slider*)
{
    // Changes made elsewhere while the thumb was held show now, before the thumbs' last
    // move arrives with a message of its own (posted before this release) and writes both
    // parameters from them; the gesture ends after that message.
    follow();
    // The message may run after the binding is gone. It holds only a weak pointer to self, so it
    // then does nothing.
    juce::MessageManager::callAsync ([weak = std::weak_ptr<CutRangeBinding*> (self)]
    {
        if (const auto alive = weak.lock(); alive != nullptr && *alive != nullptr)
            (*alive)->endGesture();
    });
}

void CutRangeBinding::endGesture()
{
    // Reached from the posted message and from the destructor; the flag lets each begin have
    // exactly one end.
    if (! gestureActive)
        return;
    gestureActive = false;
    lowCut.endChangeGesture();
    highCut.endChangeGesture();
}

void CutRangeBinding::follow()
{
    // Its own writes, and a thumb under the mouse, stay as they are; outside changes follow after.
    if (writing || slider.isMouseButtonDown())
        return;

    const auto a = PlainParameterValue::read (lowCut), b = PlainParameterValue::read (highCut);
    if (AudioMath::approximatelyEqual (a, lastLow) && AudioMath::approximatelyEqual (b, lastHigh))
        return;
    // Stored only once the mouse check has passed, so a change that arrives during a drag still
    // counts as new at the release.
    lastLow = a;
    lastHigh = b;

    const auto range = slider.getRange();
    // Sorted before clipping: a low cut of 800 with a high cut of 200 puts the thumbs at 200 and
    // 800, while the parameters keep their values.
    const auto low = range.clipValue (juce::jmin (a, b)), high = range.clipValue (juce::jmax (a, b));
    if (AudioMath::approximatelyEqual ((float) slider.getMinValue(), (float) low)
        && AudioMath::approximatelyEqual ((float) slider.getMaxValue(), (float) high))
        return;
    // No notification, or following a change would write the thumbs back to the parameters.
    slider.setMinAndMaxValues (low, high, juce::dontSendNotification);
    slider.repaint();
}
