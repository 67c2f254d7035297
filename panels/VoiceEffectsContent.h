#pragma once

#include "panels/VocalEffectsContent.h"

/** The stage page's "Voice Effects" frame content: the character-effects column on the
    left, the voice-shifter column (with the Motion section) on the right, and a thin line
    between them. Message thread only. */
class VoiceEffectsContent : public juce::Component, private juce::ChangeListener
{
public:
    VoiceEffectsContent (HoverInfoTarget& hoverTarget, juce::AudioProcessorValueTreeState& parameters,
                         MidiLearnEngine& midiLearn, HotkeyLearnEngine& hotkeyLearn);
    ~VoiceEffectsContent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    VocalEffectsContent leftColumn;
    VocalEffectsContent rightColumn;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override { repaint(); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoiceEffectsContent)
};
