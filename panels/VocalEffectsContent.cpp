/*
 * Builds and lays out one of two effect panels, chosen by the variant passed to the constructor.
 * Rows from a static table become a toggle above a slider, each bound to a parameter and given
 * hover help; the shifter variant adds a motion section below its rows. After construction the
 * bindings carry values between controls and parameters, and this code only does geometry and the
 * divider line. resized() must run before paint() has a divider to draw, because it stores the
 * position that paint() reads.
 */
#include "panels/VocalEffectsContent.h"

#include "look/ColourThemes.h"
#include "controls/ComponentProperties.h"
#include "look/EditorFonts.h"
#include "engine/ParameterIDs.h"

namespace
{
const juce::Colour effectOnColour { 0xff1d9e75 };

// One line of a row table, read by the constructor. The IDs are references, so the strings they
// are bound to must live as long as the tables.
struct EffectRow
{
    const char* name;
    const juce::String& onID;
    const juce::String& amountID;
    const char* toggleHelp;
    bool centred; // the amount is a character shift with its neutral point in the middle
};

// Table order is the order on screen. Four rows fill the four quarter-height bands of resized(); a
// fifth would start at the bottom edge.
const EffectRow characterRows[] = {
    { "Megaphone", ParameterIDs::stageMegaphoneOn, ParameterIDs::stageMegaphoneAmount,
      "Megaphone -- boxy, shouty bullhorn character", false },
    { "Telephone", ParameterIDs::stageTelephoneOn, ParameterIDs::stageTelephoneAmount,
      "Telephone -- classic phone/PA-announcement character", false },
    { "Super Reverb", ParameterIDs::stageSuperReverbOn, ParameterIDs::stageSuperReverbAmount,
      "Super Reverb -- maxed-out dramatic tail for big moments", false },
    { "Spooky", ParameterIDs::stageSpookyOn, ParameterIDs::stageSpookyAmount,
      "Spooky -- deep monster character with a heavy reverb tail (stays in key)", false },
};

// Two rows take the upper half of the panel, and resized() gives the remaining two bands to the
// motion section.
const EffectRow shifterRows[] = {
    { "Male to Female", ParameterIDs::stageMaleToFemaleOn, ParameterIDs::stageMaleToFemaleAmount,
      "Male to Female -- one octave up (same notes, stays in key); the slider shifts the voice character, centre = 0", true },
    { "Female to Male", ParameterIDs::stageFemaleToMaleOn, ParameterIDs::stageFemaleToMaleAmount,
      "Female to Male -- one octave down (same notes, stays in key); the slider shifts the voice character, centre = 0, higher = deeper",
      true },
};

// The flag changes only this text, not the slider. One row is recognised by its name because its
// directions are reversed, so renaming it in the table without changing the comparison here would
// give it the other row's left and right.
juce::String sliderHelp (const juce::String& name, bool centred)
{
    if (! centred)
        return name + " amount -- wet/dry blend once toggled on";
    if (name == "Female to Male")
        return name + " formants -- centre = 0 (natural voice), right = deeper/larger, left = brighter/smaller";
    return name + " formants -- centre = 0 (natural voice), left = larger/darker, right = smaller/brighter";
}

void makeThinSlider (juce::Slider& slider)
{
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    enablePercentagePopup (slider);
}
} // namespace

VocalEffectsContent::VocalEffectsContent (Variant v, HoverInfoTarget& hover, juce::AudioProcessorValueTreeState& tree,
                                          MidiLearnEngine& midi, HotkeyLearnEngine& hotkey)
    : hoverTarget (hover), parameters (tree), midiLearn (midi), hotkeyLearn (hotkey), variant (v)
{
    if (variant == characterEffects)
        for (const auto& row : characterRows)
            addEffectRow (row.name, row.onID, row.amountID, row.toggleHelp, row.centred);
    else
        for (const auto& row : shifterRows)
            addEffectRow (row.name, row.onID, row.amountID, row.toggleHelp, row.centred);

    // In the other variant the motion controls still exist as members, but they are neither bound
    // nor made visible.
    if (variant == voiceShifters)
        buildMotionSection();
}

// The members are declared controls first, then hover help and right-click handlers, then
// parameter attachments, so every listener is destroyed before the control it listens to.
VocalEffectsContent::~VocalEffectsContent() = default;

// Adds exactly one toggle and one slider per call, so the same index in both arrays means the same
// row; resized() relies on that pairing.
void VocalEffectsContent::addEffectRow (const juce::String& name, const juce::String& onID,
                                        const juce::String& amountID, const juce::String& toggleHelp, bool centred)
{
    auto* toggle = toggles.add (new SafeTextButton (name));
    // Without this a click would fire the button but leave its on/off state unchanged.
    toggle->setClickingTogglesState (true);
    toggle->setColour (juce::TextButton::buttonOnColourId, effectOnColour);
    addAndMakeVisible (toggle);
    // The rows' popups offer "Add to Macro..." themselves; the rows carry no mark for the
    // views above them.
    bindings.push_back (bind (*toggle, parameters, onID, BindingOptions().learning (midiLearn, hotkeyLearn).withoutMacroMark()));
    hoverAttachments.add (new HoverInfoAttachment (*toggle, hoverTarget, toggleHelp));

    auto* slider = sliders.add (new SafeSlider());
    makeThinSlider (*slider);
    addAndMakeVisible (slider);
    // The slider is offered to MIDI learning only, while the toggle above also gets the hotkey
    // engine.
    bindings.push_back (bind (*slider, parameters, amountID, BindingOptions().learning (midiLearn).withoutMacroMark()));
    hoverAttachments.add (new HoverInfoAttachment (*slider, hoverTarget, sliderHelp (name, centred)));
}

// These controls are members and stay out of the toggles and sliders arrays, so the array size
// still counts effect rows alone when resized() looks for the section's top.
void VocalEffectsContent::buildMotionSection()
{
    motionToggle.setClickingTogglesState (true);
    motionToggle.setColour (juce::TextButton::buttonOnColourId, effectOnColour);
    addAndMakeVisible (motionToggle);
    bindings.push_back (bind (motionToggle, parameters, ParameterIDs::motionActive, BindingOptions().learning (midiLearn, hotkeyLearn)));
    hoverAttachments.add (new HoverInfoAttachment (motionToggle, hoverTarget,
                                                   "Motion on/off -- Twin Voice / Wild Motion / Shimmer / Sweep"));

    addAndMakeVisible (motionPresetBox);
    // No popup of its own: a right-click reaches the main view's add-to-macro menu.
    bindings.push_back (bind (motionPresetBox, parameters, ParameterIDs::motionPresetType, BindingOptions().withoutRightClickPopup()));
    hoverAttachments.add (new HoverInfoAttachment (motionPresetBox, hoverTarget, "Motion preset"));

    for (auto* slider : { &motionIntensitySlider, &motionDryWetSlider })
    {
        makeThinSlider (*slider);
        addAndMakeVisible (slider);
    }
    bindings.push_back (bind (motionIntensitySlider, parameters, ParameterIDs::motionIntensity, BindingOptions().learning (midiLearn)));
    bindings.push_back (bind (motionDryWetSlider, parameters, ParameterIDs::motionAmount, BindingOptions().learning (midiLearn)));

    hoverAttachments.add (new HoverInfoAttachment (
        motionIntensitySlider, hoverTarget,
        "Intensity -- how strong the selected Motion preset's own character is; 0 is off, 50 is the classic default, 100 doubles it"));
    hoverAttachments.add (new HoverInfoAttachment (motionDryWetSlider, hoverTarget,
                                                   "Dry/Wet -- how much of the Motion effect blends with the original vocal"));

    // The label colour is read once here, whereas paint() looks up the palette on each repaint.
    const auto labelColour = getThemePalette (getThemeIndex()).textPrimary;
    for (auto* label : { &intensityLabel, &dryWetLabel })
    {
        label->setFont (makeFont (11.0f, false));
        label->setColour (juce::Label::textColourId, labelColour);
        label->setJustificationType (juce::Justification::centredLeft);
        addAndMakeVisible (label);
    }
}

//==============================================================================
void VocalEffectsContent::paint (juce::Graphics& g)
{
    // resized() stores at least 3 for the shifter variant, so zero or less means there is no
    // layout to draw for yet.
    if (variant != voiceShifters || motionDividerY <= 0)
        return;
    g.setColour (getThemePalette (getThemeIndex()).outline);
    // The line sits on the boundary between the bands: at height 200 the stored value is 103 and
    // the line is drawn at y = 100.
    g.fillRect (6, motionDividerY - 3, getWidth() - 12, 1);
}

void VocalEffectsContent::resized()
{
    const int width = getWidth(), height = getHeight();
    const int contentWidth = juce::jmax (0, width - 8);
    // Each band loses 6 pixels to spacing, and the slider claims its height before the toggle. At
    // height 200 the band is 50, the row 44, the slider 12 and the toggle 44 - 12 - 2 = 30. Bands
    // under 7 pixels give both a height of zero instead of a negative one.
    const int pitch = height / 4;
    const int rowHeight = pitch >= 7 ? pitch - 6 : 0;
    const int sliderHeight = juce::jmin (rowHeight, 12);
    const int toggleHeight = rowHeight - sliderHeight - juce::jmin (rowHeight - sliderHeight, 2);

    for (int i = 0; i < toggles.size(); ++i)
    {
        toggles[i]->setBounds (4, pitch * i + 3, contentWidth, toggleHeight);
        sliders[i]->setBounds (4, pitch * i + 3 + rowHeight - sliderHeight, contentWidth, sliderHeight);
    }

    if (variant != voiceShifters)
        return;

    const int top = toggles.size() * pitch + 3;
    motionDividerY = top;
    // The section is filled from the bottom up, so in a short panel the dry/wet line keeps its
    // height longest. At height 200 the space is 94: dry/wet starts at 179, intensity at 157, and
    // 48 pixels are left for toggle and preset box. At height 60 dry/wet still gets 18, intensity
    // 2 and the other two nothing.
    const int space = juce::jmax (0, 2 * pitch - 6);

    const int dryWetHeight = juce::jmin (space, 18);
    const int dryWetY = top + space - dryWetHeight;
    const int aboveDryWet = space - dryWetHeight - juce::jmin (space - dryWetHeight, 4);

    const int intensityHeight = juce::jmin (aboveDryWet, 18);
    const int intensityY = top + aboveDryWet - intensityHeight;
    const int left = aboveDryWet - intensityHeight - juce::jmin (aboveDryWet - intensityHeight, 6);

    // With 48 left and a band of 50, the toggle takes 30, the gap 4 and the preset box the last
    // 14. The box reaches its limit of 24 at height 240.
    const int motionToggleHeight = juce::jmax (0, juce::jmin (left, pitch - 20));
    const int gap = juce::jmin (left - motionToggleHeight, 4);
    motionToggle.setBounds (4, top, contentWidth, motionToggleHeight);
    motionPresetBox.setBounds (4, top + motionToggleHeight + gap, contentWidth,
                               juce::jmax (0, juce::jmin (left - motionToggleHeight - gap, 24)));

    // In a narrow panel the label takes the width first, so the slider shrinks to nothing once the
    // content is 58 wide or less.
    const int labelWidth = juce::jmin (contentWidth, 58);
    intensityLabel.setBounds (4, intensityY, labelWidth, intensityHeight);
    motionIntensitySlider.setBounds (labelWidth + 4, intensityY + (intensityHeight - 14) / 2, contentWidth - labelWidth, 14);
    dryWetLabel.setBounds (4, dryWetY, labelWidth, dryWetHeight);
    motionDryWetSlider.setBounds (labelWidth + 4, dryWetY + (dryWetHeight - 14) / 2, contentWidth - labelWidth, 14);
    // The divider is painted by this component itself, so it has to be redrawn at its new
    // position.
    repaint();
}
