#include "panels/PitcherContent.h"

#include "editor/ColourThemes.h"
#include "editor/ComponentProperties.h"
#include "editor/RightClickReset.h"
#include "engine/ParameterIDs.h"
#include "panels/PlainParameterValue.h"

const juce::StringArray& pitchKeyNames()
{
    static const juce::StringArray names { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    return names;
}

const juce::StringArray& pitchScaleNames()
{
    static const juce::StringArray names { "Chromatic", "Major", "Natural Minor" };
    return names;
}

namespace
{
/** The box item for a plain choice value: item IDs are index + 1. */
void selectIndex (juce::ComboBox& box, float plainValue)
{
    const auto index = juce::jlimit (0, juce::jmax (0, box.getNumItems() - 1), juce::roundToInt (plainValue));
    if (box.getSelectedItemIndex() != index)
        box.setSelectedItemIndex (index, juce::dontSendNotification);
}
} // namespace

PitcherContent::PitcherContent (HoverInfoTarget& target, juce::AudioProcessorValueTreeState& tree, MidiLearnEngine& midiLearn)
    : state (tree), hoverTarget (target)
{
    using namespace ParameterIDs;

    const auto setUpKnob = [&] (RotaryKnob& knob, std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment,
                                const juce::String& id, double defaultValue, const char* hoverText)
    {
        knob.slider.setRange (0.0, 100.0, 0.0);
        addAndMakeVisible (knob);
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, id, knob.slider);
        setMacroParamIDs (knob.slider, id);
        resets.push_back (std::make_unique<RightClickReset> (
            knob.slider, [&s = knob.slider, defaultValue] { s.setValue (defaultValue, juce::sendNotificationAsync); },
            &midiLearn, id));
        hoverInfos.push_back (std::make_unique<HoverInfoAttachment> (knob, hoverTarget, hoverText));
    };
    setUpKnob (retuneKnob, retuneAttachment, pitcherRetuneSpeed, 35.0,
               "Retune Speed -- how quickly the detected pitch snaps to the target note: slow sounds natural, "
               "fast gives the classic robotic pitch-correction effect");
    setUpKnob (correctionKnob, correctionAttachment, pitcherCorrectionAmount, 100.0,
               "How much of the detected pitch error gets corrected -- 0% is off/natural, 100% is full correction "
               "to the target note");

    setUpBox (keyLabel, "Key", keyBox, pitchKeyNames(), pitcherKey, "Tavro's target key");
    setUpBox (scaleLabel, "Scale", scaleBox, pitchScaleNames(), pitcherScale, "Tavro's target scale");
}

void PitcherContent::setUpBox (juce::Label& label, const juce::String& caption, juce::ComboBox& box,
                               const juce::StringArray& items, const juce::String& paramID, const juce::String& hoverText)
{
    label.setText (caption, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centredLeft);
    label.setColour (juce::Label::textColourId, getThemePalette (getThemeIndex()).textPrimary);
    label.setFont (juce::Font (12.0f, juce::Font::plain));
    addAndMakeVisible (label);

    box.addItemList (items, 1);
    addAndMakeVisible (box);
    auto* param = state.getParameter (paramID);
    if (param == nullptr)
        return;

    selectIndex (box, PlainParameterValue::read (*param));
    box.onChange = [&box, param]
    {
        if (box.getSelectedItemIndex() >= 0)
            PlainParameterValue::write (*param, (float) box.getSelectedItemIndex());
    };
    hoverInfos.push_back (std::make_unique<HoverInfoAttachment> (box, hoverTarget, hoverText));

    // Outside changes move the box silently; its own write comes back here with the value
    // it already shows and changes nothing.
    boxFollowers.push_back (std::make_unique<juce::ParameterAttachment> (
        *param, [&box] (float plainValue) { selectIndex (box, plainValue); }));
}

PitcherContent::~PitcherContent()
{
    boxFollowers.clear();
    resets.clear();
    hoverInfos.clear();
    correctionAttachment.reset();
    retuneAttachment.reset();
}

juce::StringArray PitcherContent::getHoverTexts() const
{
    juce::StringArray texts;
    for (const auto& h : hoverInfos)
        texts.add (h->getText());
    return texts;
}

void PitcherContent::resized()
{
    const int W = getWidth(), H = getHeight();
    const int half = W / 2;
    const int leftWidth = W - half;
    retuneKnob.setBounds (leftWidth + 4, 4, juce::jmax (half / 2 - 8, 0), juce::jmax (H - 8, 0));
    correctionKnob.setBounds (leftWidth + half / 2 + 4, 4, juce::jmax (half - half / 2 - 8, 0), juce::jmax (H - 8, 0));

    auto left = juce::Rectangle<int> (0, 0, leftWidth, H);
    left.removeFromRight (10);
    const int blockHeight = juce::jmin (66, H);
    auto block = left.withSizeKeepingCentre (left.getWidth(), blockHeight);
    const auto placeRow = [&block] (juce::Label& label, juce::ComboBox& box)
    {
        auto row = block.removeFromTop (30);
        label.setBounds (row.removeFromLeft (46));
        box.setBounds (row);
    };
    placeRow (keyLabel, keyBox);
    block.removeFromTop (6);
    placeRow (scaleLabel, scaleBox);
}
