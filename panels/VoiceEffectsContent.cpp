/*
 * Lays two effect columns side by side and repaints the divider between them when the theme
 * changes, listening from construction to destruction.
 */
#include "panels/VoiceEffectsContent.h"

#include "look/ColourThemes.h"

VoiceEffectsContent::VoiceEffectsContent (HoverInfoTarget& hoverTarget, juce::AudioProcessorValueTreeState& parameters,
                                          MidiLearnEngine& midiLearn, HotkeyLearnEngine& hotkeyLearn)
    : leftColumn (VocalEffectsContent::characterEffects, hoverTarget, parameters, midiLearn, hotkeyLearn),
      rightColumn (VocalEffectsContent::voiceShifters, hoverTarget, parameters, midiLearn, hotkeyLearn)
{
    addAndMakeVisible (leftColumn);
    addAndMakeVisible (rightColumn);
    addThemeListener (this);
}

VoiceEffectsContent::~VoiceEffectsContent()
{
    removeThemeListener (this);
}

void VoiceEffectsContent::paint (juce::Graphics& g)
{
    g.setColour (getThemePalette (getThemeIndex()).outline);
    // At width 301 the line sits at x = 150, where the right column starts, inset 6 pixels at top
    // and bottom.
    g.fillRect (getWidth() / 2, 6, 1, getHeight() - 12);
}

void VoiceEffectsContent::resized()
{
    const int half = getWidth() / 2;
    leftColumn.setBounds (0, 0, half, getHeight());
    // The right column takes the odd pixel: width 301 splits into 150 and 151.
    rightColumn.setBounds (half, 0, getWidth() - half, getHeight());
}
