/*
 * Binds two knobs and two choice boxes to the pitcher parameters, gives each a hover text and lays
 * them out, boxes on the left and knobs on the right. The constructor collects the bindings and
 * hover attachments in two vectors, and the destructor empties these while the controls they refer
 * to still exist.
 */
#include "panels/PitcherContent.h"

#include "look/ColourThemes.h"
#include "engine/ParameterIDs.h"

PitcherContent::PitcherContent (HoverInfoTarget& target, juce::AudioProcessorValueTreeState& tree, MidiLearnEngine& midiLearn)
    : state (tree), hoverTarget (target)
{
    using namespace ParameterIDs;

    addAndMakeVisible (retuneKnob);
    bindings.push_back (bind (retuneKnob, state, pitcherRetuneSpeed, BindingOptions().learning (midiLearn)));
    hoverInfos.push_back (std::make_unique<HoverInfoAttachment> (
        retuneKnob, hoverTarget,
        "Retune Speed -- how quickly the detected pitch snaps to the target note: slow sounds natural, "
        "fast gives the classic robotic pitch-correction effect"));
    addAndMakeVisible (correctionKnob);
    bindings.push_back (bind (correctionKnob, state, pitcherCorrectionAmount, BindingOptions().learning (midiLearn)));
    hoverInfos.push_back (std::make_unique<HoverInfoAttachment> (
        correctionKnob, hoverTarget,
        "How much of the detected pitch error gets corrected -- 0% is off/natural, 100% is full correction "
        "to the target note"));

    setUpBox (keyLabel, "Key", keyBox, pitcherKey, "Tavro's target key");
    setUpBox (scaleLabel, "Scale", scaleBox, pitcherScale, "Tavro's target scale");
}

// Sets up one caption and box for the key and scale rows. The caption's colour is read from the
// theme once, at construction, and the hover text belongs to the box, not to the caption.
void PitcherContent::setUpBox (juce::Label& label, const juce::String& caption, juce::ComboBox& box,
                               const juce::String& paramID, const juce::String& hoverText)
{
    label.setText (caption, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centredLeft);
    label.setColour (juce::Label::textColourId, getThemePalette (getThemeIndex()).textPrimary);
    label.setFont (juce::Font (12.0f, juce::Font::plain));
    addAndMakeVisible (label);

    // No right-click popup, and no add-to-macro target.
    bindings.push_back (bind (box, state, paramID, BindingOptions().withoutRightClickPopup().withoutMacroMark()));
    addAndMakeVisible (box);
    hoverInfos.push_back (std::make_unique<HoverInfoAttachment> (box, hoverTarget, hoverText));
}

PitcherContent::~PitcherContent()
{
    // Both vectors hold objects attached to the member controls, so they go first.
    hoverInfos.clear();
    bindings.clear();
}

// The texts come in construction order: retune, correction, key, scale.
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
    // An odd pixel goes to the left half. With W = 401 the left is 201 wide, and the knobs start
    // at 205 and 305, each 92 wide.
    const int leftWidth = W - half;
    retuneKnob.setBounds (leftWidth + 4, 4, juce::jmax (half / 2 - 8, 0), juce::jmax (H - 8, 0));
    correctionKnob.setBounds (leftWidth + half / 2 + 4, 4, juce::jmax (half - half / 2 - 8, 0), juce::jmax (H - 8, 0));

    auto left = juce::Rectangle<int> (0, 0, leftWidth, H);
    left.removeFromRight (10);
    // 66 is two rows of 30 and the gap of 6. In a lower panel the second row shrinks first: with H
    // = 50 the rows are 30 and 14 high.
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
